/*
 * Moves and draws the overlays of the play view, with all state in globals. ToggleHud sets the
 * direction and start of a slide, StepHudSlide advances gHudStep on a timer, and DrawHud turns
 * that one step into a pixel shift for each piece, so the pieces stay in time with each other. The
 * shifts cut the source rectangles, so that a piece leaves the 800 x 600 screen without being
 * drawn past its edge. The arrow beside the weapon rows steps while it is drawn; the one over the
 * hero steps and draws through separate calls.
 */
#include "game/hud.h"

#include <algorithm>

#include "display/digit_number.h"
#include "game/blit_clipped.h"
#include "game/cell.h"
#include "game/hero.h"
#include "game/hero_keys.h"
#include "game/level.h"
#include "game/level_view.h"
#include "game/picture_tables.h"
#include "game/play_state.h"
#include "game/progress.h"

using namespace plat;

std::int32_t gHudStepTime = 0;
std::int32_t gWeaponPointerTime = 0;
std::int32_t gWeaponPointerWeapon = 0;
std::int32_t gWeaponGearFrame = 0;
std::int32_t gPointerFrame = 0;
std::int32_t gPointerFrameTime = 0;

namespace {

constexpr std::int32_t kHudStepMs = 50;
constexpr std::int32_t kWeaponPointerStepMs = 50;
constexpr std::int32_t kPointerStepMs = 100;
constexpr std::int32_t kPointerLastFrame = 10;
constexpr std::int32_t kGearFrames = 3;
constexpr std::int32_t kArrowStep = 6;
// The two caps limit only what is drawn, so that a number keeps to its room; gProgress holds the
// full value.
constexpr std::int32_t kCountCap = 99;
constexpr std::int32_t kScoreCap = 99999;

// Stock slots of the weapon column's rows, by weapon choice.
constexpr std::int32_t kRowSlots[WEAPON_CHOICES] = {STOCK_SHOT, STOCK_GRENADE, STOCK_MINE, STOCK_TNT, STOCK_BOTTLE};
// y of each row's count.
constexpr std::int32_t kCountY[WEAPON_CHOICES] = {24, 84, 144, 202, 261};

void Stamp(std::int32_t& time) { time = static_cast<std::int32_t>(gNow); }

// A piece that slides out to the left: past its own x its source loses what lies left of the screen.
HRESULT BlitSlidingLeft(LPDIRECTDRAWSURFACE7 target, std::int64_t homeX, std::int64_t xo, std::int64_t y,
                        LPDIRECTDRAWSURFACE7 sheet, TBlitRect r, DWORD flags) {
  // With homeX 104 and xo 126 the piece would start at x = -22: the source loses its left 22
  // pixels and the rest is drawn at x = 0.
  std::int64_t x = homeX - xo;
  if (xo > homeX) {
    r.left += xo - homeX;
    x = 0;
  }
  return FastBlit(target, x, y, sheet, r, flags);
}

// Brings the arrow towards its row by 6 pixels a step, turning the gear forward on the way down
// and backward on the way up. A gap of less than 6 is closed by a snap, which alone records the
// choice; whole steps that end exactly on the target leave gWeaponPointerWeapon as it was.
void StepWeaponPointer(std::int32_t weapon) {
  const std::int32_t target = gWeaponHudRows[weapon].y + kArrowStep;
  if (gWeaponPointerWeapon == weapon && gWeaponPointerY == target) return;
  if (!PeriodPassed(gWeaponPointerTime, kWeaponPointerStepMs)) return;
  Stamp(gWeaponPointerTime);
  // The arrow snaps onto a row only when the new choice lies beyond the last snapped one in its direction.
  if (gWeaponPointerY < target) {
    if (gWeaponPointerY + kArrowStep <= target) {
      gWeaponPointerY += kArrowStep;
      gWeaponGearFrame = gWeaponGearFrame + 1 >= kGearFrames ? 0 : gWeaponGearFrame + 1;
    } else if (weapon > gWeaponPointerWeapon) {
      gWeaponPointerY = target;
      gWeaponPointerWeapon = weapon;
    }
  } else if (gWeaponPointerY > target) {
    if (gWeaponPointerY - kArrowStep >= target) {
      gWeaponPointerY -= kArrowStep;
      gWeaponGearFrame = gWeaponGearFrame - 1 < 0 ? kGearFrames - 1 : gWeaponGearFrame - 1;
    } else if (weapon < gWeaponPointerWeapon) {
      gWeaponPointerY = target;
      gWeaponPointerWeapon = weapon;
    }
  }
}

void DrawWeaponColumn(LPDIRECTDRAWSURFACE7 target) {
  // Each step shifts the column by 18 pixels, so step 10 gives 180, past the gear's right edge at
  // 104 + 73 = 177.
  const std::int64_t xo = std::int64_t{gHudStep} * 18;
  LPDIRECTDRAWSURFACE7 column = gScreenImages[kScreenImageWeaponColumn];
  LPDIRECTDRAWSURFACE7 marks = gScreenImages[kScreenImageWeaponMarks];
  FastBlit(target, 0, 0, column, {xo, 0, 104, 342}, DDBLTFAST_SRCCOLORKEY);
  const std::int32_t countX = static_cast<std::int32_t>(26 - xo);
  for (std::int32_t w = 0; w < WEAPON_CHOICES; ++w)
    DrawNumber(std::min(gProgress.weaponStock[kRowSlots[w]], kCountCap), countX, kCountY[w], DIGIT_STYLE_BIG);

  const std::int64_t g = gWeaponGearFrame;
  BlitSlidingLeft(target, 104, xo, 0, marks, {g * 73, 40, g * 73 + 73, 198}, DDBLTFAST_SRCCOLORKEY);
  // The choice indexes kRowSlots, kCountY and gWeaponHudRows, so it is held to their range first.
  const std::int32_t w = std::clamp<std::int32_t>(gCurrentWeapon, 0, WEAPON_CHOICES - 1);
  // The chosen row's count was already drawn by the loop; the padded style goes over it at the
  // same place.
  DrawNumber(std::min(gProgress.weaponStock[kRowSlots[w]], kCountCap), countX, kCountY[w], DIGIT_STYLE_BIG_PADDED);
  BlitSlidingLeft(target, 50, xo, gWeaponHudRows[w].y, marks, {w * 40, 0, w * 40 + 40, 40}, DDBLTFAST_NOCOLORKEY);
  // Stepping here, before the blit, shows the new position in the same frame. It also means that
  // the arrow stands still whenever the column is not drawn, as on the hard difficulty.
  StepWeaponPointer(w);
  BlitSlidingLeft(target, 83, xo, gWeaponPointerY, marks, {200, 0, 238, 31}, DDBLTFAST_SRCCOLORKEY);
}

void DrawBottomBar(const TLevel& level, LPDIRECTDRAWSURFACE7 target) {
  const std::int64_t bo = std::int64_t{gHudStep} * 6;
  LPDIRECTDRAWSURFACE7 bar = gScreenImages[kScreenImageBottomBar];
  // The top goes down by bo and the height shrinks by as much, so the lower edge stays at 600: at
  // step 5 the piece starts at 573 and is 27 high.
  FastBlit(target, 3, 543 + bo, bar, {0, 0, 245, 57 - bo}, DDBLTFAST_SRCCOLORKEY);
  const std::int32_t y = static_cast<std::int32_t>(553 + bo);
  DrawNumber(std::min(gProgress.score, kScoreCap), 130, y, DIGIT_STYLE_MEDIUM);
  DrawNumber(std::min(gProgress.lives, kCountCap), 224, y, DIGIT_STYLE_MEDIUM);
  if (gDifficulty == DIFFICULTY_HARD || level.hero == nullptr) return;
  const std::int64_t a = level.hero->armour;
  // The armour pictures lie below the bar's own picture in the same sheet, 57 pixels apart: armour
  // 2 takes its top from 2 * 57 + 57 = 171.
  FastBlit(target, 635, 543 + bo, bar, {0, a * 57 + 57, 152, a * 57 + 114 - bo}, DDBLTFAST_SRCCOLORKEY);
}

void DrawGoals(const TLevel& level, LPDIRECTDRAWSURFACE7 target) {
  // The box stays at y = 0 and loses its top rows instead, while its numbers move up by the same
  // amount. Step 10 gives 190, more than the box's height of 188.
  const std::int64_t go = std::int64_t{gHudStep} * 19;
  FastBlit(target, 563, 0, gScreenImages[kScreenImageGoals], {0, go, 237, 188}, DDBLTFAST_SRCCOLORKEY);
  const std::int32_t gold = level.hero != nullptr ? level.hero->goldCollected : 0;
  const std::int32_t destroyed = level.hero != nullptr ? level.hero->enemiesDestroyed : 0;
  if (level.goldGoalOn == 1) {
    const std::int32_t y = static_cast<std::int32_t>(42 - go);
    // Shows what is still to be collected, not the goal itself: a goal of 10 with 12 collected
    // shows 0. The subtraction is done in 64 bits so that it cannot overflow.
    DrawNumber(static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{level.goldGoal} - gold, 0)), 709, y,
               DIGIT_STYLE_MEDIUM);
    DrawNumber(level.goldLeft, 779, y, DIGIT_STYLE_MEDIUM);
  }
  if (level.enemyGoalOn == 1) {
    const std::int32_t y = static_cast<std::int32_t>(115 - go);
    DrawNumber(static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{level.enemyGoal} - destroyed, 0)), 709, y,
               DIGIT_STYLE_MEDIUM);
    DrawNumber(level.enemiesAlive, 779, y, DIGIT_STYLE_MEDIUM);
  }
}

}  // namespace

