// The HUD that frames the play field: the weapon column at the left (counts, the current choice's highlight and
// the arrow that travels between the rows), the bottom bar (score, lives, armour) and the goals box at the top
// right; they slide out of the screen and back in together. Beside it the two other overlays of the play view:
// the dimming of the whole screen and the blinking arrow over the hero after the level-start panel.
//
// The play frame steps and draws these (TLevel::PlayFrame); the window procedure toggles the HUD with Insert.
#pragma once

#include <cstdint>

#include "platform/ddraw.h"

class TLevel;

constexpr std::int32_t kHudSteps = 10;  // gHudStep: 0 fully in .. 10 fully out

extern std::int32_t gHudStepTime;          // time of the last slide step
extern std::int32_t gWeaponPointerTime;    // time of the arrow's last step
extern std::int32_t gWeaponPointerWeapon;  // the choice recorded when the arrow last snapped onto a row
extern std::int32_t gWeaponGearFrame;      // 0..2, turning with the arrow
// The arrow over the hero (frames 0..10, one step per 100 ms), also the sign's frame in the level choice.
extern std::int32_t gPointerFrame;
extern std::int32_t gPointerFrameTime;

// One slide step, every frame while the HUD is drawn: out (-1) or in (1), one step per more than 50 ms, held while
// the game is paused outside the level-done sequence.
void StepHudSlide();
// The three pieces at the current slide step, with the level's goals and its hero's armour.
void DrawHud(const TLevel& level, plat::LPDIRECTDRAWSURFACE7 target);
// Insert on the play screen, only while no slide runs: a shown HUD slides out, a hidden one slides in.
void ToggleHud();

// The 20 x 20 dimming tile over the whole screen.
void DrawDimming(plat::LPDIRECTDRAWSURFACE7 target);

// The arrow over the hero: its frame steps, then it is drawn above his cell.
void StepPointer();
void DrawPointer(std::int32_t heroViewCol, std::int32_t heroViewRow, plat::LPDIRECTDRAWSURFACE7 target);
