// The level drawn three ways: the play view while it scrolls (cell sizes 40 and 20), the level choice's preview
// and its magnifier, the background blocks with their watching eyes, and the hero's sprite choices.
#include "game/level_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/block.h"
#include "game/eyes.h"
#include "game/hero.h"
#include "game/hero_keys.h"
#include "game/level.h"
#include "game/picture_tables.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "tests/game/play_fixture.h"

namespace {

using playtest::PlayTest;
using playtest::Source;

// 30 x 6 cells, the hero in column 11 of a corridor, a gold piece in column 20 below it: a few steps right bring
// the hero to the view's scrolling column, in play and in the preview.
std::string Corridor() {
  std::string map;
  map += std::string(30, '#') + "\n";
  map += "#" + std::string(10, ' ') + "@" + std::string(17, ' ') + "#\n";
  map += "#" + std::string(19, '.') + "$" + std::string(8, '.') + "#\n";
  for (int r = 0; r < 2; ++r) map += "#" + std::string(28, '.') + "#\n";
  map += std::string(30, '#') + "\n";
  return map;
}

class LevelView : public PlayTest {
 protected:
  // The first column at row y whose pixel passes the test.
  template <typename Test>
  int LeftEdge(int y, Test test) {
    for (int x = 0; x < 800; ++x)
      if (test(At(x, y))) return x;
    return -1;
  }
  // Every cell's animation clock stamped now and its frame 0, so that nothing changes while a test draws.
  void StillCells() {
    for (TCell& c : level().cells) {
      c.frame = 0;
      c.glintTime = c.animTime = c.enemyAnimTime = static_cast<std::int32_t>(gNow);
    }
    level().hero->idleBlinkTime = static_cast<std::int32_t>(gNow);
  }
};

TEST_F(LevelView, DuringAScrollTheHeroStaysWhileTheCellsMove) {
  for (const std::int32_t size : {40, 20}) {
    gCellSize = size;
    Load(Corridor());
    TLevel& l = level();
    THero& h = *l.hero;
    gPreviewX = size == 20 ? 220 : 0;
    gPreviewY = size == 20 ? 158 : 0;
    for (int i = 0; i < 8 && l.scrolling == 0; ++i) {
      h.StartStep(DIR_RIGHT);
      while (h.moving != 0 && l.scrolling == 0) h.Step();
    }
    ASSERT_EQ(l.scrolling, 1) << size;
    const int heroY = gPreviewY + h.viewRow * size + size / 2;
    const int goldY = gPreviewY + 2 * size + size / 2;
    const auto isHero = [](const Source& s) { return s.sheet == "h1.bmp"; };
    const auto isGold = [size](const Source& s) {
      return size == 40 ? s.sheet == "gold.bmp" : s.sheet == "smallback20.bmp" && s.x >= 60 && s.x < 80;
    };
    std::vector<int> heroX, goldX;
    while (l.scrolling != 0) {
      ClearScreen();
      if (size == 40) {
        DrawBlocksAndCells(l, gBackBuffer);
        h.Draw(gBackBuffer);
      } else {
        l.DrawPreview(gBackBuffer);
      }
      heroX.push_back(LeftEdge(heroY, isHero));
      goldX.push_back(LeftEdge(goldY, isGold));
      h.Step();
    }
    ASSERT_EQ(heroX.size(), static_cast<std::size_t>(size / 5)) << size;
    EXPECT_EQ(heroX[0], gPreviewX + h.viewCol * size) << size;
    for (std::size_t i = 1; i < heroX.size(); ++i) {
      EXPECT_EQ(heroX[i], heroX[0]) << size << " frame " << i;
      EXPECT_EQ(goldX[i - 1] - goldX[i], 5) << size << " frame " << i;
    }
  }
}

TEST_F(LevelView, ThePreviewDrawsSmallTilesTheThemeBackdropAndTheSmallHero) {
  gCellSize = 20;
  gScreen = SCREEN_LEVEL_CHOICE;
  gLevelIndex = 1;
  Load("#####\n#@ $#\n#####\nblocks\n4\n", 1);
  gPaused = 1;
  gPreviewX = 220;
  gPreviewY = 158;
  ClearScreen();
  level().DrawPreview(gBackBuffer);
  const TLevel& l = level();
  ASSERT_EQ(l.originCol, 0);
  ASSERT_EQ(l.originRow, 0);
  EXPECT_EQ(At(220, 158), (Source{"smallback20.bmp", 40, 60}));  // a flat wall: column 2, row of its shape 3
  EXPECT_EQ(At(220 + 3 * 20, 158 + 20), (Source{"smallback20.bmp", 60, 0}));  // gold
  EXPECT_EQ(At(220 + 2 * 20, 158 + 20), (Source{"smallback20.bmp", 80, 0})) << "an empty cell is a tile too";
  EXPECT_EQ(At(220 + 20, 158 + 20), (Source{"h1.bmp", 320, 240}));
  // The block of kind 4 shows the theme's tile from (100 x 0 - 100 + 220, ..): only its last 20 x 20 pixels.
  EXPECT_EQ(At(120, 58), (Source{"backgrsmall.bmp", 100, 0}));
  EXPECT_EQ(At(219, 157), (Source{"backgrsmall.bmp", 199, 99}));
}

TEST_F(LevelView, TheMagnifierShowsTheCellsAroundTheMouseDoubledAndShiftedWithIt) {
  gCellSize = 20;
  gScreen = SCREEN_LEVEL_CHOICE;
  Load(
      "goal gold 1\nmap\n"
      "$$$$$$$$$$\n"
      "$$$$$$$$$$\n"
      "$$$$$$$$$$\n"
      "$$$$$$$$$$\n"
      "$$$@$$$$$$\n"
      "$$$$$$$$$$\n"
      "$$$$$$$$$$\n");
  gPaused = 1;
  StillCells();
  gMagnifierOn = 1;
  gPreviewMouseX = 300;  // over the 7th preview column, at its left edge
  gPreviewMouseY = 250;  // 12 pixels into the 7th preview row
  const TLevel& l = level();
  const int column = (300 - 180) / 20 + l.originCol - 2;
  const int row = (250 - 118) / 20 + l.originRow - 2;
  ASSERT_EQ(column, 4);
  ASSERT_EQ(row, 4);
  gCellSize = 40;
  ClearScreen();
  level().DrawMagnified(gBackBuffer, column, row);
  gCellSize = 20;
  // The centre cell at (300, 250 - 24): the point under the mouse stays under it.
  EXPECT_EQ(At(300, 226), (Source{"gold.bmp", 0, 0}));
  EXPECT_EQ(At(300, 250), (Source{"gold.bmp", 0, 24}));
  // The window's top row is cut: it starts at mouse y - 80 with the cells' 25th row.
  EXPECT_EQ(At(300, 170), (Source{"gold.bmp", 0, 24}));
  EXPECT_EQ(At(300, 169), (Source{"floor", 0, 0}));
  // Its right column keeps only its left 0 pixels (the mouse is at a cell's left edge): nothing past mouse x + 80.
  EXPECT_EQ(At(379, 226), (Source{"gold.bmp", 39, 0}));
  EXPECT_EQ(At(380, 226), (Source{"floor", 0, 0}));
  EXPECT_EQ(At(220, 226), (Source{"gold.bmp", 0, 0}));  // the left column, whole
  // The hero, at column 3 of row 4: his idle frame, also while paused.
  EXPECT_EQ(At(260, 226), (Source{"h1.bmp", 0, 240}));
  EXPECT_EQ(gMagnifierOn, 1);
}

TEST_F(LevelView, TheMagnifierLeavesOutCellsAndPartialBlocksBeyondTheGrid) {
  gCellSize = 20;
  gScreen = SCREEN_LEVEL_CHOICE;
  Load("$$$$$$\n$$$$$$\n$@$$$$\n$$$$$$\n$$$$$$\n$$$$$$\n");  // 6 x 6: one whole block and partial ones
  gPaused = 1;
  StillCells();
  gMagnifierOn = 1;
  gPreviewMouseX = 320;  // centre column 5, the grid's last
  gPreviewMouseY = 160;  // centre row 0, the grid's first
  gCellSize = 40;
  ClearScreen();
  level().DrawMagnified(gBackBuffer, 5, 0);
  gCellSize = 20;
  EXPECT_EQ(At(320, 160).sheet, "gold.bmp");
  EXPECT_EQ(At(270, 210).sheet, "gold.bmp");    // column 3, row 1
  EXPECT_EQ(At(320, 110).sheet, "backgr.jpg");  // row -1: no cell, the whole block behind
  // Column 6 lies outside the grid, and the partial block that would lie behind it is left out.
  EXPECT_EQ(At(370, 160).sheet, "floor");
}

TEST_F(LevelView, BlocksFollowTheirScrollAndShowTheThemesRow) {
  Load("..........\n.....@....\n..........\n..........\n..........\n..........\nblocks\n01\n23\n", 3);
  gLevelIndex = 3;  // theme 3: row 0 of "backgr_.jpg"
  gBlockOriginX = 0;
  gBlockOriginY = -1;
  gBlockScrollX = 30;
  gBlockScrollY = 0;
  gPaused = 1;
  ClearScreen();
  DrawBlocksAndCells(level(), gBackBuffer);
  // Below the cells (rows 0..239): block (1, 1) of kind 3 at x 30, block (0, 1) of kind 2 from x -170, cut.
  EXPECT_EQ(At(30, 300), (Source{"backgr_.jpg", 600, 100}));
  EXPECT_EQ(At(0, 300), (Source{"backgr_.jpg", 570, 100}));
  EXPECT_EQ(At(29, 399), (Source{"backgr_.jpg", 599, 199}));
  EXPECT_EQ(At(300, 450).sheet, "floor");
}

TEST_F(LevelView, BlocksOfKindFourShowTheFirstPictureWithEyesThatFollowTheHero) {
  Load("......\n......\n......\n......\n......\n@.....\nblocks\n40\n00\n");
  gBlockOriginX = gBlockOriginY = -1;  // block (0, 0) at (0, 0) of the screen
  gPaused = 1;
  gEyeLidFrame = 3;
  gEyeLidMode = 0;
  gEyeSlowTime = gEyeQuickTime = static_cast<std::int32_t>(gNow);
  gEyeSlowInterval = gEyeQuickInterval = 100000;  // the lids stay as they are
  ClearScreen();
  level().blocks[0].Draw(gBackBuffer, 0, 0);
  EXPECT_EQ(At(10, 10), (Source{"eyes.bmp", 10, 10}));                   // the eye area over the block
  EXPECT_EQ(At(44 + 25, 70 + 25), (Source{"eyes.bmp", 225, 153 + 25}));  // the open lid, frame 3
  // The hero at (0, 200): 86 left of the centre line and 114 below it.
  const THero& h = *level().hero;
  ASSERT_EQ(h.viewCol * 40, 0);
  ASSERT_EQ(h.viewRow * 40, 200);
  const int px = PupilOffsetX(0 - 86), py = PupilOffsetY(200 - 86);
  EXPECT_EQ(px, -2);
  EXPECT_EQ(py, 3);
  ClearScreen();
  gEyeLidFrame = 0;  // closed lids would cover the pupils; take them away
  PunchKey(gScreenImages[kScreenImageEyes], {200, 0, 251, 51}, 0x0000FF00);
  level().blocks[0].Draw(gBackBuffer, 0, 0);
  EXPECT_EQ(At(60 + px, 86 + py), (Source{"eyes.bmp", 0, 200}));
  EXPECT_EQ(At(113 + px + 18, 86 + py + 18), (Source{"eyes.bmp", 18, 218}));
}

TEST_F(LevelView, PupilsMoveInStepsOfTheHerosDistance) {
  struct Case {
    int distance, x, y;
  };
  const Case cases[] = {{31, 1, 0}, {30, 0, 0},  {-29, 0, 0}, {-50, 0, 0}, {-51, -1, -1}, {51, 1, 1},     {71, 2, 2},
                        {91, 3, 3}, {121, 4, 4}, {120, 4, 3}, {181, 7, 7}, {500, 10, 7},  {-500, -10, -7}};
  for (const Case& c : cases) {
    EXPECT_EQ(PupilOffsetX(c.distance), c.x) << c.distance;
    EXPECT_EQ(PupilOffsetY(c.distance), c.y) << c.distance;
  }
}

TEST_F(LevelView, TheFirstEyeBlockAfterStartUpClosesTheLidsForAWhile) {
  // Program start: both clocks at 0, far behind the tick count.
  AdvanceEyeLids();
  EXPECT_EQ(gEyeLidMode, 1);
  EXPECT_EQ(gEyeSlowActive, 1);
  EXPECT_GE(gEyeSlowInterval, 5000);
  EXPECT_LT(gEyeSlowInterval, 10000);
  for (int t = 0; t < 4900; t += 10) {
    gNow += 10;
    AdvanceEyeLids();
    ASSERT_EQ(gEyeLidFrame, 0) << t;
  }
  EXPECT_EQ(gEyeSlowActive, 0);
  EXPECT_EQ(gEyeQuickActive, 0);  // no blink while closed
}

TEST_F(LevelView, AQuickBlinkClosesAndReopensTheLidsThenWaitsTwoToThreeSeconds) {
  gEyeLidMode = 0;
  gEyeLidFrame = 3;
  gEyeSlowTime = static_cast<std::int32_t>(gNow);
  gEyeSlowInterval = 100000;
  gEyeQuickTime = static_cast<std::int32_t>(gNow) - 2001;
  gEyeQuickInterval = 2000;
  std::vector<int> frames = {gEyeLidFrame};
  for (int t = 0; t < 400; t += 10) {
    gNow += 10;
    AdvanceEyeLids();
    if (frames.back() != gEyeLidFrame) frames.push_back(gEyeLidFrame);
  }
  EXPECT_EQ(frames, (std::vector<int>{3, 2, 1, 0, 1, 2, 3}));
  EXPECT_EQ(gEyeQuickActive, 0);
  EXPECT_EQ(gEyeLidMode, 0);
  EXPECT_GE(gEyeQuickInterval, 2000);
  EXPECT_LT(gEyeQuickInterval, 3000);
  const std::int32_t ended = gEyeQuickTime;
  while (gEyeQuickActive == 0) {
    gNow += 10;
    AdvanceEyeLids();
  }
  EXPECT_GT(static_cast<std::int64_t>(gNow - static_cast<std::uint32_t>(ended)), gEyeQuickInterval);
}

TEST_F(LevelView, SeveralEyeBlocksInOneFrameShareTheLidState) {
  Load("..........\n@.........\n..........\n..........\n..........\nblocks\n44\n");
  gBlockOriginX = gBlockOriginY = -1;
  gPaused = 1;
  gEyeSlowActive = 1;
  gEyeLidMode = 0;
  gEyeLidFrame = 1;
  gEyeSlowTime = gEyeQuickTime = 0;
  gEyeSlowInterval = gEyeQuickInterval = 0x7FFFFFFF;
  level().blocks[0].Draw(gBackBuffer, 0, 0);
  level().blocks[1].Draw(gBackBuffer, 1, 0);
  EXPECT_EQ(gEyeLidFrame, 2);  // the second block found no time passed since the first one's step
}

TEST_F(LevelView, APartlyHiddenEyeBlockKeepsItsEyesOnItsUnclippedCorner) {
  Load("......\n@.....\n......\n......\n......\nblocks\n40\n");
  gBlockOriginX = gBlockOriginY = -1;
  gBlockScrollX = -50;  // block (0, 0) from x -50
  gPaused = 1;
  gEyeLidFrame = 0;
  gEyeSlowTime = gEyeQuickTime = static_cast<std::int32_t>(gNow);
  gEyeSlowInterval = gEyeQuickInterval = 100000;
  ClearScreen();
  level().blocks[0].Draw(gBackBuffer, 0, 0);
  EXPECT_EQ(At(0, 10), (Source{"eyes.bmp", 50, 10}));
  // The lids sit where the unclipped corner at x -50 puts them: the left one cut at the screen's edge.
  EXPECT_EQ(At(0, 70), (Source{"eyes.bmp", 206, 0}));
  EXPECT_EQ(At(97 - 50, 70), (Source{"eyes.bmp", 200, 0}));
}

// The hero's sprite by his state.
class HeroSprite : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    Load("#####\n#.@ #\n#####\n");
    gPaused = 1;
  }
  Source Drawn() {
    ClearScreen();
    level().hero->Draw(gBackBuffer);
    const THero& h = *level().hero;
    return At(h.viewCol * 40 + h.offsetX + level().scrollX, h.viewRow * 40 + h.offsetY + level().scrollY);
  }
};

