// The level being played or previewed: the cell grid, the background blocks, the view, the goals and counters,
// and the world rules that run on them once per play frame (enemies, physics, blasts).
//
// There is one current level, gLevel, with its hero gHero; StartLevel (start_level.h) replaces both. A replaced
// level is retired rather than deleted, because the play frame that called StartLevel may still be running on
// it; the frame routine frees retired levels with ReleaseRetiredLevels once that frame has ended.
//
// Grid: cells are addressed by one index, row x width + column; neighbours are index - 1, + 1, - width, + width,
// so the ends of rows wrap into the neighbouring row (shipped levels have a wall frame that hides this).
//
// Beside the grid the level keeps one byte a cell that says which passes have work there and what the goal
// counts count, so that a pass touches only those records: every cell operation reports its changes to it.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/block.h"
#include "game/cell.h"
#include "game/hero.h"
#include "game/level_file.h"

class TLevel {
 public:
  // An empty level; also resets the play frame's end latch and panel-key lock.
  TLevel();
  virtual ~TLevel();
  TLevel(const TLevel&) = delete;
  TLevel& operator=(const TLevel&) = delete;

  // Reads and builds a level file; false (and the level unchanged) when it cannot be opened or is refused.
  bool Load(const char* path, std::string* error = nullptr);
  // Builds the level from parsed data: cells with their looks and random first frames, blocks, goals, the view
  // origin for the current gCellSize, a new hero at the start cell, the counters. levelIndexForTheme picks the
  // theme (index mod 5) that decides the looks of enemy1. False, and the level unchanged, for data whose arrays do
  // not match its size (ParseLevelFile and ParseLevelText never give such data).
  bool Build(const TLevelData& data, std::int32_t levelIndexForTheme);

  void InitCells();
  void UpdateCellViewPositions();
  void UpdateBlockPositions();
  void CountCells();
  // After every collection and blast: goals met -> level done, "winner01" and the unlock of the next level.
  void CheckGoals();

  // The move protocol, the only way objects move: copy into the neighbour in direction, clear, start the slide.
  void MoveObject(std::int32_t from, std::int32_t direction);

  // Blasts (a blast is worked out completely in one call; the animation runs on in the drawing).
  void Explode(std::int32_t index);  // 3 x 3 with a chain reaction of 50 rounds
  void ExplodePair(std::int32_t first, std::int32_t second, std::int32_t style);  // first 0 = none; 10 rounds
  void ExplodeOne(std::int32_t index);          // one cell of grass, stone or an explosive kind, no chain
  void ExplodeVisibleArea(std::int32_t index);  // single-cell blasts over the view shrunk by 3; index unused
  void WakeSleepers(std::int32_t index);        // sleepers on the ring at distance 2 start waking

  // The parts every blast is made of, also for the hero's death blast: catch cells, let the explosive ones pass
  // the blast on, then empty what was caught.
  void BeginBlast();
  // blast = 1, state reset with the kind kept, explosion restarted; remembered as caught by this blast.
  void CatchCell(std::int32_t index);
  // Chain rounds over indexes 0 .. width x height - 2: every caught cell of an explosive kind (and of the shot,
  // when shotsPassOn) catches its destructible neighbours.
  void RunChainRounds(std::int32_t rounds, bool shotsPassOn);
  bool CaughtInBlast(std::int32_t index) const;
  // Empties every caught cell with index 0 .. width x height - 2; blast and the explosion fields stay.
  void ClearCaughtCells();
  // True while a blast that caught the hero's cell hits him: a death blast then joins that blast rather than
  // beginning its own, so that the clearing of both still reaches every cell either caught.
  bool HittingHeroInBlast() const { return hittingHeroInBlast_; }

  void UpdatePhysics();
  void UpdateEnemies();
  void MoveEnemy(std::int32_t direction, std::int32_t index);
  // One slide step of every sliding cell. Each cell slides on its own, so the order does not matter; this takes
  // them in memory order, which the play frame may use for its column-by-column pass.
  void StepMoves();

