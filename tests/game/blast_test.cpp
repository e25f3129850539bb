/*
 * Checks what a blast removes, what it spares and how it spreads. Each test loads a level from a
 * text map, sets off one of the level's blast calls, and compares the map read back through Grid,
 * along with the sounds counted and the explosion fields of single cells. Cells are addressed by
 * Index(column, row), counted from zero at the top left. Loading again gives a fresh level with
 * fresh counts, so one test can hold several scenes. The last test covers the waking of sleepers
 * around a cell.
 */
#include <gtest/gtest.h>

#include "game/level.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "tests/game/world_fixture.h"

namespace {

using qbtest::WorldTest;

class BlastTest : public WorldTest {};

// The blast covers the 3 x 3 square around (3, 2), columns 2 to 4 and rows 1 to 3. The wall at (4,
// 2) lies inside it and stays.
TEST_F(BlastTest, BombBlastEmptiesTheSquareButNotWalls) {
  Load("#######\n#.....#\n#..*#.#\n#.....#\n#.....#\n#######\n#@     \n");
  level().Explode(Index(3, 2));
  EXPECT_EQ(Grid(), "#######\n#.   .#\n#.  #.#\n#.   .#\n#.....#\n#######\n#@     ");
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 1);
  // An emptied cell starts its explosion animation at frame 0; both flags are up while it runs.
  EXPECT_EQ(At(3, 2).blast, 1);
  EXPECT_EQ(At(3, 2).explosionRunning, 1);
  EXPECT_EQ(At(3, 2).explosionFrame, 0);
}

// The mine at column 3 reaches the TNT at 4, which reaches the bomb at 5, whose own square ends at
// column 6. So columns 2 to 6 go, though the first blast alone would stop at 4.
TEST_F(BlastTest, ExplosivesPassTheBlastOnInAChain) {
  Load("#########\n#.......#\n#..^T*..#\n#.......#\n#.......#\n#########\n#@       \n");
  level().Explode(Index(3, 2));
  EXPECT_EQ(Grid(), "#########\n#.     .#\n#.     .#\n#.     .#\n#.......#\n#########\n#@       ");
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 1) << "one blast, one sound";
}

TEST_F(BlastTest, ChainRunsAheadInOneRoundAndBackOneCellPerRound) {
  // A row of 16 mines; ExplodePair gives 10 rounds. Towards higher indexes the whole row goes in the first round;
  // towards lower ones each round reaches one mine further.
  const std::string mines(16, '^');
  const std::string map = "##################\n#" + mines + "#\n##################\n#@                \n";
  Load(map);
  // A first cell of 0 stands for none, and the blast at the second cell still happens.
  level().ExplodePair(0, Index(1, 1), 0);
  // A row takes 18 characters and a line break, so the row of mines starts at character 19.
  EXPECT_EQ(Grid().substr(19, 18), "#                #");
  Load(map);
  level().ExplodePair(0, Index(16, 1), 0);
  // The blasted mine and ten more to its left: 11 cells, one per round and the first.
  EXPECT_EQ(Grid().substr(19, 18), "#^^^^^           #");
}

TEST_F(BlastTest, ExplodeInTheFirstRowOrOutsideDoesNothing) {
  Load("#.*.#\n#...#\n#...#\n#@  #\n");
  // The first index past the end of the grid.
  const std::int32_t outside = static_cast<std::int32_t>(level().cells.size());
  level().Explode(2);
  level().Explode(outside);
  level().Explode(-1);
  // A first cell that lies in the first row but isn't 0 stops the whole pair: the valid second
  // cell (1, 1) keeps its grass.
  level().ExplodePair(2, Index(1, 1), 0);
  level().ExplodePair(0, outside, 0);
  level().ExplodePair(0, -3, 0);
  level().ExplodeOne(3);
  level().ExplodeOne(outside);
  EXPECT_EQ(Grid(), "#.*.#\n#...#\n#...#\n#@  #");
  EXPECT_TRUE(effects().empty()) << "not even the sound";
}

TEST_F(BlastTest, HeroInTheBlastIsHitUnlessShielded) {
  Load("#######\n#.....#\n#.*@..#\n#.....#\n#######\n#######\n");
  level().Explode(Index(2, 2));
  EXPECT_EQ(HitsTaken(), 1);

  // A new load clears the hit and sound counts, so the zero below belongs to the shielded hero
  // alone.
  Load("#######\n#.....#\n#.*@..#\n#.....#\n#######\n#######\n");
  level().hero->shielded = 1;
  level().Explode(Index(2, 2));
  EXPECT_EQ(HitsTaken(), 0);
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 1) << "Explode sounds also for the shielded hero";

  // Set again so that this step doesn't depend on what the blast before left of the shield.
  level().hero->shielded = 1;
  // The last argument marks the blast as the hero's own. It ends up in the cell's explosionStyle,
  // and with the shield up it adds no sound: the count stays at the 1 from before.
  level().ExplodePair(0, Index(5, 2), 1);
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 1) << "the shielded hero's own blasts are silent";
  EXPECT_EQ(At(5, 2).kind, CELL_EMPTY);
  EXPECT_EQ(At(5, 2).explosionStyle, 1);
}

