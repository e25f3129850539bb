// The window, its class, the one FIFO message queue and the dispatch to the window procedure, shared by both
// backends.
//
// The queue is guarded by one lock that is never held while the window procedure runs, so the procedure may send,
// post and destroy freely. The key state that TranslateMessage reads (Shift, Control) is the state as of the last
// key message taken from the queue, as on Win32, not the state of keys still waiting in it.
#include "platform/window.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/detail/backend_driver.h"
#include "platform/system.h"

namespace plat {

struct WindowObject {
  WNDPROC proc = nullptr;
  bool alive = true;
  bool visible = false;
};
struct CursorObject {};
struct IconObject {};

namespace {

struct WindowClass {
  std::string name;
  WNDPROC proc;
};

struct WindowSystem {
  std::mutex mutex;
  std::vector<WindowClass> classes;
  // Every window ever made stays allocated, so a stale handle is still a safe key for IsWindow.
  std::vector<std::unique_ptr<WindowObject>> windows;
  WindowObject* live = nullptr;
  HWND focus = nullptr;
  std::deque<MSG> queue;
  bool keyDown[256] = {};
  bool capsLock = false;
  int cursorCount = 0;
  HCURSOR cursor = nullptr;
};

WindowSystem& Sys() {
  static WindowSystem sys;
  return sys;
}

CursorObject gArrow;
IconObject gIcon;
// The stock brush is only ever stored in a window class; nothing draws with it.
alignas(8) unsigned char gBlackBrush[8];

bool IsLiveLocked(const WindowSystem& s, HWND hwnd) { return hwnd != nullptr && hwnd == s.live; }

void PostLocked(WindowSystem& s, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  s.queue.push_back(m);
}

bool Matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
  if (m.message == WM_QUIT) return true;
  if (hwnd != nullptr && m.hwnd != hwnd) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

void NoteKeyLocked(WindowSystem& s, const MSG& m) {
  if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
    // A held Caps Lock repeats without flipping the toggle again.
    if ((m.wParam & 0xFF) == VK_CAPITAL && (m.lParam & (LPARAM{1} << 30)) == 0) s.capsLock = !s.capsLock;
    s.keyDown[m.wParam & 0xFF] = true;
  }
  else if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP)
    s.keyDown[m.wParam & 0xFF] = false;
}

// Takes the first matching message; false when there is none.
bool TakeLocked(WindowSystem& s, MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove) {
  auto it = std::find_if(s.queue.begin(), s.queue.end(), [&](const MSG& m) { return Matches(m, hwnd, lo, hi); });
  if (it == s.queue.end()) return false;
  if (out) *out = *it;
  if (remove) {
    NoteKeyLocked(s, *it);
    s.queue.erase(it);
  }
  return true;
}

void Pump() {
  if (detail::BackendDriver* d = detail::ActiveDriver()) d->Pump();
}

WNDPROC ProcOf(HWND hwnd) {
  auto& s = Sys();
  std::lock_guard lock(s.mutex);
  return IsLiveLocked(s, hwnd) ? hwnd->proc : nullptr;
}

}  // namespace

namespace detail {

InputTranslator& WindowInput() {
  static InputTranslator translator([](UINT message, WPARAM wParam, LPARAM lParam) {
    auto& s = Sys();
    std::lock_guard lock(s.mutex);
    if (s.live) PostLocked(s, s.live, message, wParam, lParam);
  });
  return translator;
}

void ResetWindowSystem() {
  auto& s = Sys();
  {
    std::lock_guard lock(s.mutex);
    if (s.live) s.live->alive = false;
    s.live = nullptr;
    s.focus = nullptr;
    s.classes.clear();
    s.queue.clear();
    std::fill(std::begin(s.keyDown), std::end(s.keyDown), false);
    s.capsLock = false;
    s.cursorCount = 0;
    s.cursor = nullptr;
  }
  WindowInput().Reset();
}

void SetCapsLockToggle(bool on) {
  auto& s = Sys();
  std::lock_guard lock(s.mutex);
  s.capsLock = on;
}

}  // namespace detail

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  auto& s = Sys();
  std::lock_guard lock(s.mutex);
  for (const auto& c : s.classes)
    if (strcasecmp(c.name.c_str(), wc->lpszClassName) == 0) return 0;
  s.classes.push_back({wc->lpszClassName, wc->lpfnWndProc});
  return static_cast<ATOM>(0xC000 + s.classes.size());
}

