// The few calls the play frame makes into the shell, which sits above the game: the shell installs its functions
// at start-up; until it does (and in programs without a shell) each call does nothing.
#pragma once

#include <cstdint>

struct TShellHooks {
  // SwitchScreen: the play frame leaves the play screen for the game-over screen or the level choice.
  void (*switchScreen)(std::int32_t screen) = nullptr;
};

// Installs the shell's functions; a null member does nothing.
void SetShellHooks(const TShellHooks& hooks);
const TShellHooks& ShellHooks();

void ShellSwitchScreen(std::int32_t screen);
