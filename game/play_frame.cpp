// TLevel::PlayFrame: the passes of one play frame in their fixed order, and the game flow between the panels.
#include "game/play_frame.h"

#include <algorithm>

#include "game/game_effects.h"
#include "game/hero.h"
#include "game/hero_keys.h"
#include "game/hud.h"
#include "game/level.h"
#include "game/level_view.h"
#include "game/panels.h"
#include "game/picture_tables.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "game/shell_hooks.h"
#include "game/start_level.h"
#include "gui/control.h"
#include "runtime/pack_catalogue.h"

using namespace plat;

std::int32_t gGameOverKind = GAMEOVER_NONE;
std::int32_t gPendingScore = 0;
std::int32_t gEndLatchTime = 0;
std::int32_t gThrowFrameTime = 0;
std::int32_t gShowCursor = 0;

namespace {

constexpr std::int32_t kIdleTimeoutMs = 10000;
constexpr std::int32_t kThrowStepMs = 120;
constexpr std::int32_t kEndDelayMs = 1000;
constexpr std::int32_t kLevelDonePauseMs = 80;
constexpr std::int32_t kLastLevels = 30;
// One pixel inside the name field's top-left corner: the press that gives it the keyboard focus.
constexpr std::int32_t kNameFieldPressX = 407, kNameFieldPressY = 414;

void Stamp(std::int32_t& time) { time = static_cast<std::int32_t>(gNow); }

void ArmEndLatch() {
  if (gEndLatch != 0) return;
  gEndLatch = 1;
  Stamp(gEndLatchTime);
}

bool EndLatchDue() { return gEndLatch == 1 && PeriodPassed(gEndLatchTime, kEndDelayMs); }

// A level that the flow cannot load leaves the play screen rather than a screen without a level.
void LoadLevelOrLeave(std::int32_t index) {
  if (StartLevel(index) == 0) ShellSwitchScreen(SCREEN_LEVEL_CHOICE);
}

// The run is won after the 30th level, or after the last level of a shorter pack.
bool RunWon() { return gLevelIndex >= kLastLevels || (gPackLevelCount > 0 && gLevelIndex >= gPackLevelCount); }

void SetControlVisible(const char* name, std::int32_t visible) {
  if (T3dControl* c = gRootControls.FindByName(name)) c->SetVisible(visible);
}

void EnterGameOver() {
  ShellSwitchScreen(SCREEN_GAME_OVER);
  const std::int32_t rank = gProgress.FindRank(gProgress.score);
  if (rank < 0 || rank >= kHallOfFameSize) return;
  gPendingScore = gProgress.score;
  if (T3dControl* field = gRootControls.FindByName("Edit01")) {
    field->SetVisible(1);
    field->OnMouseDown(kNameFieldPressX, kNameFieldPressY, 0);
  }
  gNameEntryState = 1;
}

void EndOfLife() {
  if (gProgressAtLevelStart.lives == 0 || gGameOverKind == GAMEOVER_WON) {
    ArmEndLatch();
    if (EndLatchDue() && gNameEntryState == 0) EnterGameOver();
    return;
  }
  ArmEndLatch();
  if (!EndLatchDue()) return;
  gDiedOverlay = 1;
  gDiedPanelPhase = 1;
  PlayGameEffect(GameEffect::Loser01);
  gEndLatch = -1;
}

void RunLevelDonePanel() {
  if (gLevelDonePanelPhase == 1) {
    if (StepPanelIn() == TPanelStep::HoldEnded) gLevelDonePanelPhase = 2;
    return;
  }
  if (gLevelDonePanelOut != 1 || StepPanelOut() != TPanelStep::SlideOutEnded) return;
  gLevelDonePanelPhase = gLevelDonePanelOut = 0;
  gStartPanelShown = 0;
  gPanelHoldCount = 0;
  gLevelDoneState = LEVEL_PLAYING;
  ++gLevelIndex;
  gPaused = 0;
  ReleaseGamePanelImage(5);
  if (RunWon()) {
    // The latch armed when the level was completed switches to the game-over screen at the next frame.
    gGameOverKind = GAMEOVER_WON;
    gLevelIndex = 0;
    RollBackProgress();
  } else {
    LoadLevelOrLeave(gLevelIndex);
  }
}

void RunDiedPanel() {
  if (gDiedPanelPhase == 1) {
    if (StepPanelIn() == TPanelStep::HoldEnded) gDiedPanelPhase = 2;
  } else if (gDiedPanelOut == 1 && StepPanelOut() == TPanelStep::SlideOutEnded) {
    gGameOverKind = GAMEOVER_LOST;
    gDiedPanelPhase = gDiedPanelOut = 0;
    gStartPanelShown = 0;
    RollBackProgress();
  }
  // The restart waits for the died panel and for the key lock.
  if (gDiedPanelPhase == 0 && gDiedPanelOut == 0 && gProgress.lives > 0 && gPanelKeysEnabled == 1) {
    --gProgress.lives;
    LoadLevelOrLeave(gLevelIndex);
  }
}

void RunExitPanel() {
  if (gExitPanelIn == 1) {
    StepPanelIn();
    return;
  }
  if (gExitPanelOut != 1 || StepPanelOut() != TPanelStep::SlideOutEnded) return;
  gExitPanelIn = gExitPanelOut = 0;
  gStartPanelShown = 0;
  gShowCursor = 0;
  gPaused = 0;
  ReleaseGamePanelImage(2);
  gExitPanelOpen = 0;
  for (const char* name : {"exit_pan", "ImageYes", "ImageNo"}) SetControlVisible(name, 0);
  if (gExitAnswer == 1) {
    ShellSwitchScreen(SCREEN_LEVEL_CHOICE);
    gShowCursor = 1;
  }
}

void RunStartPanel() {
  if (gStartPanelIn == 1) {
    if (StepPanelIn() == TPanelStep::HoldEnded) gStartPanelIn = 0;
    return;
  }
  if (gStartPanelOut != 1 || StepPanelOut() != TPanelStep::SlideOutEnded) return;
  gStartPanelShown = gStartPanelOut = 0;
  gPaused = 0;
  ReleaseGamePanelImage(13);
  // The HUD slides in from outside, and the arrow shows where the hero is.
  gHudShown = 1;
  gHudSlide = 1;
  gHudStep = kHudSteps;
  gPointerShown = 1;
}

void RunControlsPanel() {
  if (gControlsPanelIn == 1) {
    if (StepPanelIn() == TPanelStep::HoldEnded) gControlsPanelIn = 0;
    return;
  }
  if (gControlsPanelOut != 1 || StepPanelOut() != TPanelStep::SlideOutEnded) return;
  // The level-start panel follows.
  gControlsPanelShown = gControlsPanelOut = 0;
  gStartPanelShown = 1;
  gStartPanelIn = 1;
  gPanelStepTime = gNow;
}

}  // namespace

