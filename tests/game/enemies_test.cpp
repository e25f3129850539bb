/*
 * Runs the enemies' movement pass on tiny character maps and checks where an enemy ends up or what
 * blows up. The rule tables share one path: LoadAround draws a 3 x 3 neighbourhood and sets the
 * heading, random values are queued where a rule draws them, a single UpdateEnemies call moves the
 * enemy, and MovedIn reads the direction back from the grid. Headings, sliding stones and queued
 * values have to be in place between loading the map and that call. The later tests draw their own
 * maps to reach the hero, the timing of a move and the edges of the grid.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level.h"
#include "game/play_state.h"
#include "tests/game/world_fixture.h"

namespace {

using qbtest::WorldTest;

// Lies outside the directions 0 to 3 that MovedIn tries, so it cannot be mistaken for a move.
constexpr std::int32_t kStay = -1;

class EnemyTest : public WorldTest {
 protected:
  // A 7 x 7 framed level with the enemy at (3, 3) and around it the 3 x 3 pattern (rows top to bottom, '#' solid,
  // ' ' free, 'o' a stone sliding down into that cell); the hero stands apart in the corner.
  void LoadAround(char enemy, const char* top, const char* middle, const char* bottom, std::int32_t heading) {
    // The pattern covers columns and rows 2 to 4, so the hero at (1, 1) is not among the enemy's
    // eight neighbours.
    std::vector<std::string> rows = {"#######", "#@    #", "#     #", "#     #", "#     #", "#     #", "#######"};
    const char* pattern[3] = {top, middle, bottom};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        const char ch = r == 1 && c == 1 ? enemy : pattern[r][c];
        // The centre of the pattern is ignored in favour of the enemy's letter. A 'v' goes into
        // the map as a plain stone 'o'; its sliding state can be added only once the cells exist,
        // in the second pass below.
        rows[2 + r][2 + c] = ch == 'v' ? 'o' : ch;
      }
    }
    std::string map;
    for (const std::string& row : rows) map += row + "\n";
    Load(map);
    At(3, 3).dir = heading;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        if (pattern[r][c] != 'v') continue;
        TCell& s = At(2 + c, 2 + r);
        s.moving = 1;
        s.dir = DIR_DOWN;
        // With cells 40 pixels high, this leaves the stone halfway through its slide into the
        // cell.
        s.offsetY = -20;
      }
    }
  }

  // The direction the enemy at (3, 3) moved in, or kStay.
  std::int32_t MovedIn() {
    // The row number doubles as the direction value, so the order left, up, right, down must match
    // the DIR_ constants.
    const std::int32_t to[4][2] = {{2, 3}, {3, 2}, {4, 3}, {3, 4}};
    for (std::int32_t d = 0; d < 4; ++d) {
      const TCell& c = At(to[d][0], to[d][1]);
      // The moving flag alone would also match a stone that LoadAround set sliding, hence the
      // tests for an enemy and for the direction leading from (3, 3) to this cell.
      if (c.enemy != 0 && c.moving != 0 && c.dir == d) return d;
    }
    // Reached when the enemy stood still and also when it is gone from the grid.
    return kStay;
  }
};

TEST_F(EnemyTest, Enemy1FollowsItsTableOfRules) {
  struct Case {
    const char* rule;
    const char* top;
    const char* middle;
    const char* bottom;
    std::int32_t heading, expected;
  };
  // The corner cells separate rules 9 to 12 from rules 1 to 4. Heading right in the open gives
  // right; with the upper-left cell solid the same heading gives down, and with the cell below
  // solid as well it gives right again.
  const Case cases[] = {
      {"1 right", "   ", " E ", "   ", DIR_RIGHT, DIR_RIGHT},
      {"2 left", "   ", " E ", "   ", DIR_LEFT, DIR_LEFT},
      {"3 down", "   ", " E ", "   ", DIR_DOWN, DIR_DOWN},
      {"4 up", "   ", " E ", "   ", DIR_UP, DIR_UP},
      {"5 right blocked: up", "   ", " E#", "   ", DIR_RIGHT, DIR_UP},
      {"6 left blocked: down", "   ", "#E ", "   ", DIR_LEFT, DIR_DOWN},
      {"7 down blocked: right", "   ", " E ", " # ", DIR_DOWN, DIR_RIGHT},
      {"8 up blocked: left", " # ", " E ", "   ", DIR_UP, DIR_LEFT},
      {"9 right: below first", "#  ", " E ", "   ", DIR_RIGHT, DIR_DOWN},
      {"9 right: then right", "#  ", " E ", " # ", DIR_RIGHT, DIR_RIGHT},
      {"10 left: above first", "  #", " E ", "   ", DIR_LEFT, DIR_UP},
      {"10 left: then left", "###", " E ", "   ", DIR_LEFT, DIR_LEFT},
      {"11 up: right first", "   ", " E ", "#  ", DIR_UP, DIR_RIGHT},
      {"11 up: then above", "   ", " E#", "#  ", DIR_UP, DIR_UP},
      {"12 down: left first", "#  ", " E ", "   ", DIR_DOWN, DIR_LEFT},
      {"12 down: then below", "#  ", "#E ", "   ", DIR_DOWN, DIR_DOWN},
      {"walled in", "###", "#E#", "###", DIR_LEFT, kStay},
  };
  for (const Case& c : cases) {
    LoadAround('E', c.top, c.middle, c.bottom, c.heading);
    level().UpdateEnemies();
    EXPECT_EQ(MovedIn(), c.expected) << c.rule;
  }
}

TEST_F(EnemyTest, Enemy1HeadingUpBlowsUpUnderAnObjectSlidingIntoTheCellAbove) {
  // The wall on the left rules out the turn to the left, so the enemy meets the stone sliding into
  // (3, 2). The second half drops just that wall.
  LoadAround('E', " v ", "#E ", "   ", DIR_UP);
  level().UpdateEnemies();
  EXPECT_EQ(At(3, 3).kind, CELL_EMPTY);
  EXPECT_EQ(At(3, 2).kind, CELL_EMPTY) << "the stone went with it";
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 1);
  // With left, right, below-left and below-right free, rule 8 turns it left first.
  LoadAround('E', " v ", " E ", "   ", DIR_UP);
  level().UpdateEnemies();
  EXPECT_EQ(MovedIn(), DIR_LEFT);
  // The first half ended with a count of 1, so this also relies on loading a map to start the
  // effect counts afresh.
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 0);
}

TEST_F(EnemyTest, WanderersGoStraightOnAndTurnWhenBlocked) {
  struct Case {
    const char* rule;
    const char* top;
    const char* middle;
    const char* bottom;
    std::int32_t heading;
    // The pairs stand in the order of the draws: {10, 5, 3, 1} makes a draw out of 10 give 5 and
    // the next, out of 3, give 1. An empty list marks a rule that decides without chance.
    std::vector<std::int32_t> draws;  // RandomInt results, (n, k) pairs
    std::int32_t expected;
  };
  // In the open, 0 or 9 out of 10 keeps the heading, while 5 leads to a second draw that picks the
  // turn. Heading right, 0 is up, 1 is down and 2 is back; if the picked cell is solid, the enemy
  // goes straight on.
  const Case cases[] = {
      {"B straight on", "   ", " W ", "   ", DIR_RIGHT, {10, 0}, DIR_RIGHT},
      {"B chance turn up", "   ", " W ", "   ", DIR_RIGHT, {10, 5, 3, 0}, DIR_UP},
      {"B chance turn back", "   ", " W ", "   ", DIR_RIGHT, {10, 5, 3, 2}, DIR_LEFT},
      {"B chance turn blocked: straight", "   ", " W ", " # ", DIR_RIGHT, {10, 5, 3, 1}, DIR_RIGHT},
      {"C left", "   ", " W ", "   ", DIR_LEFT, {10, 9}, DIR_LEFT},
      {"D down", "   ", " W ", "   ", DIR_DOWN, {10, 5, 3, 1}, DIR_RIGHT},
      {"E up", "   ", " W ", "   ", DIR_UP, {10, 5, 3, 2}, DIR_DOWN},
      {"A walls both sides: up", "   ", "#W#", "   ", DIR_LEFT, {2, 0}, DIR_UP},
      {"A walls both sides: down", "   ", "#W#", "   ", DIR_LEFT, {2, 1}, DIR_DOWN},
      {"A nowhere to go", " # ", "#W#", " # ", DIR_LEFT, {2, 1}, kStay},
      {"F", "   ", " W#", "   ", DIR_RIGHT, {3, 2}, DIR_LEFT},
      {"G", "   ", " W#", " # ", DIR_RIGHT, {}, DIR_UP},
      {"H", " # ", " W#", "   ", DIR_RIGHT, {}, DIR_DOWN},
      {"I", " # ", " W#", " # ", DIR_RIGHT, {}, DIR_LEFT},
      {"right between walls stays", "   ", "#W#", "   ", DIR_RIGHT, {}, kStay},
      {"J", "   ", "#W ", "   ", DIR_LEFT, {3, 1}, DIR_DOWN},
      {"K", "   ", "#W ", " # ", DIR_LEFT, {}, DIR_UP},
      {"L", " # ", "#W ", "   ", DIR_LEFT, {}, DIR_DOWN},
      {"M", " # ", "#W ", " # ", DIR_LEFT, {}, DIR_RIGHT},
      {"N", "   ", " W ", " # ", DIR_DOWN, {3, 0}, DIR_LEFT},
      {"O", "   ", " W#", " # ", DIR_DOWN, {}, DIR_LEFT},
      {"P", "   ", "#W ", " # ", DIR_DOWN, {}, DIR_RIGHT},
      {"Q", "   ", "#W#", " # ", DIR_DOWN, {}, DIR_UP},
      {"R", " # ", " W ", "   ", DIR_UP, {3, 1}, DIR_RIGHT},
      {"S", " # ", " W#", "   ", DIR_UP, {}, DIR_LEFT},
      {"T", " # ", "#W ", "   ", DIR_UP, {}, DIR_RIGHT},
      {"U", " # ", "#W#", "   ", DIR_UP, {}, DIR_DOWN},
  };
  for (char kind : {'W', 'F'}) {
    for (const Case& c : cases) {
      LoadAround(kind, c.top, c.middle, c.bottom, c.heading);
      // Comparing k + 1 with the size, rather than k with size - 1, keeps an empty list from
      // wrapping the unsigned size around.
      for (std::size_t k = 0; k + 1 < c.draws.size(); k += 2) QueueRandom({RandomValueFor(c.draws[k], c.draws[k + 1])});
      level().UpdateEnemies();
      EXPECT_EQ(MovedIn(), c.expected) << kind << " " << c.rule;
      EXPECT_EQ(QueuedRandomLeft(), 0u) << kind << " " << c.rule << ": every queued draw is taken";
    }
  }
}

TEST_F(EnemyTest, EnemyWalkingIntoAMineExplodesWithIt) {
  LoadAround('W', "   ", "^W ", "   ", DIR_LEFT);
  // This draw keeps the enemy on its heading, so it walks left into the mine instead of turning
  // away.
  QueueRandom({RandomValueFor(10, 0)});
  level().UpdateEnemies();
  EXPECT_EQ(At(3, 3).kind, CELL_EMPTY);
  EXPECT_EQ(At(2, 3).kind, CELL_EMPTY);
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 1);
}

TEST_F(EnemyTest, EnemyMovingIntoTheHeroHitsHimOrExplodesOnHisBottle) {
  // Walls on the other three sides leave the hero's cell as the enemy's one way out.
  Load("#####\n# @E#\n#####\n#####\n");
  level().UpdateEnemies();
  EXPECT_EQ(HitsTaken(), 1);
  EXPECT_EQ(At(3, 1).kind, CELL_ENEMY1) << "it stays in its cell";
  EXPECT_EQ(At(3, 1).moving, 0);

  Load("#####\n# @E#\n#####\n#####\n");
  level().hero->shielded = 1;
  level().UpdateEnemies();
  EXPECT_EQ(HitsTaken(), 0);
  EXPECT_EQ(At(3, 1).kind, CELL_EMPTY);
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 1);
}

TEST_F(EnemyTest, MoveSetsHeadingAndFacingAndTakesTenFramesPerCell) {
  Load("#########\n#      E#\n#########\n#@       \n");
  // The grid shows the enemy in its new cell from the first frame on; the rest is the slide. Frame
  // 1 takes it from (7, 1) to (6, 1), frames 2 to 10 finish the slide, and frame 11 starts the
  // step to (5, 1).
  Frame();
  ASSERT_EQ(At(6, 1).kind, CELL_ENEMY1);
  EXPECT_EQ(At(6, 1).dir, DIR_LEFT);
  EXPECT_EQ(At(6, 1).facing, DIR_LEFT);
  Frames(9);
  EXPECT_EQ(At(6, 1).moving, 0) << "the slide has ended";
  EXPECT_EQ(At(5, 1).kind, CELL_EMPTY);
  Frame();
  EXPECT_EQ(At(5, 1).kind, CELL_ENEMY1);
}

TEST_F(EnemyTest, NeighbourPastTheEndOfTheGridCountsAsSolid) {
  // The enemy sits in the last cell the pass visits; its below-right neighbour would be one past the grid. Were
  // it free, rule 2 would send the enemy left; as solid it falls through to rule 10: up.
  Load("## \n  E\n#@#\n");
  // The enemy at (2, 1) has index 5 in this grid of three columns, so its below-right neighbour
  // would be 5 + 3 + 1 = 9, the first index past the end.
  ASSERT_EQ(level().cells.size(), 9u);
  level().UpdateEnemies();
  EXPECT_EQ(At(2, 0).kind, CELL_ENEMY1);
  EXPECT_EQ(At(2, 0).dir, DIR_UP);
}

TEST_F(EnemyTest, OnlyTheRowsBetweenTheFirstAndTheLastMove) {
  Load("E#####\n#  @ #\n#   E#\n#    E\n");
  level().UpdateEnemies();
  EXPECT_EQ(At(0, 0).moving, 0);
  // This is the enemy drawn at (4, 2), which has gone up one row.
  EXPECT_EQ(At(4, 1).kind, CELL_ENEMY1) << "the second-to-last row moves";
  EXPECT_EQ(At(4, 1).moving, 1);
  EXPECT_EQ(At(5, 3).moving, 0);
  EXPECT_EQ(At(5, 3).kind, CELL_ENEMY1);
}

}  // namespace
