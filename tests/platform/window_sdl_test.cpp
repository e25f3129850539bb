// The sdl backend without a real screen: SDL's dummy video driver stands in for one, and a driver that does not
// exist stands for a machine without a display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/detail/seams.h"
#include "platform/headless.h"
#include "platform/system.h"
#include "platform/window.h"

namespace {

using namespace plat;

std::vector<UINT> gSeen;

LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  gSeen.push_back(message);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class SdlBackend : public testing::Test {
 protected:
  // The driver name is an environment variable and so belongs to the whole process; it is removed
  // again to keep it from reaching later tests.
  void TearDown() override {
    headless::Reset();
    ::unsetenv("SDL_VIDEODRIVER");
  }

  // The driver has to be named before the backend starts, because SDL reads the variable when its
  // video part is initialised. The start is expected to succeed even for a driver that does not
  // exist; that failure shows later, in DisplayAvailable.
  HWND Start(const char* videoDriver) {
    ::setenv("SDL_VIDEODRIVER", videoDriver, 1);
    gSeen.clear();
    EXPECT_TRUE(StartBackend(BackendKind::Sdl));
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "Grib";
    RegisterClassA(&wc);
    return CreateWindowExA(WS_EX_APPWINDOW, "Grib", "Quillarbo v.1.0", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                           nullptr, nullptr);
  }
};

TEST_F(SdlBackend, WindowShowsActivatesAndTakesFrames) {
  HWND hwnd = Start("dummy");
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(ActiveBackend(), BackendKind::Sdl);
  EXPECT_TRUE(detail::DisplayAvailable());
  ShowWindow(hwnd, SW_SHOW);
  ASSERT_FALSE(gSeen.empty());
  EXPECT_EQ(gSeen[0], WM_ACTIVATE);

  // One 32-bit value for each pixel; the pitch handed over below is in bytes, 800 * 4 = 3200 a
  // row. The test asks only that the frame is taken, as a dummy screen shows nothing to compare.
  std::vector<std::uint32_t> px(800 * 600, 0x00336699);
  detail::PresentFrame({px.data(), 800, 600, 800 * 4, detail::PixelLayout::X8R8G8B8});
  PostMessageA(hwnd, WM_USER, 0, 0);
  MSG m;
  // The filter picks out the posted message, whatever SDL's own window events may have put in the
  // queue.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));
  const DWORD t0 = GetTickCount();
  // The difference is unsigned, so a clock that went back by a single tick would give 0xFFFFFFFF
  // and fail, while a wrap of the counter between the reads would still pass.
  EXPECT_LT(GetTickCount() - t0, 0x10000u) << "a real clock that does not run backwards";
  EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST_F(SdlBackend, WithoutADisplayTheWindowExistsButTheDisplayIsRefused) {
  HWND hwnd = Start("no-such-video-driver");
  ASSERT_NE(hwnd, nullptr);
  EXPECT_FALSE(detail::DisplayAvailable());
  ShowWindow(hwnd, SW_SHOW);
  EXPECT_EQ(gSeen, std::vector<UINT>{WM_ACTIVATE}) << "the game's loop still gets going and reports the failure";
  // The box must return at once even with no display to show it on; otherwise the failure report
  // itself would hang.
  EXPECT_EQ(MessageBoxA(hwnd, "DirectDrawCreateEx FAILED", "Quillarbo v.1.0", MB_OK), IDOK);
  ASSERT_EQ(headless::MessageBoxes().size(), 1u) << "recorded under either backend";
}

// SDL events pushed into SDL's own queue come out as the window's messages. The dummy driver's desktop is
// 1024 x 768, so the full-screen window maps its points onto the picture at 1.28 pixels a pixel.
TEST_F(SdlBackend, SdlEventsBecomeWindowMessages) {
  HWND hwnd = Start("dummy");
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_SHOW);
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  const int w = desktop.w, h = desktop.h;
  // The picture is 4:3, so on such a desktop it fills the whole output and the points below need
  // no offset for bars.
  ASSERT_EQ(w * 3, h * 4) << "a 4:3 desktop, no bars";

  // Takes the event by value and SDL copies it into its queue, so the caller may go on changing
  // the same variable. A result of 1 means the event was added.
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  // Only the position is filled in, not SDL's key code, so the virtual key has to come from the
  // scancode.
  e.key.keysym.scancode = SDL_SCANCODE_A;
  push(e);
  e.key.repeat = 1;
  push(e);
  e = {};
  e.type = SDL_MOUSEMOTION;
  // On 1024 x 768 this is the point (512, 767): 512 / 1.28 = 400, and 767 / 1.28 = 599.2, which
  // becomes 599.
  e.motion.x = w / 2;
  e.motion.y = h - 1;
  push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  // Lies past the right edge: 1074 / 1.28 is about 839, which is held to 799.
  e.button.x = w + 50;
  e.button.y = 0;
  push(e);
  e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  push(e);
  // The type set above still stands, so only the kind of window event changes. It comes after the
  // minimising to show that losing the focus does not clear the minimised flag.
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(e);
  e = {};
  e.type = SDL_QUIT;
  push(e);

  gSeen.clear();
  std::vector<MSG> got;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) got.push_back(m);
  // Seven events make eight messages, because minimising with the left button down first releases
  // it and then deactivates. The loop does not translate, so no WM_CHAR is among them.
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[0].message, WM_KEYDOWN);
  EXPECT_EQ(got[0].wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(got[0].lParam & (LPARAM{1} << 30), 0);
  EXPECT_NE(got[1].lParam & (LPARAM{1} << 30), 0) << "SDL's repeat is the previous-state bit";
  EXPECT_EQ(got[2].message, WM_MOUSEMOVE);
  EXPECT_EQ(GET_X_LPARAM(got[2].lParam), 400);
  EXPECT_EQ(GET_Y_LPARAM(got[2].lParam), 599);
  EXPECT_EQ(got[3].message, WM_LBUTTONDOWN);
  EXPECT_EQ(GET_X_LPARAM(got[3].lParam), 799);
  EXPECT_EQ(got[4].message, WM_LBUTTONUP) << "minimised with the button down";
  EXPECT_EQ(got[5].message, WM_ACTIVATE);
  EXPECT_EQ(HIWORD(got[5].wParam), 1) << "minimised";
  EXPECT_EQ(got[6].message, WM_ACTIVATE);
  EXPECT_EQ(HIWORD(got[6].wParam), 1) << "still minimised";
  EXPECT_EQ(got[7].message, WM_CLOSE);
}

