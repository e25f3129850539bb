// The hero's movement: the class of the cell he steps towards, what he does with it, the start of a step with
// the view scroll, and the frames of a step. Weapons and hits are in hero_weapons.cpp.
#include "game/hero.h"

#include <algorithm>

#include "game/game_effects.h"
#include "game/hero_keys.h"
#include "game/level.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "runtime/random.h"

namespace {

// Scores are multiplied by 3 at DIFFICULTY_HARD, 2 at DIFFICULTY_NORMAL and 1 at DIFFICULTY_EASY.
std::int32_t DifficultyFactor() { return 3 - gDifficulty; }

// One of three effects in table order, drawn only when effects can play, as the random sequence depends on it.
void PlayOneOfThree(GameEffect first) {
  if (!GameEffectsReady()) return;
  // Relies on the three variants standing next to each other in GameEffect: Mineral01 plus a draw
  // of 2 is Mineral03.
  PlayGameEffect(static_cast<GameEffect>(static_cast<int>(first) + RandomInt(3)));
}

// Gives -1 outside the grid. The column is checked on its own because row * width + col would
// otherwise run into the next row: in a level 60 wide, column 60 of row 2 would be index 180, the
// first cell of row 3.
std::int64_t CellIndex(const TLevel& level, std::int64_t col, std::int64_t row) {
  if (col < 0 || row < 0 || col >= level.width || row >= level.height) return -1;
  return row * level.width + col;
}

}  // namespace

// The last two arguments are not used. The cool-down is worked out in 64 bits and clamped to the
// field's range; a frame period of 25 gives 25 * 20 + 100 = 600.
THero::THero(std::int32_t startCol, std::int32_t startRow, std::int32_t, std::int32_t)
    : col(startCol),
      row(startRow),
      weaponCoolDown(static_cast<std::int32_t>(
          std::clamp<std::int64_t>(static_cast<std::int64_t>(gFramePeriod) * 20 + 100, 0, INT32_MAX))) {}

std::int64_t THero::NeighbourIndex(std::int32_t direction) const {
  const TLevel* level = gLevel;
  if (level == nullptr || CellIndex(*level, col, row) < 0) return -1;
  switch (direction) {
    case DIR_LEFT: return CellIndex(*level, col - 1, row);
    case DIR_UP: return CellIndex(*level, col, row - 1);
    case DIR_RIGHT: return CellIndex(*level, col + 1, row);
    case DIR_DOWN: return CellIndex(*level, col, row + 1);
    default: return -1;
  }
}

// Sorts a cell for the switch in Act. Stones and falling blocks fold into one pushable class, and
// any kind not listed, such as a wall, is blocked.
std::int32_t THero::TargetClass(std::int64_t index) const {
  if (gLevel == nullptr || !gLevel->InGrid(index)) return TARGET_BLOCKED;
  const std::int32_t kind = gLevel->cells[static_cast<std::size_t>(index)].kind;
  switch (kind) {
    case CELL_GRASS:
      return 0;
    case CELL_STONE:
    case CELL_FALLING_BLOCK:
      return TARGET_PUSHABLE;
    case CELL_GOLD:
    case CELL_EMPTY:
    case CELL_ENEMY1:
    case CELL_BOMB:
    case CELL_MINE:
    case CELL_PROJECTILE:
    case CELL_HEART:
    case CELL_ENEMY2:
    case CELL_SLEEPER:
    case CELL_MINERAL:
    case CELL_SHOT:
    case CELL_WEAPON_PACK:
    case CELL_TNT:
    case CELL_ENEMY4:
    case CELL_GRENADE:
    case CELL_TIMED_CHARGE:
    case CELL_TRIGGER:
      return kind;
    default:
      return TARGET_BLOCKED;
  }
}

// Push frames lie behind the walk and dig frames, so leaving a push restarts the animation; a walk
// already under way goes on from its frame.
void THero::WalkOn() {
  if (state == HERO_PUSH) animFrame = 0;
  state = HERO_WALK;
}

