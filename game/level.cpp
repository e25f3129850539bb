/*
 * Builds a level from its file data, keeps the record of which cells need work, carries out moves,
 * judges the goals and owns the levels in use. Build checks the data, fills the grid, lets
 * InitCells set flags and first frames, then makes the hero and the counts. From then on every
 * change to a cell has to reach activity_, through NoteCell or ReportCellChange, because the
 * passes and the goal counts trust that record instead of scanning the grid. SetCurrentLevel hands
 * a level over to gLevel and gHero, which only point at it.
 */
#include "game/level.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "game/game_effects.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "game/saved_file.h"
#include "game/unlocked_levels.h"
#include "runtime/pack_catalogue.h"
#include "runtime/random.h"

TLevel* gLevel = nullptr;
THero* gHero = nullptr;

namespace {

// The owner behind gLevel. Replaced levels move to the list below and stay alive until
// ReleaseRetiredLevels.
std::unique_ptr<TLevel> gCurrentLevel;
std::vector<std::unique_ptr<TLevel>> gRetiredLevels;

// Looks of enemy1 by theme, for the coin 0 and 1.
constexpr std::int32_t kEnemy1Looks[5][2] = {{1, 3}, {0, 1}, {0, 3}, {2, 3}, {1, 2}};

// The 15th, 30th, 45th .. flat wall of a file gets the next decoration, 1..7 and round again.
constexpr std::int32_t kWallsPerDecoration = 14;
constexpr std::int32_t kDecorations = 7;

// The first of the levels alive (linked through TLevel's nextLive_); a plain pointer, so that it outlives them.
TLevel* gFirstLive = nullptr;

}  // namespace

// Links the level in at the head of the list of live levels, so that its cells can be found by
// address from the moment it has a grid.
TLevel::TLevel() {
  gEndLatch = 0;
  gPanelKeyLock = 0;
  nextLive_ = gFirstLive;
  if (nextLive_ != nullptr) nextLive_->prevLive_ = this;
  gFirstLive = this;
}

TLevel::~TLevel() {
  if (prevLive_ != nullptr) {
    // A level without a predecessor is the head of the list, so gFirstLive has to move on instead.
    prevLive_->nextLive_ = nextLive_;
  } else {
    gFirstLive = nextLive_;
  }
  if (nextLive_ != nullptr) nextLive_->prevLive_ = prevLive_;
}

// The owner is found by the cell's address, so a copy of a cell outside any grid reports to
// nobody. The current level is asked first, and the list is walked only when the cell is not in
// its grid.
void TLevel::ReportCellChange(const TCell& cell) {
  if (gLevel != nullptr && gLevel->CellChanged(cell)) return;
  for (TLevel* l = gFirstLive; l != nullptr; l = l->nextLive_) {
    if (l != gLevel && l->CellChanged(cell)) return;
  }
}

bool TLevel::Load(const char* path, std::string* error) {
  std::vector<std::uint8_t> bytes;
  if (path == nullptr || !ReadSavedFile(path, kMaxLevelFileSize, bytes)) {
    if (error != nullptr) *error = "level file cannot be opened";
    return false;
  }
  TLevelParseResult parsed = ParseLevelFile(bytes);
  if (!parsed.level) {
    if (error != nullptr) *error = parsed.error;
    return false;
  }
  // The theme follows the global gLevelIndex, which therefore has to be set before a level is
  // loaded.
  return Build(*parsed.level, gLevelIndex);
}

