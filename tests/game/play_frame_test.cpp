// The play frame's update order and the flow of a level on small text-form levels: the level-start and controls
// panels, goals met with the HUD sliding out and the next level, the won run, death with the died panel and the
// restart, game over with the name entry, and the leave-level question.
#include "game/play_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_effects.h"
#include "game/hero_keys.h"
#include "game/hud.h"
#include "game/level.h"
#include "game/panels.h"
#include "game/picture_tables.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "game/start_level.h"
#include "gui/control.h"
#include "runtime/pack_catalogue.h"
#include "tests/game/play_fixture.h"

namespace {

using playtest::PlayTest;
using playtest::Source;

// A hero with gold to his right and a stone over a gap to his left, in a wall frame.
constexpr const char* kGoldLevel =
    "goal gold 1\n"
    "map\n"
    "#######\n"
    "#o    #\n"
    "# .@$ #\n"
    "#######\n";

// A control that records the presses it is sent and whether it is shown.
struct NameField : T3dControl {
  NameField() {
    name = "Edit01";
    visible = 0;
  }
  std::int32_t OnMouseDown(std::int32_t x, std::int32_t y, std::int32_t button) override {
    presses.push_back({x, y, button});
    return 1;
  }
  std::vector<std::vector<std::int32_t>> presses;
};

class PlayFlow : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    gProgress.SetDefaults();
    gProgress.lives = 5;
    gScreen = SCREEN_PLAY;
  }
  void Start(std::int32_t index) {
    ASSERT_EQ(StartLevel(index), 1);
    effects().clear();
  }
  // Keys (as the window procedure sends them) until the level-start panel has gone.
  void PassStartPanel() {
    ASSERT_TRUE(PlayUntil([] { return gStartPanelIn == 0; }));
    HurryStartPanel();
    ASSERT_TRUE(PlayUntil([] { return gStartPanelShown == 0; }));
  }
  TCell& Cell(std::int32_t col, std::int32_t row) { return gLevel->cells[row * gLevel->width + col]; }
};

