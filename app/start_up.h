// The life of the program: WinMain with its message loop, StartUp (window, fonts, pack scan, the full-screen
// display, every start-up picture with its checks and colour keys, the options, the effects device), the fatal
// exit FatalError, ReleaseAll of every display and effects object, and the close sequence that saves the files.
//
// main() calls WinMain; the tests and the start-up benchmark call StartUp and run the loop a pass at a time with
// RunMessageLoopPass, and EndRun puts everything back as it was before the start, so a process can run the game
// more than once. Everything runs on the user-interface thread.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "platform/ddraw.h"
#include "platform/window.h"

constexpr const char* kGameCaption = "Quillarbo v.1.0";
constexpr const char* kWindowClassName = "Grib";

std::int32_t WinMain(plat::HINSTANCE instance, plat::HINSTANCE previous, const char* commandLine,
                     std::int32_t showCommand);
// 0 when the game is ready (or the pack scan found nothing: then the window is already gone), 1 when the window
// cannot be made, or the HRESULT given to FatalError.
std::int32_t StartUp(plat::HINSTANCE instance, std::int32_t showCommand);
// One pass of the message loop: a waiting message dispatched, else a frame while the window is active, else a wait
// for the next message. False once the quit message has been taken; exitCode then holds its wParam.
bool RunMessageLoopPass(std::int32_t& exitCode);

// The text (cut to 127 characters), then ReleaseAll, a message box captioned kGameCaption, and the window destroyed.
// Returns result.
plat::HRESULT FatalError(plat::HWND window, plat::HRESULT result, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Every display and effects-sound object, in the order the display needs; nothing while gDirectDraw is null.
void ReleaseAll();
// WM_CLOSE before the window goes: fonts removed, effect samples unloaded, the sound manager shut down, the packs'
// temporary copies deleted, "score.dat", "opt.dat" and "li.dat" written.
void RunCloseSequence();

// After WinMain has returned (or a test's run has ended): deletes the long-lived objects' contents (controls,
// fonts, cursor shapes, cached pictures, the pack catalogue, the level, the sounds) and resets the shell's state to
// that of a fresh process.
void EndRun();
