/*
 * Checks the behaviour of a single cell apart from its drawing: sliding after a move, rolling,
 * clearing, placing weapons, hatching and exploding. A move has two halves: the level's MoveObject
 * hands the object to the neighbouring cell with an offset pointing back, and StepMove on that new
 * cell then works the offset down to zero. The timed parts compare a stored time with the shared
 * clock gNow, which the tests push on by hand to both sides of each limit. Random start values are
 * queued before the call that takes them.
 */
#include "game/cell.h"

#include <gtest/gtest.h>

#include "game/play_state.h"
#include "tests/game/world_fixture.h"

namespace {

using qbtest::WorldTest;

class CellTest : public WorldTest {};

TEST_F(CellTest, MovedObjectStartsAFullCellBackAndRestsAfterItsSteps) {
  struct Case {
    std::int32_t dir;  // the stone starts at (2, 2)
    std::int32_t col, row;      // where it lands
    // The offset points back to where the object came from. A stone moving left lands in column 1
    // and starts 40 pixels to the right of it, so it seems not to have jumped.
    std::int32_t offX, offY;    // offset right after the move starts
  };
  const Case cases[] = {
      {DIR_LEFT, 1, 2, 40, 0},
      {DIR_UP, 2, 1, 0, 40},
      {DIR_RIGHT, 3, 2, -40, 0},
      {DIR_DOWN, 2, 3, 0, -40},
  };
  for (const Case& c : cases) {
    Load("#####\n#   #\n# o #\n#  @#\n#####\n");
    level().MoveObject(Index(2, 2), c.dir);
    TCell& moved = At(c.col, c.row);
    EXPECT_EQ(moved.kind, CELL_STONE);
    EXPECT_EQ(At(2, 2).kind, CELL_EMPTY);
    EXPECT_EQ(moved.col, c.col);
    EXPECT_EQ(moved.row, c.row);
    EXPECT_EQ(moved.offsetX, c.offX);
    EXPECT_EQ(moved.offsetY, c.offY);
    // The 40 pixels take ten steps: after nine the object is still moving, and the tenth brings it
    // to rest.
    for (int step = 0; step < 9; ++step) moved.StepMove();
    EXPECT_EQ(moved.moving, 1) << "dir " << c.dir;
    moved.StepMove();
    EXPECT_EQ(moved.moving, 0) << "dir " << c.dir;
    EXPECT_EQ(moved.arrived, 1);
    EXPECT_EQ(moved.prevDir, c.dir);
    EXPECT_EQ(moved.offsetX, 0);
    EXPECT_EQ(moved.offsetY, 0);
  }
}

// Five steps for a cell instead of ten. Four leave the object still moving.
TEST_F(CellTest, ProjectilesAndShotsSlideTwiceAsFast) {
  for (std::int32_t kind : {CELL_PROJECTILE, CELL_SHOT}) {
    Load("#####\n#   #\n#@  #\n#####\n");
    At(3, 1).Place(kind, DIR_LEFT);
    level().MoveObject(Index(3, 1), DIR_LEFT);
    TCell& moved = At(2, 1);
    for (int step = 0; step < 4; ++step) moved.StepMove();
    EXPECT_EQ(moved.moving, 1);
    moved.StepMove();
    EXPECT_EQ(moved.moving, 0);
  }
}

// Ten steps a cell make five frame changes, down to the left and up to the right, wrapping at the
// object's own frame count. The decoy goes from 0 to -5, which is 6 of 11; the grenade goes from
// 10 to 15, which is 3 of 12.
TEST_F(CellTest, RollingTurnsTheFrameOncePerTwoSteps) {
  struct Case {
    char object;  // o stone, q decoy stone, G grenade
    std::int32_t dir;
    std::int32_t startFrame, endFrame;
  };
  const Case cases[] = {
      {'o', DIR_LEFT, 2, 2},   // 5 frames: a full turn per cell
      {'o', DIR_LEFT, 0, 0},
      {'o', DIR_RIGHT, 4, 4},
      {'q', DIR_LEFT, 0, 6},   // the decoy rolls through 11 frames
      {'q', DIR_RIGHT, 9, 3},
      {'G', DIR_LEFT, 1, 8},   // a grenade through 12
      {'G', DIR_RIGHT, 10, 3},
  };
  for (const Case& c : cases) {
    Load(std::string("#####\n# ") + c.object + " #\n#@  #\n#####\n");
    // Set before the move, because the frame travels with the object into the new cell.
    At(2, 1).frame = c.startFrame;
    level().MoveObject(Index(2, 1), c.dir);
    TCell& moved = At(c.dir == DIR_LEFT ? 1 : 3, 1);
    while (moved.moving != 0) moved.StepMove();
    EXPECT_EQ(moved.frame, c.endFrame) << c.object << " dir " << c.dir;
  }
}

TEST_F(CellTest, FallingKeepsTheFrameAndShotTailsFlicker) {
  Load("#####\n# o #\n#   #\n#@  #\n#####\n");
  At(2, 1).frame = 3;
  level().MoveObject(Index(2, 1), DIR_DOWN);
  while (At(2, 2).moving != 0) At(2, 2).StepMove();
  EXPECT_EQ(At(2, 2).frame, 3);

  // The flicker changes on every step, unlike the rolling frame, which needs two.
  At(3, 2).Place(CELL_SHOT, DIR_LEFT);
  At(3, 2).flicker = 0;
  level().MoveObject(Index(3, 2), DIR_LEFT);
  At(2, 2).StepMove();
  EXPECT_EQ(At(2, 2).flicker, 1);
  At(2, 2).StepMove();
  EXPECT_EQ(At(2, 2).flicker, 0);
}

TEST_F(CellTest, ClearResetsStateAndKeepsKindOnlyInModeOne) {
  Load("###\n#o#\n#@#\n###\n");
  TCell& c = At(1, 1);
  // These fields are among the ones Clear resets; the next line sets fields it must leave alone.
  c.moving = c.dir = c.prevDir = c.offsetX = c.fuseStart = c.longCycle = 1;
  c.arrived = c.frame = c.variant = c.explosionFrame = 7;

  // Works on a copy so that the cell itself keeps its marked fields for the real clear below.
  TCell kept = c;
  kept.Clear(2);  // any other mode does nothing
  EXPECT_EQ(kept.moving, 1);

  c.Clear(1);
  EXPECT_EQ(c.kind, CELL_STONE);
  EXPECT_EQ(c.falls, 0);
  EXPECT_EQ(c.solid, 0);
  EXPECT_EQ(c.moving, 0);
  EXPECT_EQ(c.fuseStart, 0);
  EXPECT_EQ(c.arrived, 7);  // the physics resets it at its next pass
  EXPECT_EQ(c.frame, 7);
  EXPECT_EQ(c.explosionFrame, 7);
  EXPECT_EQ(c.destructible, 1);

  c.Clear(0);
  EXPECT_EQ(c.kind, CELL_EMPTY);

  TCell outside;
  // A cell placed outside the grid is left as it is, even by mode 0, which would otherwise empty
  // it.
  outside.col = outside.row = -1;
  outside.kind = CELL_GOLD;
  outside.Clear(0);
  EXPECT_EQ(outside.kind, CELL_GOLD);
}

// Place also wipes what an earlier explosion left behind. Only the projectile, the shot and the
// grenade keep the direction; the others get 0 although DIR_RIGHT is passed.
TEST_F(CellTest, PlaceMakesOnlyTheWeaponKinds) {
  struct Case {
    std::int32_t kind;
    std::int32_t falls, solid, dir;
  };
  const Case cases[] = {
      {CELL_BOMB, 1, 1, 0},       {CELL_MINE, 0, 0, 0},    {CELL_PROJECTILE, 1, 1, DIR_RIGHT},
      {CELL_SHOT, 1, 1, DIR_RIGHT}, {CELL_TNT, 0, 1, 0},     {CELL_GRENADE, 1, 1, DIR_RIGHT},
      {CELL_TIMED_CHARGE, 0, 1, 0},
  };
  for (const Case& c : cases) {
    TCell cell;
    cell.kind = CELL_EMPTY;
    cell.blast = cell.explosionRunning = 1;
    cell.explosionFrame = 12;
    cell.Place(c.kind, DIR_RIGHT);
    EXPECT_EQ(cell.kind, c.kind);
    EXPECT_EQ(cell.falls, c.falls) << c.kind;
    EXPECT_EQ(cell.solid, c.solid) << c.kind;
    EXPECT_EQ(cell.dir, c.dir) << c.kind;
    EXPECT_EQ(cell.prevDir, c.dir) << c.kind;
    EXPECT_EQ(cell.blast, 0);
    EXPECT_EQ(cell.explosionFrame, 0);
  }
  // The casts give all list entries one type, which the loop needs to deduce the list. For kinds
  // it doesn't make, Place leaves the cell empty.
  for (std::int32_t other : {std::int32_t{CELL_HEART}, std::int32_t{CELL_STONE}, std::int32_t{CELL_ENEMY1}, 17, 99}) {
    TCell cell;
    cell.kind = CELL_EMPTY;
    cell.Place(other, DIR_LEFT);
    EXPECT_EQ(cell.kind, CELL_EMPTY) << other;
  }
}

TEST_F(CellTest, PlacedGrenadeAndTimedChargeTakeTheirStartState) {
  // A grenade starts at a random one of its 12 frames; the queued value makes that frame 7.
  QueueRandom({RandomValueFor(12, 7)});
  TCell grenade;
  grenade.Place(CELL_GRENADE, DIR_LEFT);
  EXPECT_EQ(grenade.frame, 7);
  EXPECT_EQ(grenade.arrived, 1);

  TCell charge;
  charge.Place(CELL_TIMED_CHARGE, DIR_LEFT);
  // The fuse counts from the moment of placing.
  EXPECT_EQ(static_cast<std::uint32_t>(charge.fuseStart), gNow);
}

TEST_F(CellTest, SleeperShakesThenHatchesIntoAnEnemy) {
  Load("#####\n#Z @#\n#####\n");
  TCell& s = At(1, 1);
  s.frame = 0;
  s.wake = 1;

  s.AdvanceSleeper(true);  // waking waits while paused
  EXPECT_EQ(s.animStep, 0);

  // The shaking speeds up: step k waits more than 50 - 3k ms, and from step 17 on every call steps.
  int calls = 0;
  // The clock moves 1 ms per call, so the shortening waits decide when each step comes; the limit
  // stops a sleeper that never hatches.
  while (s.wake == 1 && calls < 1000) {
    gNow += 1;
    s.AdvanceSleeper(false);
    ++calls;
  }
  EXPECT_EQ(s.wake, 2);
  EXPECT_EQ(s.animStep, 33);  // three turns of 11 frames from frame 0
  EXPECT_EQ(s.frame, 0);

  // Hatching goes on while paused, one frame per more than 50 ms, 12 frames.
  for (int f = 0; f < 12; ++f) {
    // At exactly 50 ms nothing happens yet, so the kind is still the sleeper on every round. The
    // extra millisecond takes the step, and the twelfth one makes the enemy.
    gNow += 50;
    s.AdvanceSleeper(true);
    EXPECT_EQ(s.kind, CELL_SLEEPER) << f;
    gNow += 1;
    s.AdvanceSleeper(true);
  }
  EXPECT_EQ(s.kind, CELL_ENEMY1);
  EXPECT_EQ(s.param, 4);
  EXPECT_EQ(s.wake, 3);
  EXPECT_EQ(s.frame, 0);
  EXPECT_EQ(s.animStep, 0);
  EXPECT_EQ(s.enemy, 1);
}

TEST_F(CellTest, ExplosionRunsThirteenStepsThenEmptiesTheCell) {
  Load("#####\n#.  #\n#  @#\n#####\n");
  level().ExplodeOne(Index(1, 1));
  TCell& c = At(1, 1);
  ASSERT_TRUE(c.ExplosionShown(false));
  // Starts the first wait at a known time, so the limit of 40 ms can be tested exactly.
  c.explosionTime = static_cast<std::int32_t>(gNow);
  for (int frame = 1; frame <= 12; ++frame) {
    gNow += 40;
    c.AdvanceExplosion(false, false);
    EXPECT_EQ(c.explosionFrame, frame - 1) << "not more than 40 ms yet";
    gNow += 1;
    // A step is due here, but the pause holds it back without restarting the wait: the next call,
    // at the same time, takes it.
    c.AdvanceExplosion(true, false);
    EXPECT_EQ(c.explosionFrame, frame - 1) << "paused";
    c.AdvanceExplosion(false, false);
    EXPECT_EQ(c.explosionFrame, frame);
  }
  gNow += 41;
  c.AdvanceExplosion(false, false);
  EXPECT_EQ(c.blast, 0);
  EXPECT_EQ(c.explosionRunning, 0);
  // The last step clears the flags but not the frame, which stays at 12.
  EXPECT_EQ(c.explosionFrame, 12);
  EXPECT_FALSE(c.ExplosionShown(false));
}

}  // namespace