TEST_F(HeroSprite, TheFrameFollowsStateFacingAndSide) {
  THero& h = *level().hero;
  struct Case {
    std::int32_t state, facing, side, animFrame, idleFrame, throwFrame;
    int x, y;
  };
  const Case cases[] = {
      {HERO_WALK, DIR_LEFT, 0, 3, 0, -1, 120, 0},   {HERO_DIG, DIR_UP, 1, 7, 0, -1, 280, 200},
      {HERO_WALK, DIR_DOWN, 0, 2, 0, -1, 80, 120},  {HERO_WALK, DIR_DOWN, 1, 2, 0, -1, 80, 280},
      {HERO_IDLE, DIR_LEFT, 1, 0, 2, -1, 240, 240}, {HERO_PUSH, DIR_RIGHT, 1, 4, 0, -1, 360, 320},
      {HERO_WALK, DIR_UP, 1, 0, 0, 1, 360, 160},    {HERO_WALK, DIR_RIGHT, 1, 0, 0, 0, 160, 160},
  };
  for (const Case& c : cases) {
    h.state = c.state;
    h.facing = c.facing;
    h.sideFacing = c.side;
    h.animFrame = c.animFrame;
    h.idleFrame = c.idleFrame;
    h.throwFrame = c.throwFrame;
    h.idleBlinkTime = static_cast<std::int32_t>(gNow);
    EXPECT_EQ(Drawn(), (Source{"h1.bmp", c.x, c.y})) << c.state << " " << c.facing;
  }
}

