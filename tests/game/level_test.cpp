/*
 * Checks what a level does when it is loaded and when its goals are judged: view origin, wall
 * decorations, random looks, cell flags, unlocking and the replacement of one level by another.
 * Maps are short texts, so a character's position in a row is the column that the checks use.
 * Random draws come from a queue filled before the load, which makes their order part of what is
 * tested. Progress, pause state and the current level are globals, so loops put them back before
 * each case. The last test runs a large level to compare the running counts with a fresh count in
 * the middle of the blasts.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/level.h"
#include "game/play_state.h"
#include "game/unlocked_levels.h"
#include "runtime/pack_catalogue.h"
#include "tests/game/world_fixture.h"

namespace {

using qbtest::WorldTest;

class LevelTest : public WorldTest {
 protected:
  // An empty width x height level with the hero's start at (col, row).
  void LoadEmpty(std::int32_t width, std::int32_t height, std::int32_t col, std::int32_t row) {
    std::string map;
    for (std::int32_t r = 0; r < height; ++r) {
      std::string line(width, ' ');
      if (r == row) line[col] = '@';
      map += line + "\n";
    }
    Load(map);
  }
};

// Away from the edges the origin is the start minus 8 at cell size 40 and minus 3 at size 20. A
// start at (20, 15) thus gives (12, 7) or (17, 12). A negative result becomes 0, and near the
// right and bottom edges other rules take over.
TEST_F(LevelTest, ViewOriginFollowsTheStartForBothCellSizes) {
  struct Case {
    std::int32_t cellSize, width, height, col, row;
    std::int32_t originCol, originRow;
  };
  const Case cases[] = {
      {40, 40, 30, 20, 15, 12, 7},   // start in the middle
      {20, 40, 30, 20, 15, 17, 12},
      {40, 40, 30, 3, 2, 0, 0},      // clamped at 0
      {20, 40, 30, 2, 1, 0, 0},
      {40, 40, 30, 30, 25, 18, 18},  // near the right and bottom edges
      {20, 40, 30, 30, 25, 20, 13},
      {40, 40, 30, 27, 22, 19, 14},  // 13 and 8 from the edge: the usual rules still hold
      {20, 40, 30, 21, 16, 11, 4},   // 19 and 14 from the edge: the preview's edge rules
  };
  for (const Case& c : cases) {
    // Has to be set before the load, since that is when the origin is chosen.
    gCellSize = c.cellSize;
    LoadEmpty(c.width, c.height, c.col, c.row);
    EXPECT_EQ(level().originCol, c.originCol) << c.cellSize << " " << c.col;
    EXPECT_EQ(level().originRow, c.originRow) << c.cellSize << " " << c.row;
    // Whole-number division finds the 5 x 5 block that holds the origin: column 12 lies in block
    // 2.
    EXPECT_EQ(gBlockOriginX, c.originCol / 5);
    EXPECT_EQ(gBlockOriginY, c.originRow / 5);
    EXPECT_EQ(level().hero->viewCol, c.col - c.originCol);
    EXPECT_EQ(level().hero->viewRow, c.row - c.originRow);
    EXPECT_EQ(At(c.col, c.row).viewCol, c.col - c.originCol);
  }
}

// Only '#' walls count, and the first decorated one is at index 14. The seven decorations come
// round again: index 104 is the 7th decorated wall and gets 7, index 119 is the 8th and gets 1.
// The '(' at index 120 gets none.
TEST_F(LevelTest, EveryFifteenthFlatWallGetsTheNextDecoration) {
  Load(std::string(120, '#') + "(@\n");
  EXPECT_EQ(At(13, 0).variant, 0);
  EXPECT_EQ(At(14, 0).variant, 1);
  EXPECT_EQ(At(29, 0).variant, 2);
  EXPECT_EQ(At(104, 0).variant, 7);
  EXPECT_EQ(At(119, 0).variant, 1);
  EXPECT_EQ(At(120, 0).variant, 0);
  // Both counters start afresh for every level.
  Load(std::string(15, '#') + "@\n");
  EXPECT_EQ(At(14, 0).variant, 1);
}

// The load draws in two rounds. First come the looks of E, F and 1 in map order, then the first
// frames of 1, Z, x, b and 4. Merging the rounds, or adding a draw between them, would shift all
// later values to the wrong cells.
TEST_F(LevelTest, LooksAreDrawnInFileOrderBeforeTheFirstFrames) {
  QueueRandom({
      RandomValueFor(2, 1),    // enemy1: coin 1, look 3 in theme 0
      RandomValueFor(4, 2),    // enemy4: look 2
      RandomValueFor(2, 1),    // mineral of subtype 0: row 1
      RandomValueFor(16, 9),   // then the first frames: mineral
      RandomValueFor(5, 3),    // sleeper
      RandomValueFor(7, 6),    // trigger of mode 1 uses the one table entry
      RandomValueFor(16, 12),  // bottle pack
      RandomValueFor(16, 4),   // mineral of subtype 3: no row draw before
  });
  Load("EF1Zxb4@\n");
  EXPECT_EQ(At(0, 0).param, 3);
  EXPECT_EQ(At(1, 0).param, 2);
  EXPECT_EQ(At(2, 0).variant, 1);
  EXPECT_EQ(At(2, 0).frame, 9);
  EXPECT_EQ(At(3, 0).frame, 3);
  EXPECT_EQ(At(4, 0).frame, 6);
  EXPECT_EQ(At(5, 0).frame, 12);
  EXPECT_EQ(At(6, 0).variant, 0);
  EXPECT_EQ(At(6, 0).frame, 4);
  // Nothing may be left over, as that would mean a draw was skipped.
  EXPECT_EQ(QueuedRandomLeft(), 0u);
}

// The theme is the level number modulo 5, and the coin picks one of the theme's two looks. Level 7
// with coin 1 reads looks[2][1], which is 3. Ten levels go through the table twice and so cover
// the wrap.
TEST_F(LevelTest, Enemy1LookComesFromTheTheme) {
  const std::int32_t looks[5][2] = {{1, 3}, {0, 1}, {0, 3}, {2, 3}, {1, 2}};
  for (std::int32_t level = 0; level < 10; ++level) {
    for (std::int32_t coin = 0; coin < 2; ++coin) {
      QueueRandom({RandomValueFor(2, coin)});
      Load("E@\n", level);
      EXPECT_EQ(At(0, 0).param, looks[level % 5][coin]) << "level " << level << " coin " << coin;
    }
  }
}

// The map holds one cell of each kind tested, and the first number of an entry is its column. The
// enemy flag is set at columns 6, 11, 12 and 17, which is where the count of 4 below comes from.
// The single '$' gives the gold count.
TEST_F(LevelTest, InitialisedCellsCarryTheirKindsFlags) {
  Load(".o#$ BE*^PHWZ1SsTFGCX@\n");
  struct Expect {
    std::int32_t col, falls, rolls, solid, destructible, enemy;
  };
  const Expect expected[] = {
      {0, 0, 0, 1, 1, 0},  {1, 1, 1, 1, 1, 0},  {2, 0, 0, 1, 0, 0},  {3, 1, 1, 1, 1, 0},  {4, 0, 0, 0, 1, 0},
      {5, 1, 0, 1, 1, 0},  {6, 0, 0, 1, 1, 1},  {7, 1, 1, 1, 1, 0},  {8, 0, 0, 0, 1, 0},  {9, 1, 0, 1, 1, 0},
      {10, 0, 0, 1, 1, 0}, {11, 0, 0, 1, 1, 1}, {12, 0, 0, 1, 1, 1}, {13, 0, 0, 1, 1, 0},
      {14, 0, 0, 0, 1, 0},  // a shot from a file keeps the flags of a new cell
      {15, 0, 0, 1, 1, 0}, {16, 0, 0, 1, 1, 0}, {17, 0, 0, 1, 1, 1}, {18, 1, 1, 1, 1, 0}, {19, 0, 0, 1, 1, 0},
      {20, 0, 0, 1, 0, 0},
  };
  for (const Expect& e : expected) {
    const TCell& c = At(e.col, 0);
    EXPECT_EQ(c.falls, e.falls) << e.col;
    EXPECT_EQ(c.rolls, e.rolls) << e.col;
    EXPECT_EQ(c.solid, e.solid) << e.col;
    EXPECT_EQ(c.destructible, e.destructible) << e.col;
    EXPECT_EQ(c.enemy, e.enemy) << e.col;
    EXPECT_EQ(c.col, e.col);
    EXPECT_EQ(c.row, 0);
  }
  EXPECT_EQ(level().enemiesAtStart, 4);
  EXPECT_EQ(level().enemiesAlive, 4);
  EXPECT_EQ(level().goldLeft, 1);
}

// A goal that is off counts as met, so with both off the level is done at the first check. With
// both on, one of them alone is not enough.
TEST_F(LevelTest, GoalsAreMetByGoldAndDestroyedEnemies) {
  struct Case {
    const char* header;
    std::int32_t gold;     // collected by the hero
    bool killEnemy;        // one of the two enemies blown up
    bool met;
  };
  const Case cases[] = {
      {"goal gold 2\ngoal enemies off\n", 1, false, false},
      {"goal gold 2\ngoal enemies off\n", 2, false, true},
      {"goal gold off\ngoal enemies 1\n", 0, false, false},
      {"goal gold off\ngoal enemies 1\n", 0, true, true},
      {"goal gold 1\ngoal enemies 1\n", 1, false, false},
      {"goal gold 1\ngoal enemies 1\n", 1, true, true},
      {"goal gold off\ngoal enemies off\n", 0, false, true},
  };
  for (const Case& c : cases) {
    Load(std::string(c.header) + "map\n######\n#E..E#\n#$@$.#\n######\n");
    // A case that meets its goals leaves the level done and the game paused. Both are put back so
    // that the next case starts from normal play.
    gLevelDoneState = LEVEL_PLAYING;
    gPaused = 0;
    level().hero->goldCollected = c.gold;
    if (c.killEnemy) {
      // Blowing up the enemy runs the goal check by itself, so CheckGoals() is called directly
      // only in the other branch. The collected gold must be set before this point for the same
      // reason.
      level().ExplodeOne(Index(1, 1));
    } else {
      level().CheckGoals();
    }
    EXPECT_EQ(level().hero->enemiesDestroyed, c.killEnemy ? 1 : 0) << c.header;
    EXPECT_EQ(gLevelDoneState == LEVEL_GOALS_MET, c.met) << c.header << c.gold;
    EXPECT_EQ(gPaused, c.met ? 1 : 0);
    EXPECT_EQ(EffectCount(GameEffect::Winner01), c.met ? 1 : 0);
  }
}

// The value 2 is neither off nor on, so even 100 pieces of gold do not meet the goal. The enemy
// goal is off here and cannot be what holds the level open.
TEST_F(LevelTest, GoalSwitchOtherThanZeroOrOneCanNeverBeMet) {
  Load("map\n#@#\n");
  level().goldGoalOn = 2;
  level().hero->goldCollected = 100;
  level().CheckGoals();
  EXPECT_EQ(gLevelDoneState, LEVEL_PLAYING);
}

TEST_F(LevelTest, DeadHeroChecksNoGoals) {
  Load("map\n#@#\n");
  // Both goals are off in this map, so a living hero would complete it at once. The dead flag is
  // all that prevents it.
  level().hero->dead = 1;
  level().CheckGoals();
  EXPECT_EQ(gLevelDoneState, LEVEL_PLAYING);
  EXPECT_TRUE(effects().empty());
}

// Level indices count from 0 and the unlocked number from 1. Index 4 is therefore the last of 5
// unlocked levels, and completing it raises the number to 6. With 6 unlocked it is an earlier
// level and nothing changes.
TEST_F(LevelTest, CompletingTheLastUnlockedLevelUnlocksTheNext) {
  struct Case {
    std::int32_t pack, unlocked, levelIndex, after;
  };
  const Case cases[] = {
      {1, 5, 4, 6},   // the last unlocked one
      {1, 6, 4, 6},   // an earlier one changes nothing
      {0, 1, 0, 2},
      {9, 30, 29, 31},  // not capped
  };
  for (const Case& c : cases) {
    Load("map\n#@#\n");
    gUnlockedLevels.SetDefaults();
    gUnlockedLevels.unlocked[c.pack] = c.unlocked;
    gLevelPackNumber = c.pack;
    gLevelIndex = c.levelIndex;
    level().CheckGoals();
    EXPECT_EQ(gUnlockedLevels.unlocked[c.pack], c.after) << c.pack << " " << c.levelIndex;
  }
  // A pack number outside 0..9 has no count: nothing is unlocked and nothing outside the table is touched.
  const TUnlockedLevels before = gUnlockedLevels;
  for (std::int32_t pack : {-1, 10, 1000}) {
    gLevelPackNumber = pack;
    gLevelIndex = 0;
    level().CheckGoals();
    // Copied into vectors because built-in arrays do not compare by value.
    EXPECT_EQ(std::vector<std::int32_t>(std::begin(gUnlockedLevels.unlocked), std::end(gUnlockedLevels.unlocked)),
              std::vector<std::int32_t>(std::begin(before.unlocked), std::end(before.unlocked)));
  }
  gLevelPackNumber = 0;
}

// Loading replaces gLevel and gHero at once but keeps the old level in memory, as code still
// running in the current frame may hold pointers into it.
TEST_F(LevelTest, ReplacedLevelIsRetiredUntilTheFrameHasEnded) {
  Load("map\n#@#\n");
  TLevel* old = gLevel;
  THero* oldHero = gHero;
  Load("map\n##@##\n");
  EXPECT_NE(gLevel, old);
  EXPECT_EQ(gHero, gLevel->hero.get());
  EXPECT_EQ(RetiredLevelCount(), 1u);
  // The frame that replaced it may still read it.
  EXPECT_EQ(old->width, 3);
  EXPECT_EQ(oldHero->col, 1);
  // From here on old and oldHero point at freed memory and must not be read again.
  ReleaseRetiredLevels();
  EXPECT_EQ(RetiredLevelCount(), 0u);
}

TEST_F(LevelTest, NewLevelResetsTheEndLatchAndPlacesTheWeaponArrow) {
  gEndLatch = 1;
  gPanelKeyLock = 2;
  // Chosen before the load, because the load places the arrow straight on the row of the current
  // weapon instead of letting it travel there.
  gCurrentWeapon = 2;
  Load("map\n#@#\n");
  EXPECT_EQ(gEndLatch, 0);
  EXPECT_EQ(gPanelKeyLock, 0);
  EXPECT_EQ(gWeaponPointerY, 146);
  gCurrentWeapon = 0;
}

}  // namespace

namespace {

// Counted in the test itself, cell by cell.
std::pair<std::int32_t, std::int32_t> CountedNow() {
  std::int32_t enemies = 0, gold = 0;
  for (const TCell& c : gLevel->cells) {
    enemies += c.enemy == 1;
    gold += c.kind == CELL_GOLD;
  }
  return {enemies, gold};
}

// At namespace scope because the sound callback below captures nothing and could not reach local
// variables.
int gChecks = 0;
int gWrongCounts = 0;

TEST_F(LevelTest, GoalCheckDuringThePassesSeesTheTrueCounts) {
  // With both goals off every check meets them and plays "winner01": the moment to compare its counts.
  SetGameEffectPort({nullptr,
                     [](GameEffect e) {
                       // The blasts play other sounds too, and these are no sign of a goal check.
                       if (e != GameEffect::Winner01) return;
                       ++gChecks;
                       const auto [enemies, gold] = CountedNow();
                       // Compares during the pass itself. A count that is put right only after the
                       // pass would look correct at the end of a frame but be wrong here.
                       if (gLevel->enemiesAlive != enemies || gLevel->goldLeft != gold) ++gWrongCounts;
                     },
                     nullptr});
  std::string map;
  // A fixed seed gives the same map on each run, so a failure can be repeated.
  std::uint32_t state = 7;
  for (int row = 0; row < 30; ++row) {
    for (int col = 0; col < 30; ++col) {
      state = state * 1103515245u + 12345u;
      // Uses the upper bits, because the low bits of such a generator repeat after a few steps.
      // The result is a percentage: below 35 the cell is empty, 35 to 54 is a stone, and so on up
      // to 96 to 99 for '^'.
      const std::uint32_t r = (state >> 16) % 100;
      char ch = r < 35 ? ' ' : r < 55 ? 'o' : r < 68 ? '$' : r < 78 ? '.' : r < 84 ? 'E' : r < 89 ? 'W' : r < 93 ? 'F'
                : r < 96 ? '*' : '^';
      // The border overrides the random choice and closes the map in. The hero is set after it, at
      // (1, 28) in the bottom left corner just inside the wall.
      if (row == 0 || col == 0 || row == 29 || col == 29) ch = '#';
      if (row == 28 && col == 1) ch = '@';
      map += ch;
    }
    map += '\n';
  }
  // Cleared before the load so that checks from the load onwards are counted.
  gChecks = gWrongCounts = 0;
  Load(map);
  Frames(200);
  level().ExplodeVisibleArea(0);
  // Without enough checks, zero wrong counts would prove nothing.
  EXPECT_GT(gChecks, 20) << "the level should be busy enough to blast often";
  EXPECT_EQ(gWrongCounts, 0);
}

}  // namespace
