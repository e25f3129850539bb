// Cell drawing: the sheet, column and row of each kind, the trimming at the screen's edges, the preview's tiles,
// the explosion over a cell, and the time-based animations that advance only while a cell is drawn.
#include <gtest/gtest.h>

#include <string>

#include "game/cell.h"
#include "game/level.h"
#include "game/level_view.h"
#include "game/play_state.h"
#include "tests/game/play_fixture.h"

namespace {

using playtest::PlayTest;
using playtest::Source;

// Puts each cell under test on a small level and reads back, for a screen pixel, which sheet it
// came from and where in that sheet. A pixel nothing was drawn on reads as "floor".
class CellDraw : public PlayTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, as Load builds on the state it prepares.
    PlayTest::SetUp();
    Load("@......\n.......\n");  // view origin 0, 0: cell (c, r) at (40 c, 40 r)
  }
  // Both bases have a function called At: this one gives a cell of the level, the one used by
  // Screen gives a pixel of the screen.
  TCell& Cell(int c, int r) { return WorldTest::At(c, r); }
  // Draws the cell (c, r) alone on a cleared screen.
  void DrawAlone(int c, int r) {
    ClearScreen();
    Cell(c, r).DrawInView(gBackBuffer);
  }
  Source Screen(int x, int y) { return PlayTest::At(x, y); }
};

// The column comes from a different field depending on the kind: ENEMY1 with param 1 or 3 uses
// animStep, with param 4 it uses frame, and a wall adds param 3 and variant 4 to reach column 7.
// The row may depend on theme, direction or facing.
TEST_F(CellDraw, EachKindIsDrawnFromItsSheetColumnAndRow) {
  struct Case {
    std::int32_t kind, param, frame, dir, facing, animStep, variant;
    std::string sheet;
    int column, row;
  };
  // Theme 2 (level index 2).
  const Case cases[] = {
      {CELL_GRASS, 0, 0, 0, 0, 0, 0, "grass.bmp", 0, 2},
      {CELL_STONE, 0, 3, 0, 0, 0, 0, "stone.bmp", 3, 2},
      {CELL_STONE, 1, 3, 0, 0, 0, 0, "stone.bmp", 3, 5},  // the sleeper look
      {CELL_WALL, 3, 0, 0, 0, 0, 4, "wall01.bmp", 7, 0},  // shape plus decoration
      {CELL_GOLD, 0, 33, 0, 0, 0, 0, "gold.bmp", 19, 0},  // the resting frame past 19
      {CELL_FALLING_BLOCK, 0, 0, 0, 0, 0, 0, "block.bmp", 5, 0},
      {CELL_ENEMY1, 1, 0, DIR_DOWN, 0, 6, 0, "enemy1.bmp", 6, 9},
      {CELL_ENEMY1, 3, 0, DIR_UP, 0, 2, 0, "enemy1_.bmp", 2, 2},
      {CELL_ENEMY1, 4, 5, DIR_RIGHT, 0, 0, 0, "enemy1_.bmp", 5, 6},
      {CELL_BOMB, 0, 4, 0, 0, 0, 0, "bomb.bmp", 4, 0},
      {CELL_PROJECTILE, 0, 2, DIR_UP, 0, 0, 0, "projectile.bmp", 1, 2},
      {CELL_ENEMY2, 0, 0, DIR_UP, DIR_RIGHT, 3, 0, "enemy2.bmp", 3, 4},
      {CELL_ENEMY2, 0, 0, DIR_DOWN, DIR_RIGHT, 3, 0, "enemy2.bmp", 3, 5},
      {CELL_ENEMY2, 0, 0, DIR_DOWN, DIR_LEFT, 3, 0, "enemy2.bmp", 3, 3},
      {CELL_MINERAL, 0, 7, 0, 0, 0, 1, "points01.bmp", 7, 1},
      {CELL_WEAPON_PACK, 3, 2, 0, 0, 0, 0, "10shots.bmp", 2, 0},
      {CELL_ENEMY4, 2, 0, 0, DIR_RIGHT, 4, 0, "enemy4.bmp", 4, 5},
      {CELL_ENEMY4, 2, 0, 0, DIR_LEFT, 4, 0, "enemy4.bmp", 4, 4},
  };
  // Grass and the ordinary stone take the level index as their row, hence the 2 in their cases.
  gLevelIndex = 2;
  gPaused = 1;  // nothing animates, so the fields show as set
  for (const Case& c : cases) {
    // One cell is reused for every case, so each case sets all seven fields; a value left from the
    // one before could choose another sprite.
    TCell& cell = Cell(3, 1);
    cell.kind = c.kind;
    cell.param = c.param;
    cell.frame = c.frame;
    cell.dir = c.dir;
    cell.facing = c.facing;
    cell.animStep = c.animStep;
    cell.variant = c.variant;
    DrawAlone(3, 1);
    EXPECT_EQ(Screen(120, 40), (Source{c.sheet, 40 * c.column, 40 * c.row})) << c.kind << " " << c.param;
    // The far corner, 39 pixels on, shows that the full 40 x 40 tile was drawn and not just its
    // start.
    EXPECT_EQ(Screen(159, 79), (Source{c.sheet, 40 * c.column + 39, 40 * c.row + 39})) << c.kind;
  }
}

