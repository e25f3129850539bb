// An object at rest that can neither fall nor roll sleeps: the physics skips it until a cell its rules read
// changes or the hero moves. These tests let it sleep, change its surroundings in each way the game can, and
// check that it moves in the very next pass, as it would if it had been visited all along.
#include <gtest/gtest.h>

#include <functional>

#include "game/hero.h"
#include "game/level.h"
#include "game/level_file.h"
#include "tests/game/world_fixture.h"

namespace {

using qbtest::WorldTest;

class RestingSleepTest : public WorldTest {
 protected:
  // Enough passes for every object to come to rest and fall asleep.
  void Rest() {
    for (int i = 0; i < 5; ++i) PhysicsFrame();
  }
};

TEST_F(RestingSleepTest, SleepingStoneRollsInTheNextPassOnceItsWayOpens) {
  // The stone at (2, 2) rests on a stone; grass on its left and below-right holds it in place.
  const char* const kMap = "#####\n#   #\n#.o #\n# o.#\n#####\n#@   \n";
  struct Case {
    const char* name;
    const char* map;
    std::function<void()> change;
    std::int32_t toCol;  // where it rolls
  };
  const Case cases[] = {
      {"grass dug away on the left", kMap, [this] { At(1, 2).Clear(0); }, 1},
      {"grass on the left blown up", kMap, [this] { level().ExplodeOne(Index(1, 2)); }, 1},
      {"grass blown up below-right", kMap, [this] { level().ExplodeOne(Index(3, 3)); }, 3},
      // The enemy between the wall and the stone draws 0 and climbs away (it heads left, boxed in on both sides).
      {"enemy on the left walks away", "#####\n#   #\n#Wo #\n# o.#\n#####\n#@   \n",
       [this] {
         QueueRandom({RandomValueFor(2, 0)});
         level().UpdateEnemies();
         ASSERT_EQ(At(1, 1).kind, CELL_ENEMY2);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.map);
    Rest();
    ASSERT_EQ(At(2, 2).kind, CELL_STONE);
    ASSERT_EQ(At(2, 2).moving, 0);
    c.change();
    ASSERT_TRUE(level().ActivityInStep());
    level().UpdatePhysics();
    EXPECT_EQ(At(c.toCol, 2).kind, CELL_STONE) << "it rolls in the first pass after the change";
    EXPECT_EQ(At(c.toCol, 2).moving, 1);
  }
}

TEST_F(RestingSleepTest, SleepingStoneMovesOnceTheHeroBelowOrBesideItHasGone) {
  // Above the hero, and on a stone with the hero in the gap it would roll into. He leaves for the row below the
  // frame, far from the stone, so that only his leaving can wake it.
  struct Case {
    const char* name;
    const char* map;
    std::int32_t stoneCol, stoneRow, toCol, toRow;
  };
  const Case cases[] = {
      {"hero below", "#####\n# o #\n# @ #\n#   #\n#####\n#    \n", 2, 1, 2, 2},
      {"hero on the left", "#####\n#   #\n#@o #\n# o.#\n#####\n#    \n", 2, 2, 1, 2},
      {"hero below-left", "#####\n#   #\n# o #\n#@o.#\n#####\n#    \n", 2, 2, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.map);
    Rest();
    ASSERT_EQ(At(c.stoneCol, c.stoneRow).kind, CELL_STONE);
    ASSERT_EQ(At(c.stoneCol, c.stoneRow).moving, 0);
    level().hero->col = 3;
    level().hero->row = 5;
    EXPECT_TRUE(level().ActivityInStep());
    level().UpdatePhysics();
    EXPECT_EQ(At(c.toCol, c.toRow).kind, CELL_STONE);
    EXPECT_EQ(At(c.toCol, c.toRow).moving, 1);
  }
}

TEST_F(RestingSleepTest, StoneHeldByARollerPassingAboveLeftWakesWhenThatRollerStops) {
  // The top stone rolls left into the middle stone's above-left cell, which holds the middle one back.
  Load("#######\n#  o  #\n#  o. #\n#  o  #\n#.....#\n###@###\n");
  level().UpdatePhysics();
  ASSERT_EQ(At(2, 1).moving, 1);
  for (int i = 0; i < 10 && At(2, 1).moving == 1; ++i) {
    SlideAll();
    EXPECT_TRUE(level().ActivityInStep()) << "slide step " << i;
  }
  ASSERT_EQ(At(2, 1).moving, 0);
  // The stopped roller falls into the gap first; the middle stone, read again, stays.
  level().UpdatePhysics();
  EXPECT_EQ(At(2, 2).kind, CELL_STONE);
  EXPECT_EQ(At(3, 2).kind, CELL_STONE);
  EXPECT_EQ(At(3, 2).moving, 0);
  EXPECT_TRUE(level().ActivityInStep());
}

TEST_F(RestingSleepTest, LevelBuiltAgainReadsEveryCellAfresh) {
  Load("#####\n##o##\n##o##\n##.##\n#####\n#@   \n");
  Rest();
  ASSERT_EQ(At(2, 1).kind, CELL_STONE);
  // The same level object, the same size, a gap under the upper stone this time.
  TLevelParseResult parsed = ParseLevelText("map\n#####\n##o##\n## ##\n##o##\n#####\n#@   \n");
  ASSERT_TRUE(parsed.level.has_value());
  ASSERT_TRUE(level().Build(*parsed.level, 0));
  level().UpdatePhysics();
  EXPECT_EQ(At(2, 2).kind, CELL_STONE);
  EXPECT_EQ(At(2, 2).moving, 1);
}

TEST_F(RestingSleepTest, CheckFindsASleepingStoneNextToACellChangedWithoutAReport) {
  Load("#####\n#   #\n#.o #\n# o.#\n#####\n#@   \n");
  Rest();
  TCell& grass = At(1, 2);
  grass.kind = CELL_EMPTY;
  grass.solid = 0;
  EXPECT_FALSE(level().ActivityInStep()) << "the stone sleeps although its way is open";
  TLevel::ReportCellChange(grass);
  EXPECT_TRUE(level().ActivityInStep());
  level().UpdatePhysics();
  EXPECT_EQ(At(1, 2).kind, CELL_STONE);
}

}  // namespace
