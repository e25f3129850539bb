// The sliding message panels: the clipped fast blit they are drawn with, the shared slide (fall in, overshoot,
// settle, hold, wait, rise and drop out), the steps keys and clicks take, the pieces of a panel partly above the
// screen, the leave panel's controls moving with it, and the key lock after a level or a life has ended.
#include "game/panels.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/blit_clipped.h"
#include "game/hud.h"
#include "game/picture_tables.h"
#include "game/play_state.h"
#include "gui/control.h"
#include "tests/game/play_fixture.h"

namespace {

using namespace plat;
using playtest::PlayTest;
using playtest::Source;

using PanelTest = PlayTest;

TEST_F(PanelTest, ClippedBlitTrimsThePictureAtTheScreensEdges) {
  LPDIRECTDRAWSURFACE7 sheet = MakeSheet("sheet", 100, 50, kKeyBlack);
  struct Case {
    int x, y;
    HRESULT result;
    int screenX, screenY;  // a pixel that must come from the sheet's (sourceX, sourceY)
    int sourceX, sourceY;
  };
  const Case cases[] = {
      {10, 10, DD_OK, 10, 10, 0, 0},        // wholly on the screen
      {10, 10, DD_OK, 109, 59, 99, 49},     //
      {750, 10, DD_OK, 799, 10, 49, 0},     // over the right edge: the right part goes
      {10, 580, DD_OK, 10, 599, 0, 19},     // over the bottom edge
      {-30, 10, DD_OK, 0, 10, 30, 0},       // left of the screen: drawn from its 31st column at x 0
      {10, -20, DD_OK, 10, 0, 0, 20},       // above the screen
      {-99, -49, DD_OK, 0, 0, 99, 49},      // one pixel left on the screen
      {720, 570, DD_OK, 799, 599, 79, 29},  // both far edges
  };
  for (const Case& c : cases) {
    ClearScreen();
    EXPECT_EQ(BltFastClipped(c.x, c.y, {0, 0, 100, 50}, sheet, gBackBuffer, DDBLTFAST_SRCCOLORKEY), c.result)
        << c.x << ", " << c.y;
    EXPECT_EQ(At(c.screenX, c.screenY), (Source{"sheet", c.sourceX, c.sourceY})) << c.x << ", " << c.y;
  }
  // Wholly outside: passed on unclipped, and refused.
  for (auto [x, y] : {std::pair{-100, 10}, {800, 10}, {10, 600}, {10, -50}}) {
    ClearScreen();
    EXPECT_EQ(BltFastClipped(x, y, {0, 0, 100, 50}, sheet, gBackBuffer, 0), DDERR_INVALIDRECT) << x << ", " << y;
  }
  EXPECT_EQ(BltFastClipped(0, 0, {0, 0, 100, 50}, nullptr, gBackBuffer, 0), DDERR_INVALIDPARAMS);
}

// The panel slide, frame by frame: the y values it passes and when it waits.
class PanelSlide : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    Load("#####\n#@ .#\n#####\n");
    gPaused = 1;
    gStartPanelShown = 1;
    gStartPanelIn = 1;
    gPanelStepTime = gNow;
  }
  // The distinct y values of the panel over the frames, until the condition holds.
  template <typename Condition>
  std::vector<int> Track(Condition done) {
    std::vector<int> ys;
    for (int i = 0; i < 400 && !done(); ++i) {
      PlayFrames();
      if (ys.empty() || ys.back() != gPanelY) ys.push_back(gPanelY);
    }
    return ys;
  }
};

TEST_F(PanelSlide, FallsInOvershootsSettlesHoldsAndWaits) {
  gPanelY = -110;
  const std::vector<int> in = Track([] { return gStartPanelIn == 0; });
  EXPECT_EQ(in, (std::vector<int>{-110, -35, 52, 139, 215, 275, 317, 340, 347, 341, 326, 307, 286, 267, 250}));
  EXPECT_EQ(gPanelHoldCount, kPanelHoldSteps);
  EXPECT_EQ(gPanelStep, 0);
  // Waiting: nothing moves without a key, and the world stays paused.
  PlayFrames(100);
  EXPECT_EQ(gPanelY, kPanelRestY);
  EXPECT_EQ(gStartPanelShown, 1);
  EXPECT_EQ(gPaused, 1);

  HurryStartPanel();
  const std::vector<int> out = Track([] { return gStartPanelShown == 0; });
  EXPECT_EQ(out, (std::vector<int>{233, 214, 193, 174, 159, 153, 160, 183, 225, 285, 361, 448, 535, 650}));
  EXPECT_EQ(gPanelStep, 0);
  EXPECT_EQ(gPanelHoldCount, 0);
}

