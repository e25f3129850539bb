// Cell drawing: a cell at its place in the play view or the preview, or inside the magnifier, from the sheet, column
// and row of its kind. The animations live here: a kind's frames advance only while its cell is drawn.
#include <algorithm>

#include "game/blit_clipped.h"
#include "game/cell.h"
#include "game/level.h"
#include "game/level_view.h"
#include "game/picture_tables.h"
#include "game/play_state.h"
#include "runtime/random.h"

using namespace plat;

namespace {

// Gold counts frames far past its pictures: SpriteOf caps the column at this value, so from frame
// 19 until the counter restarts the nugget rests on column 19.
constexpr std::int32_t kGoldShownFrames = 19;
constexpr std::int32_t kChargeFrameMs = 200;
constexpr std::int32_t kChargeFuseMs = 3000;
constexpr std::int32_t kChargeLastFrame = 14;
constexpr std::int32_t kBottlePack = 7;

// Keeps the clock as a signed 32-bit value. Code that measures from such a field has to subtract
// as unsigned, as the timed charge does with its fuse.
void Stamp(std::int32_t& time) { time = static_cast<std::int32_t>(gNow); }

std::int32_t Wrapped(std::int32_t next, std::int32_t count) { return next >= count ? 0 : next; }

bool Paused() { return gPaused != 0; }
// Most objects animate while the game runs, and in the magnifier.
bool Live() { return !Paused() || gMagnifierOn != 0; }
// Enemies also animate in the paused level of the level choice.
bool EnemiesLive() { return !Paused() || gScreen == SCREEN_LEVEL_CHOICE; }

// The heart and the weapon packs rest at frame 0 for a while, then run through their other frames. The rest is
// drawn anew at each check, and only checks at frame 0 draw it.
template <typename Rest>
void StepRestingCycle(TCell& c, Rest rest, std::int64_t period, std::int32_t frames) {
  if (c.frame == 0) {
    if (!PeriodPassed(c.animTime, rest())) return;
    Stamp(c.animTime);
    c.frame = 1;
  } else if (PeriodPassed(c.animTime, period)) {
    Stamp(c.animTime);
    // Wrapping to 0 begins the next rest. For the heart that lasts 70 * 11 = 770 ms at the
    // shortest, against one period for each other frame.
    c.frame = Wrapped(c.frame + 1, frames);
  }
}

// Advances the animation fields of a cell by at most one step per call, however much time has
// passed since the last one. SpriteOf then reads the same fields, so each kind must be stepped in
// the field its sprite uses: frame for most, animStep for walking enemies.
void Animate(TCell& c, std::int32_t kind) {
  switch (kind) {
    case CELL_GOLD:
      // The threshold is drawn anew at every check.
      if (Live() && PeriodPassed(c.glintTime, 60 + RandomInt(60) / 2)) {
        Stamp(c.glintTime);
        // The end of the cycle is drawn at each step too: from frame 47 on, each further step may
        // restart the glint, so nuggets drift out of time with one another.
        if (++c.frame >= 47 + RandomInt(15)) c.frame = 0;
      }
      break;
    case CELL_ENEMY1:
      if (!EnemiesLive()) break;
      // The hatched enemy rolls through frame instead of animStep, and backwards when it heads
      // left, so 0 is followed by HATCHED_FRAMES - 1.
      if (c.param == 4) {
        if (!PeriodPassed(c.enemyAnimTime, 50)) break;
        Stamp(c.enemyAnimTime);
        if (c.dir == DIR_LEFT) {
          c.frame = c.frame <= 0 ? HATCHED_FRAMES - 1 : c.frame - 1;
        } else {
          c.frame = Wrapped(c.frame + 1, HATCHED_FRAMES);
        }
      } else if (PeriodPassed(c.enemyAnimTime, ANIM_PERIODS[CELL_ENEMY1])) {
        Stamp(c.enemyAnimTime);
        // Cycles of 8 and 16 steps alternate.
        if (++c.animStep >= (c.longCycle == 0 ? 8 : 16)) {
          // The step just taken ran past the cycle, so it becomes step 0 of the other length.
          // Columns 8 to 15 are thus shown in the long cycle alone.
          c.longCycle = c.longCycle == 0 ? 1 : 0;
          c.animStep = 0;
        }
      }
      break;
    case CELL_BOMB:
      if (Live() && PeriodPassed(c.animTime, ANIM_PERIODS[CELL_BOMB])) {
        Stamp(c.animTime);
        c.frame = Wrapped(c.frame + 1, ANIM_FRAMES[CELL_BOMB]);
      }
      break;
    case CELL_MINE:
      if (Live() && PeriodPassed(c.animTime, 200 + RandomInt(200) / 2)) {
        Stamp(c.animTime);
        c.frame = RandomInt(ANIM_FRAMES[CELL_MINE]);
      }
      break;
    case CELL_PROJECTILE:
      // Tests Paused() rather than Live(): a projectile, like the shot and the TNT below, stands
      // still in a paused game even under the magnifier.
      if (!Paused() && PeriodPassed(c.animTime, ANIM_PERIODS[CELL_PROJECTILE])) {
        Stamp(c.animTime);
        c.frame = Wrapped(c.frame + 1, ANIM_FRAMES[CELL_PROJECTILE]);
      }
      break;
    case CELL_HEART:
      if (Live())
        StepRestingCycle(
            c, [] { return 70 * static_cast<std::int64_t>(11 + RandomInt(5)); }, ANIM_PERIODS[CELL_HEART],
            ANIM_FRAMES[CELL_HEART]);
      break;
    case CELL_ENEMY2:
      if (EnemiesLive() && PeriodPassed(c.enemyAnimTime, ANIM_PERIODS[CELL_ENEMY2])) {
        Stamp(c.enemyAnimTime);
        c.animStep = Wrapped(c.animStep + 1, ANIM_FRAMES[CELL_ENEMY2]);
      }
      break;
    case CELL_SLEEPER: c.AdvanceSleeper(Paused()); break;
    case CELL_MINERAL: {
      // The subtype indexes both tables below, so it is checked before either is read.
      if (!Live() || c.param < 0 || c.param >= kMineralSubtypes) break;
      const std::int32_t frames = MINERAL_ANIM_FRAMES[c.param];
      const std::int64_t period = MINERAL_ANIM_PERIODS[c.param];
      // Variant 1 plays its frames in order. Variant 0 jumps to a random frame at half that rate,
      // and other variants keep the frame they have.
      if (c.variant == 1) {
        if (!PeriodPassed(c.animTime, period)) break;
        Stamp(c.animTime);
        c.frame = Wrapped(c.frame + 1, frames);
      } else if (c.variant == 0 && PeriodPassed(c.animTime, 2 * period)) {
        Stamp(c.animTime);
        c.frame = RandomInt(frames);
      }
      break;
    }
    case CELL_SHOT:
      if (!Paused() && PeriodPassed(c.animTime, ANIM_PERIODS[CELL_SHOT])) {
        Stamp(c.animTime);
        c.frame = Wrapped(c.frame + 1, ANIM_FRAMES[CELL_SHOT]);
      }
      break;
    case CELL_WEAPON_PACK: {
      if (!Live() || c.param < 0 || c.param >= kPackSubtypes) break;
      const std::int64_t period = PACK_ANIM_PERIODS[c.param];
      const std::int32_t frames = PACK_ANIM_FRAMES[c.param];
      if (c.param == kBottlePack) {
        // The bottle pack has no rest.
        if (!PeriodPassed(c.animTime, period)) break;
        Stamp(c.animTime);
        c.frame = Wrapped(c.frame + 1, frames);
      } else {
        StepRestingCycle(c, [period] { return period * (7 + RandomInt(3)); }, period, frames);
      }
      break;
    }
    case CELL_TNT:
      if (!Paused() && PeriodPassed(c.animTime, 200 + RandomInt(200) / 2)) {
        Stamp(c.animTime);
        c.frame = RandomInt(ANIM_FRAMES[CELL_TNT]);
      }
      break;
    case CELL_ENEMY4:
      if (EnemiesLive() && PeriodPassed(c.enemyAnimTime, ANIM_PERIODS[CELL_ENEMY4])) {
        Stamp(c.enemyAnimTime);
        c.animStep = Wrapped(c.animStep + 1, ANIM_FRAMES[CELL_ENEMY4]);
      }
      break;
    case CELL_TIMED_CHARGE:
      if (!Paused()) {
        // The unsigned difference stays right when the millisecond clock wraps past its 32-bit
        // end.
        const std::uint32_t burnt = gNow - static_cast<std::uint32_t>(c.fuseStart);
        // The frame follows from the time burnt, not from how often the cell was drawn: 1450 ms
        // gives 1450 / 200 = 7, 2999 ms gives 14, and from 3000 ms on it stays at 14.
        c.frame = burnt < kChargeFuseMs ? static_cast<std::int32_t>(burnt / kChargeFrameMs) : kChargeLastFrame;
      }
      break;
    default: break;
  }
}

// The sheet, column and row a kind is drawn from at cell size 40; false for kinds that are not drawn.
struct TSprite {
  LPDIRECTDRAWSURFACE7 sheet = nullptr;
  std::int64_t column = 0, row = 0;
};

// An index outside the table yields a null sheet, which Draw takes as nothing to draw.
LPDIRECTDRAWSURFACE7 TableEntry(LPDIRECTDRAWSURFACE7 const* table, std::int32_t count, std::int32_t index) {
  return index >= 0 && index < count ? table[index] : nullptr;
}

// Column and row count whole 40-pixel cells; Draw turns them into pixels. A true result can still
// carry a null sheet, so the caller checks both.
bool SpriteOf(const TCell& c, std::int32_t kind, TSprite& s) {
  const bool levelChoice = gScreen == SCREEN_LEVEL_CHOICE;
  const std::int64_t theme = LevelTheme();
  switch (kind) {
    case CELL_GRASS: s = {gCellImages[CELL_GRASS], 0, theme}; return true;
    case CELL_STONE: s = {gCellImages[CELL_STONE], c.frame, c.param == 0 ? theme : 5}; return true;
    case CELL_WALL: s = {gCellImages[CELL_WALL], std::int64_t{c.param} + c.variant, 0}; return true;
    case CELL_GOLD: s = {gCellImages[CELL_GOLD], std::min(c.frame, kGoldShownFrames), 0}; return true;
    case CELL_FALLING_BLOCK: s = {gCellImages[CELL_FALLING_BLOCK], 5, 0}; return true;
    case CELL_ENEMY1:
      switch (c.param) {
        case 0:
        case 1:
        case 2:
          // Each of these subtypes owns five rows: the first for the level choice, then one per
          // direction. Subtype 1 with dir 2 lands on row 5 + 3 = 8.
          s = {gCellImages[CELL_ENEMY1], c.animStep, c.param * 5 + (levelChoice ? 0 : std::int64_t{c.dir} + 1)};
          return true;
        case 3:
          s = {gCellImages[kCellImageEnemy1Alt], c.animStep, levelChoice ? 0 : std::int64_t{c.dir} + 1};
          return true;
        case 4:  // hatched from a sleeper
          s = {gCellImages[kCellImageEnemy1Alt], c.frame, 6};
          return true;
        default: return false;
      }
    case CELL_BOMB:
    case CELL_MINE:
    case CELL_HEART:
    case CELL_TNT:
    case CELL_GRENADE:
    case CELL_TIMED_CHARGE: s = {gCellImages[kind], c.frame, 0}; return true;
    case CELL_PROJECTILE:
    // These two swap the axes of the other kinds: the direction picks the column and the frame the
    // row.
    case CELL_SHOT: s = {gCellImages[kind], c.dir, c.frame}; return true;
    case CELL_ENEMY2: {
      // Rows 0 to 3 follow the direction. Going up or down there are two pictures, and facing,
      // which MoveEnemy sets on sideways moves, picks between them.
      std::int64_t row = c.dir;
      if (c.facing == DIR_RIGHT && c.dir == DIR_UP) row = 4;
      if (c.facing == DIR_RIGHT && c.dir == DIR_DOWN) row = 5;
      s = {gCellImages[CELL_ENEMY2], c.animStep, row};
      return true;
    }
    case CELL_SLEEPER:
      // Until wake reaches 2 the sleeper is drawn from the stone sheet, in the row used by stones
      // whose param is not 0. After that it comes from the alternative enemy sheet.
      s = {c.wake >= 2 ? gCellImages[kCellImageEnemy1Alt] : gCellImages[CELL_STONE], c.frame, 5};
      return true;
    case CELL_MINERAL: s = {TableEntry(gPointsImages, kPointsImageCount, c.param), c.frame, c.variant}; return true;
    case CELL_WEAPON_PACK: s = {TableEntry(gAddWeaponImages, kAddWeaponImageCount, c.param), c.frame, 0}; return true;
    case CELL_ENEMY4:
      s = {gCellImages[CELL_ENEMY4], c.animStep, std::int64_t{c.param} * 2 + (c.facing != 0 ? 1 : 0)};
      return true;
    default:  // empty, the trigger and the kind numbers without a picture
      return false;
  }
}

// Column, row and sheet of the 20-pixel preview tile: nothing animates there and every kind is drawn.
void DrawPreviewTile(const TCell& c, std::int64_t x, std::int64_t y, std::int32_t kind, LPDIRECTDRAWSURFACE7 target) {
  // The kind number is the tile's column, except that a sleeper borrows column 1 and so does not
  // show under its own number.
  std::int64_t column = kind == CELL_SLEEPER ? 1 : kind;
  std::int64_t row = 0;
  switch (kind) {
    case CELL_WALL:
    case CELL_ENEMY1:
    case CELL_MINERAL:
    case CELL_WEAPON_PACK:
    case CELL_ENEMY4: row = c.param; break;
    case CELL_GRASS:
    case CELL_STONE: row = LevelTheme(); break;
    default: break;
  }
  constexpr std::int64_t t = 20;
  FastBlit(target, x + gPreviewX, y + gPreviewY, gScreenImages[kScreenImagePreviewTiles],
           {column * t, row * t, column * t + t, row * t + t}, DDBLTFAST_SRCCOLORKEY);
}

}  // namespace

