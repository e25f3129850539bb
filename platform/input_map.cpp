// Keys by position on the US layout to virtual-key codes and PC scan codes, the characters TranslateMessage makes,
// the picture's letterbox, and the translation of input events into the window's messages.
#include <algorithm>
#include <array>

#include "platform/detail/backend_driver.h"
#include "platform/window.h"

namespace plat::detail {
namespace {

struct KeyRow {
  int usage;  // USB HID usage id of the position
  int vk;
  int scan;
  bool extended;
};

// One row a key position. Where two positions give one code (either Enter, either Shift), the first row is the
// one scripted input by code uses.
constexpr KeyRow kKeys[] = {
    {4, 'A', 0x1E, false},  {5, 'B', 0x30, false},  {6, 'C', 0x2E, false},  {7, 'D', 0x20, false},
    {8, 'E', 0x12, false},  {9, 'F', 0x21, false},  {10, 'G', 0x22, false}, {11, 'H', 0x23, false},
    {12, 'I', 0x17, false}, {13, 'J', 0x24, false}, {14, 'K', 0x25, false}, {15, 'L', 0x26, false},
    {16, 'M', 0x32, false}, {17, 'N', 0x31, false}, {18, 'O', 0x18, false}, {19, 'P', 0x19, false},
    {20, 'Q', 0x10, false}, {21, 'R', 0x13, false}, {22, 'S', 0x1F, false}, {23, 'T', 0x14, false},
    {24, 'U', 0x16, false}, {25, 'V', 0x2F, false}, {26, 'W', 0x11, false}, {27, 'X', 0x2D, false},
    {28, 'Y', 0x15, false}, {29, 'Z', 0x2C, false},
    {30, '1', 0x02, false}, {31, '2', 0x03, false}, {32, '3', 0x04, false}, {33, '4', 0x05, false},
    {34, '5', 0x06, false}, {35, '6', 0x07, false}, {36, '7', 0x08, false}, {37, '8', 0x09, false},
    {38, '9', 0x0A, false}, {39, '0', 0x0B, false},
    {40, VK_RETURN, 0x1C, false},
    {41, VK_ESCAPE, 0x01, false},
    {42, VK_BACK, 0x0E, false},
    {43, VK_TAB, 0x0F, false},
    {44, VK_SPACE, 0x39, false},
    {45, VK_OEM_MINUS, 0x0C, false},
    {46, VK_OEM_PLUS, 0x0D, false},
    {47, VK_OEM_4, 0x1A, false},
    {48, VK_OEM_6, 0x1B, false},
    {49, VK_OEM_5, 0x2B, false},
    {50, VK_OEM_5, 0x2B, false},  // the non-US hash position sits where backslash is
    {51, VK_OEM_1, 0x27, false},
    {52, VK_OEM_7, 0x28, false},
    {53, VK_OEM_3, 0x29, false},
    {54, VK_OEM_COMMA, 0x33, false},
    {55, VK_OEM_PERIOD, 0x34, false},
    {56, VK_OEM_2, 0x35, false},
    {57, VK_CAPITAL, 0x3A, false},
    {58, VK_F1, 0x3B, false},  {59, VK_F2, 0x3C, false},  {60, VK_F3, 0x3D, false},  {61, VK_F4, 0x3E, false},
    {62, VK_F5, 0x3F, false},  {63, VK_F6, 0x40, false},  {64, VK_F7, 0x41, false},  {65, VK_F8, 0x42, false},
    {66, VK_F9, 0x43, false},  {67, VK_F10, 0x44, false}, {68, VK_F11, 0x57, false}, {69, VK_F12, 0x58, false},
    {70, VK_PRINT, 0x37, true},
    {71, VK_SCROLL, 0x46, false},
    {72, VK_PAUSE, 0x45, false},
    {73, VK_INSERT, 0x52, true},
    {74, VK_HOME, 0x47, true},
    {75, VK_PRIOR, 0x49, true},
    {76, VK_DELETE, 0x53, true},
    {77, VK_END, 0x4F, true},
    {78, VK_NEXT, 0x51, true},
    {79, VK_RIGHT, 0x4D, true},
    {80, VK_LEFT, 0x4B, true},
    {81, VK_DOWN, 0x50, true},
    {82, VK_UP, 0x48, true},
    {83, VK_NUMLOCK, 0x45, true},
    {84, VK_DIVIDE, 0x35, true},
    {85, VK_MULTIPLY, 0x37, false},
    {86, VK_SUBTRACT, 0x4A, false},
    {87, VK_ADD, 0x4E, false},
    {88, VK_RETURN, 0x1C, true},  // keypad Enter
    {89, VK_NUMPAD1, 0x4F, false}, {90, VK_NUMPAD2, 0x50, false}, {91, VK_NUMPAD3, 0x51, false},
    {92, VK_NUMPAD4, 0x4B, false}, {93, VK_NUMPAD5, 0x4C, false}, {94, VK_NUMPAD6, 0x4D, false},
    {95, VK_NUMPAD7, 0x47, false}, {96, VK_NUMPAD8, 0x48, false}, {97, VK_NUMPAD9, 0x49, false},
    {98, VK_NUMPAD0, 0x52, false},
    {99, VK_DECIMAL, 0x53, false},
    {101, VK_APPS, 0x5D, true},
    {119, VK_SELECT, 0x00, false},
    {133, VK_SEPARATOR, 0x00, false},  // keypad comma
    {156, VK_CLEAR, 0x4C, false},
    {159, VK_SEPARATOR, 0x00, false},
    {216, VK_CLEAR, 0x4C, false},  // keypad Clear
    {224, VK_CONTROL, 0x1D, false},
    {225, VK_SHIFT, 0x2A, false},
    {226, VK_MENU, 0x38, false},
    {227, VK_LWIN, 0x5B, true},
    {228, VK_CONTROL, 0x1D, true},
    {229, VK_SHIFT, 0x36, false},
    {230, VK_MENU, 0x38, true},
    {231, VK_RWIN, 0x5C, true},
};

// US layout: the shifted character of each unshifted printable one.
char Shifted(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  switch (c) {
    case '1': return '!';
    case '2': return '@';
    case '3': return '#';
    case '4': return '$';
    case '5': return '%';
    case '6': return '^';
    case '7': return '&';
    case '8': return '*';
    case '9': return '(';
    case '0': return ')';
    case '-': return '_';
    case '=': return '+';
    case '[': return '{';
    case ']': return '}';
    case '\\': return '|';
    case ';': return ':';
    case '\'': return '"';
    case '`': return '~';
    case ',': return '<';
    case '.': return '>';
    case '/': return '?';
    default: return c;
  }
}

// The unshifted character of a key that types one; 0 for others.
char Plain(int vk) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<char>(vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return static_cast<char>(vk);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_OEM_1: return ';';
    case VK_OEM_PLUS: return '=';
    case VK_OEM_COMMA: return ',';
    case VK_OEM_MINUS: return '-';
    case VK_OEM_PERIOD: return '.';
    case VK_OEM_2: return '/';
    case VK_OEM_3: return '`';
    case VK_OEM_4: return '[';
    case VK_OEM_5: return '\\';
    case VK_OEM_6: return ']';
    case VK_OEM_7: return '\'';
    default: return 0;
  }
}

// With Num Lock off the keypad's digits and point are the navigation keys printed under them (not extended, so
// they keep their own scan codes).
int NavigationKeyOf(int vk) {
  switch (vk) {
    case VK_NUMPAD0: return VK_INSERT;
    case VK_NUMPAD1: return VK_END;
    case VK_NUMPAD2: return VK_DOWN;
    case VK_NUMPAD3: return VK_NEXT;
    case VK_NUMPAD4: return VK_LEFT;
    case VK_NUMPAD5: return VK_CLEAR;
    case VK_NUMPAD6: return VK_RIGHT;
    case VK_NUMPAD7: return VK_HOME;
    case VK_NUMPAD8: return VK_UP;
    case VK_NUMPAD9: return VK_PRIOR;
    case VK_DECIMAL: return VK_DELETE;
    default: return vk;
  }
}

}  // namespace

