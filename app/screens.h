// The game's screens as a small state machine: SwitchScreen, the only way to change gScreen after start-up, and
// the steps it is built from: hiding every control, showing one screen's controls, resetting the run; beside it
// the opening of the in-game leave panel and the (empty) radio-group resync.
//
// Called by the menu handlers, the level choice, the window procedure, the frame routine and, through
// game/shell_hooks.h, the play frame. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>

// The weapon stock of a new run, by stock slot, and the one the level choice's start gives at difficulty 1.
constexpr std::array<std::int32_t, 10> gDefaultWeaponStock = {0, 11, 13, 15, 11, 10, 9, 8, 7, 6};
constexpr std::array<std::int32_t, 10> gPack1WeaponStock = {0, 7, 9, 10, 7, 6, 5, 4, 3, 2};

// Nothing before the first frame has built the controls.
void SwitchScreen(std::int32_t screen);
void HideAllControls();
void ShowScreenControls(std::int32_t screen);
// 10 lives, score 0, the default weapon stock, and no level shown until the next load.
void ResetRun();
// Mode 1 opens the leave panel over the paused play field; any other mode does nothing.
void ShowExitPanel(std::int32_t mode);
void SyncRadioGroups();