// Num Lock and Caps Lock may change while another window has the keyboard, so the system's toggles are read again
// when the focus comes back.
TEST_F(SdlBackend, GainingTheFocusReadsTheLockKeys) {
  HWND hwnd = Start("dummy");
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_SHOW);
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
  auto focusAndKeys = [&](SDL_Keymod mod) {
    // Set before the focus event is pushed and left alone until the queue is read, because the
    // toggles are taken from SDL's state when that event is handled and not from the event.
    SDL_SetModState(mod);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    push(e);
    // One key for each lock: keypad 8 shows the state of Num Lock and Q that of Caps Lock.
    for (const SDL_Scancode code : {SDL_SCANCODE_KP_8, SDL_SCANCODE_Q}) {
      e = {};
      e.type = SDL_KEYDOWN;
      e.key.keysym.scancode = code;
      push(e);
      e.type = SDL_KEYUP;
      push(e);
    }
    std::vector<WPARAM> keys, chars;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_KEYDOWN) keys.push_back(m.wParam);
      if (m.message == WM_CHAR) chars.push_back(m.wParam);
      // Translating comes after the message is sorted into its list; the character it makes is
      // picked up by a later round of the loop.
      TranslateMessage(&m);
    }
    return std::make_pair(keys, chars);
  };
  const auto locked = focusAndKeys(static_cast<SDL_Keymod>(KMOD_NUM | KMOD_CAPS));
  EXPECT_EQ(locked.first, (std::vector<WPARAM>{VK_NUMPAD8, 'Q'}));
  EXPECT_EQ(locked.second, (std::vector<WPARAM>{'8', 'Q'}));
  const auto unlocked = focusAndKeys(KMOD_NONE);
  // With Num Lock off the keypad key becomes VK_UP and types nothing, so Q's character stands
  // alone, now in lower case. The virtual key of Q is the same in both runs.
  EXPECT_EQ(unlocked.first, (std::vector<WPARAM>{VK_UP, 'Q'}));
  EXPECT_EQ(unlocked.second, (std::vector<WPARAM>{'q'}));
  // The modifier state belongs to SDL and not to the window, so it is put back by hand.
  SDL_SetModState(KMOD_NONE);
}

TEST_F(SdlBackend, LosingTheFocusReadsAsMinimisedUntilItComesBack) {
  HWND hwnd = Start("dummy");
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_SHOW);
  // Both events are queued before the first is read, so the loss must still be reported although
  // the focus is already on its way back.
  for (const auto event : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(event);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  std::vector<MSG> got;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
    if (m.message == WM_ACTIVATE) got.push_back(m);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(LOWORD(got[0].wParam), WA_INACTIVE);
  // No minimise event was pushed, so the flag comes from the focus loss alone.
  EXPECT_NE(HIWORD(got[0].wParam), 0) << "focus lost without SDL minimising the window";
  EXPECT_EQ(LOWORD(got[1].wParam), WA_ACTIVE);
  EXPECT_EQ(HIWORD(got[1].wParam), 0);
}

}  // namespace