void RollBackProgress() {
  const std::int32_t score = gProgress.score;
  gProgressAtEnd = gProgress;
  THallOfFameEntry entries[kProgressEntries];
  std::copy(std::begin(gProgress.entries), std::end(gProgress.entries), entries);
  gProgress = gProgressAtLevelStart;
  gProgress.score = score;
  gProgress.newestEntry = gProgressAtEnd.newestEntry;
  std::copy(std::begin(entries), std::end(entries), gProgress.entries);
}

void TLevel::PlayFrame(LPDIRECTDRAWSURFACE7, LPDIRECTDRAWSURFACE7 target) {
  // The hero of this level: a load during the frame makes another level current, while this one stays alive
  // until the frame has ended.
  THero* const h = hero.get();
  if (h == nullptr) return;
  const auto running = [] { return gPaused == 0; };

  if (running()) UpdateEnemies();
  if (running() && PeriodPassed(h->lastInputTime, kIdleTimeoutMs)) h->state = HERO_IDLE;
  if (running() && (h->moving != 0 || scrolling != 0)) h->Step();
  if (running()) StepMoves();

  DrawBlocksAndCells(*this, target);
  if (running() && h->dead == 0) h->AdvanceHitFlash();
  if (heroDead == 0) {
    h->Draw(target);
    if (PeriodPassed(gThrowFrameTime, kThrowStepMs)) {
      Stamp(gThrowFrameTime);
      if (h->throwFrame > -1 && ++h->throwFrame >= 3) h->throwFrame = -1;
    }
  }
  if (running()) UpdatePhysics();
  if (running() && heroDead == 0) h->TakeInput();
  if (!AnyArrowHeld() && h->moving == 0 && scrolling == 0 && (h->facing == DIR_LEFT || h->facing == DIR_RIGHT) &&
      h->state == HERO_PUSH)
    h->state = HERO_WALK;

  // The HUD slides out once the goals are met; when it is out, the level-done panel comes.
  if (gLevelDoneState == LEVEL_GOALS_MET) gHudSlide = -1;
  if (gHudShown == 1 || gHudSlide != 0) {
    StepHudSlide();
    DrawHud(*this, target);
    if (gLevelDoneState == LEVEL_GOALS_MET && gHudSlide == 0 && gHudStep >= kHudSteps) {
      levelDone = 1;
      gLevelDoneState = LEVEL_DONE_PANEL;
      gLevelDonePanelOut = 0;
      gLevelDonePanelPhase = 1;
    }
  }
  if ((gPaused == 1 && gLevelDoneState == LEVEL_PLAYING) || gDiedOverlay == 1 || gLevelDoneState == LEVEL_DONE_PANEL)
    DrawDimming(target);

  if ((h->dead != 0 && gDiedPanelPhase == 0 && gDiedPanelOut == 0) || gGameOverKind == GAMEOVER_WON) EndOfLife();

  if (levelDone == 1) {
    if (gEndLatch == 0) {
      gEndLatch = 1;
      Stamp(gEndLatchTime);
    } else if (gEndLatch == 1 && PeriodPassed(gEndLatchTime, kLevelDonePauseMs)) {
      gPaused = 1;
    }
  }
  if (levelDone == 1 && gEndLatch == 1) StepPanelKeyLock();
  if (h->dead != 0) StepPanelKeyLock();

  if (gLevelDoneState == LEVEL_DONE_PANEL) {
    RunLevelDonePanel();
    DrawMessagePanel(PANEL_LEVEL_DONE, target);
  }
  if (h->dead != 0) {
    RunDiedPanel();
    DrawMessagePanel(PANEL_DIED, target);
  }
  if (gExitPanelOpen == 1 && h->dead == 0) {
    RunExitPanel();
    DrawMessagePanel(PANEL_LEAVE_LEVEL, target);
  }
  if (gStartPanelShown == 1) {
    RunStartPanel();
    DrawMessagePanel(PANEL_LEVEL_START, target);
  }
  if (gControlsPanelShown == 1) {
    RunControlsPanel();
    if (gControlsPanelShown == 1) DrawControlsPanel(target);
  }
  if (gPointerShown == 1 && gPaused == 0) {
    StepPointer();
    DrawPointer(h->viewCol, h->viewRow, target);
  }
}