TEST_F(BlastTest, ExplodeOneCatchesOnlyGrassStonesAndExplosives) {
  Load("###########\n#.o*H$BE16#\n###########\n#@         \n");
  for (std::int32_t col = 1; col <= 9; ++col) level().ExplodeOne(Index(col, 1));
  // Heart, gold, falling block and minerals stay; the bomb and the enemy go without passing it on.
  EXPECT_EQ(Grid(), "###########\n#   H$B 16#\n###########\n#@         ");
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 9) << "every call sounds, also when it catches nothing";
}

TEST_F(BlastTest, TriggerBlastsTheVisibleAreaShrunkByThreeCells) {
  // A 20 x 15 view over a 22 x 17 grid whose origin is 0, 0: the blast covers columns 3..16 and rows 3..11.
  std::string map;
  for (int row = 0; row < 17; ++row) {
    std::string line(22, '.');
    if (row == 4) line = "....#$BH1sXx**ZoooEW..";
    // In column 0 the hero stands outside the blasted area.
    if (row == 8) line[0] = '@';
    map += line + "\n";
  }
  Load(map);
  ASSERT_EQ(level().originCol, 0);
  ASSERT_EQ(level().originRow, 0);
  level().ExplodeVisibleArea(0);
  EXPECT_EQ(At(2, 4).kind, CELL_GRASS);
  EXPECT_EQ(At(3, 4).kind, CELL_EMPTY);
  EXPECT_EQ(At(16, 11).kind, CELL_EMPTY);
  EXPECT_EQ(At(17, 11).kind, CELL_GRASS);
  EXPECT_EQ(At(16, 12).kind, CELL_GRASS);
  // Walls, gold, falling blocks, hearts, minerals, packs and triggers are spared; the rest goes without a chain.
  const std::string row4 = Grid().substr(4 * 23, 22);
  EXPECT_EQ(row4, "... #$BH1sXx     oEW..");
  // One sound for each of the 14 columns by 9 rows, 126 in all, spared cells included.
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 14 * 9);
}

TEST_F(BlastTest, BlastOfThePlacedTntFreesTheTntKey) {
  Load("#######\n#.....#\n#.*T..#\n#.....#\n#######\n#@     \n");
  // Holds the cell of the TNT lying in the level, with 0 for none. The blast must clear it
  // together with the key latch, or the key would stay blocked.
  gPlacedTnt = Index(3, 2);
  gTntKeyLatch = 1;
  level().Explode(Index(2, 2));
  EXPECT_EQ(gPlacedTnt, 0);
  EXPECT_EQ(gTntKeyLatch, 0);
}

TEST_F(BlastTest, CellStillExplodingIsCaughtOnlyThroughTheChain) {
  Load("#######\n#.....#\n#..^..#\n#.....#\n#.....#\n#######\n#@     \n");
  // Any frame other than 0 here marks the cell as busy for the direct part of a blast.
  At(4, 2).explosionFrame = 5;  // an explosion animation runs there
  level().ExplodePair(Index(3, 2), Index(3, 2), 0);
  EXPECT_EQ(At(4, 2).kind, CELL_EMPTY) << "the mine passes it on to every neighbour";
  EXPECT_EQ(At(4, 2).explosionFrame, 0);

  Load("#######\n#.....#\n#..o..#\n#.....#\n#.....#\n#######\n#@     \n");
  At(4, 2).explosionFrame = 5;
  level().Explode(Index(3, 2));
  EXPECT_EQ(At(4, 2).kind, CELL_GRASS) << "the direct part skips it, and a stone passes nothing on";
  EXPECT_EQ(At(2, 2).kind, CELL_EMPTY);
}

// Waking reaches exactly the ring at distance two, counting the larger of the column and row
// differences. From (3, 3), the cell (1, 4) is 2 columns and 1 row away and wakes; (3, 2) is too
// near and (7, 4) is too far.
TEST_F(BlastTest, SleepersTwoCellsAwayStartWaking) {
  Load("#########\n#Z Z Z  #\n#  Z    #\n#Z @ Z  #\n#Z     Z#\n#  Z    #\n#########\n");
  level().WakeSleepers(Index(3, 3));
  EXPECT_EQ(At(1, 1).wake, 1);
  EXPECT_EQ(At(3, 1).wake, 1);
  EXPECT_EQ(At(5, 1).wake, 1);
  EXPECT_EQ(At(1, 3).wake, 1);
  EXPECT_EQ(At(5, 3).wake, 1);
  EXPECT_EQ(At(3, 5).wake, 1);
  EXPECT_EQ(At(3, 2).wake, 0) << "next to the hero";
  EXPECT_EQ(At(1, 4).wake, 1) << "the ring holds the knight's moves too";
  EXPECT_EQ(At(7, 4).wake, 0);
}

}  // namespace
