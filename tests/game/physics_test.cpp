/*
 * Runs the level's physics pass on small text maps and checks where stones, gold, blocks, bombs
 * and projectiles end up. A test loads a map, places or pushes objects where needed, then calls
 * UpdatePhysics for one pass, PhysicsFrame for a run of frames, or Settle to let the motion play
 * out. It then compares cells, the whole grid, the effects raised and the hits on the hero. Cells
 * are addressed column first, then row, from zero at the top left. State that lasts for one pass
 * has to be read before Settle.
 */
#include <gtest/gtest.h>

#include "game/level.h"
#include "game/play_state.h"
#include "tests/game/world_fixture.h"

namespace {

using qbtest::WorldTest;

class PhysicsTest : public WorldTest {};

TEST_F(PhysicsTest, StoneFallsIntoEmptyCellBelowAndLandsWithOneSound) {
  Load("#####\n# o #\n#   #\n#   #\n#.@.#\n#####\n");
  level().UpdatePhysics();
  EXPECT_EQ(At(2, 2).kind, CELL_STONE);
  EXPECT_EQ(At(2, 2).moving, 1);
  EXPECT_EQ(At(2, 1).kind, CELL_EMPTY);
  // One cell per pass, also when the move goes down into a cell the pass visits later.
  EXPECT_EQ(At(2, 3).kind, CELL_EMPTY);
  // From row 2 the stone goes on to row 3, where the hero in row 4 stops it. Two cells of fall
  // make one sound, as it sounds on landing and not per cell.
  Settle();
  EXPECT_EQ(Grid(), "#####\n#   #\n#   #\n# o #\n#.@.#\n#####");
  EXPECT_EQ(EffectCount(GameEffect::StoneFall), 1);
  EXPECT_EQ(HitsTaken(), 1) << "it arrived right above the hero";
}

TEST_F(PhysicsTest, ObjectsRollOffRoundThings) {
  struct Case {
    const char* name;
    const char* map;
    const char* settled;
  };
  // A roll needs both the side cell and the cell below it free. In the gold case (2, 1) is empty
  // but grass fills (2, 2), so the gold goes to (4, 1) and drops to (4, 2).
  const Case cases[] = {
      {"stone rolls left off a stone first", "#######\n#  o  #\n#  o  #\n#.....#\n###@###\n",
       "#######\n#     #\n# oo  #\n#.....#\n###@###"},
      {"gold rolls right when the left is taken", "#######\n#  $  #\n# .$  #\n#.....#\n###@###\n",
       "#######\n#     #\n# .$$ #\n#.....#\n###@###"},
      {"a falling block never rolls", "#######\n#  B  #\n#  o  #\n#.....#\n###@###\n",
       "#######\n#  B  #\n#  o  #\n#.....#\n###@###"},
      {"a flat wall holds", "#######\n#  o  #\n#  #  #\n#.....#\n###@###\n",
       "#######\n#  o  #\n#  #  #\n#.....#\n###@###"},
      {"never right off a round-left wall", "#######\n#  o  #\n# .(  #\n#.....#\n###@###\n",
       "#######\n#  o  #\n# .(  #\n#.....#\n###@###"},
      {"left off a round-left wall", "#######\n#  o  #\n#  (  #\n#.....#\n###@###\n",
       "#######\n#     #\n# o(  #\n#.....#\n###@###"},
      {"right off a round-right wall", "#######\n#  o  #\n#  )  #\n#.....#\n###@###\n",
       "#######\n#     #\n#  )o #\n#.....#\n###@###"},
      {"a round wall sends it left first", "#######\n#  o  #\n#  O  #\n#.....#\n###@###\n",
       "#######\n#     #\n# oO  #\n#.....#\n###@###"},
      {"never into the hero's cell", "#######\n#  o  #\n# @o. #\n#.....#\n#######\n",
       "#######\n#  o  #\n# @o. #\n#.....#\n#######"},
  };
  for (const Case& c : cases) {
    Load(c.map);
    Settle();
    EXPECT_EQ(Grid(), c.settled) << c.name;
  }
}

// The left stone is visited first; grass bars its left, so it takes (3, 1). The right stone then
// finds the gap filled and grass on its other side, and stays.
TEST_F(PhysicsTest, TwoStonesRollingIntoOneGapLeftOneWins) {
  Load("#######\n#.o o.#\n#.O O.#\n#.. ..#\n#.....#\n###@###\n");
  level().UpdatePhysics();
  EXPECT_EQ(At(2, 1).kind, CELL_EMPTY);
  EXPECT_EQ(At(3, 1).kind, CELL_STONE);
  EXPECT_EQ(At(3, 1).dir, DIR_RIGHT);
  EXPECT_EQ(At(4, 1).kind, CELL_STONE);
  EXPECT_EQ(At(4, 1).moving, 0);
}

TEST_F(PhysicsTest, RollToTheLeftWaitsWhileARollerPassesAboveLeft) {
  // The upper stone rolls left first (lower index) and slides into the lower stone's above-left cell.
  Load("#######\n#  o  #\n#  o. #\n#  o  #\n#.....#\n###@###\n");
  level().UpdatePhysics();
  // Fatal on failure, because the wait checked next means nothing unless the upper stone is
  // rolling into (2, 1).
  ASSERT_EQ(At(2, 1).moving, 1);
  EXPECT_EQ(At(3, 2).kind, CELL_STONE);
  EXPECT_EQ(At(3, 2).moving, 0);
  // Without it, the same stone rolls left at once.
  Load("#######\n#     #\n#  o. #\n#  o  #\n#.....#\n###@###\n");
  level().UpdatePhysics();
  EXPECT_EQ(At(3, 2).kind, CELL_EMPTY);
  EXPECT_EQ(At(2, 2).kind, CELL_STONE);
}

// The hero holds the stone up by his position alone: changing his column is enough for the next
// pass to drop it.
TEST_F(PhysicsTest, StoneRestingAboveTheHeroStaysUntilHeLeaves) {
  Load("#####\n# o #\n# @ #\n#...#\n#####\n");
  for (int i = 0; i < 20; ++i) PhysicsFrame();
  EXPECT_EQ(At(2, 1).kind, CELL_STONE);
  EXPECT_EQ(HitsTaken(), 0);
  level().hero->col = 1;  // he steps away
  level().UpdatePhysics();
  EXPECT_EQ(At(2, 2).kind, CELL_STONE);
  EXPECT_EQ(At(2, 2).moving, 1);
}

TEST_F(PhysicsTest, ObjectArrivingAboveTheHeroHitsHim) {
  struct Case {
    char object;
    int explosions;  // a bomb explodes instead and its blast hits him
  };
  const Case cases[] = {{'o', 0}, {'$', 0}, {'B', 0}, {'*', 1}};
  for (const Case& c : cases) {
    Load(std::string("#####\n# ") + c.object + " #\n#   #\n# @ #\n#...#\n#####\n");
    Settle();
    EXPECT_EQ(HitsTaken(), 1) << c.object;
    EXPECT_EQ(EffectCount(GameEffect::Explosion01), c.explosions) << c.object;
  }
  Load("#####\n# o #\n#   #\n# @ #\n#...#\n#####\n");
  level().hero->shielded = 1;
  Settle();
  EXPECT_EQ(HitsTaken(), 0) << "the bottle protects him";
}

// The stone stops in (3, 2), but the blast is centred on the target in (3, 3) and clears columns 2
// to 4 of rows 2 to 4. The hero waits beyond the wall row, out of its reach.
TEST_F(PhysicsTest, LandingOnAnEnemyOrAMineBlowsUpTheCellBelow) {
  for (char target : {'E', 'W', 'F', 'Z', '^'}) {
    Load(std::string("#######\n#  o  #\n#     #\n#  ") + target + "  #\n#.....#\n#######\n#@     \n");
    Settle();
    EXPECT_EQ(Grid(), "#######\n#     #\n#     #\n#     #\n#.   .#\n#######\n#@     ") << target;
    EXPECT_EQ(EffectCount(GameEffect::Explosion01), 1) << target;
  }
}

// A bomb is the centre of its own blast: from (3, 2) it clears rows 1 to 3, so the grass in row 4
// stays.
TEST_F(PhysicsTest, BombFallingOntoGrassExplodesOnArrival) {
  Load("#######\n#  *  #\n#     #\n#.....#\n#.....#\n#######\n#@     \n");
  Settle();
  EXPECT_EQ(Grid(), "#######\n#     #\n#     #\n#.   .#\n#.....#\n#######\n#@     ");
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 1);
}