bool TLevel::Build(const TLevelData& d, std::int32_t levelIndexForTheme) {
  // The passes index the grid from width and height alone: they must match the arrays.
  if (d.width < 1 || d.height < 1 || d.width > kMaxLevelSide || d.height > kMaxLevelSide ||
      d.cells.size() != static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height) ||
      d.blocks.size() != static_cast<std::size_t>(d.BlockCols()) * static_cast<std::size_t>(d.BlockRows())) {
    return false;
  }
  width = d.width;
  height = d.height;
  blockCols = d.BlockCols();
  blockRows = d.BlockRows();
  // The second modulo keeps a negative index inside the table: -1 gives -1, then 4, then 4.
  const std::int32_t theme = ((levelIndexForTheme % 5) + 5) % 5;

  cells.assign(d.cells.size(), TCell{});
  blocks.assign(d.blocks.size(), TBlock{});
  caughtStamp_.assign(cells.size(), 0);
  blastStamp_ = 0;
  caught_.clear();

  // The random draws of the looks come first, in file order, before those of the first frames.
  std::int32_t wallCounter = 0;
  std::int32_t decoration = 1;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    TCell& c = cells[i];
    c.kind = d.cells[i].kind;
    if (KindHasParam(c.kind)) c.param = d.cells[i].param;
    // The increment stands last in the test, so only walls with param 3 are counted. The 15th
    // brings the counter to 15, gets its decoration and sets the counter back to 0; the 120th flat
    // wall is the eighth decorated one and starts again with decoration 1.
    if (c.kind == CELL_WALL && c.param == 3 && ++wallCounter > kWallsPerDecoration) {
      wallCounter = 0;
      c.variant = decoration;
      decoration = decoration == kDecorations ? 1 : decoration + 1;
    } else if (c.kind == CELL_MINERAL) {
      // A param outside 0..2 takes no random draw at all, which matters for the sequence of the
      // draws after it.
      c.variant = c.param >= 0 && c.param <= 2 ? RandomInt(2) : 0;
    } else if (c.kind == CELL_ENEMY4) {
      c.param = RandomInt(4);
    } else if (c.kind == CELL_ENEMY1) {
      c.param = kEnemy1Looks[theme][RandomInt(2)];
    }
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) blocks[i].kind = d.blocks[i];

  const std::int32_t c = d.startCol;
  const std::int32_t r = d.startRow;
  goldGoalOn = d.goldGoalOn;
  goldGoal = d.goldGoal;
  enemyGoalOn = d.enemyGoalOn;
  enemyGoal = d.enemyGoal;
  std::copy(d.unused.begin(), d.unused.end(), unusedParams);

  // The view starts a fixed distance before the hero, and a different one when he begins near the
  // right or bottom edge. At cell size 40, width 30 and start column 20, only 10 columns are left,
  // so the origin is 20 - 12 = 8 and he stands in view column 12.
  if (gCellSize == 20) {
    originCol = width - c < 20 ? c - 10 : c - 3;
    originRow = height - r < 15 ? r - 12 : r - 3;
  } else {
    originCol = width - c < 13 ? c - 12 : c - 8;
    originRow = height - r < 8 ? r - 7 : r - 8;
  }
  originCol = std::max(originCol, 0);
  originRow = std::max(originRow, 0);
  // A block spans 5 cells, so origin column 8 lies in block column 1. The division comes after the
  // origin was raised to 0, and UpdateBlockPositions needs its result.
  gBlockOriginX = originCol / 5;
  gBlockOriginY = originRow / 5;

  // Needs the final kinds and params from the loop above, for the flags as well as for the frame
  // tables.
  InitCells();
  UpdateBlockPositions();

  hero = std::make_unique<THero>(c, r, 0, 0);
  hero->viewCol = c - originCol;
  hero->viewRow = r - originRow;
  // The assignment above has destroyed any earlier hero of this level. If the level is already
  // current, gHero would still point at him; otherwise SetCurrentLevel sets gHero later.
  if (gLevel == this) gHero = hero.get();

  CountCells();
  const std::int32_t weapon = std::clamp<std::int32_t>(gCurrentWeapon, 0, gWeaponHudRows.size() - 1);
  // Puts the arrow on its row at once. The 6 has to agree with kArrowStep in hud.cpp, or the arrow
  // would begin away from the target that StepWeaponPointer aims for.
  gWeaponPointerY = gWeaponHudRows[weapon].y + 6;
  return true;
}

void TLevel::InitCells() {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    TCell& c = cells[i];
    // Index 47 in a grid 20 wide gives row 2 and column 7.
    c.row = static_cast<std::int32_t>(i / width);
    c.col = static_cast<std::int32_t>(i) - c.row * width;
    // A shot from a file keeps the flags of a new cell: it flies, but never explodes.
    if (IsListedKind(c.kind) && c.kind != CELL_SHOT) {
      const TKindFlags f = KindFlags(c.kind);
      c.falls = f.falls;
      c.rolls = f.rolls;
      c.solid = f.solid;
      c.destructible = f.destructible;
      c.enemy = f.enemy;
    }
    // Counted by kind, while enemiesAlive counts the cells whose enemy flag is set; CheckGoals
    // subtracts the one from the other.
    if (IsEnemyKind(c.kind)) ++enemiesAtStart;
    switch (c.kind) {
      case CELL_STONE:
      case CELL_SLEEPER:
        c.frame = RandomInt(5);
        break;
      case CELL_GOLD:
        c.frame = RandomInt(40);
        break;
      case CELL_BOMB:
        c.frame = RandomInt(10);
        break;
      case CELL_MINE:
        c.frame = RandomInt(7);
        break;
      case CELL_HEART:
        c.frame = RandomInt(2);
        break;
      case CELL_MINERAL:
        // The param comes from the level data and indexes a table, so a value outside it keeps the
        // cell's first frame.
        if (c.param >= 0 && c.param < kMineralSubtypes) c.frame = RandomInt(MINERAL_ANIM_FRAMES[c.param]);
        break;
      case CELL_WEAPON_PACK:
        if (c.param >= 0 && c.param < kPackSubtypes) c.frame = RandomInt(PACK_ANIM_FRAMES[c.param]);
        break;
      case CELL_TRIGGER:
        c.frame = RandomInt(TRIGGER_ANIM_FRAMES[0]);
        break;
      default:
        break;
    }
  }
  // Has to follow the loop: the record is worked out from the flags just set, and those were
  // written without a report.
  RebuildActivity();
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    TBlock& b = blocks[i];
    b.row = static_cast<std::int32_t>(i / blockCols);
    b.col = static_cast<std::int32_t>(i) - b.row * blockCols;
  }
}