HWND CreateWindowExA(DWORD /*exStyle*/, LPCSTR className, LPCSTR windowName, DWORD style, int /*x*/, int /*y*/,
                     int /*width*/, int /*height*/, HWND /*parent*/, HMENU /*menu*/, HINSTANCE /*instance*/,
                     LPVOID /*param*/) {
  if (!className) return nullptr;
  auto& s = Sys();
  HWND hwnd;
  {
    std::lock_guard lock(s.mutex);
    if (s.live) return nullptr;
    auto cls = std::find_if(s.classes.begin(), s.classes.end(),
                            [&](const WindowClass& c) { return strcasecmp(c.name.c_str(), className) == 0; });
    if (cls == s.classes.end()) return nullptr;
    s.windows.push_back(std::make_unique<WindowObject>());
    hwnd = s.windows.back().get();
    hwnd->proc = cls->proc;
    s.live = hwnd;
  }
  if (detail::BackendDriver* d = detail::ActiveDriver()) d->OpenWindow(windowName ? windowName : "");
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

BOOL IsWindow(HWND hwnd) {
  auto& s = Sys();
  std::lock_guard lock(s.mutex);
  return IsLiveLocked(s, hwnd) ? 1 : 0;
}

BOOL DestroyWindow(HWND hwnd) {
  auto& s = Sys();
  {
    std::lock_guard lock(s.mutex);
    if (!IsLiveLocked(s, hwnd) || !hwnd->alive) return 0;
    // From here on the window takes no second destroy, but still its WM_DESTROY.
    hwnd->alive = false;
  }
  hwnd->proc(hwnd, WM_DESTROY, 0, 0);
  {
    std::lock_guard lock(s.mutex);
    s.live = nullptr;
    if (s.focus == hwnd) s.focus = nullptr;
    std::erase_if(s.queue, [](const MSG& m) { return m.message != WM_QUIT; });
  }
  if (detail::BackendDriver* d = detail::ActiveDriver()) d->CloseWindow();
  return 1;
}

BOOL ShowWindow(HWND hwnd, int command) {
  WORD state = WA_ACTIVE;
  WORD minimized = 0;
  bool visible = true;
  switch (command) {
    case SW_HIDE:
      state = WA_INACTIVE;
      visible = false;
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      state = WA_INACTIVE;
      minimized = 1;
      break;
    default: break;
  }
  bool was;
  {
    auto& s = Sys();
    std::lock_guard lock(s.mutex);
    if (!IsLiveLocked(s, hwnd)) return 0;
    was = hwnd->visible;
    hwnd->visible = visible;
    if (visible && state == WA_ACTIVE) s.focus = hwnd;
  }
  if (detail::BackendDriver* d = detail::ActiveDriver()) d->ShowWindow(visible);
  // Without this activation the game's loop never runs a frame.
  SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(state, minimized), 0);
  return was ? 1 : 0;
}

BOOL UpdateWindow(HWND hwnd) { return IsWindow(hwnd); }

HWND SetFocus(HWND hwnd) {
  auto& s = Sys();
  std::lock_guard lock(s.mutex);
  HWND previous = s.focus;
  if (hwnd == nullptr || IsLiveLocked(s, hwnd)) s.focus = hwnd;
  return previous;
}

int ShowCursor(BOOL show) {
  auto& s = Sys();
  std::lock_guard lock(s.mutex);
  s.cursorCount += show ? 1 : -1;
  return s.cursorCount;
}

HCURSOR SetCursor(HCURSOR cursor) {
  auto& s = Sys();
  std::lock_guard lock(s.mutex);
  HCURSOR previous = s.cursor;
  s.cursor = cursor;
  return previous;
}

HCURSOR LoadCursorA(HINSTANCE /*instance*/, LPCSTR /*name*/) { return &gArrow; }
HICON LoadIconA(HINSTANCE /*instance*/, LPCSTR /*name*/) { return &gIcon; }

HGDIOBJ GetStockObject(int object) {
  return object == BLACK_BRUSH ? reinterpret_cast<HGDIOBJ>(gBlackBrush) : nullptr;
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
  Pump();
  auto& s = Sys();
  {
    std::lock_guard lock(s.mutex);
    if (TakeLocked(s, msg, hwnd, filterMin, filterMax, (remove & PM_REMOVE) != 0)) return 1;
  }
  if (detail::BackendDriver* d = detail::ActiveDriver()) d->Idle();
  return 0;
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  auto& s = Sys();
  MSG m{};
  for (;;) {
    Pump();
    {
      std::lock_guard lock(s.mutex);
      if (TakeLocked(s, &m, hwnd, filterMin, filterMax, true)) break;
    }
    detail::BackendDriver* d = detail::ActiveDriver();
    // Without a backend nothing can ever arrive but what is posted; that is the caller's to do.
    if (!d) return -1;
    d->Wait();
  }
  if (msg) *msg = m;
  return m.message == WM_QUIT ? 0 : 1;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return 0;
  auto& s = Sys();
  std::lock_guard lock(s.mutex);
  const int ch = detail::CharFromKey(static_cast<int>(msg->wParam), s.keyDown[VK_SHIFT], s.keyDown[VK_CONTROL],
                                    s.capsLock);
  if (ch == 0) return 0;
  MSG m = *msg;
  m.message = WM_CHAR;
  m.wParam = static_cast<WPARAM>(ch);
  // Next in line, so the character is read before any input that came after its key.
  s.queue.push_front(m);
  return 1;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  WNDPROC proc = ProcOf(msg->hwnd);
  return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

BOOL WaitMessage() {
  Pump();
  auto& s = Sys();
  {
    std::lock_guard lock(s.mutex);
    if (!s.queue.empty()) return 1;
  }
  if (detail::BackendDriver* d = detail::ActiveDriver()) {
    d->Wait();
    Pump();
  }
  return 1;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& s = Sys();
  std::lock_guard lock(s.mutex);
  if (hwnd == HWND_BROADCAST) hwnd = s.live;
  // A null window is the thread's own queue; a window that is gone takes nothing.
  if (hwnd != nullptr && (!IsLiveLocked(s, hwnd) || !hwnd->alive)) return 0;
  PostLocked(s, hwnd, message, wParam, lParam);
  return 1;
}

void PostQuitMessage(int exitCode) {
  auto& s = Sys();
  std::lock_guard lock(s.mutex);
  PostLocked(s, nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) return 0;
  WNDPROC proc = ProcOf(hwnd);
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

BOOL SendMessageCallbackA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, SENDASYNCPROC callback,
                          std::uintptr_t data) {
  if (hwnd == HWND_BROADCAST) return 1;
  WNDPROC proc = ProcOf(hwnd);
  if (!proc) return 0;
  const LRESULT result = proc(hwnd, message, wParam, lParam);
  if (callback) callback(hwnd, message, data, result);
  return 1;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 of lParam: Alt is held.
      if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & (LPARAM{1} << 29))) PostMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    default: return 0;
  }
}

}  // namespace plat
