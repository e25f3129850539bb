// The table of operations that each backend (sdl, headless) fills, and the internal services of the window side
// that the backends feed. Nothing outside platform/ includes this.
//
// The message queue, the window procedure dispatch and the input translation live once, above the backends
// (window.cpp, input_map.cpp); a backend only turns its own events into calls of the InputTranslator, shows or keeps
// frames, and says how the program waits.
#pragma once

#include <functional>

#include "platform/detail/seams.h"
#include "platform/win_types.h"

namespace plat::detail {

class BackendDriver {
 public:
  virtual ~BackendDriver() = default;
  // False only when the backend cannot run at all; a missing display is not such a failure.
  virtual bool Start() = 0;
  virtual void Stop() = 0;
  // Hands the input that is due to the window side (through WindowInput()).
  virtual void Pump() = 0;
  // An idle PeekMessage found nothing: headless lets one virtual millisecond pass, so a polling loop moves on.
  virtual void Idle() = 0;
  // The program waits for input with an empty queue (WaitMessage, GetMessage): returns when input may be there.
  virtual void Wait() = 0;
  virtual void OpenWindow(const char* title) = 0;
  virtual void ShowWindow(bool visible) = 0;
  virtual void CloseWindow() = 0;
  virtual void Present(const PixelView& frame) = 0;
  virtual bool DisplayAvailable() = 0;
  // A message box on the screen, when the backend has one; returns when the user dismissed it.
  virtual void ShowDialog(const char* caption, const char* text) = 0;
};

BackendDriver& HeadlessDriver();
BackendDriver& SdlDriver();
// The driver of the started backend, null when none runs.
BackendDriver* ActiveDriver();

// The clock thread is the one that started the backend: its waits move virtual time, other threads' waits follow it.
bool OnClockThread();
// A background thread's Sleep under headless: returns when virtual time has moved on by ms, or the backend stops.
// False at once when no headless backend runs (the caller then sleeps in real time).
bool WaitVirtual(DWORD ms);
// Milliseconds of virtual time until the earliest waiting background thread wakes; false when none waits.
bool NextSleeperDue(DWORD& remaining);

// The picture's place in an output of outWidth x outHeight pixels: 800 x 600 scaled with its aspect kept, centred.
struct Viewport {
  int x = 0, y = 0, width = 800, height = 600;
};
Viewport LetterboxViewport(int outWidth, int outHeight);
// A point of the output in 800 x 600 picture coordinates, clamped to 0..799 and 0..599.
POINT OutputToScreen(int x, int y, const Viewport& viewport);

// Virtual-key code, PC scan code and extended flag of one key position.
struct KeyCode {
  int vk = 0;
  int scan = 0;
  bool extended = false;
};
// By the key's position on a US keyboard (USB HID usage id, which SDL's scancodes are); vk 0 when unmapped.
KeyCode KeyFromPosition(int usage);
// The key a virtual-key code stands for (scripted input names keys by code); scan 0 when it has no position.
KeyCode KeyFromVirtualKey(int vk);
// The character TranslateMessage makes of a key: printable ASCII with Shift (and, for letters, Caps Lock) on the US
// layout, or 8, 9, 13, 27; 0 for none.
int CharFromKey(int vk, bool shift, bool control, bool capsLock);
// The Caps Lock toggle as the system has it now (the sdl backend tells it when the window gains the focus, since
// it may have changed while another window had the keyboard); each Caps Lock press taken from the queue flips it.
void SetCapsLockToggle(bool on);

// Turns key, mouse and window events into the window's messages, with the state Win32 input carries: which keys
// are down (for auto-repeat and the Alt context), the mouse buttons, the last mouse position.
class InputTranslator {
 public:
  using Sink = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;
  explicit InputTranslator(Sink sink);

  // A keypad key arrives as its digit; with Num Lock off it becomes the navigation key under the digit.
  void Key(const KeyCode& key, bool down, bool autoRepeat);
  // The Num Lock toggle as the system has it (on after Reset); each Num Lock press flips it.
  void SetNumLock(bool on) { numLock_ = on; }
  // Mouse in 800 x 600 picture coordinates, clamped here.
  void MouseMove(int x, int y);
  void MouseButton(bool left, bool down, int x, int y);
  void Character(int ch);
  // Focus and minimisation: WM_ACTIVATE; losing the focus with the left button down first releases it.
  void Activate(bool active, bool minimized);
  void Close();
  void Reset();

  bool IsDown(int vk) const { return vk >= 0 && vk < 256 && down_[vk]; }

 private:
  WPARAM MouseFlags() const;
  Sink sink_;
  bool down_[256] = {};
  bool left_ = false, right_ = false;
  int mouseX_ = 0, mouseY_ = 0;
  bool numLock_ = true;
};

// The window side's translator: its messages go to the live window (dropped while there is none).
InputTranslator& WindowInput();
// Drops the window, the queue, the classes and the input state (StartBackend and StopBackend call it).
void ResetWindowSystem();
// Clears the message-box records (part of a fresh backend state).
void ResetMessageBoxes();

}  // namespace plat::detail
