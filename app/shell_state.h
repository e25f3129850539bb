// The shell's own state that its parts share: the window and its activation, the display's primary surface, the
// music switch, the frame routine's clock and restore bookkeeping, and the last mouse position.
//
// Written by the start-up, the frame routine, the window procedure and the screen code of app/ only; what the game
// world reads of the shell's state is declared below app/. Plain globals of the user-interface thread.
#pragma once

#include <cstdint>

#include "platform/ddraw.h"
#include "platform/win_types.h"

extern plat::HINSTANCE gHInstance;
// 1 while the window is not minimised; the message loop runs frames only then.
extern std::int32_t gAppActive;
// The flipping primary surface; its attached back buffer is gBackBuffer.
extern plat::LPDIRECTDRAWSURFACE7 gPrimarySurface;
// Copy of the options' music switch.
extern std::int32_t gMusicOn;

// 1 until the first frame has finished its set-up; SwitchScreen does nothing before.
extern std::int32_t gFirstFrame;
// gNow of the last frame that reached its flip.
extern std::uint32_t gLastFrameTime;
// When the first frame's set-up ended, and how long the logo stays on its own.
extern std::uint32_t gLogoStart;
extern std::int32_t gLogoTimeout;
// 1 right after a restore that found the scratch surface, counted up each frame; at 10 the scratch copy is made
// again.
extern std::int32_t gRestoreCountdown;
// 2 once the difficulty chooser's frozen screen has been taken (once a run).
extern std::int32_t gChooserCaptured;

// Last position of any mouse message.
extern std::int32_t gMouseX, gMouseY;