KeyCode KeyFromPosition(int usage) {
  for (const KeyRow& r : kKeys)
    if (r.usage == usage) return {r.vk, r.scan, r.extended};
  return {};
}

KeyCode KeyFromVirtualKey(int vk) {
  for (const KeyRow& r : kKeys)
    if (r.vk == vk) return {r.vk, r.scan, r.extended};
  return {vk, 0, false};
}

int CharFromKey(int vk, bool shift, bool control, bool capsLock) {
  switch (vk) {
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    default: break;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + (vk - VK_NUMPAD0);
  switch (vk) {
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    default: break;
  }
  // Control with a letter makes a control code on Win32, which is none of the characters the game takes.
  if (control) return 0;
  const char c = Plain(vk);
  if (c == 0) return 0;
  // Caps Lock turns only the letters, and Shift turns them back.
  const bool upper = (c >= 'a' && c <= 'z') ? shift != capsLock : shift;
  return static_cast<unsigned char>(upper ? Shifted(c) : c);
}

Viewport LetterboxViewport(int outWidth, int outHeight) {
  if (outWidth <= 0 || outHeight <= 0) return {};
  Viewport v;
  // The wider of the two fits by height, the taller by width; compared in integers to avoid rounding drift.
  if (static_cast<long long>(outWidth) * 600 > static_cast<long long>(outHeight) * 800) {
    v.height = outHeight;
    v.width = static_cast<int>(static_cast<long long>(outHeight) * 800 / 600);
  } else {
    v.width = outWidth;
    v.height = static_cast<int>(static_cast<long long>(outWidth) * 600 / 800);
  }
  v.x = (outWidth - v.width) / 2;
  v.y = (outHeight - v.height) / 2;
  return v;
}

POINT OutputToScreen(int x, int y, const Viewport& v) {
  if (v.width <= 0 || v.height <= 0) return {0, 0};
  const long long sx = (static_cast<long long>(x) - v.x) * 800 / v.width;
  const long long sy = (static_cast<long long>(y) - v.y) * 600 / v.height;
  return {static_cast<LONG>(std::clamp<long long>(sx, 0, 799)), static_cast<LONG>(std::clamp<long long>(sy, 0, 599))};
}

InputTranslator::InputTranslator(Sink sink) : sink_(std::move(sink)) {}

void InputTranslator::Reset() {
  std::fill(std::begin(down_), std::end(down_), false);
  left_ = right_ = false;
  mouseX_ = mouseY_ = 0;
  numLock_ = true;
}

void InputTranslator::Key(const KeyCode& pressed, bool down, bool autoRepeat) {
  if (pressed.vk <= 0 || pressed.vk > 255) return;
  KeyCode key = pressed;
  if (!numLock_) key.vk = NavigationKeyOf(key.vk);
  if (key.vk == VK_NUMLOCK && down && !autoRepeat && !down_[VK_NUMLOCK]) numLock_ = !numLock_;
  const bool wasDown = down_[key.vk];
  down_[key.vk] = down;
  const bool alt = down_[VK_MENU];
  // Alt combinations (the Alt key itself included) and F10 go to the system keys.
  const bool system = alt || key.vk == VK_MENU || key.vk == VK_F10;
  LPARAM lp = 1;
  lp |= static_cast<LPARAM>(key.scan & 0xFF) << 16;
  if (key.extended) lp |= LPARAM{1} << 24;
  if (alt) lp |= LPARAM{1} << 29;
  if (!down || wasDown || autoRepeat) lp |= LPARAM{1} << 30;
  if (!down) lp |= static_cast<LPARAM>(std::uint32_t{1} << 31);
  UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  sink_(message, static_cast<WPARAM>(key.vk), lp);
}

WPARAM InputTranslator::MouseFlags() const {
  WPARAM w = 0;
  if (left_) w |= MK_LBUTTON;
  if (right_) w |= MK_RBUTTON;
  if (down_[VK_SHIFT]) w |= MK_SHIFT;
  if (down_[VK_CONTROL]) w |= MK_CONTROL;
  return w;
}

void InputTranslator::MouseMove(int x, int y) {
  mouseX_ = std::clamp(x, 0, 799);
  mouseY_ = std::clamp(y, 0, 599);
  sink_(WM_MOUSEMOVE, MouseFlags(), MAKELPARAM(mouseX_, mouseY_));
}

void InputTranslator::MouseButton(bool left, bool down, int x, int y) {
  bool& held = left ? left_ : right_;
  // A release without its press (the press went to another window, or focus loss released it already) is dropped.
  if (!down && !held) return;
  held = down;
  mouseX_ = std::clamp(x, 0, 799);
  mouseY_ = std::clamp(y, 0, 599);
  const UINT message = left ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP) : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
  sink_(message, MouseFlags(), MAKELPARAM(mouseX_, mouseY_));
}

void InputTranslator::Character(int ch) { sink_(WM_CHAR, static_cast<WPARAM>(ch & 0xFF), 1); }

void InputTranslator::Activate(bool active, bool minimized) {
  if (!active) {
    // The release would go to another window: the program must not keep a press that never ends.
    if (left_) MouseButton(true, false, mouseX_, mouseY_);
    // The keys' releases go elsewhere too; the backend reports those it still sees.
    std::fill(std::begin(down_), std::end(down_), false);
  }
  sink_(WM_ACTIVATE, MAKEWPARAM(active ? WA_ACTIVE : WA_INACTIVE, minimized ? 1 : 0), 0);
}

void InputTranslator::Close() { sink_(WM_CLOSE, 0, 0); }

}  // namespace plat::detail