TEST_F(PanelSlide, SlideStepsTakeMoreThanFortyAndHoldStepsMoreThanFiftyMilliseconds) {
  // Steps fall due on the frame clock, whatever the frame rate: at 41 ms a frame every frame steps.
  std::vector<std::uint32_t> stepTimes;
  int lastStep = gPanelStep, lastHold = gPanelHoldCount;
  for (int i = 0; i < 40 && gStartPanelIn == 1; ++i) {
    ClearScreen();
    gLevel->PlayFrame(nullptr, gBackBuffer);
    if (gPanelStep != lastStep || gPanelHoldCount != lastHold) stepTimes.push_back(gNow);
    lastStep = gPanelStep;
    lastHold = gPanelHoldCount;
    gNow += gPanelHolding == 1 ? 51 : 41;
  }
  // 14 slide steps, the step that starts the hold, 11 hold steps.
  EXPECT_EQ(stepTimes.size(), 14u + 1u + 11u);
  EXPECT_EQ(gStartPanelIn, 0);
}

TEST_F(PanelSlide, KeysSkipTheSlideInThenStartTheSlideOutThenEndIt) {
  PlayFrames(3);  // sliding in
  ASSERT_EQ(gStartPanelIn, 1);
  HurryStartPanel();  // at rest at once, waiting
  EXPECT_EQ(gPanelY, kPanelRestY);
  EXPECT_EQ(gPanelHoldCount, kPanelHoldSteps);
  EXPECT_EQ(gStartPanelIn, 0);
  PlayFrames(10);
  EXPECT_EQ(gPanelY, kPanelRestY);

  HurryStartPanel();  // the slide-out begins
  EXPECT_EQ(gStartPanelOut, 1);
  PlayFrames(4);
  ASSERT_EQ(gStartPanelShown, 1);
  HurryStartPanel();  // the next step ends it
  EXPECT_EQ(gPanelStep, kPanelSteps - 1);
  PlayFrames(2);
  EXPECT_EQ(gStartPanelShown, 0);
  EXPECT_EQ(gPaused, 0);
}

TEST_F(PanelSlide, DiedAndLevelDonePanelsWaitInPhaseTwoAndIgnoreKeysBeforeTheyStart) {
  for (auto [phase, out, hurry] : {std::tuple{&gDiedPanelPhase, &gDiedPanelOut, &HurryDiedPanel},
                                   std::tuple{&gLevelDonePanelPhase, &gLevelDonePanelOut, &HurryLevelDonePanel}}) {
    *phase = 0;
    *out = 0;
    hurry();  // not started yet: nothing
    EXPECT_EQ(*phase, 0);
    EXPECT_EQ(*out, 0);
    *phase = 1;
    hurry();
    EXPECT_EQ(*phase, 2);
    EXPECT_EQ(gPanelY, kPanelRestY);
    hurry();
    EXPECT_EQ(*out, 1);
    *phase = 0;
    *out = 0;
  }
}

TEST_F(PanelSlide, TheLeavePanelWaitsForItsAnswerNotForAClick) {
  gStartPanelShown = gStartPanelIn = 0;
  gExitPanelOpen = 1;
  gExitPanelIn = 1;
  HurryExitPanel();
  EXPECT_EQ(gExitPanelIn, 0);
  EXPECT_EQ(gPanelY, kPanelRestY);
  HurryExitPanel();  // waiting: only Enter, Esc and the buttons answer
  EXPECT_EQ(gExitPanelOut, 0);
  gExitPanelOut = 1;
  HurryExitPanel();
  EXPECT_EQ(gPanelStep, kPanelSteps - 1);
}

TEST_F(PanelTest, APanelPartlyAboveTheScreenIsClippedAtTheTop) {
  gLevelIndex = 0;
  gPanelY = -35;  // the first slide-in step
  gPanelHoldCount = 0;
  ClearScreen();
  DrawMessagePanel(PANEL_DIED, gBackBuffer);
  // The body at (290, -35) shows from its 36th row; the title at (311, -25), opaque, from its 26th.
  EXPECT_EQ(At(295, 0), (Source{"message.bmp", 335, 145 + 35}));
  EXPECT_EQ(At(311, 0), (Source{"message.bmp", 330, 25}));
  // The died strip at (478, -35) beside the body.
  EXPECT_EQ(At(478 + 89, 0), (Source{"message.bmp", 180 + 89, 393 + 35}));
  // Drawn wholly below the screen, nothing shows.
  gPanelY = 650;
  ClearScreen();
  DrawMessagePanel(PANEL_DIED, gBackBuffer);
  EXPECT_EQ(At(300, 599), (Source{"floor", 0, 0}));
}