void TLevel::UpdateCellViewPositions() {
  for (TCell& c : cells) {
    c.viewCol = c.col - originCol;
    c.viewRow = c.row - originRow;
  }
}

void TLevel::UpdateBlockPositions() {
  for (TBlock& b : blocks) {
    b.viewCol = b.col - gBlockOriginX;
    b.viewRow = b.row - gBlockOriginY;
  }
}

void TLevel::CountCells() {
  // No pass bits are asked for, so this wakes nothing; it only makes sure that the record fits the
  // grid before its running counts are taken.
  PrepareActivity(0);
  enemiesAlive = flaggedEnemies_;
  goldLeft = goldCells_;
}

void TLevel::CheckGoals() {
  // A dead hero cannot finish the level, even if the blast that killed him met the last goal.
  if (hero == nullptr || hero->dead) return;
  CountCells();
  hero->enemiesDestroyed = enemiesAtStart - enemiesAlive;
  // A goal that is switched off (0) counts as met, so with both off the first check ends the
  // level. A switch that is neither 0 nor 1 is never met.
  const bool goldMet = goldGoalOn == 0 || (goldGoalOn == 1 && hero->goldCollected >= goldGoal);
  const bool enemiesMet = enemyGoalOn == 0 || (enemyGoalOn == 1 && hero->enemiesDestroyed >= enemyGoal);
  if (!goldMet || !enemiesMet) return;
  gLevelDoneState = LEVEL_GOALS_MET;
  // The pause does not hold up a HUD slide, because StepHudSlide stops only while the state is
  // still LEVEL_PLAYING.
  gPaused = 1;
  PlayGameEffect(GameEffect::Winner01);
  gUnlockedLevels.OnLevelCompleted(gLevelPackNumber, gLevelIndex);
}

// Overwrites the target without looking at what it holds, so the caller must already know that the
// cell is free. A bad direction or a step out of the grid leaves both cells untouched.
void TLevel::MoveObject(std::int32_t from, std::int32_t direction) {
  const std::int64_t to = StepIndex(from, direction);
  if (to < 0) return;
  if (!InGrid(from) || !InGrid(to)) return;
  TCell& target = cells[static_cast<std::size_t>(to)];
  target = cells[from];
  cells[from].ClearState(0);
  target.StartSlide(direction);
  // The copy is a plain assignment that reports nothing, so both cells are noted here, after their
  // final state is set. Noting the cell left behind also wakes the objects that may now fall or
  // roll into it.
  NoteCell(static_cast<std::size_t>(from));
  NoteCell(static_cast<std::size_t>(to));
}

void TLevel::StepMoves() {
  PrepareActivity(kSlideBit);
  auto step = [this](std::size_t k) {
    // The end of a slide reports the cell, which clears its mark; a mark left over is cleared here.
    if (cells[k].moving == 1) {
      cells[k].StepMove();
    } else {
      RefreshCell(k);
    }
  };
  const auto end = static_cast<std::int64_t>(cells.size());
  if (cells.size() * sizeof(TCell) <= kCachedGridBytes) {
    for (std::int64_t i = NextActive(0, end, kSlideBit); i < end; i = NextActive(i + 1, end, kSlideBit)) {
      step(static_cast<std::size_t>(i));
    }
    return;
  }
  // A large grid waits on memory for every record it slides: the marked cells first, then their steps (no step
  // changes another cell's mark), so that the records of the cells ahead are on their way while a step runs.
  gathered_.clear();
  for (std::int64_t i = NextActive(0, end, kSlideBit); i < end; i = NextActive(i + 1, end, kSlideBit)) {
    gathered_.push_back(static_cast<std::int32_t>(i));
  }
  constexpr std::size_t kAhead = 16;
  const std::size_t count = gathered_.size();
  for (std::size_t n = 0; n < count; ++n) {
    if (n + kAhead < count) {
      const char* ahead = reinterpret_cast<const char*>(&cells[static_cast<std::size_t>(gathered_[n + kAhead])]);
      // Fetches the first and the last byte of the fields a step uses, since they may lie in two
      // cache lines; the 1 announces a write. The last 16 cells have nothing left to fetch ahead.
      __builtin_prefetch(ahead, 1);
      __builtin_prefetch(ahead + kSlideFieldsEnd - 1, 1);
    }
    step(static_cast<std::size_t>(gathered_[n]));
  }
}