// The push ends in (3, 1) with nothing below, and the bomb must not go off there. It lands in (3,
// 3), so the blast reaches the grass in row 4.
TEST_F(PhysicsTest, BombPushedOverAGapFallsThenExplodesOnLanding) {
  Load("#######\n# *   #\n#.. ..#\n#.. ..#\n#.....#\n#######\n#@     \n");
  level().MoveObject(Index(2, 1), DIR_RIGHT);
  Settle();
  EXPECT_EQ(Grid(), "#######\n#     #\n#.   .#\n#.   .#\n#.   .#\n#######\n#@     ");
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 1);
}

TEST_F(PhysicsTest, ShotBlastsItselfAndWhatItHits) {
  Load("#########\n#.      #\n#########\n#@       \n");
  At(6, 1).Place(CELL_SHOT, DIR_LEFT);
  Settle();
  EXPECT_EQ(Grid(), "#########\n#       #\n#########\n#@       ");
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 1);
}

// Blocked at once in column 7, the projectile clears columns 6 to 8: the grass at 6 goes, the wall
// at 8 stands.
TEST_F(PhysicsTest, ProjectileBlastsTheSquareAroundItself) {
  Load("#########\n#...... #\n#########\n#@       \n");
  At(7, 1).Place(CELL_PROJECTILE, DIR_LEFT);
  Settle();
  EXPECT_EQ(Grid(), "#########\n#.....  #\n#########\n#@       ");
}