// Handles one attempt to go in direction d and tells whether a step began. What happens depends on
// the target's class and on the shield, which lets him blast through things that otherwise block
// or hurt him.
bool THero::Act(std::int32_t d) {
  TLevel* level = gLevel;
  if (level == nullptr || dead) return false;
  // Turns him even when the way is blocked. Up and down leave the last side as it was.
  if (d == DIR_LEFT) sideFacing = 0;
  if (d == DIR_RIGHT) sideFacing = 1;
  const std::int64_t t = NeighbourIndex(d);
  const std::int32_t targetClass = TargetClass(t);
  // Every class but the blocked ones has a cell inside the grid.
  TCell* target = targetClass == TARGET_BLOCKED ? nullptr : &level->cells[static_cast<std::size_t>(t)];
  // Is -1 for a neighbour outside the level; the cases that use it are reached with a cell inside
  // the grid.
  const auto ti = static_cast<std::int32_t>(t);
  bool stepped = false;
  auto step = [&] {
    StartStep(d);
    stepped = true;
  };

  switch (targetClass) {
    case CELL_MINE:
    case CELL_ENEMY1:
    case CELL_ENEMY2:
    case CELL_ENEMY4:
    case CELL_TNT:
    case CELL_SLEEPER:
      if (shielded) {
        if (targetClass == CELL_TNT) {
          gPlacedTnt = 0;
          gTntKeyLatch = 0;
        }
        target->Explode(ti);
        step();
      } else {
        // The mine's explosion may already have killed him, so dead is tested again before Hit.
        if (targetClass == CELL_MINE) target->Explode(ti);
        // TNT and a sleeper only block him.
        if (targetClass != CELL_TNT && targetClass != CELL_SLEEPER && !dead) Hit();
      }
      break;
    case CELL_GRASS: {
      if (shielded) level->ExplodePair(0, ti, 1);
      const bool wasPushing = state == HERO_PUSH;
      step();
      if (wasPushing) animFrame = 0;
      state = HERO_DIG;
      // Stays set for the length of the step; Step clears it when he arrives.
      groundPiece = 1;
      break;
    }
    case CELL_EMPTY:
      if (d == DIR_DOWN && !shielded) {
        // He follows an object falling away below him at its speed.
        const std::int64_t below = t + level->width;
        // At 4 pixels a frame a 40-pixel cell takes 10 frames instead of 8. Step sets the usual
        // speed again at the end of the step.
        if (level->InGrid(below) && level->cells[static_cast<std::size_t>(below)].moving == 1) stepPixels = 4;
      }
      WalkOn();
      step();
      break;
    case CELL_GOLD:
      PlayGameEffect(GameEffect::Nugget01);
      ++goldCollected;
      gProgress.score += 3 * DifficultyFactor();
      level->CheckGoals();
      // The nugget itself is still in the grid here; StartStep removes it as the entered cell.
      step();
      WalkOn();
      break;
    case CELL_MINERAL: {
      // Read before Clear, which may reset the cell's fields.
      const std::int32_t subtype = target->param;
      PlayOneOfThree(GameEffect::Mineral01);
      target->Clear(0);
      step();
      if (subtype >= 0 && subtype < static_cast<std::int32_t>(gMineralScore.size()))
        gProgress.score += gMineralScore[subtype] * DifficultyFactor();
      WalkOn();
      break;
    }
    case CELL_TRIGGER:
      PlayGameEffect(GameEffect::Nugget01);
      // A trigger with another param sounds but starts no step, so he stays where he is.
      if (target->param == 0) {
        level->ExplodeVisibleArea(ti);
        step();
      }
      WalkOn();
      break;
    case CELL_HEART:
      PlayGameEffect(GameEffect::Life01);
      target->Clear(0);
      step();
      ++gProgress.lives;
      WalkOn();
      break;
    case CELL_WEAPON_PACK: {
      const std::int32_t slot = target->param;
      PlayOneOfThree(GameEffect::AddWeapon01);
      target->Clear(0);
      step();
      // A slot outside the stock adds nothing; the pack is taken all the same.
      if (slot >= 0 && slot < kWeaponStockSlots) {
        // At DIFFICULTY_HARD neither line applies: the pack disappears and the stock stays the
        // same.
        if (gDifficulty == DIFFICULTY_EASY) gProgress.weaponStock[slot] += gPackAmountEasy[slot];
        if (gDifficulty == DIFFICULTY_NORMAL) gProgress.weaponStock[slot] += gPackAmountNormal[slot];
      }
      WalkOn();
      break;
    }
    case TARGET_PUSHABLE:
    case CELL_BOMB:
      if (shielded) {
        level->ExplodePair(0, ti, 1);
        step();
      } else if (d == DIR_LEFT || d == DIR_RIGHT) {
        // Push starts the step itself, so the step helper is not used here. Without the shield,
        // objects above and below him do not give way.
        stepped = Push(t, d);
      }
      break;
    default:  // blocked, and the flying or ticking weapons
      break;
  }
  // A push that failed with the key held leaves the state at HERO_PUSH, so the animation goes back
  // to its first frame here.
  if (!stepped && state == HERO_PUSH) animFrame = 0;
  return stepped;
}