void TLevel::RebuildActivity() {
  // The bytes and both counts have to be zero before the loop, because SetActivity adds only the
  // difference between the old byte and the new one. Afterwards no cell sleeps.
  activity_.assign(cells.size(), 0);
  flaggedEnemies_ = goldCells_ = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) SetActivity(i, ActivityOf(cells[i]));
  restHero_ = HeroIndex();
}

bool TLevel::MaySleep(std::int64_t i, std::int64_t h) const {
  const std::int64_t w = width;
  // Only the cells the physics visits are ever put to sleep.
  if (i < w + 1 || i > w * (height - 2) - 1) return false;
  return (ActivityOf(cells[static_cast<std::size_t>(i)]) & kRestBit) != 0 && RestingMove(i, h) < 0;
}

void TLevel::PrepareActivity([[maybe_unused]] std::uint8_t bits) {
  // Only a change in the number of cells is noticed here. The rebuilt record has every cell awake,
  // so there is nobody left to wake.
  if (activity_.size() != cells.size()) {
    RebuildActivity();
    return;
  }
  [[maybe_unused]] std::int64_t h = restHero_;
  if ((bits & kPhysicsBit) != 0) {
    h = HeroIndex();
    // His cell only ever keeps objects from moving, so only the cells around the one he has left can wake.
    if (h != restHero_) {
      // An object held up by the hero's old cell may move now. WakeReaders accepts any index, so a
      // restHero_ of -1 does no harm.
      WakeReaders(restHero_);
      restHero_ = h;
    }
  }
#ifndef NDEBUG
  const std::uint8_t counted = kEnemyFlagBit | kGoldBit;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::uint8_t needed = ActivityOf(cells[i]);
    // A pass bit too many is allowed and costs only a visit; a missing one would leave a cell
    // without its step. The counted bits have to match both ways, hence the exclusive or below.
    std::uint8_t missing = needed & ~activity_[i] & bits;
    if ((missing & kPhysicsBit) != 0 && (activity_[i] & kRestBit) != 0 && MaySleep(static_cast<std::int64_t>(i), h))
      missing &= static_cast<std::uint8_t>(~kPhysicsBit);
    if (missing != 0 || ((needed ^ activity_[i]) & counted) != 0) {
      std::fprintf(stderr, "cell %zu of the level changed without a report (TLevel::ReportCellChange)\n", i);
      std::abort();
    }
  }
#endif
}

bool TLevel::ActivityInStep() const {
  if (activity_.size() != cells.size()) return false;
  std::int32_t enemies = 0;
  std::int32_t gold = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::uint8_t needed = ActivityOf(cells[i]);
    std::uint8_t missing = needed & ~activity_[i] & kPassBits;
    // Asleep under the hero's cell of the last pass; the next pass wakes the cells around him if he has moved.
    if ((missing & kPhysicsBit) != 0 && (activity_[i] & kRestBit) != 0 &&
        MaySleep(static_cast<std::int64_t>(i), restHero_)) {
      missing &= static_cast<std::uint8_t>(~kPhysicsBit);
    }
    if (missing != 0 || ((needed ^ activity_[i]) & (kEnemyFlagBit | kGoldBit)) != 0) return false;
    enemies += cells[i].enemy == 1;
    gold += cells[i].kind == CELL_GOLD;
  }
  // Matching bytes do not prove that the running totals kept up with them, so both are counted
  // anew and compared.
  return enemies == flaggedEnemies_ && gold == goldCells_;
}

std::int64_t TLevel::HeroIndex() const {
  if (hero == nullptr) return -1;
  return static_cast<std::int64_t>(hero->row) * width + hero->col;
}

void SetCurrentLevel(std::unique_ptr<TLevel> level) {
  // The old level is moved aside before the assignment below, which would otherwise delete it. A
  // null level is allowed and leaves gLevel and gHero null.
  if (gCurrentLevel) gRetiredLevels.push_back(std::move(gCurrentLevel));
  gCurrentLevel = std::move(level);
  gLevel = gCurrentLevel.get();
  gHero = gLevel != nullptr ? gLevel->hero.get() : nullptr;
}

// Each destructor also takes its level out of the list of live levels, so no report can reach a
// freed grid.
void ReleaseRetiredLevels() { gRetiredLevels.clear(); }

std::size_t RetiredLevelCount() { return gRetiredLevels.size(); }

void BackupProgress() { gProgressAtLevelStart = gProgress; }