TEST_F(PhysicsTest, ShotFliesIntoTheHerosCellAsIntoAnyEmptyCell) {
  // The fourth row is needed: with three, row 1 would be the second-to-last row, where objects are
  // not moved.
  Load("#######\n#@    #\n#######\n#######\n");
  At(4, 1).Place(CELL_SHOT, DIR_LEFT);
  for (int i = 0; i < 30 && At(1, 1).kind != CELL_SHOT; ++i) PhysicsFrame();
  EXPECT_EQ(At(1, 1).kind, CELL_SHOT);
  EXPECT_EQ(HitsTaken(), 0) << "an empty target never explodes";
}

TEST_F(PhysicsTest, ShotFromALevelFileFliesButNeverExplodes) {
  Load("#######\n#. S  #\n#######\n#@     \n");
  Settle();
  EXPECT_EQ(Grid(), "#######\n#.S   #\n#######\n#@     ");
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 0);
}

TEST_F(PhysicsTest, GrenadeRestsOnePassThenFliesAndExplodesWhenBlocked) {
  Load("########\n#.     #\n#......#\n########\n#@      \n");
  At(5, 1).Place(CELL_GRENADE, DIR_LEFT);
  level().UpdatePhysics();
  EXPECT_EQ(At(5, 1).kind, CELL_GRENADE) << "placed with arrived 1, the first pass only clears it";
  EXPECT_EQ(At(5, 1).arrived, 0);
  level().UpdatePhysics();
  EXPECT_EQ(At(4, 1).kind, CELL_GRENADE);
  EXPECT_EQ(At(4, 1).moving, 1);
  Settle();
  // It is blocked by the grass at (1, 1) and goes off in (2, 1), so columns 1 to 3 of row 2 are
  // cleared.
  EXPECT_EQ(Grid(), "########\n#      #\n#   ...#\n########\n#@      ");
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 1);
}

TEST_F(PhysicsTest, GrenadeAboveAnEnemyExplodesInsteadOfFlying) {
  Load("########\n#      #\n#   W  #\n#......#\n########\n#@      \n");
  At(4, 1).Place(CELL_GRENADE, DIR_LEFT);
  // Skips the resting pass; otherwise the single pass below would only clear arrived and nothing
  // would explode.
  At(4, 1).arrived = 0;
  level().UpdatePhysics();
  EXPECT_EQ(At(4, 1).kind, CELL_EMPTY);
  EXPECT_EQ(At(4, 2).kind, CELL_EMPTY);
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 1);
}

TEST_F(PhysicsTest, TimedChargeGoesOffAfterMoreThanThreeSeconds) {
  Load("#######\n#.....#\n#.   .#\n#.....#\n#######\n#@     \n");
  At(3, 2).Place(CELL_TIMED_CHARGE, DIR_LEFT);
  // The limit is strict: after exactly 3000 ms the charge still stands, after 3001 it clears the
  // square around (3, 2).
  gNow += 3000;
  level().UpdatePhysics();
  EXPECT_EQ(At(3, 2).kind, CELL_TIMED_CHARGE);
  gNow += 1;
  level().UpdatePhysics();
  EXPECT_EQ(Grid(), "#######\n#.   .#\n#.   .#\n#.   .#\n#######\n#@     ");
}

TEST_F(PhysicsTest, ObjectThatRollsOnAtOnceAfterLandingSoundsOnce) {
  struct Case {
    const char* map;
    GameEffect sound;
  };
  // It lands on a stone and rolls on at once: left (the sound comes in the pass after the roll starts), right (in
  // the same pass); then it lands again on the grass.
  const Case cases[] = {
      {"#######\n#  o  #\n#     #\n#  o  #\n#.....#\n#######\n#@     \n", GameEffect::StoneFall},
      {"#######\n#  o  #\n#     #\n# .o  #\n#.....#\n#######\n#@     \n", GameEffect::StoneFall},
      {"#######\n#  $  #\n#     #\n# .o  #\n#.....#\n#######\n#@     \n", GameEffect::NuggetFall},
  };
  for (const Case& c : cases) {
    Load(c.map);
    Settle();
    EXPECT_EQ(At(3, 1).kind, CELL_EMPTY) << c.map;
    EXPECT_EQ(EffectCount(c.sound), 2) << c.map;
    // With the count above, this proves that the two landings raised the only effects; the stone
    // that is struck adds none.
    EXPECT_EQ(effects().size(), 2u) << c.map;
  }
}

TEST_F(PhysicsTest, PushedStoneComingToRestSidewaysIsSilent) {
  Load("#######\n#  o  #\n#.....#\n###@###\n#######\n");
  level().MoveObject(Index(3, 1), DIR_RIGHT);
  Settle();
  EXPECT_EQ(At(4, 1).kind, CELL_STONE);
  EXPECT_TRUE(effects().empty());
}

// The cell below the stone is empty, so only its place in row 2 of four keeps it from falling.
TEST_F(PhysicsTest, SecondToLastRowIsNeverMoved) {
  Load("#####\n#@  #\n# o #\n#   #\n");
  for (int i = 0; i < 30; ++i) PhysicsFrame();
  EXPECT_EQ(At(2, 2).kind, CELL_STONE);
  EXPECT_EQ(At(2, 2).moving, 0);
}

}  // namespace
