// The shell's display globals that the display services read.
//
// The shell (the start-up and the frame routine) owns and defines these; the display services only read them:
// the image cache loads through gDirectDraw, DrawNumber draws gDigitSheet onto gBackBuffer, the cursor clips to
// the screen size, and pictures become bitmaps on a device context of gHwnd. A program that links the display
// services without the shell (a test) may define them itself; otherwise shell_globals.cpp gives weak stand-ins.
#pragma once

#include <cstdint>

#include "platform/ddraw.h"
#include "platform/win_types.h"

// The main window.
extern plat::HWND gHwnd;
// The display object; null before start-up and after the display is released.
extern plat::LPDIRECTDRAW7 gDirectDraw;
// The back buffer every frame is drawn into.
extern plat::LPDIRECTDRAWSURFACE7 gBackBuffer;
// "font1_0_small.bmp", keyed blue: the digits of DrawNumber.
extern plat::LPDIRECTDRAWSURFACE7 gDigitSheet;
// 800 and 600 for the whole run.
extern std::int32_t gScreenWidth;
extern std::int32_t gScreenHeight;