TEST_F(PlayFlow, TheLevelStartPanelHoldsTheWorldUntilItHasGone) {
  WriteLevel(1, kGoldLevel);
  Start(1);
  EXPECT_EQ(gStartPanelShown, 1);
  EXPECT_EQ(gControlsPanelShown, 0);
  PlayFrames(40);
  // Paused: the stone over the gap stays, the hero never turns idle, no HUD; the view is dimmed.
  EXPECT_EQ(Cell(1, 1).kind, CELL_STONE);
  EXPECT_EQ(gLevel->hero->state, HERO_WALK);
  EXPECT_EQ(gHudShown, 0);
  EXPECT_EQ(At(560, 590).sheet, "fone.bmp");

  PassStartPanel();
  EXPECT_EQ(gPaused, 0);
  EXPECT_EQ(gHudShown, 1);
  EXPECT_EQ(gPointerShown, 1);
  EXPECT_EQ(gHudSlide, 1);
  // The HUD slides in from outside, one step per more than 50 ms.
  std::vector<int> steps;
  while (gHudSlide != 0 && steps.size() < 40) {
    PlayFrames();
    if (steps.empty() || steps.back() != gHudStep) steps.push_back(gHudStep);
  }
  EXPECT_EQ(steps, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  PlayFrames(20);
  EXPECT_NE(Cell(1, 1).kind, CELL_STONE);  // it has fallen
}

TEST_F(PlayFlow, ANewRunShowsTheControlsPanelBeforeTheFirstLevelStart) {
  WriteLevel(0, kGoldLevel);
  gProgress.lives = gInitialLives;
  Start(0);
  EXPECT_EQ(gControlsPanelShown, 1);
  EXPECT_EQ(gStartPanelShown, 0);
  ASSERT_TRUE(PlayUntil([] { return gControlsPanelIn == 0; }));
  EXPECT_EQ(At(153, 150), (Source{"controls.bmp", 0, 0}));
  HurryControlsPanel();
  ASSERT_TRUE(PlayUntil([] { return gControlsPanelShown == 0; }));
  EXPECT_EQ(gStartPanelShown, 1);
  EXPECT_EQ(gStartPanelIn, 1);
  EXPECT_EQ(gPaused, 1);
  PassStartPanel();
  EXPECT_EQ(gPaused, 0);
}

TEST_F(PlayFlow, MeetingTheGoalsSlidesTheHudOutThenTheLevelDonePanelLoadsTheNextLevel) {
  WriteLevel(1, kGoldLevel);
  WriteLevel(2, "#@ #\n");
  Start(1);
  PassStartPanel();
  PlayFrames(15);
  TLevel* first = gLevel;
  ArrowKeyDown(DIR_RIGHT);
  ASSERT_TRUE(PlayUntil([] { return gLevelDoneState == LEVEL_GOALS_MET; }, 20));
  ArrowKeyUp(DIR_RIGHT);
  EXPECT_EQ(EffectCount(GameEffect::Winner01), 1);
  EXPECT_EQ(gPaused, 1);
  ASSERT_TRUE(PlayUntil([] { return gLevelDoneState == LEVEL_DONE_PANEL; }, 40));
  EXPECT_EQ(gHudStep, kHudSteps);
  EXPECT_EQ(first->levelDone, 1);
  EXPECT_EQ(gLevelDonePanelPhase, 1);

  // Keys cannot end the panel within 1500 ms of the lock.
  PlayFrames(2);
  EXPECT_EQ(gPanelKeyLock, 1);
  EXPECT_EQ(gPanelKeysEnabled, 0);
  const std::uint32_t locked = static_cast<std::uint32_t>(gPanelKeyLockTime);
  ASSERT_TRUE(PlayUntil([] { return gPanelKeysEnabled == 1; }));
  EXPECT_GT(gNow - kFrameMs - locked, 1500u);
  EXPECT_LE(gNow - 2 * kFrameMs - locked, 1500u);
  ASSERT_TRUE(PlayUntil([] { return gLevelDonePanelPhase == 2; }));
  HurryLevelDonePanel();
  ASSERT_TRUE(PlayUntil([first] { return gLevel != first; }));
  EXPECT_EQ(gLevelIndex, 2);
  EXPECT_EQ(gLevelDoneState, LEVEL_PLAYING);
  EXPECT_EQ(gStartPanelShown, 1);
  EXPECT_EQ(gLevel->width, 4);
  EXPECT_TRUE(switches.empty());
}

TEST_F(PlayFlow, FinishingTheLastLevelOfThePackWinsTheRunOnTheNextFrame) {
  struct Case {
    std::int32_t index, packLevels;
  };
  for (const Case c : {Case{29, 0}, Case{29, 30}, Case{1, 2}}) {
    WriteLevel(c.index, kGoldLevel);
    gProgress.lives = 4;
    gProgress.score = 100;
    Start(c.index);
    gPackLevelCount = c.packLevels;
    gProgress.lives = 7;  // a heart taken in the level: lost again
    PassStartPanel();
    ArrowKeyDown(DIR_RIGHT);
    ASSERT_TRUE(PlayUntil([] { return gLevelDonePanelPhase == 2 && gPanelKeysEnabled == 1; }));
    ArrowKeyUp(DIR_RIGHT);
    const std::int32_t score = gProgress.score;
    EXPECT_GT(score, 0);
    HurryLevelDonePanel();
    ASSERT_TRUE(PlayUntil([] { return gGameOverKind == GAMEOVER_WON; }));
    EXPECT_EQ(gLevelIndex, 0);
    EXPECT_EQ(gProgress.lives, 4);
    EXPECT_EQ(gProgress.score, score);
    EXPECT_TRUE(switches.empty());
    PlayFrames();
    EXPECT_EQ(switches, std::vector<std::int32_t>{SCREEN_GAME_OVER}) << c.index;
    // The score ranks: the name field is offered.
    EXPECT_EQ(gNameEntryState, 1);
    EXPECT_EQ(gPendingScore, score);

    switches.clear();
    gScreen = SCREEN_PLAY;
    gGameOverKind = GAMEOVER_NONE;
    gLevelDoneState = LEVEL_PLAYING;
    gLevelDonePanelPhase = gLevelDonePanelOut = 0;
  }
}

TEST_F(PlayFlow, DyingWithLivesLeftShowsTheDiedPanelAndRestartsTheLevelWithOneLifeLess) {
  WriteLevel(3, "#####\n#@ H#\n#####\n");
  gProgress.lives = 3;
  Start(3);
  PassStartPanel();
  ArrowKeyDown(DIR_RIGHT);
  ASSERT_TRUE(PlayUntil([] { return gProgress.lives == 4; }, 60));  // the heart
  ArrowKeyUp(DIR_RIGHT);
  PlayFrames(5);
  TLevel* failed = gLevel;
  const std::uint32_t died = gNow;
  GiveUpKeyDown();
  ASSERT_EQ(gLevel->hero->dead, 1);

  ASSERT_TRUE(PlayUntil([] { return gDiedPanelPhase == 1; }));
  EXPECT_GT(gNow - kFrameMs - died, 1000u);
  EXPECT_LE(gNow - kFrameMs - died, 1000u + kFrameMs);
  EXPECT_EQ(gDiedOverlay, 1);
  EXPECT_EQ(EffectCount(GameEffect::Loser01), 1);
  EXPECT_EQ(gLevel, failed);

  ASSERT_TRUE(PlayUntil([] { return gDiedPanelPhase == 2; }));
  HurryDiedPanel();
  ASSERT_TRUE(PlayUntil([failed] { return gLevel != failed; }));
  EXPECT_EQ(EffectCount(GameEffect::Loser01), 1);
  EXPECT_EQ(gLevelIndex, 3);
  EXPECT_EQ(gProgress.lives, 2);  // the heart is lost with the life
  EXPECT_EQ(gGameOverKind, GAMEOVER_LOST);
  EXPECT_EQ(gLevel->hero->dead, 0);
  EXPECT_EQ(gDiedOverlay, 0);
  EXPECT_EQ(gStartPanelShown, 1);
  EXPECT_TRUE(switches.empty());
}

TEST_F(PlayFlow, DyingWithNoLivesLeftEndsTheGameAfterASecondWithTheNameEntryForARankedScore) {
  for (const std::int32_t score : {50, 5}) {
    NameField field;
    gRootControls.Add(&field);
    WriteLevel(0, "#####\n#@ H#\n#####\n");
    gProgress.lives = 0;
    gProgress.score = score;
    gNameEntryState = 0;
    Start(0);
    PassStartPanel();
    const std::uint32_t died = gNow;
    GiveUpKeyDown();
    ASSERT_TRUE(PlayUntil([this] { return !switches.empty(); }));
    EXPECT_GT(gNow - kFrameMs - died, 1000u);
    EXPECT_EQ(switches, std::vector<std::int32_t>{SCREEN_GAME_OVER});
    EXPECT_EQ(gDiedPanelPhase, 0);
    if (score == 50) {
      EXPECT_EQ(field.visible, 1);
      EXPECT_EQ(field.presses, (std::vector<std::vector<std::int32_t>>{{407, 414, 0}}));
      EXPECT_EQ(gNameEntryState, 1);
      EXPECT_EQ(gPendingScore, 50);
    } else {
      EXPECT_EQ(field.visible, 0);
      EXPECT_TRUE(field.presses.empty());
      EXPECT_EQ(gNameEntryState, 0);
    }
    gRootControls.Clear();
    switches.clear();
    gScreen = SCREEN_PLAY;
  }
}

TEST_F(PlayFlow, TheLeavePanelGoesBackToTheLevelChoiceOrOnWithThePlay) {
  for (const std::int32_t answer : {1, 0}) {
    WriteLevel(1, kGoldLevel);
    Start(1);
    PassStartPanel();
    // Esc in play, as the shell opens the panel.
    gShowCursor = gPaused = gExitPanelOpen = gExitPanelIn = 1;
    gExitPanelOut = gPanelHoldCount = 0;
    ASSERT_TRUE(PlayUntil([] { return gExitPanelIn == 0; }));
    PlayFrames(10);
    EXPECT_EQ(gPanelY, kPanelRestY);
    EXPECT_EQ(gExitPanelOpen, 1);
    gExitAnswer = answer;
    gExitPanelOut = 1;
    ASSERT_TRUE(PlayUntil([] { return gExitPanelOpen == 0; }));
    EXPECT_EQ(gPaused, 0);
    EXPECT_EQ(gShowCursor, answer);
    EXPECT_EQ(switches, answer == 1 ? std::vector<std::int32_t>{SCREEN_LEVEL_CHOICE} : std::vector<std::int32_t>{});
    switches.clear();
    gScreen = SCREEN_PLAY;
  }
}

TEST_F(PlayFlow, ANextLevelThatCannotBeLoadedLeavesForTheLevelChoice) {
  WriteLevel(1, kGoldLevel);  // no "3.gl_"
  Start(1);
  PassStartPanel();
  ArrowKeyDown(DIR_RIGHT);
  ASSERT_TRUE(PlayUntil([] { return gLevelDonePanelPhase == 2 && gPanelKeysEnabled == 1; }));
  ArrowKeyUp(DIR_RIGHT);
  HurryLevelDonePanel();
  ASSERT_TRUE(PlayUntil([this] { return !switches.empty(); }));
  EXPECT_EQ(switches, std::vector<std::int32_t>{SCREEN_LEVEL_CHOICE});
  EXPECT_EQ(gLevelLoaded, 0);
  // No panel of the level that did not load is left armed: it would take every key of the level choice.
  EXPECT_EQ(gStartPanelShown, 0);
  EXPECT_EQ(gStartPanelIn, 0);
  EXPECT_EQ(gControlsPanelShown, 0);
  EXPECT_EQ(gControlsPanelIn, 0);
}

// The update passes against each other, on a level built directly (no panel).
class PlayPasses : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // The enemy is walled in: it cannot reach the hero.
    Load(
        "##########\n"
        "#  o  #@ #\n"
        "#    #E# #\n"
        "##########\n");
    gHudShown = 1;
  }
};