void TCell::DrawInView(LPDIRECTDRAWSURFACE7 target) {
  const std::int32_t size = gCellSize;
  // The scroll offset makes up for the changed view column. When the origin moves right by one, a
  // cell goes from view column 3 to 2 with scrollX at 40, and 2 * 40 + 40 still gives 120.
  const std::int64_t cellX = std::int64_t{viewCol} * size + (gLevel != nullptr ? gLevel->scrollX : 0) + offsetX;
  const std::int64_t cellY = std::int64_t{viewRow} * size + (gLevel != nullptr ? gLevel->scrollY : 0) + offsetY;
  // The trimmed copy goes to Draw; the explosion below uses the untrimmed cellX and cellY.
  std::int64_t x = cellX, y = cellY;
  std::int32_t left = 0, top = 0, right = size, bottom = size;
  if (size == 40) {
    // Cells partly off the screen are trimmed; those farther out are refused by the blit.
    if (x - 760 > 0 && x - 760 < 40) right = static_cast<std::int32_t>(40 - (x - 760));
    // The far edges are 800 and 600: at y = 580 the bottom becomes 40 - 20 = 20, leaving the upper
    // half of the picture.
    if (y - 560 > 0 && y - 560 < 40) bottom = static_cast<std::int32_t>(40 - (y - 560));
    if (x > -40 && x < 0) {
      // At the near edges the source start moves along with the target: x = -15 becomes left = 15
      // and x = 0.
      left = static_cast<std::int32_t>(-x);
      x = 0;
    }
    if (y > -40 && y < 0) {
      top = static_cast<std::int32_t>(-y);
      y = 0;
    }
  }
  Draw(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), kind, left, top, right, bottom, target);

  const bool heroDead = gLevel != nullptr && gLevel->heroDead != 0;
  if (!ExplosionShown(heroDead)) return;
  const THero* hero = gLevel != nullptr ? gLevel->hero.get() : nullptr;
  const bool overLivingHero = hero != nullptr && hero->dead == 0 && hero->col == col && hero->row == row;
  // Frame 0 has no picture, so frame 1 is the sheet's first column. At size 40, frame 3 of style 1
  // is cut from x 80 to 120 and y 40 to 80.
  if (explosionFrame > 0 && !overLivingHero) {
    const std::int64_t s = size;
    FastBlit(target, cellX, cellY, gExplosionSheet,
             {(std::int64_t{explosionFrame} - 1) * s, explosionStyle * s, explosionFrame * s, explosionStyle * s + s},
             DDBLTFAST_SRCCOLORKEY);
  }
  // Runs even when the picture was held back over the living hero, so the explosion still comes to
  // its end there.
  AdvanceExplosion(gPaused != 0, heroDead);
}

