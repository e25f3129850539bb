#include "game/cell.h"

#include "game/level.h"
#include "game/play_state.h"
#include "runtime/random.h"

namespace {

constexpr TKindFlags kNewCellFlags = {0, 0, 0, 1, 0};

// Indexed by kind; the entries of 17 and 21 are those of a new cell and are never used (they are not listed).
// clang-format off
constexpr std::array<TKindFlags, kKindCount> kKindFlags = {{
    //  falls rolls solid destr enemy
    {0, 0, 1, 1, 0},  //  0 grass
    {1, 1, 1, 1, 0},  //  1 stone
    {0, 0, 1, 0, 0},  //  2 wall
    {1, 1, 1, 1, 0},  //  3 gold
    {0, 0, 0, 1, 0},  //  4 empty
    {1, 0, 1, 1, 0},  //  5 falling block
    {0, 0, 1, 1, 1},  //  6 enemy1
    {1, 1, 1, 1, 0},  //  7 bomb
    {0, 0, 0, 1, 0},  //  8 mine
    {1, 0, 1, 1, 0},  //  9 projectile
    {0, 0, 1, 1, 0},  // 10 heart
    {0, 0, 1, 1, 1},  // 11 enemy2
    {0, 0, 1, 1, 1},  // 12 sleeper
    {0, 0, 1, 1, 0},  // 13 mineral
    {1, 0, 1, 1, 0},  // 14 shot
    {0, 0, 1, 1, 0},  // 15 weapon pack
    {0, 0, 1, 1, 0},  // 16 TNT
    {0, 0, 0, 1, 0},  // 17 (not used)
    {0, 0, 1, 1, 1},  // 18 enemy4
    {1, 1, 1, 1, 0},  // 19 grenade
    {0, 0, 1, 1, 0},  // 20 timed charge
    {0, 0, 0, 1, 0},  // 21 (not used)
    {0, 0, 1, 0, 0},  // 22 trigger
}};
// clang-format on

std::int32_t Toggled(std::int32_t v) { return v == 0 ? 1 : 0; }

// Every change to a cell's kind, flags or slide is reported to the level whose grid holds it.
void Report(const TCell& c) { TLevel::ReportCellChange(c); }

// Frames a stone or grenade rolls through.
std::int32_t RollFrames(const TCell& c) {
  if (c.kind == CELL_GRENADE) return ANIM_FRAMES[CELL_GRENADE];
  return c.param == 0 ? ANIM_FRAMES[CELL_STONE] : SLEEPER_FRAMES;
}

}  // namespace

// clang-format off
//                                                             0  1  2   3  4  5   6   7    8   9  10  11  12   13   14 15   16 17  18  19  20 21 22
const std::array<std::int32_t, kKindCount> ANIM_FRAMES  = {{0, 5, 0,  20, 0, 0, 16, 10,   7,  4,  2, 10,  0,  16,   1, 0,   6, 0,  6, 12, 15, 0, 0}};
const std::array<std::int32_t, kKindCount> ANIM_PERIODS = {{0, 0, 0,  60, 0, 0, 70, 90, 200, 70, 70, 20, 50, 120, 100, 0, 200, 0, 60,  0,  0, 0, 0}};
// clang-format on
const std::array<std::int32_t, kMineralSubtypes> MINERAL_ANIM_FRAMES = {16, 16, 16, 16, 16, 16, 16, 16, 16};
const std::array<std::int32_t, kMineralSubtypes> MINERAL_ANIM_PERIODS = {110, 110, 110, 110, 110, 120, 120, 120, 120};
const std::array<std::int32_t, kPackSubtypes> PACK_ANIM_FRAMES = {3, 3, 3, 3, 3, 3, 3, 16};
const std::array<std::int32_t, kPackSubtypes> PACK_ANIM_PERIODS = {100, 90, 110, 105, 90, 100, 110, 80};
const std::array<std::int32_t, 1> TRIGGER_ANIM_FRAMES = {7};

bool IsListedKind(std::int32_t kind) { return kind >= 0 && kind < kKindCount && kind != 17 && kind != 21; }

TKindFlags KindFlags(std::int32_t kind) { return IsListedKind(kind) ? kKindFlags[kind] : kNewCellFlags; }

bool IsEnemyKind(std::int32_t kind) {
  return kind == CELL_ENEMY1 || kind == CELL_ENEMY2 || kind == CELL_SLEEPER || kind == CELL_ENEMY4;
}

bool KindHasParam(std::int32_t kind) {
  return kind == CELL_STONE || kind == CELL_WALL || kind == CELL_MINERAL || kind == CELL_WEAPON_PACK ||
         kind == CELL_TRIGGER;
}

bool PeriodPassed(std::int32_t stored, std::int64_t period) {
  const std::uint32_t elapsed = gNow - static_cast<std::uint32_t>(stored);
  return static_cast<std::int64_t>(elapsed) > period;
}

void TCell::Place(std::int32_t newKind, std::int32_t direction) {
  switch (newKind) {
    case CELL_BOMB:
    case CELL_MINE:
    case CELL_PROJECTILE:
    case CELL_SHOT:
    case CELL_TNT:
    case CELL_GRENADE:
    case CELL_TIMED_CHARGE:
      break;
    default:
      return;
  }
  kind = newKind;
  const TKindFlags f = KindFlags(newKind);
  falls = f.falls;
  rolls = f.rolls;
  solid = f.solid;
  destructible = f.destructible;
  enemy = f.enemy;
  offsetX = offsetY = 0;
  explosionRunning = explosionFrame = blast = 0;
  const bool flies = newKind == CELL_PROJECTILE || newKind == CELL_SHOT || newKind == CELL_GRENADE;
  dir = prevDir = flies ? direction : 0;
  if (newKind == CELL_GRENADE) {
    frame = RandomInt(ANIM_FRAMES[CELL_GRENADE]);
    arrived = 1;  // holds it in place for one physics pass before it flies
  }
  if (newKind == CELL_TIMED_CHARGE) fuseStart = static_cast<std::int32_t>(gNow);
  Report(*this);
}