TEST_F(HeroSprite, HitFlashAndTheProtectionsLastSecondBlinkBetweenSheets) {
  THero& h = *level().hero;
  h.hitFlash = 1;
  gHitFlashBlink = 1;
  EXPECT_EQ(Drawn().sheet, "h1__.bmp");
  gHitFlashBlink = 0;
  EXPECT_EQ(Drawn().sheet, "h1.bmp");
  h.hitFlash = 0;
  h.shielded = 1;
  gProgress.bottleStart = static_cast<std::int32_t>(gNow);
  const std::uint32_t start = gNow;
  struct Case {
    std::uint32_t after;
    const char* sheet;
  };
  for (const Case c : {Case{100, "h1_.bmp"},
                       {2000, "h1_.bmp"},
                       {2100, "h1.bmp"},
                       {2200, "h1_.bmp"},
                       {2300, "h1_.bmp"},
                       {2400, "h1.bmp"},
                       {2999, "h1.bmp"}}) {
    gNow = start + c.after;
    EXPECT_EQ(Drawn().sheet, c.sheet) << c.after;
  }
  // The protection ends only in a frame that is not paused.
  gNow = start + 5000;
  Drawn();
  EXPECT_EQ(h.shielded, 1);
  gPaused = 0;
  Drawn();
  EXPECT_EQ(h.shielded, 0);
}