void TCell::DrawInWindow(LPDIRECTDRAWSURFACE7 target, std::int32_t column, std::int32_t row0) {
  if (gMagnifierOn == 0) return;
  // The mouse's place inside its 20-pixel preview cell, doubled.
  const std::int32_t fx = 2 * (((gPreviewMouseX - gPreviewRect.left) % 20 + 20) % 20);
  // Adding 20 before the second remainder keeps the result at 0 to 19 left of or above the
  // preview: -3 gives 17, doubled 34.
  const std::int32_t fy = 2 * (((gPreviewMouseY - gPreviewRect.top) % 20 + 20) % 20);
  // The window is five cells wide and high, with the cell at column, row0 in place 2.
  const std::int64_t wc = std::int64_t{col} - column + 2;
  const std::int64_t wr = std::int64_t{row} - row0 + 2;
  // With fx = 10, place 0 starts 80 pixels left of the mouse and shows 30 pixels, place 1 follows
  // at -50, and place 4 starts at 70 and shows 10. The window so stays 160 pixels wide, and the
  // magnified point lies under the mouse.
  const std::int64_t x = wc * 40 - 80 + gPreviewMouseX + offsetX - (wc != 0 ? fx : 0);
  const std::int64_t y = wr * 40 - 80 + gPreviewMouseY + offsetY - (wr != 0 ? fy : 0);
  Draw(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), kind, wc == 0 ? fx : 0, wr == 0 ? fy : 0,
       wc == 4 ? fx : 40, wr == 4 ? fy : 40, target);
}