void TCell::Clear(std::int32_t mode) {
  if (ClearState(mode)) Report(*this);
}

bool TCell::ClearState(std::int32_t mode) {
  if (col < 0 && row < 0) return false;
  if (mode == 0) {
    kind = CELL_EMPTY;
  } else if (mode != 1) {
    return false;
  }
  falls = rolls = moving = solid = 0;
  offsetX = offsetY = 0;
  dir = prevDir = 0;
  enemy = fuseStart = longCycle = 0;
  return true;
}

void TCell::StartMove(std::int32_t direction) {
  StartSlide(direction);
  Report(*this);
}

void TCell::StartSlide(std::int32_t direction) {
  moving = 1;
  dir = direction;
  switch (direction) {
    case DIR_LEFT:
      --col;
      --viewCol;
      offsetX += gCellSize;
      break;
    case DIR_UP:
      --row;
      --viewRow;
      offsetY += gCellSize;
      break;
    case DIR_RIGHT:
      ++col;
      ++viewCol;
      offsetX -= gCellSize;
      break;
    case DIR_DOWN:
      ++row;
      ++viewRow;
      offsetY -= gCellSize;
      break;
    default:
      break;
  }
}

void TCell::StepMove() {
  if (moving != 1) return;
  const auto d = static_cast<std::uint32_t>(dir);
  bool ended = true;  // no slide has another direction; end it rather than leave the object sliding for ever
  if (d <= DIR_DOWN) {
    // Left and up count the offset down to 0, right and down count it up: the step and the end test carry the
    // direction's sign, without a branch on the direction, which the slides of a grid meet in no order a
    // processor could predict.
    const bool horizontal = (d & 1u) == 0;
    const bool forward = d >= DIR_RIGHT;
    const std::int32_t sign = static_cast<std::int32_t>(d & 2u) - 1;
    constexpr std::uint32_t kFastKinds = 1u << CELL_PROJECTILE | 1u << CELL_SHOT;
    constexpr std::uint32_t kTurningKinds = 1u << CELL_STONE | 1u << CELL_GRENADE;
    const auto k = static_cast<std::uint32_t>(kind);
    const std::uint32_t kindBit = k < 32 ? 1u << k : 0u;
    const std::int32_t step = (kindBit & kFastKinds) != 0 ? 8 : 4;
    std::int32_t& offset = horizontal ? offsetX : offsetY;
    offset += sign * step;
    // Stones and grenades rolling sideways, as one test: a few of the slides, so that the branch stays predictable.
    if ((kindBit & kTurningKinds) != 0 && horizontal) {
      // The frame turns as it rolls: back when rolling left, on when rolling right, once every second step.
      rollPhase = Toggled(rollPhase);
      if (rollPhase == 0) {
        if (!forward && --frame < 0) frame = RollFrames(*this) - 1;
        if (forward && ++frame >= RollFrames(*this)) frame = 0;
      }
    }
    ended = static_cast<std::int64_t>(offset) * sign >= 0;
    // A shot's tail flickers on every step sideways, and once at the end of a step up or down.
    if ((k == CELL_SHOT) & (horizontal | ended)) flicker = Toggled(flicker);
    if (ended) offset = 0;
  }
  if (ended) {
    arrived = 1;
    moving = 0;
    prevDir = dir;
    Report(*this);
  }
}

void TCell::AdvanceSleeper(bool paused) {
  if (kind != CELL_SLEEPER) return;
  if (wake == 1) {
    // The shaking speeds up with every step; from the 17th step on it advances on every call.
    if (paused || !PeriodPassed(enemyAnimTime, 50 - 3 * static_cast<std::int64_t>(animStep))) return;
    enemyAnimTime = static_cast<std::int32_t>(gNow);
    ++animStep;
    if (++frame >= SLEEPER_FRAMES) frame = 0;
    if (animStep > 31 && frame == 0) wake = 2;
  } else if (wake == 2) {
    if (!PeriodPassed(enemyAnimTime, ANIM_PERIODS[CELL_SLEEPER])) return;
    enemyAnimTime = static_cast<std::int32_t>(gNow);
    ++animStep;
    if (++frame > HATCH_FRAMES - 1) {
      frame = 0;
      wake = 3;
      kind = CELL_ENEMY1;
      animStep = 0;
      param = 4;
      Report(*this);
    }
  }
}

bool TCell::ExplosionShown(bool heroDead) const { return blast == 1 && (explosionRunning == 1 || heroDead); }

void TCell::AdvanceExplosion(bool paused, bool heroDead) {
  if (paused || !ExplosionShown(heroDead) || !PeriodPassed(explosionTime, 40)) return;
  explosionTime = static_cast<std::int32_t>(gNow);
  if (explosionFrame < kExplosionLastFrame) {
    ++explosionFrame;
    return;
  }
  blast = 0;
  Clear(0);
  explosionRunning = 0;
  explosionStyle = 0;
}
