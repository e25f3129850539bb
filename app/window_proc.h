// WndProc, the game's only input path: the keys of every screen, the mouse (and, while a hall-of-fame name is
// typed, keys and characters) handed to gRootControls, and on the play screen the player's controller: arrows,
// weapon keys, and keys and left clicks that hurry or close the sliding panels. The messages that begin and end
// the run (activation, cursor, close, destroy) are answered here too.
#pragma once

#include "platform/window.h"

plat::LRESULT WndProc(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);
