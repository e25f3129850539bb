// Test API of the headless backend: scripted input, the virtual clock, the presented frames and the message boxes.
//
// Tests and benchmarks run the game (or a part of the layer) on the headless backend and drive it from here:
// schedule timed input, let virtual time run, read or save the frames that Flip presented, read the message boxes
// that were shown. Reset() gives the fresh state of a new start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace plat::headless {

// Starts the headless backend anew (stopping whatever ran): no window, empty queue and script, no frames, no
// message boxes, the clock at its start value.
void Reset();

// Virtual time: the milliseconds GetTickCount answers now, and moving it on (wakes background sleepers and runs
// the time listeners, as a wait of the program would).
DWORD Now();
void AdvanceTime(DWORD ms);
// Background threads sleeping on the virtual clock (such as the sound manager's stream thread): false when none
// sleeps, else the virtual milliseconds until the earliest is due (0 when it is due but has not woken yet). A test
// waits for such a thread to sleep again before it moves time on, so the thread's passes fall on fixed times.
bool NextSleeperDue(DWORD& remaining);

// One timed input. Keys are named by virtual-key code (VK_*), characters by their code; mouse positions are in
// 800 x 600 screen coordinates (clamped on delivery). Focus and minimise changes give WM_ACTIVATE.
enum class InputKind {
  KeyDown,
  KeyUp,
  Char,
  MouseMove,
  LeftDown,
  LeftUp,
  RightDown,
  RightUp,
  FocusLost,
  FocusGained,
  Minimize,
  Restore,
  Close,
};
struct InputEvent {
  DWORD at = 0;  // virtual time (GetTickCount value) at which it is delivered
  InputKind kind = InputKind::KeyDown;
  int code = 0;  // virtual-key code or character
  int x = 0, y = 0;
};
// Input is delivered into the queue, in time order (same times in the order scheduled), when the backend is pumped
// (PeekMessage, GetMessage, WaitMessage) at or after its time. An idle wait runs the clock on to the next event.
void Schedule(const InputEvent& event);
void Schedule(const std::vector<InputEvent>& events);
std::size_t PendingInput();

// Presented frames: the last one is always kept; KeepFrames(n) also keeps up to n earlier ones (kAllFrames: all).
struct Frame {
  std::size_t index = 0;  // 0 for the first frame presented since the reset
  DWORD time = 0;         // virtual time of the present
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // X8R8G8B8, row by row
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
inline constexpr std::size_t kAllFrames = std::numeric_limits<std::size_t>::max();
void KeepFrames(std::size_t count);
std::size_t FramesPresented();
bool HasFrame();
Frame LastFrame();
// The kept frames, oldest first, the last one included.
std::vector<Frame> KeptFrames();
// An 8-bit RGB PNG of the frame; false when the file cannot be written.
bool SavePng(const Frame& frame, const std::string& path);

// Whether DirectDrawCreateEx finds a display (true after Reset): lets a test see the game's display failure.
void SetDisplayAvailable(bool available);

// Every MessageBoxA of the backend's life, in order (both backends record them).
struct MessageBoxRecord {
  std::string caption;
  std::string text;
  UINT type = 0;
};
std::vector<MessageBoxRecord> MessageBoxes();
void ClearMessageBoxes();

}  // namespace plat::headless