TEST_F(CellDraw, EmptyCellsTriggersAndUnusedKindsAreNotDrawnInPlay) {
  // Besides the empty cell and the trigger, these are numbers without a picture; drawing them must
  // leave the floor alone.
  const std::int32_t kinds[] = {CELL_EMPTY, CELL_TRIGGER, 17, 21, 23, -1};
  for (std::int32_t kind : kinds) {
    Cell(3, 1).kind = kind;
    DrawAlone(3, 1);
    EXPECT_EQ(Screen(120, 40), (Source{"floor", 0, 0})) << kind;
  }
}

TEST_F(CellDraw, AShotDrawsItsTailOneCellBehind) {
  gPaused = 1;
  TCell& shot = Cell(3, 1);
  shot.kind = CELL_SHOT;
  shot.dir = DIR_LEFT;
  shot.flicker = 1;
  DrawAlone(3, 1);
  EXPECT_EQ(Screen(120, 40), (Source{"sh.bmp", 0, 0}));
  // The shot's own square covers x 120 to 159, so x 160 already lies in the neighbouring cell.
  // With flicker 1 the tail comes from row 2, source y 80.
  EXPECT_EQ(Screen(160, 40), (Source{"sh.bmp", 0, 80}));  // row 1 + flicker, to the right of a shot flying left
}

TEST_F(CellDraw, CellsAtTheScreensEdgesAreTrimmedToIt) {
  Load(std::string(22, '.') + "\n" + std::string(22, '.') + "\n" + "@" + std::string(21, '.') + "\n");
  struct Case {
    int col, row, scrollX, scrollY;
    int screenX, screenY, sourceX, sourceY;
  };
  const Case cases[] = {
      {19, 1, 10, 0, 770, 40, 0, 0},   // left edge at 770: 30 pixels wide
      {19, 1, 10, 0, 799, 40, 29, 0},  //
      {0, 1, -15, 0, 0, 40, 15, 0},    // left edge at -15: from its 16th column at x 0
      {0, 1, -1, 0, 0, 40, 1, 0},      // and at -1
      {1, 0, 0, -25, 40, 0, 0, 25},    // top edge at -25
      {1, 14, 0, 5, 40, 599, 0, 34},   // top edge at 565: 35 rows
  };
  for (const Case& c : cases) {
    gLevel->scrollX = c.scrollX;
    gLevel->scrollY = c.scrollY;
    // A copy can be put at any view position, even row 14, which this three-row level doesn't
    // have, and the level's own cell stays as it was.
    TCell cell = Cell(0, 0);
    cell.viewCol = c.col;
    cell.viewRow = c.row;
    ClearScreen();
    cell.DrawInView(gBackBuffer);
    EXPECT_EQ(Screen(c.screenX, c.screenY), (Source{"grass.bmp", c.sourceX, c.sourceY})) << c.col << ", " << c.row;
  }
  // Farther out nothing is drawn.
  TCell cell = Cell(0, 0);
  // Column 20 starts at x 800, just past the last pixel column 799.
  cell.viewCol = 20;
  gLevel->scrollX = 0;
  ClearScreen();
  cell.DrawInView(gBackBuffer);
  EXPECT_EQ(Screen(799, 0), (Source{"floor", 0, 0}));
}

TEST_F(CellDraw, ThePreviewDrawsEveryKindAsOneStillTile) {
  // The preview draws at half size from its own origin: cell (2, 1) lands at 220 + 40, 158 + 20.
  gCellSize = 20;
  gScreen = SCREEN_LEVEL_CHOICE;
  gPaused = 1;
  gPreviewX = 220;
  gPreviewY = 158;
  gLevelIndex = 3;
  struct Case {
    std::int32_t kind, param;
    int column, row;
  };
  const Case cases[] = {{CELL_EMPTY, 0, 4, 0},  {CELL_TRIGGER, 1, 22, 0}, {CELL_GRASS, 0, 0, 3},
                        {CELL_STONE, 1, 1, 3},  {CELL_SLEEPER, 0, 1, 0},  {CELL_WALL, 2, 2, 2},
                        {CELL_ENEMY1, 4, 6, 4}, {CELL_MINERAL, 5, 13, 5}, {CELL_GOLD, 0, 3, 0}};
  for (const Case& c : cases) {
    TCell& cell = Cell(2, 1);
    cell.kind = c.kind;
    cell.param = c.param;
    // A frame no expected column matches: a preview tile that followed the animation would show up
    // at once.
    cell.frame = 7;
    DrawAlone(2, 1);
    EXPECT_EQ(Screen(220 + 40, 158 + 20), (Source{"smallback20.bmp", 20 * c.column, 20 * c.row})) << c.kind;
    EXPECT_EQ(Screen(220 + 59, 158 + 39), (Source{"smallback20.bmp", 20 * c.column + 19, 20 * c.row + 19}));
  }
}