void StepHudSlide() {
  if (gHudSlide == 0 || !PeriodPassed(gHudStepTime, kHudStepMs)) return;
  // The time is stamped before the pause test, so a paused slide keeps its rhythm and does not
  // find a long overdue period when play goes on.
  Stamp(gHudStepTime);
  if (gPaused != 0 && gLevelDoneState == LEVEL_PLAYING) return;
  if (gHudSlide == -1) {
    if (++gHudStep >= kHudSteps) gHudSlide = 0;
  } else if (gHudSlide == 1) {
    if (--gHudStep <= 0) gHudSlide = 0;
  }
}

void DrawHud(const TLevel& level, LPDIRECTDRAWSURFACE7 target) {
  if (gDifficulty != DIFFICULTY_HARD) DrawWeaponColumn(target);
  DrawBottomBar(level, target);
  DrawGoals(level, target);
}

void ToggleHud() {
  // A new slide starts from its end position, so a toggle during a slide would make the pieces
  // jump.
  if (gHudSlide != 0) return;
  if (gHudShown == 1) {
    // gHudShown changes when the slide begins, not when it ends: during a slide out it is already
    // 0 while the pieces are still visible, and gHudSlide tells the two cases apart.
    gHudShown = 0;
    gHudSlide = -1;
    gHudStep = 0;
  } else {
    gHudShown = 1;
    gHudSlide = 1;
    gHudStep = kHudSteps;
  }
}

