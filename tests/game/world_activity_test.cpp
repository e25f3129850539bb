// The passes visit only the cells that the level's activity record marks. These tests drive the world through
// every kind of change (passes, slides, the hero, weapons placed, blasts, sleepers hatching, explosions running
// out) and check after each that the record still marks every cell the passes have work in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/hero.h"
#include "game/level.h"
#include "game/play_state.h"
#include "tests/game/world_fixture.h"

namespace {

using qbtest::WorldTest;

class WorldActivityTest : public WorldTest {
 protected:
  // A framed map, densely filled with everything that moves, falls, explodes or wakes.
  static std::string BusyMap(int width, int height) {
    const char mix[] = "   oo$.EWFZ*^GCPq";
    std::uint32_t state = 7;
    std::string map = "goal gold 999\nmap\n";
    for (int row = 0; row < height; ++row) {
      for (int col = 0; col < width; ++col) {
        state = state * 1103515245u + 12345u;
        const bool frame = row == 0 || col == 0 || row == height - 1 || col == width - 1;
        map += frame ? '#' : row == height / 2 && col == width / 2 ? '@' : mix[(state >> 16) % (sizeof mix - 1)];
      }
      map += '\n';
    }
    return map;
  }
  // What the drawing changes in the world: sleepers shake and hatch, explosions step and run out.
  void DrawAll() {
    for (TCell& c : level().cells) {
      c.AdvanceSleeper(false);
      c.AdvanceExplosion(false, level().heroDead != 0);
    }
  }
};

TEST_F(WorldActivityTest, RecordFollowsEveryChangeOfABusyWorld) {
  gDifficulty = DIFFICULTY_EASY;
  Load(BusyMap(40, 30));
  TLevel& l = level();
  ASSERT_TRUE(l.ActivityInStep()) << "after the load";
  const std::int32_t placeable[] = {CELL_BOMB, CELL_MINE, CELL_PROJECTILE, CELL_SHOT, CELL_TNT, CELL_GRENADE,
                                    CELL_TIMED_CHARGE};
  std::uint32_t state = 99;
  auto pick = [&state](std::uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  };
  // Every sleeper starts waking (it is on the ring two cells to the right of the index given).
  for (std::size_t i = 2; i < l.cells.size(); ++i) {
    if (l.cells[i].kind == CELL_SLEEPER) l.WakeSleepers(static_cast<std::int32_t>(i) - 2);
  }
  int hatched = 0;
  for (int frame = 0; frame < 200; ++frame) {
    l.UpdateEnemies();
    ASSERT_TRUE(l.ActivityInStep()) << "after the enemies of frame " << frame;
    THero& hero = *l.hero;
    if (hero.dead == 0 && hero.moving == 0) hero.Act(static_cast<std::int32_t>(pick(4)));
    if (hero.dead == 0 && (hero.moving != 0 || l.scrolling != 0)) hero.Step();
    ASSERT_TRUE(l.ActivityInStep()) << "after the hero of frame " << frame;
    l.StepMoves();
    ASSERT_TRUE(l.ActivityInStep()) << "after the slides of frame " << frame;
    for (const TCell& c : l.cells) hatched += c.kind == CELL_SLEEPER && c.wake == 2;
    DrawAll();
    ASSERT_TRUE(l.ActivityInStep()) << "after the drawing of frame " << frame;
    const auto at = static_cast<std::int32_t>(pick(static_cast<std::uint32_t>(l.cells.size())));
    if (frame % 3 == 0 && l.cells[at].kind == CELL_EMPTY) {
      l.cells[at].Place(placeable[pick(7)], static_cast<std::int32_t>(pick(4)));
      ASSERT_TRUE(l.ActivityInStep()) << "after a weapon placed in frame " << frame;
    }
    if (frame % 17 == 0) {
      l.Explode(at);
      ASSERT_TRUE(l.ActivityInStep()) << "after a blast in frame " << frame;
    }
    l.UpdatePhysics();
    ASSERT_TRUE(l.ActivityInStep()) << "after the physics of frame " << frame;
    gNow += kFrameMs;
  }
  // The run went through the changes it is meant to check.
  EXPECT_GT(EffectCount(GameEffect::Explosion01), 10);
  EXPECT_GT(hatched, 0);
}

TEST_F(WorldActivityTest, GridTooLargeForTheCacheSlidesItsCellsAsASmallOneDoes) {
  // Stones falling onto grass, in a grid of 12 columns and in one of 256 (over a megabyte of cells), whose slides
  // are gathered before they step: the same columns take the same steps in the same frames.
  auto run = [this](int width) {
    std::string map;
    for (int row = 0; row < 32; ++row) {
      for (int col = 0; col < width; ++col) {
        const bool frame = row == 0 || row == 31 || col == 0 || col == width - 1;
        map += frame ? '#' : row == 30 ? (col == 1 ? '@' : '.') : row == 1 && col % 3 == 2 ? 'o' : ' ';
      }
      map += '\n';
    }
    Load(map);
    std::vector<std::string> frames;
    for (int frame = 0; frame < 320; ++frame) {
      level().StepMoves();
      level().UpdatePhysics();
      gNow += kFrameMs;
      EXPECT_TRUE(level().ActivityInStep()) << "width " << width << ", frame " << frame;
      std::string seen;
      for (std::int32_t col = 2; col < 10; ++col) {
        for (std::int32_t row = 1; row < 30; ++row) {
          const TCell& c = At(col, row);
          if (c.kind == CELL_STONE) seen += std::to_string(row) + "/" + std::to_string(c.offsetY) + " ";
        }
      }
      frames.push_back(seen);
    }
    return frames;
  };
  const std::vector<std::string> small = run(12);
  const std::vector<std::string> large = run(256);
  EXPECT_EQ(small, large);
  EXPECT_EQ(small.back(), "29/0 29/0 29/0 ") << "the stones rest on the grass";
}

TEST_F(WorldActivityTest, ChangeToACellOfALevelNoLongerCurrentReachesThatLevel) {
  Load("#####\n#   #\n#   #\n#...#\n#####\n#@   \n");
  TLevel* const old = gLevel;
  Load("###\n#@#\n###\n");  // the old level is retired, as by a load during a frame
  ASSERT_NE(gLevel, old);
  const std::int32_t at = 2 * old->width + 2;
  old->cells[at].Place(CELL_GRENADE, DIR_LEFT);
  EXPECT_TRUE(old->ActivityInStep());
  old->UpdatePhysics();  // the first pass only clears the grenade's arrived flag
  EXPECT_EQ(old->cells[at].arrived, 0);
  old->UpdatePhysics();
  EXPECT_EQ(old->cells[at - 1].kind, CELL_GRENADE) << "it flies in the level it was placed in";
}

TEST_F(WorldActivityTest, CellsChangedByHandAreSeenOnceReportedAndAGridSetByHandIsReadWhole) {
  Load("#####\n#  o#\n#   #\n#   #\n#####\n#@   \n");
  // A stone written by hand and reported falls.
  TCell& c = At(1, 1);
  c.kind = CELL_STONE;
  c.falls = c.rolls = c.solid = 1;
  TLevel::ReportCellChange(c);
  level().UpdatePhysics();
  EXPECT_EQ(At(1, 2).kind, CELL_STONE);
  EXPECT_EQ(At(3, 2).kind, CELL_STONE);

  // The move protocol carried out by hand: the slide it starts goes on.
  Load("#####\n# W #\n#   #\n#   #\n#####\n#@   \n");
  At(2, 2) = At(2, 1);
  At(2, 1).Clear(0);
  At(2, 2).StartMove(DIR_DOWN);
  level().StepMoves();
  EXPECT_EQ(At(2, 2).offsetY, -36);
  // A blast's reset that keeps the kind leaves a resting enemy, which walks on.
  At(2, 2).Clear(1);
  level().UpdateEnemies();
  EXPECT_EQ(At(2, 2).kind, CELL_EMPTY);
  EXPECT_TRUE(level().ActivityInStep());

  // A level whose grid was set up by hand rather than built: its first pass reads every cell.
  Load("#####\n#  o#\n#   #\n#   #\n#####\n#@   \n");
  TLevel byHand;
  byHand.width = level().width;
  byHand.height = level().height;
  byHand.cells = level().cells;
  byHand.UpdatePhysics();
  EXPECT_EQ(byHand.cells[Index(3, 2)].kind, CELL_STONE);
  EXPECT_TRUE(byHand.ActivityInStep());
}

}  // namespace