TEST_F(CellDraw, AnExplosionShowsOverTheCellButNotOverTheLivingHero) {
  gPaused = 1;
  TCell& c = Cell(3, 1);
  c.kind = CELL_EMPTY;
  c.blast = c.explosionRunning = 1;
  c.explosionFrame = 4;
  c.explosionStyle = 1;
  // The 8 pixels left of the slide move the explosion from x 120 to x 128.
  c.offsetX = 8;  // still sliding in: the explosion goes with the sprite
  DrawAlone(3, 1);
  EXPECT_EQ(Screen(128, 40), (Source{"exp.bmp", 120, 40}));
  // On the hero's cell nothing is drawn while he lives.
  TCell& under = Cell(0, 0);
  under.blast = under.explosionRunning = 1;
  under.explosionFrame = 4;
  DrawAlone(0, 0);
  EXPECT_EQ(Screen(0, 0), (Source{"floor", 0, 0}));
}

TEST_F(CellDraw, AnExplosionRunsThirteenStepsOfMoreThanFortyMillisecondsThenEmptiesTheCell) {
  TCell& c = Cell(3, 1);
  c.kind = CELL_STONE;
  c.blast = c.explosionRunning = 1;
  c.explosionFrame = 0;
  int draws = 0;
  // The limit of 100 ends the test with a failure instead of a hang if the explosion never
  // finishes.
  while (c.blast == 1 && draws < 100) {
    DrawAlone(3, 1);
    gNow += 41;
    ++draws;
  }
  // Twelve draws take the frame from 0 to 12, and the thirteenth ends the explosion, so the frame
  // stays at 12.
  EXPECT_EQ(draws, 13);
  EXPECT_EQ(c.kind, CELL_EMPTY);
  EXPECT_EQ(c.explosionFrame, 12);
}

TEST_F(CellDraw, ATimedChargeShowsItsBurntTime) {
  TCell& c = Cell(3, 1);
  c.Place(CELL_TIMED_CHARGE, 0);
  // One frame per 200 ms, held at 14: 1400 gives 7, 2999 gives 14, and 3000 would give 15 without
  // the limit.
  for (auto [after, frame] : {std::pair{0u, 0}, {1400u, 7}, {2999u, 14}, {3000u, 14}, {9000u, 14}}) {
    // The start time is kept signed while the clock is unsigned; the cast keeps the sum in the
    // clock's type.
    gNow = static_cast<std::uint32_t>(c.fuseStart) + after;
    DrawAlone(3, 1);
    EXPECT_EQ(c.frame, frame) << after;
  }
}

TEST_F(CellDraw, GoldPastFrameNineteenRestsUntilItsCycleRestarts) {
  TCell& gold = Cell(3, 1);
  gold.kind = CELL_GOLD;
  gold.frame = 30;
  int shownNineteen = 0;
  for (int i = 0; i < 200 && gold.frame != 0; ++i) {
    DrawAlone(3, 1);
    if (gold.frame != 0) {
      EXPECT_EQ(Screen(120, 40), (Source{"gold.bmp", 40 * 19, 0}));
      ++shownNineteen;
    }
    gNow += 100;
  }
  EXPECT_EQ(gold.frame, 0);
  // The length of the rest is not fixed, so the number of draws is only held between two bounds.
  EXPECT_GE(shownNineteen, 16);  // frames 31 .. at least 47
  EXPECT_LE(shownNineteen, 31);  // .. at most 61
}

TEST_F(CellDraw, EnemiesAnimateOnTheLevelChoiceButNotInAPausedPlay) {
  TCell& e = Cell(3, 1);
  e.kind = CELL_ENEMY2;
  gPaused = 1;
  // Long enough for a step to be due, so the unchanged animStep is due to the pause and not to the
  // clock.
  gNow += 1000;
  DrawAlone(3, 1);
  EXPECT_EQ(e.animStep, 0);
  gScreen = SCREEN_LEVEL_CHOICE;
  // No time is added: the step held back by the pause is still due and is taken as soon as the
  // screen is the level choice.
  DrawAlone(3, 1);
  EXPECT_EQ(e.animStep, 1);
}