void DrawDimming(LPDIRECTDRAWSURFACE7 target) {
  LPDIRECTDRAWSURFACE7 tile = gScreenImages[kScreenImageDim];
  // 40 columns by 30 rows of 20 pixel tiles cover 800 x 600.
  for (std::int64_t i = 0; i < 40; ++i)
    for (std::int64_t j = 0; j < 30; ++j) FastBlit(target, 20 * i, 20 * j, tile, {0, 0, 20, 20}, DDBLTFAST_SRCCOLORKEY);
}

void StepPointer() {
  if (!PeriodPassed(gPointerFrameTime, kPointerStepMs)) return;
  Stamp(gPointerFrameTime);
  gPointerFrame = gPointerFrame >= kPointerLastFrame ? 0 : gPointerFrame + 1;
}

void DrawPointer(std::int32_t heroViewCol, std::int32_t heroViewRow, LPDIRECTDRAWSURFACE7 target) {
  // Frames 0..5 in the first row of the sheet, 6..10 in the second.
  const std::int64_t f = gPointerFrame;
  // Frame 7 is the second picture of the second row: x from 100 to 200, y from 100 to 200.
  const TBlitRect r =
      f <= 5 ? TBlitRect{100 * f, 0, 100 * f + 100, 100} : TBlitRect{100 * (f - 6), 100, 100 * (f - 6) + 100, 200};
  FastBlit(target, std::int64_t{heroViewCol} * gCellSize + gPreviewX - 80,
           std::int64_t{heroViewRow} * gCellSize + gPreviewY - 95, gScreenImages[kScreenImagePointer], r,
           DDBLTFAST_SRCCOLORKEY);
}
