/*
 * Moves message panels through slide-in, hold and slide-out, and paints them. The moving panel's
 * position and timing sit in one shared set of globals, so only one panel can move at a time.
 * StepPanelIn and StepPanelOut advance that state when their period has passed and report the end
 * of a stage, while the Hurry functions cut a stage short. Drawing reads gPanelY and
 * gPanelHoldCount without changing them.
 */
#include "game/panels.h"

#include <algorithm>

#include "display/digit_number.h"
#include "game/blit_clipped.h"
#include "game/cell.h"
#include "game/level.h"
#include "game/picture_tables.h"
#include "game/play_state.h"
#include "gui/control.h"

using namespace plat;

const std::int32_t gPanelX = 290;
std::int32_t gPanelHolding = 0;
std::int32_t gPanelHoldCount = 0;
// Absolute y positions: the panel overshoots to 347 and settles at 250. The last entry is also
// where SkipToRest puts it.
const std::array<std::int32_t, kPanelSteps> gPanelTrackIn = {-110, -35, 52,  139, 215, 275, 317, 340,
                                                             347,  341, 326, 307, 286, 267, 250};
// Offsets from kPanelRestY, unlike the slide-in track: the panel first rises by up to 97, then
// drops away.
const std::array<std::int32_t, kPanelSteps> gPanelTrackOut = {0,   -17, -36, -57, -76, -91, -97, -90,
                                                              -67, -25, 35,  111, 198, 285, 400};
std::int32_t gPanelBlink = 1, gPanelBlinkTime = 0;

std::int32_t gControlsPanelOut = 0;
std::int32_t gStartPanelOut = 0;
std::int32_t gDiedPanelPhase = 0, gDiedPanelOut = 0;
std::int32_t gLevelDonePanelPhase = 0, gLevelDonePanelOut = 0;
std::int32_t gExitPanelOpen = 0, gExitPanelIn = 0, gExitPanelOut = 0;
std::int32_t gExitAnswer = 0;

std::int32_t gPanelKeysEnabled = 1;
std::int32_t gPanelKeyLockTime = 0;

namespace {

constexpr std::int32_t kSlideStepMs = 40;
constexpr std::int32_t kHoldStepMs = 50;
constexpr std::int32_t kBlinkMs = 200;
constexpr std::int32_t kKeyLockMs = 1500;

bool SlideTimePassed(std::int64_t period) { return PeriodPassed(static_cast<std::int32_t>(gPanelStepTime), period); }

// The resting place at the end of the hold, as a key during a slide-in leaves it.
void SkipToRest() {
  gPanelStep = kPanelSteps - 1;
  gPanelY = gPanelTrackIn[kPanelSteps - 1];
  // Must be the full count, because the drawing places its moving pieces by it; they then stand as
  // after a complete hold.
  gPanelHoldCount = kPanelHoldSteps;
  gPanelHolding = 0;
  gPanelStep = 0;
  gExitPanelIn = 0;
}

// The stages every panel goes through: in (sliding in or holding), out (sliding out), else waiting.
void Hurry(std::int32_t& in, std::int32_t inAfterRest, std::int32_t& out, bool waiting) {
  // One call ends one stage. The cleared in flag tells the caller that the panel now rests, and a
  // further call while it waits starts the slide-out.
  if (in == 1) {
    SkipToRest();
    in = inAfterRest;
  } else if (out == 1) {
    // The next due StepPanelOut counts past the last step and reports SlideOutEnded at once.
    gPanelStep = kPanelSteps - 1;
  } else if (waiting) {
    out = 1;
  }
}

void Piece(std::int64_t x, std::int64_t y, const TBlitRect& r, LPDIRECTDRAWSURFACE7 target, DWORD flags) {
  BltFastClipped(x, y, r, gScreenImages[kScreenImageMessage], target, flags);
}

void MoveControl(const char* name, std::int32_t y) {
  if (T3dControl* c = gRootControls.FindByName(name)) {
    c->y = y;
    c->Render();
  }
}

}  // namespace