void TCell::Draw(std::int32_t x, std::int32_t y, std::int32_t drawnKind, std::int32_t left, std::int32_t top,
                 std::int32_t right, std::int32_t bottom, LPDIRECTDRAWSURFACE7 target) {
  // Preview tiles leave before Animate, so drawing the preview does not advance a frame, and the
  // trim arguments are not used.
  if (gCellSize == 20) {
    DrawPreviewTile(*this, x, y, drawnKind, target);
    return;
  }
  if (gScreen == SCREEN_LEVEL_CHOICE) {
    // The magnifier near the screen's edges.
    if (std::int64_t{x} + right > 800 && x > 760 && x < 800) right -= x + right - 800;
    if (y > -40 && y < 0) {
      // Subtracting the negative y moves the source start down: y = -10 raises top by 10.
      top -= y;
      y = 0;
    }
  }
  // Must come before SpriteOf, which reads the fields stepped here. It also runs for a kind whose
  // sheet is null.
  Animate(*this, drawnKind);
  TSprite s;
  if (!SpriteOf(*this, drawnKind, s) || s.sheet == nullptr) return;
  constexpr std::int64_t size = 40;
  const std::int64_t sx = s.column * size, sy = s.row * size;
  FastBlit(target, x, y, s.sheet, {sx + left, sy + top, sx + right, sy + bottom}, DDBLTFAST_SRCCOLORKEY);
  if (drawnKind == CELL_SHOT) {
    // The tail, one cell behind the shot, whole.
    std::int64_t tx = x, ty = y;
    // Behind means against the direction of flight, so a shot going left has its tail on the
    // right.
    switch (dir) {
      case DIR_LEFT: tx += size; break;
      case DIR_UP: ty += size; break;
      case DIR_RIGHT: tx -= size; break;
      case DIR_DOWN: ty -= size; break;
      default: break;
    }
    // The tail shares the shot's column and lies in row 1 or below, chosen by flicker: 0 gives row
    // 1, pixels 40 to 80.
    const std::int64_t tailRow = (1 + std::int64_t{flicker}) * size;
    FastBlit(target, tx, ty, s.sheet, {sx, tailRow, sx + size, tailRow + size}, DDBLTFAST_SRCCOLORKEY);
  }
}
