// The level choice: a live preview of the chosen level of the chosen level pack (cell size 20) seen through the
// window of its screen picture, the level number and the difficulty beside it, a sign swinging over the hero's
// place, a closed mark over a level not unlocked yet, and a magnifier under the mouse. Level and pack steps load
// the new level at once and slide its preview in while a frozen copy of the old one slides out. Until a
// difficulty has been chosen once, a difficulty chooser slides in over a frozen, dimmed copy of the screen.
//
// The buttons and keys call the handlers; the start-up's options call SelectPackByNumber; DrawScreen calls
// DrawLevelChoice and DrawOverlays DrawMagnifier. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>

class T3dControl;

constexpr std::int32_t kMaxLevelsPerPack = 30;

constexpr std::int32_t gPreviewHomeX = 220, gPreviewHomeY = 158;
// 0 none; 1 after a step to a higher level (the new preview enters from the right), 2 to a lower one (from the
// left).
extern std::int32_t gLevelSlide;
// 0 none; 1 after a step to the next pack (enters from below), 2 to the previous one (from above).
extern std::int32_t gPackSlide;
// 1: copy the resting preview into the scratch surface at the next chance; -1: one frame later; 0: nothing due.
extern std::int32_t gPreviewCapture;
// 1 after a level step, 2 after a pack step, for 500 ms from gSlideStart.
extern std::int32_t gSlideKind;
extern std::uint32_t gSlideStart;
// 2 while the difficulty chooser is shown, 0 or 1 otherwise.
extern std::int32_t gLevelChoicePhase;
// 1 while the chooser slides in and holds.
extern std::int32_t gChooserAnimating;
// Top-left corner of the chooser panel; its buttons sit at x = gChooserX + 29.
extern std::int32_t gChooserX, gChooserY;
// Slide-in y values of the chooser (the panel's y is the value - 115); the chooser uses entries 1 to 14.
extern const std::array<std::int32_t, 15> gChooserTrack;
// 1 while the sign's frame counts down.
extern std::int32_t gSignBackward;

void OnStartClick(T3dControl* control = nullptr);
void OnLevelMinusClick(T3dControl* control = nullptr);
void OnLevelPlusClick(T3dControl* control = nullptr);
void StepLevelDown(std::int32_t n);
void StepLevelUp(std::int32_t n);
void GoToFirstLevel();
void GoToLastUnlockedLevel();
void OnPackMinusClick(T3dControl* control = nullptr);
void OnPackPlusClick(T3dControl* control = nullptr);
void OnLC00Click(T3dControl* control = nullptr);
void OnLC01Click(T3dControl* control = nullptr);
void OnLC02Click(T3dControl* control = nullptr);
void ApplyDifficultyChoice();
// The level pack numbered gDifficulty becomes current and its level gLevelIndex is loaded; nothing when no level
// pack has that number.
void SelectPackByNumber();

// The level-choice case of DrawScreen, and the magnifier of DrawOverlays.
void DrawLevelChoice();
void DrawMagnifier();