TEST_F(PlayPasses, WhilePausedNothingMovesButEverythingIsDrawn) {
  gPaused = 1;
  gLevel->hero->lastInputTime = static_cast<std::int32_t>(gNow) - 20000;
  PlayFrames(30);
  EXPECT_EQ(Grid(),
            "##########\n"
            "#  o  #@ #\n"
            "#    #E# #\n"
            "##########");
  EXPECT_EQ(gLevel->hero->state, HERO_WALK);
  // The frame is drawn all the same, under the dimming (keyed away here): the hero at column 7, row 1 of the
  // view, a wall, the HUD's goals box.
  PunchKey(gScreenImages[kScreenImageDim], {0, 0, 20, 20}, 0x0000FF00);
  PlayFrames();
  EXPECT_EQ(At(300, 60).sheet, "h1.bmp");
  EXPECT_EQ(At(290, 10).sheet, "wall01.bmp");
  EXPECT_EQ(At(700, 150), (Source{"pan3.bmp", 137, 150}));
}

TEST_F(PlayPasses, TheHeroTurnsIdleAfterTenSecondsWithoutInput) {
  gLevel->hero->lastInputTime = static_cast<std::int32_t>(gNow);
  PlayFrames(10000 / kFrameMs);
  EXPECT_EQ(gLevel->hero->state, HERO_WALK);
  PlayFrames(2);
  EXPECT_EQ(gLevel->hero->state, HERO_IDLE);
}

TEST_F(PlayPasses, AHeroDeadInTheLevelIsNotDrawnWhileTheWorldRunsOn) {
  GiveUpKeyDown();
  ASSERT_EQ(gLevel->heroDead, 1);
  const std::string before = Grid();
  PlayFrames(60);
  EXPECT_NE(Grid(), before);  // the stone fell, the enemy walks
  const THero& h = *gLevel->hero;
  EXPECT_NE(At(h.viewCol * 40 + 20, h.viewRow * 40 + 20).sheet, "h1.bmp");
}

}  // namespace