TEST_F(CellDraw, AnEnemyOneHeadingDownUsesItsPlayRowInPlayAndItsFrontPoseInTheMagnifier) {
  TCell& e = Cell(3, 1);
  e.kind = CELL_ENEMY1;
  e.param = 1;
  e.dir = DIR_DOWN;
  gPaused = 1;
  DrawAlone(3, 1);
  EXPECT_EQ(Screen(120, 40), (Source{"enemy1.bmp", 0, 9 * 40}));
  gScreen = SCREEN_LEVEL_CHOICE;
  ClearScreen();
  // Draw takes the target position and size directly, without the view. Off the play screen the
  // same direction shows row 5 instead of row 9.
  e.Draw(120, 40, e.kind, 0, 0, 40, 40, gBackBuffer);
  EXPECT_EQ(Screen(120, 40).y, 5 * 40);
}

TEST_F(CellDraw, ASleeperThatHasStartedToHatchFinishesWhilePaused) {
  TCell& s = Cell(3, 1);
  s.kind = CELL_SLEEPER;
  // A wake of 2 means hatching, which a pause doesn't stop; 1 means still shaking, which it does.
  s.wake = 2;
  s.frame = 3;
  gPaused = 1;
  DrawAlone(3, 1);
  EXPECT_EQ(Screen(120, 40).sheet, "enemy1_.bmp");
  for (int i = 0; i < 40 && s.kind == CELL_SLEEPER; ++i) {
    // A hatching frame needs more than 50 ms, so 51 makes each draw one step.
    gNow += 51;
    DrawAlone(3, 1);
  }
  EXPECT_EQ(s.kind, CELL_ENEMY1);
  EXPECT_EQ(s.param, 4);
  // A waking one stands still while paused.
  s.kind = CELL_SLEEPER;
  s.wake = 1;
  s.frame = 2;
  gNow += 1000;
  DrawAlone(3, 1);
  EXPECT_EQ(s.frame, 2);
  // Frame 2 gives source x 80, and the sleeper look is row 5 of the stone sheet, y 200.
  EXPECT_EQ(Screen(120, 40), (Source{"stone.bmp", 80, 200}));
}

TEST_F(CellDraw, HeartsRestAtTheirFirstFrameThenBeat) {
  TCell& h = Cell(3, 1);
  h.kind = CELL_HEART;
  h.frame = 0;
  h.animTime = static_cast<std::int32_t>(gNow);
  // Each check at rest takes a random number for the length of the rest, so one is queued before
  // each of the two draws. The value 0 makes that rest the shortest.
  QueueRandom({RandomValueFor(5, 0)});  // a rest of more than 770 ms
  gNow += 770;
  DrawAlone(3, 1);
  EXPECT_EQ(h.frame, 0);
  QueueRandom({RandomValueFor(5, 0)});
  // At exactly 770 ms the heart still rests; the comparison is strict, and 771 starts the beat.
  gNow += 1;
  DrawAlone(3, 1);
  EXPECT_EQ(h.frame, 1);
  // The beat lasts more than 70 ms, then the heart is back at its resting frame.
  gNow += 71;
  DrawAlone(3, 1);
  EXPECT_EQ(h.frame, 0);
}

TEST_F(CellDraw, HeartsAndPacksDrawTheirRestOnlyWhileTheyRest) {
  // Only a check at frame 0 draws the rest's random length; the beat in between takes no random number.
  struct Case {
    std::int32_t kind, param;
    std::int32_t beatMs;
  };
  for (const Case& c : {Case{CELL_HEART, 0, 70}, Case{CELL_WEAPON_PACK, 3, 105}}) {
    SCOPED_TRACE(c.kind);
    TCell& cell = Cell(3, 1);
    cell.kind = c.kind;
    cell.param = c.param;
    cell.frame = 1;
    cell.animTime = static_cast<std::int32_t>(gNow);
    // A single number is queued. It must outlast both draws during the beat and be used by the one
    // at rest.
    QueueRandom({RandomValueFor(5, 4)});
    gNow += 10;
    DrawAlone(3, 1);
    gNow += c.beatMs + 1;
    DrawAlone(3, 1);
    EXPECT_EQ(QueuedRandomLeft(), 1u) << "no draw while beating";
    // Only leaving frame 1 is checked, as a pack has further frames where a heart goes back to 0.
    EXPECT_NE(cell.frame, 1);
    cell.frame = 0;
    gNow += 1;
    DrawAlone(3, 1);
    EXPECT_EQ(QueuedRandomLeft(), 0u) << "a check at rest draws its length";
  }
}

}  // namespace
