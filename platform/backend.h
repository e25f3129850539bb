// Choice of the backend that stands under the platform layer, made once when the program starts.
//
//   sdl       a real window (full screen on the desktop, the 800 x 600 picture scaled with its aspect kept), SDL2
//             audio, SDL events as messages. No display: creating the display fails; no audio device: silence.
//   headless  no window and no sound card; virtual time that moves only when the program waits; input from a
//             script of timed messages; every flipped frame kept and savable as PNG (platform/headless.h).
#pragma once

namespace plat {

enum class BackendKind { Sdl, Headless };

// Starts the backend; false when it cannot start at all (the sdl backend still starts without a display and then
// refuses the display when it is created). Starting again after StopBackend gives a fresh state (tests do that).
bool StartBackend(BackendKind kind);
// Ends the backend: closes the window and audio, removes the temporary files the process made.
void StopBackend();
BackendKind ActiveBackend();
bool BackendStarted();

}  // namespace plat