  // The whole game on the play screen, once per frame (play_frame.cpp): the world's update, the drawing, the HUD
  // and panels and the flow of the level. The first surface is not used.
  void PlayFrame(plat::IDirectDrawSurface7* surface, plat::IDirectDrawSurface7* target);
  // The level choice's drawing (level_view.cpp): the preview at cell size 20, and the magnifier around the cell
  // (column, row) with gCellSize set to 40 by the caller.
  void DrawPreview(plat::IDirectDrawSurface7* target);
  void DrawMagnified(plat::IDirectDrawSurface7* target, std::int32_t column, std::int32_t row);

  // The cell operations (TCell::Place, Clear, StartMove, StepMove, AdvanceSleeper) report every change to a
  // cell's kind, flags or slide to the level whose grid holds it (none: nothing happens). Code that writes a cell's
  // kind, flags, moving or arrived by hand must report the cell too.
  static void ReportCellChange(const TCell& cell);
  // The same for this level only; false when the cell is not in its grid.
  bool CellChanged(const TCell& cell) {
    const TCell* first = cells.data();
    if (std::less<const TCell*>()(&cell, first) || !std::less<const TCell*>()(&cell, first + cells.size()))
      return false;
    if (activity_.size() == cells.size()) NoteCell(static_cast<std::size_t>(&cell - first));
    return true;
  }
  // True when the level's record of its cells (see activity_) marks every cell the passes have work in and
  // counts exactly what the goal counts count.
  bool ActivityInStep() const;

  bool InGrid(std::int64_t index) const { return index >= 0 && index < static_cast<std::int64_t>(cells.size()); }
  // The index one step that way, with the grid's row wrap; -1 for a direction that is none of the four.
  std::int64_t StepIndex(std::int64_t index, std::int32_t direction) const {
    switch (direction) {
      case DIR_LEFT: return index - 1;
      case DIR_UP: return index - width;
      case DIR_RIGHT: return index + 1;
      case DIR_DOWN: return index + width;
      default: return -1;
    }
  }
  // The hero's cell index (row x width + column); outside the grid when the hero is dead or missing.
  std::int64_t HeroIndex() const;

  std::int32_t width = 0, height = 0;
  std::int32_t viewWidth = 0, viewHeight = 0;
  std::int32_t originCol = 0, originRow = 0;
  std::int32_t scrollX = 0, scrollY = 0;
  std::int32_t scrolling = 0, scrollDir = 0;
  std::int32_t enemiesAlive = 0;
  std::int32_t enemiesAtStart = 0;
  std::int32_t goldLeft = 0;
  std::int32_t levelIndex = 0;
  std::int32_t heroDead = 0;
  std::int32_t levelDone = 0;
  std::int32_t goldGoalOn = 0, goldGoal = 0, enemyGoalOn = 0, enemyGoal = 0;
  std::int32_t unusedParams[3] = {0, 0, 0};
  std::int32_t blockCols = 0, blockRows = 0;
  std::vector<TCell> cells;
  std::vector<TBlock> blocks;
  std::unique_ptr<THero> hero;

 private:
  void CheckTntAndHero(bool tntFirst);
  bool hittingHeroInBlast_ = false;

