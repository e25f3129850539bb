/*
 * Keeps a copy of the shell's callbacks and forwards screen switches to them.
 */
#include "game/shell_hooks.h"

namespace {
TShellHooks gHooks;
}

void SetShellHooks(const TShellHooks& hooks) { gHooks = hooks; }
const TShellHooks& ShellHooks() { return gHooks; }

void ShellSwitchScreen(std::int32_t screen) {
  if (gHooks.switchScreen != nullptr) gHooks.switchScreen(screen);
}