TPanelStep StepPanelIn() {
  if (gPanelHolding == 0) {
    if (!SlideTimePassed(kSlideStepMs)) return TPanelStep::None;
    gPanelStepTime = gNow;
    // The step grows before the track is read, so entry 0 is passed over. The period after the
    // last entry switches to the hold and leaves gPanelY at rest.
    if (++gPanelStep < kPanelSteps) {
      gPanelY = gPanelTrackIn[gPanelStep];
    } else {
      gPanelHolding = 1;
      gPanelHoldCount = 0;
    }
    return TPanelStep::None;
  }
  if (!SlideTimePassed(kHoldStepMs)) return TPanelStep::None;
  gPanelStepTime = gNow;
  if (++gPanelHoldCount < kPanelHoldSteps) return TPanelStep::None;
  gPanelHoldCount = kPanelHoldSteps;
  gPanelHolding = 0;
  // StepPanelOut counts from 0 in the same variable, so it has to be reset before the slide-out.
  gPanelStep = 0;
  // Done whichever panel is moving; the in flags of the others are left to the caller, who learns
  // of the end from HoldEnded.
  gExitPanelIn = 0;
  return TPanelStep::HoldEnded;
}

TPanelStep StepPanelOut() {
  if (!SlideTimePassed(kSlideStepMs)) return TPanelStep::None;
  gPanelStepTime = gNow;
  if (++gPanelStep < kPanelSteps) {
    gPanelY = gPanelTrackOut[gPanelStep] + kPanelRestY;
    return TPanelStep::None;
  }
  gPanelStep = 0;
  // Puts the pieces that move with the hold back to their starting places for the next panel.
  gPanelHoldCount = 0;
  return TPanelStep::SlideOutEnded;
}

// With waiting passed as true, a call while neither flag is 1 starts the slide-out.
void HurryControlsPanel() { Hurry(gControlsPanelIn, 0, gControlsPanelOut, true); }
void HurryStartPanel() { Hurry(gStartPanelIn, 0, gStartPanelOut, true); }

// This panel keeps a phase instead of an in flag, so a temporary flag stands in for it. When Hurry
// clears the flag, phase 1 becomes 2, the waiting phase, from which the next call starts the
// slide-out.
void HurryDiedPanel() {
  std::int32_t in = gDiedPanelPhase == 1 ? 1 : 0;
  Hurry(in, 0, gDiedPanelOut, gDiedPanelPhase == 2);
  if (gDiedPanelPhase == 1 && in == 0) gDiedPanelPhase = 2;
}

void HurryLevelDonePanel() {
  std::int32_t in = gLevelDonePanelPhase == 1 ? 1 : 0;
  Hurry(in, 0, gLevelDonePanelOut, gLevelDonePanelPhase == 2);
  if (gLevelDonePanelPhase == 1 && in == 0) gLevelDonePanelPhase = 2;
}

void HurryExitPanel() {
  // Waiting, the panel takes its answer from Enter, Esc and its buttons.
  Hurry(gExitPanelIn, 0, gExitPanelOut, false);
}