TEST_F(PanelTest, PanelPiecesMoveWithTheHold) {
  gPanelY = kPanelRestY;
  gPanelHoldCount = 6;
  gPanelBlink = 0;
  gPanelBlinkTime = static_cast<std::int32_t>(gNow);  // the lamp stays off in this frame
  ClearScreen();
  DrawMessagePanel(PANEL_LEVEL_DONE, gBackBuffer);
  // The level band has risen 30 pixels; the creature shows its frame 6.
  EXPECT_EQ(At(290 + 25, 250 - 2 - 30), (Source{"message.bmp", 499, 316}));
  EXPECT_EQ(At(290 - 37, 250 + 15), (Source{"message.bmp", 52 * 6, 314}));
  EXPECT_EQ(At(290 + 21, 250 + 10), (Source{"message.bmp", 0, 145}));  // "level done" title
  gPanelHoldCount = 11;
  ClearScreen();
  DrawMessagePanel(PANEL_LEVEL_DONE, gBackBuffer);
  EXPECT_EQ(At(290 - 37, 250 + 15), (Source{"message.bmp", 52, 314}));  // back to frame 1
}

// A control that counts its renders.
struct Counted : T3dControl {
  explicit Counted(const char* n) { name = n; }
  void Render() override { ++renders; }
  int renders = 0;
};

TEST_F(PanelTest, TheLeavePanelCarriesItsControlsAndItsRailGrows) {
  Counted pan("exit_pan"), yes("ImageYes"), no("ImageNo");
  for (T3dControl* c : {static_cast<T3dControl*>(&pan), static_cast<T3dControl*>(&yes), static_cast<T3dControl*>(&no)})
    gRootControls.Add(c);
  gPanelY = 200;
  gPanelHoldCount = 4;
  gPanelBlink = 1;
  gPanelBlinkTime = static_cast<std::int32_t>(gNow);
  ClearScreen();
  DrawMessagePanel(PANEL_LEAVE_LEVEL, gBackBuffer);
  EXPECT_EQ(pan.y, 200);
  EXPECT_EQ(yes.y, 200 + 40 + 53);
  EXPECT_EQ(no.y, 200 + 40 + 87);
  EXPECT_EQ(pan.renders + yes.renders + no.renders, 3);
  // The rail's top is 40 rows higher in the sheet (seen right of the body), the lamp 40 pixels lower on the screen.
  EXPECT_EQ(At(290 + 169 + 21, 200 + 96), (Source{"message.bmp", 370 + 21, 416 - 40}));
  EXPECT_EQ(At(290 + 239, 200 + 114 + 40), (Source{"message.bmp", 471, 316}));
  gRootControls.Clear();
}

TEST_F(PanelTest, TheKeyLockHoldsKeysOffForFifteenHundredMilliseconds) {
  gPanelKeyLockTime = 0;
  StepPanelKeyLock();
  EXPECT_EQ(gPanelKeyLock, 1);
  EXPECT_EQ(gPanelKeysEnabled, 0);
  gNow += 1500;
  StepPanelKeyLock();
  EXPECT_EQ(gPanelKeysEnabled, 0);
  gNow += 1;
  StepPanelKeyLock();
  EXPECT_EQ(gPanelKeyLock, 2);
  EXPECT_EQ(gPanelKeysEnabled, 1);
  gNow += 5000;
  StepPanelKeyLock();  // released until a new level resets it
  EXPECT_EQ(gPanelKeyLock, 2);
  EXPECT_EQ(gPanelKeysEnabled, 1);
}

TEST_F(PanelTest, TheControlsPanelShowsTheNoWeaponsPartOnlyAtTheHardDifficulty) {
  gPanelY = kPanelRestY;
  gPanelHoldCount = 11;
  for (std::int32_t difficulty : {DIFFICULTY_HARD, DIFFICULTY_EASY}) {
    gDifficulty = difficulty;
    ClearScreen();
    DrawControlsPanel(gBackBuffer);
    EXPECT_EQ(At(153, 150), (Source{"controls.bmp", 0, 0}));
    const Source expected =
        difficulty == DIFFICULTY_HARD ? Source{"controls.bmp", 0, 301} : Source{"controls.bmp", 0, 70};
    EXPECT_EQ(At(153, 220), expected) << difficulty;
    EXPECT_EQ(At(310, 250 - 102 - 55), (Source{"message.bmp", 471, 373}));
  }
}

}  // namespace