TEST_F(HeroSprite, TheIdleAnimationRunsInTheMagnifierAlsoWhilePausedButNotInAPausedView) {
  THero& h = *level().hero;
  h.state = HERO_IDLE;
  h.idleFrame = 1;
  h.idleReverse = 0;
  gMagnifierOn = 1;
  gPreviewMouseX = 300;
  gPreviewMouseY = 250;
  struct Case {
    bool magnifier;
    std::int32_t frameAfter;
  };
  for (const Case c : {Case{false, 1}, Case{true, 2}}) {
    h.idleFrame = 1;
    h.idleBlinkTime = static_cast<std::int32_t>(gNow) - 1000;  // past any blink wait (at most 799 ms)
    QueueRandom({RandomValueFor(400, 0), RandomValueFor(4, 0)});
    ClearScreen();
    if (c.magnifier) {
      h.DrawMagnified(gBackBuffer, h.col, h.row);
    } else {
      h.Draw(gBackBuffer);
    }
    EXPECT_EQ(h.idleFrame, c.frameAfter) << c.magnifier;
  }
}

TEST_F(HeroSprite, DiggingIntoGrassShowsTheMaskStagesAsTheHeroMovesIn) {
  THero& h = *level().hero;
  ASSERT_TRUE(h.Act(DIR_LEFT));
  ASSERT_EQ(h.groundPiece, 1);
  std::vector<int> stages;
  while (h.moving != 0) {
    h.Step();
    if (h.moving == 0) break;
    ClearScreen();
    h.Draw(gBackBuffer);
    // The dug cell left of the hero shows the mask of facing left: (40 + 40 s, 0) of "grass.bmp".
    const Source piece = At(40, 40);
    ASSERT_EQ(piece.sheet, "grass.bmp");
    ASSERT_EQ(piece.y, 0);
    stages.push_back((piece.x - 40) / 40);
  }
  EXPECT_EQ(stages, (std::vector<int>{0, 0, 0, 1, 1, 2, 2}));
}

}  // namespace