// Moves the object and starts the hero's step when the cell beyond is empty and the object is at
// rest. The caller ensures that there is a level and that d is left or right.
bool THero::Push(std::int64_t target, std::int32_t d) {
  TLevel& level = *gLevel;
  const std::int32_t dx = d == DIR_LEFT ? -1 : 1;
  // The cell beyond lies in the hero's row; past the row's end counts as blocked.
  const std::int64_t beyond = CellIndex(level, static_cast<std::int64_t>(col) + 2 * dx, row);
  bool pushed = false;
  if (TargetClass(beyond) == CELL_EMPTY && level.cells[static_cast<std::size_t>(target)].moving == 0) {
    // The object must leave before StartStep, which clears the cell the hero enters and would wipe
    // it out.
    level.MoveObject(static_cast<std::int32_t>(target), d);
    stepPixels = 4;  // the pushed object slides 4 pixels a frame too
    StartStep(d);
    // Jumps to the first push frame on entering the state; a push that goes on keeps its place in
    // the cycle.
    if (state != HERO_PUSH) animFrame = walkFrames + digFrames;
    state = HERO_PUSH;
    pushed = true;
  }
  const std::int32_t held = d == DIR_LEFT ? gKeyLeftHeld : gKeyRightHeld;
  // Replaces the state set above in either outcome: while the key is held he shows the pushing
  // pose even against an object that will not move.
  state = held != 0 ? HERO_PUSH : HERO_WALK;
  return pushed;
}

void THero::TakeInput() {
  if (dead || gLevel == nullptr) return;
  if (!AnyArrowHeld()) {
    // After a release the next press in a new direction has to go through the turn delay again.
    stepEnded = 0;
    return;
  }
  if (moving || gLevel->scrolling) return;  // the held key waits
  if (facing != gMoveDirection) {
    facing = gMoveDirection;
    turnDelay = 1;
  }
  // stepEnded lets a hero already under way turn at a corner without the delay.
  if (stepEnded == 1 || turnDelay == 0) {
    Act(gMoveDirection);
    return;
  }
  // A new direction waits three frames; the sprite turns at once.
  if (state == HERO_PUSH) animFrame = 0;
  state = HERO_WALK;
  stepEnded = 0;
  // The counter runs 1, 2, 3, 0. A fresh turn sets it to 1, three calls bring it back to 0, and
  // the fourth acts if the key is still held.
  turnDelay = turnDelay >= 3 ? 0 : turnDelay + 1;
  if (facing == DIR_LEFT) sideFacing = 0;
  if (facing == DIR_RIGHT) sideFacing = 1;
}

// Puts the hero into the new cell at once and gives him an offset of one cell back towards the old
// one, which Step then shrinks to 0. The view follows either by moving his view position or by
// scrolling the level under him.
void THero::StartStep(std::int32_t direction) {
  TLevel* level = gLevel;
  if (level == nullptr || dead) return;
  moving = 1;
  facing = direction;
  offsetX = offsetY = 0;
  // Taken from the old position, before the switch changes col and row.
  const std::int64_t h = static_cast<std::int64_t>(row) * level->width + col;
  // Stays -1 at the level's edge. No cell is then entered, the offsets stay 0, and the next Step
  // ends the move.
  std::int64_t entered = -1;
  auto scroll = [&](std::int32_t dir, std::int32_t TLevel::*origin, std::int32_t TLevel::*offset, std::int32_t by) {
    level->*origin += by;
    level->UpdateCellViewPositions();
    level->scrollDir = dir;
    // Cancels the jump of the moved origin: the picture first stands where it was, then slides as
    // Step takes the offset to 0.
    level->*offset = by * gCellSize;
    level->scrolling = 1;
  };
  switch (direction) {
    case DIR_LEFT:
      if (col > 0) {
        --col;
        // Between view columns 10 and 12 he walks without scrolling either way; outside that band
        // the level moves, as long as some of it is left on that side.
        if (viewCol < 10 && level->originCol > 0) {
          scroll(DIR_LEFT, &TLevel::originCol, &TLevel::scrollX, -1);
        } else {
          --viewCol;
        }
        offsetX = gCellSize;
        entered = h - 1;
      }
      break;
    case DIR_UP:
      if (row > 0) {
        --row;
        if (viewRow < 8 && level->originRow > 0) {
          scroll(DIR_UP, &TLevel::originRow, &TLevel::scrollY, -1);
        } else {
          --viewRow;
        }
        offsetY = gCellSize;
        entered = h - level->width;
      }
      break;
    case DIR_RIGHT:
      if (col + 1 < level->width) {
        ++col;
        // Stops at the right end: with a width of 60 and a view of 20, origin 39 still scrolls to
        // 40, and there 60 - 40 is no longer greater than 20.
        if (viewCol > 12 && level->width - level->originCol > level->viewWidth) {
          scroll(DIR_RIGHT, &TLevel::originCol, &TLevel::scrollX, 1);
        } else {
          ++viewCol;
        }
        offsetX = -gCellSize;
        entered = h + 1;
      }
      break;
    case DIR_DOWN:
      if (row + 1 < level->height) {
        ++row;
        if (viewRow > 7 && level->height - level->originRow > level->viewHeight) {
          scroll(DIR_DOWN, &TLevel::originRow, &TLevel::scrollY, 1);
        } else {
          ++viewRow;
        }
        offsetY = -gCellSize;
        entered = h + level->width;
      }
      break;
    default:
      break;
  }
  if (level->InGrid(entered)) {
    const auto e = static_cast<std::int32_t>(entered);
    if (shielded) {
      level->ExplodePair(0, e, 1);
    } else {
      level->cells[e].Clear(0);
    }
  }
  level->CountCells();
  const std::int64_t now = CellIndex(*level, col, row);
  if (now >= 0) level->WakeSleepers(static_cast<std::int32_t>(now));
}

