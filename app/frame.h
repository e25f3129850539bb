// RunFrame, the game's clock and painter, and RestoreSurfaces, which brings a lost display back.
//
// The message loop calls RunFrame on every idle pass while the window is active; it returns at once until more
// than the frame period has passed since the last frame, else draws one whole frame into the back buffer and
// flips it. Its first call completes the set-up: cursor shapes, fonts, every control, the saved progress, the
// sound manager and the menu music. User-interface thread only.
#pragma once

#include "platform/win_types.h"

void RunFrame();
// The failure of RestoreAllSurfaces, else the result of the last picture's Restore.
plat::HRESULT RestoreSurfaces();