void DrawMessagePanel(TPanelType type, LPDIRECTDRAWSURFACE7 target) {
  const std::int64_t X = gPanelX, Y = gPanelY, h = gPanelHoldCount;
  const bool leave = type == PANEL_LEAVE_LEVEL;
  Piece(X + 25, Y - 2 - 5 * h, {499, 316, 644, 373}, target, DDBLTFAST_SRCCOLORKEY);
  // gLevelIndex counts from 0 and the panel from 1. The number rises 5 pixels per hold count
  // together with the piece behind it.
  DrawNumber(gLevelIndex + 1, gPanelX + 144, static_cast<std::int32_t>(Y + 8 - 5 * h), DIGIT_STYLE_MEDIUM);
  // The creature peeks out during the hold and goes back.
  const std::int64_t f = h <= 6 ? h : std::max<std::int64_t>(12 - h, 0);
  // Hold counts 3 and 9 both give f = 3, the picture from x 156 to 208; from count 12 on it is
  // picture 0 again.
  Piece(X - 37, Y + 15, {52 * f, 314, 52 * f + 52, 393}, target, DDBLTFAST_SRCCOLORKEY);
  // The leave panel's rail grows upwards during the hold.
  Piece(X + 169, Y + 96, {370, leave ? 416 - 10 * h : 416, 471, 463}, target, DDBLTFAST_SRCCOLORKEY);
  // Timed here rather than in the step functions, so the blinking goes on while the panel waits.
  if (PeriodPassed(gPanelBlinkTime, kBlinkMs)) {
    gPanelBlinkTime = static_cast<std::int32_t>(gNow);
    gPanelBlink = gPanelBlink == 1 ? 0 : 1;
  }
  if (gPanelBlink == 1)
    Piece(X + 239, Y + 114 + (leave ? 10 * h : 0), {471, 316, 499, 344}, target, DDBLTFAST_SRCCOLORKEY);
  // Drawn after the pieces above so that it covers them where they overlap and they seem to come
  // out from behind it.
  Piece(X, Y, {330, 145, 518, 312}, target, DDBLTFAST_SRCCOLORKEY);

  const TBlitRect title = type == PANEL_LEVEL_START  ? TBlitRect{165, 0, 330, 145}
                          : type == PANEL_DIED       ? TBlitRect{330, 0, 495, 145}
                          : type == PANEL_LEVEL_DONE ? TBlitRect{0, 145, 165, 290}
                                                     : TBlitRect{0, 0, 165, 145};
  switch (type) {
    case PANEL_LEVEL_START: Piece(X + 188, Y, {0, 393, 90, 560}, target, DDBLTFAST_SRCCOLORKEY); break;
    case PANEL_DIED: Piece(X + 188, Y, {180, 393, 270, 560}, target, DDBLTFAST_SRCCOLORKEY); break;
    case PANEL_LEVEL_DONE: Piece(X + 188, Y, {270, 393, 360, 560}, target, DDBLTFAST_SRCCOLORKEY); break;
    // The leave panel's buttons are controls of their own and must be moved along, dropping 10
    // pixels per hold count like the blinking piece.
    default:
      MoveControl("exit_pan", gPanelY);
      MoveControl("ImageYes", static_cast<std::int32_t>(Y + 10 * h + 53));
      MoveControl("ImageNo", static_cast<std::int32_t>(Y + 10 * h + 87));
      break;
  }
  Piece(X + 21, Y + 10, title, target, DDBLTFAST_NOCOLORKEY);
  // A goal that is switched off shows no number.
  if (type == PANEL_LEVEL_START && gLevel != nullptr) {
    if (gLevel->goldGoalOn == 1)
      DrawNumber(gLevel->goldGoal, gPanelX + 152, static_cast<std::int32_t>(Y + 64), DIGIT_STYLE_MEDIUM);
    if (gLevel->enemyGoalOn == 1)
      DrawNumber(gLevel->enemyGoal, gPanelX + 152, static_cast<std::int32_t>(Y + 110), DIGIT_STYLE_MEDIUM);
  }
}

void DrawControlsPanel(LPDIRECTDRAWSURFACE7 target) {
  const std::int64_t Y = gPanelY, h = gPanelHoldCount;
  LPDIRECTDRAWSURFACE7 chart = gScreenImages[kScreenImageControls];
  Piece(310, Y - 102 - 5 * h, {471, 373, 632, 430}, target, DDBLTFAST_SRCCOLORKEY);
  BltFastClipped(153, Y - 100, {0, 0, 493, 301}, chart, target, DDBLTFAST_SRCCOLORKEY);
  // The lower part of the chart is added on hard difficulty only.
  if (gDifficulty == DIFFICULTY_HARD)
    BltFastClipped(153, Y - 30, {0, 301, 493, 424}, chart, target, DDBLTFAST_SRCCOLORKEY);
}

void StepPanelKeyLock() {
  // Lock state 0 disables the keys and becomes 1; after another 1500 ms state 1 enables them and
  // becomes 2, where this function does nothing more. Each change needs the period to have passed
  // since gPanelKeyLockTime.
  if (PeriodPassed(gPanelKeyLockTime, kKeyLockMs) && gPanelKeyLock == 0) {
    gPanelKeysEnabled = 0;
    gPanelKeyLockTime = static_cast<std::int32_t>(gNow);
    gPanelKeyLock = 1;
  } else if (PeriodPassed(gPanelKeyLockTime, kKeyLockMs) && gPanelKeyLock == 1) {
    gPanelKeyLock = 2;
    gPanelKeysEnabled = 1;
  }
}
