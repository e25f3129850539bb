// The sliding message panels of the play screen: the level-start panel, the leave-level question, the died panel,
// the level-done panel and, before the first level of a run, the controls panel. A panel falls in from above,
// overshoots and settles, holds, waits (most of them for a key) and rises a little before it drops out of the
// screen. All panels share one slide state, so only one moves at a time.
//
// The play frame steps and draws the panels and runs the game flow when one has gone (play_frame.cpp); the
// window procedure moves a panel on by a key or a left click through the Hurry functions below, and the leave
// panel's buttons set its answer and start its slide-out.
#pragma once

#include <array>
#include <cstdint>

#include "platform/ddraw.h"

enum TPanelType : std::int32_t {
  PANEL_LEVEL_START = 0,
  PANEL_LEAVE_LEVEL = 1,
  PANEL_DIED = 2,
  PANEL_LEVEL_DONE = 3,
};

constexpr std::int32_t kPanelSteps = 15;      // a slide takes steps 1..14; 15 ends it
constexpr std::int32_t kPanelHoldSteps = 11;  // the hold count runs 0..11
constexpr std::int32_t kPanelRestY = 250;

// The shared slide state (gPanelStep, gPanelY and gPanelStepTime are in play_state.h).
extern const std::int32_t gPanelX;  // 290
extern std::int32_t gPanelHolding;
extern std::int32_t gPanelHoldCount;
// y by slide step: falling in (overshooting to 347, settling at 250), and rising out (added to 250).
extern const std::array<std::int32_t, kPanelSteps> gPanelTrackIn;
extern const std::array<std::int32_t, kPanelSteps> gPanelTrackOut;
extern std::int32_t gPanelBlink, gPanelBlinkTime;  // the lamp on the panel

// Each panel: shown or phase (1 sliding in and holding, 2 waiting), and sliding out.
extern std::int32_t gControlsPanelOut;
extern std::int32_t gStartPanelOut;
extern std::int32_t gDiedPanelPhase, gDiedPanelOut;
extern std::int32_t gLevelDonePanelPhase, gLevelDonePanelOut;
extern std::int32_t gExitPanelOpen, gExitPanelIn, gExitPanelOut;
extern std::int32_t gExitAnswer;  // 1 leave the level, 0 stay

// Keys may end a panel; the lock keeps them from ending the level-done panel or restarting after a death for
// 1500 ms (gPanelKeyLock is in play_state.h).
extern std::int32_t gPanelKeysEnabled;
extern std::int32_t gPanelKeyLockTime;

// What one slide step did.
enum class TPanelStep { None, HoldEnded, SlideOutEnded };
// Sliding in: one step per more than 40 ms along the track, then the hold, one count per more than 50 ms; the
// hold's end resets the step and clears gExitPanelIn. The caller moves its panel on at HoldEnded.
TPanelStep StepPanelIn();
// Sliding out: one step per more than 40 ms; at the end the step and the hold count go back to 0.
TPanelStep StepPanelOut();

// The panel steps of a key or a left click: during a slide-in the panel jumps to its resting place at the end
// of its hold; during a slide-out it ends at the next step; while it waits its slide-out begins. The window
// procedure decides which panel a key or click reaches (the level-done panel only while gPanelKeysEnabled is 1);
// the leave panel's waiting stage is answered by Enter, Esc and its buttons, not by these.
void HurryControlsPanel();
void HurryStartPanel();
void HurryDiedPanel();
void HurryLevelDonePanel();
void HurryExitPanel();

// The panel of the type at (gPanelX, gPanelY); the leave panel moves its controls "exit_pan", "ImageYes" and
// "ImageNo" with it.
void DrawMessagePanel(TPanelType type, plat::LPDIRECTDRAWSURFACE7 target);
// The controls panel: the key chart under its band, with the no-weapons note at DIFFICULTY_HARD.
void DrawControlsPanel(plat::LPDIRECTDRAWSURFACE7 target);

// One step of the panel key lock: idle -> locked (keys off) -> released (keys on), 1500 ms apart.
void StepPanelKeyLock();