// Advances a step by one frame: his offset and the scroll shrink by stepPixels, and when both
// offsets are 0 he has arrived.
void THero::Step() {
  TLevel* level = gLevel;
  if (level == nullptr || dead) return;
  if (moving) {
    // walkPhase equals facing on every second frame, when the drawing advances the animation.
    switch (facing) {
      case DIR_LEFT:
        if (offsetX > 0) {
          offsetX -= stepPixels;
          walkPhase = walkPhase == 5 ? 0 : 5;
        }
        // Keeps a speed that does not divide the cell size from carrying him past the cell.
        offsetX = std::max(offsetX, 0);
        break;
      case DIR_UP:
        if (offsetY > 0) {
          offsetY -= stepPixels;
          walkPhase = walkPhase == 7 ? 1 : 7;
        }
        offsetY = std::max(offsetY, 0);
        break;
      case DIR_RIGHT:
        if (offsetX < 0) {
          offsetX += stepPixels;
          walkPhase = walkPhase == 6 ? 2 : 6;
        }
        offsetX = std::min(offsetX, 0);
        break;
      case DIR_DOWN:
        if (offsetY < 0) {
          offsetY += stepPixels;
          walkPhase = walkPhase == 8 ? 3 : 8;
        }
        offsetY = std::min(offsetY, 0);
        break;
      default:
        break;
    }
  }
  if (level->scrolling) {
    // The blocks scroll slower than the cells and wrap by one block, moving the block origin.
    const std::int32_t blockStep = stepPixels / 2 + 1;
    // A block spans five cells, 200 pixels at size 40. At 5 pixels a frame the blocks move 5 / 2 +
    // 1 = 3, so 24 pixels for a 40-pixel step.
    const std::int32_t blockSpan = 5 * gCellSize;
    auto back = [&](std::int32_t& scroll, std::int32_t& blockScroll, std::int32_t& blockOrigin) {
      if (scroll >= 0) return;
      scroll = std::min(scroll + stepPixels, 0);
      blockScroll += blockStep;
      // With a span of 200, 199 + 3 = 202 wraps to 2 and the origin drops by one, so the picture
      // runs on without a jump. The other direction mirrors this: 1 - 3 = -2 becomes 198.
      if (blockScroll > blockSpan) {
        blockScroll -= blockSpan;
        --blockOrigin;
        level->UpdateBlockPositions();
      }
    };
    auto on = [&](std::int32_t& scroll, std::int32_t& blockScroll, std::int32_t& blockOrigin) {
      if (scroll <= 0) return;
      scroll = std::max(scroll - stepPixels, 0);
      blockScroll -= blockStep;
      if (blockScroll < 0) {
        blockScroll += blockSpan;
        ++blockOrigin;
        level->UpdateBlockPositions();
      }
    };
    switch (level->scrollDir) {
      case DIR_LEFT: back(level->scrollX, gBlockScrollX, gBlockOriginX); break;
      case DIR_UP: back(level->scrollY, gBlockScrollY, gBlockOriginY); break;
      case DIR_RIGHT: on(level->scrollX, gBlockScrollX, gBlockOriginX); break;
      case DIR_DOWN: on(level->scrollY, gBlockScrollY, gBlockOriginY); break;
      default: break;
    }
  }
  // Also true for a hero who stands still, so the cell under him is cleared in that case too.
  if (offsetX == 0 && offsetY == 0) {
    const std::int64_t h = CellIndex(*level, col, row);
    if (h >= 0) level->cells[static_cast<std::size_t>(h)].Clear(0);
    moving = 0;
    groundPiece = 0;
    stepEnded = 1;
    // Ends any 4-pixel step and takes up a change of shield. A 40-pixel cell then takes 8 frames,
    // or 4 with the shield.
    stepPixels = shielded ? 10 : 5;
  }
  // The scroll starts at one cell size and shrinks at the same rate as his offset, so both end in
  // the same frame. TakeInput starts nothing new before scrolling is 0.
  if (level->scrollX == 0 && level->scrollY == 0) {
    level->scrolling = 0;
    stepEnded = 1;
  }
}