  // What each cell holds for the passes and the goal counts, one byte a cell, so that a pass reads the records of
  // the cells it has work in only, and the counts need no pass at all. The operations that change cells keep it
  // in step. A pass bit may be set where the record no longer needs it (the pass then finds nothing to do and
  // clears it), but is never clear where the record needs it, with one exception: an object at rest whose fall
  // and roll rules find nothing to do sleeps (its physics bit cleared, its rest bit kept) until a cell those rules
  // read changes or the hero moves. The two counted bits always match the record, and flaggedEnemies_ and
  // goldCells_ count them.
  static constexpr std::uint8_t kEnemyBit = 1;      // a resting enemy of a moving kind
  static constexpr std::uint8_t kSlideBit = 2;      // sliding into the cell
  static constexpr std::uint8_t kPhysicsBit = 4;    // timed charge; at rest and just arrived, falls, rolls or flies;
                                                    // sliding on after a landing
  static constexpr std::uint8_t kEnemyFlagBit = 8;  // counted: the enemy flag
  static constexpr std::uint8_t kGoldBit = 16;      // counted: gold
  static constexpr std::uint8_t kRestBit = 32;      // at rest, and only the fall and roll rules can act on it
  static constexpr std::uint8_t kPassBits = kEnemyBit | kSlideBit | kPhysicsBit;
  // Waking turns a rest bit into a physics bit by a shift.
  static constexpr int kWakeShift = 3;
  static_assert(kRestBit >> kWakeShift == kPhysicsBit);
  // The bits the record needs; each mirrors the test its pass makes first.
  static std::uint8_t ActivityOf(const TCell& c) {
    constexpr std::uint32_t kMovers = 1u << CELL_ENEMY1 | 1u << CELL_ENEMY2 | 1u << CELL_ENEMY4;
    const auto kind = static_cast<std::uint32_t>(c.kind);
    const std::uint32_t kindBit = kind < 32 ? 1u << kind : 0u;
    const bool resting = c.moving == 0;
    const bool own = (kindBit & kOwnPhysicsKinds) != 0;
    const bool rests = resting && c.arrived != 1 && !own && (c.falls | c.rolls) != 0;
    // Of an object sliding in, the pass only fires a timed charge and sounds the roll that follows a landing.
    const bool rollsOnAfterLanding = c.arrived == 1 && c.dir != DIR_DOWN && c.prevDir == DIR_DOWN;
    const bool physics = (kindBit & 1u << CELL_TIMED_CHARGE) != 0 ||
                         (resting ? c.arrived == 1 || (c.falls | c.rolls) != 0 || own : rollsOnAfterLanding);
    return static_cast<std::uint8_t>((resting && (kindBit & kMovers) != 0 ? kEnemyBit : 0) | (resting ? 0 : kSlideBit) |
                                     (physics ? kPhysicsBit : 0) | (c.enemy == 1 ? kEnemyFlagBit : 0) |
                                     ((kindBit & 1u << CELL_GOLD) != 0 ? kGoldBit : 0) | (rests ? kRestBit : 0));
  }
  // A cell changed: its byte anew (awake), and the cells whose fall and roll rules read it wake.
  void NoteCell(std::size_t index) {
    SetActivity(index, ActivityOf(cells[index]));
    WakeReaders(static_cast<std::int64_t>(index));
  }
  // A pass has visited the cell and changed nothing the other operations did not note: its byte anew, and a cell
  // asleep stays asleep.
  void RefreshCell(std::size_t index) {
    std::uint8_t after = ActivityOf(cells[index]);
    if ((activity_[index] & (kRestBit | kPhysicsBit)) == kRestBit) after &= static_cast<std::uint8_t>(~kPhysicsBit);
    SetActivity(index, after);
  }
  void SetActivity(std::size_t index, std::uint8_t after) {
    const std::uint8_t before = activity_[index];
    activity_[index] = after;
    flaggedEnemies_ += ((after & kEnemyFlagBit) != 0) - ((before & kEnemyFlagBit) != 0);
    goldCells_ += ((after & kGoldBit) != 0) - ((before & kGoldBit) != 0);
  }
  // Wakes the sleeping cells whose fall and roll rules read cell j: the one above it (j is its below), those left
  // and right of it, and the four diagonal ones (j is their below-left, below-right, above-left or above-right).
  // Any j, also outside the grid.
  void WakeReaders(std::int64_t j) {
    std::uint8_t* const a = activity_.data();
    const std::int64_t w = width;
    const auto n = static_cast<std::int64_t>(activity_.size());
    if (j - w - 1 >= 0 && j + w + 2 < n) {
      // Three bytes a row in one word: the shift moves each byte's rest bit onto its own physics bit, the mask
      // keeps those of the readers (not j itself, nor the cell below it).
      auto wake = [a](std::int64_t k, std::uint32_t readers) {
        std::uint32_t word;
        std::memcpy(&word, a + k, sizeof word);
        word |= (word >> kWakeShift) & readers;
        std::memcpy(a + k, &word, sizeof word);
      };
      constexpr std::uint8_t p = kPhysicsBit;
      constexpr auto kRow = std::bit_cast<std::uint32_t>(std::array<std::uint8_t, 4>{p, p, p, 0});
      constexpr auto kSides = std::bit_cast<std::uint32_t>(std::array<std::uint8_t, 4>{p, 0, p, 0});
      wake(j - w - 1, kRow);
      wake(j - 1, kSides);
      wake(j + w - 1, kSides);
      return;
    }
    for (const std::int64_t k : {j - w - 1, j - w, j - w + 1, j - 1, j + 1, j + w - 1, j + w + 1}) {
      if (k >= 0 && k < n) a[k] = static_cast<std::uint8_t>(a[k] | ((a[k] >> kWakeShift) & kPhysicsBit));
    }
  }
  // Where the physics' fall and roll rules move the object at rest in cell i, with the hero in cell h: a
  // direction, or -1 when they leave it where it is. Reads the cell, its eight neighbours but the one above, and
  // the hero's cell: WakeReaders and the hero's moves wake a sleeping cell whenever one of those changes.
  std::int32_t RestingMove(std::int64_t i, std::int64_t h) const;
  // True when cell i may sleep with the hero in cell h: a pass would find nothing to do in it.
  bool MaySleep(std::int64_t i, std::int64_t h) const;
  // Makes the record anew from the cells.
  void RebuildActivity();
  // Rebuilds the record when the grid was replaced behind the level's back. Before the physics (bits with the
  // physics bit) wakes the cells around the hero's old cell when he has moved since the last pass. In
  // debug builds checks the record (the pass bits given, and the counted ones): a cell changed without a report,
  // or a sleeping cell that the pass would act on, stops the program.
  void PrepareActivity(std::uint8_t bits);
  // The first index from i up to (not including) end whose byte has the bit, or end.
  std::int64_t NextActive(std::int64_t i, std::int64_t end, std::uint8_t bit) const {
    const std::uint8_t* a = activity_.data();
    const std::uint64_t mask = 0x0101010101010101ull * bit;
    for (; i + 8 <= end; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, a + i, sizeof word);
      word &= mask;
      if (word != 0) {
        if constexpr (std::endian::native == std::endian::little) return i + std::countr_zero(word) / 8;
        return i + std::countl_zero(word) / 8;
      }
    }
    while (i < end && (a[i] & bit) == 0) ++i;
    return i;
  }
  std::vector<std::uint8_t> activity_;
  std::int32_t flaggedEnemies_ = 0, goldCells_ = 0;
  // The hero's cell when the last physics pass put cells to sleep: the cells around it wake when he has moved.
  std::int64_t restHero_ = -1;
  // Every level alive, for the reports of cells that are not the current level's.
  TLevel* nextLive_ = nullptr;
  TLevel* prevLive_ = nullptr;

  // Cells caught by the blast being worked out: caughtStamp_[i] == blastStamp_.
  std::vector<std::uint32_t> caughtStamp_;
  std::uint32_t blastStamp_ = 0;
  std::vector<std::int32_t> caught_;
  // On a grid larger than kCachedGridBytes, the cells StepMoves and UpdatePhysics find marked, gathered before
  // they run, so that records can be fetched ahead; the fields every slide step reads end at kSlideFieldsEnd.
  std::vector<std::int32_t> gathered_;
  static constexpr std::size_t kCachedGridBytes = std::size_t{1} << 20;
  static constexpr std::size_t kSlideFieldsEnd = offsetof(TCell, prevDir) + sizeof(TCell::prevDir);
};

extern TLevel* gLevel;
extern THero* gHero;

// Makes level the current one (gLevel, and its hero gHero); the previous level is retired, not deleted.
void SetCurrentLevel(std::unique_ptr<TLevel> level);
// Frees the retired levels and their heroes; the frame routine calls it after each frame has ended.
void ReleaseRetiredLevels();
std::size_t RetiredLevelCount();

// gProgressAtLevelStart = gProgress, every field.
void BackupProgress();
