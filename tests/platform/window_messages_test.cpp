// The window's life and its queue: activation on show, sends inside sends, destruction dropping queued messages,
// the default procedure's close paths, message boxes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless.h"
#include "platform/window.h"

namespace {

using namespace plat;

struct Seen {
  UINT message;
  WPARAM wParam;
};
// Holds what reached the procedure, by a send or a dispatch. A message that is only queued does
// not appear here, which is how the tests tell sent from posted.
std::vector<Seen> gSeen;
// What the procedure does beyond recording, set per test.
LRESULT (*gExtra)(HWND, UINT, WPARAM, LPARAM) = nullptr;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Recorded before anything else runs, so when the procedure sends again from inside, the outer
  // message stands first.
  gSeen.push_back({message, wParam});
  if (gExtra) return gExtra(hwnd, message, wParam, lParam);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class WindowMessages : public testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    gSeen.clear();
    // Cleared before the window is created, so that a handler left by the previous test cannot run
    // for this one's window.
    gExtra = nullptr;
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = RecordingProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconA(nullptr, MAKEINTRESOURCE(101));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "Grib";
    // The same name is registered for every test, which succeeds only because the reset has
    // dropped the earlier class.
    ASSERT_NE(RegisterClassA(&wc), 0);
    hwnd = CreateWindowExA(WS_EX_APPWINDOW, "Grib", "Quillarbo v.1.0", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
  }
  void TearDown() override { headless::Reset(); }

  // Every queued message, taken in order.
  std::vector<UINT> Drain() {
    // Takes messages without dispatching them, so draining adds nothing to gSeen.
    std::vector<UINT> out;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) out.push_back(m.message);
    return out;
  }

  HWND hwnd = nullptr;
};

TEST_F(WindowMessages, ShowingTheWindowActivatesItAtOnce) {
  // Creating the window has sent the procedure nothing; the activation belongs to showing it.
  EXPECT_TRUE(gSeen.empty());
  ShowWindow(hwnd, SW_SHOWDEFAULT);
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].message, WM_ACTIVATE);
  EXPECT_EQ(LOWORD(gSeen[0].wParam), WA_ACTIVE);
  EXPECT_EQ(HIWORD(gSeen[0].wParam), 0) << "not minimised";
  EXPECT_TRUE(Drain().empty()) << "sent, not queued";

  ShowWindow(hwnd, SW_MINIMIZE);
  EXPECT_EQ(HIWORD(gSeen.back().wParam), 1);
}

TEST_F(WindowMessages, SendInsideTheProcedureRunsBeforeTheOuterSendReturns) {
  // The handler has to be a lambda without captures, as gExtra is a plain function pointer.
  gExtra = [](HWND h, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    if (message == WM_USER) {
      PostMessageA(h, WM_USER + 2, 0, 0);
      return SendMessageA(h, WM_USER + 1, wParam + 1, 0) + 100;
    }
    if (message == WM_USER + 1) return static_cast<LRESULT>(wParam);
    return 0;
  };
  // The inner send gets 5 + 1 = 6 and returns it, and the outer one adds 100. The sum of 106 is
  // possible only if the inner call finished first.
  EXPECT_EQ(SendMessageA(hwnd, WM_USER, 5, 0), 106);
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[0].message, WM_USER);
  EXPECT_EQ(gSeen[1].message, WM_USER + 1);
  // The message posted from inside was not run by either send; it waits in the queue.
  EXPECT_EQ(Drain(), std::vector<UINT>{WM_USER + 2});
}

TEST_F(WindowMessages, DestroyedWindowKeepsOnlyTheQuitMessage) {
  gExtra = [](HWND h, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_DESTROY) {
      EXPECT_TRUE(IsWindow(h)) << "still a window during its WM_DESTROY";
      PostQuitMessage(3);
      return 0;
    }
    return DefWindowProcA(h, message, wParam, lParam);
  };
  // One message is addressed to the window and one to no window. Neither may come out after the
  // destruction, only the quit request made during WM_DESTROY.
  PostMessageA(hwnd, WM_USER, 0, 0);
  PostMessageA(nullptr, WM_USER + 1, 0, 0);
  ASSERT_TRUE(DestroyWindow(hwnd));
  EXPECT_EQ(gSeen.back().message, WM_DESTROY) << "sent at once";
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(DestroyWindow(hwnd));

  gSeen.clear();
  // A dead handle is refused by a post and answered with 0 by a send, and the procedure is not
  // called for either.
  EXPECT_FALSE(PostMessageA(hwnd, WM_USER, 0, 0));
  EXPECT_EQ(SendMessageA(hwnd, WM_USER, 0, 0), 0);
  EXPECT_TRUE(gSeen.empty());

  MSG m;
  // GetMessageA returns 0 for WM_QUIT, which is what ends a message loop. The exit code given to
  // PostQuitMessage arrives as the wParam, and the request is used up by this one read.
  EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 0);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_TRUE(Drain().empty());
}

TEST_F(WindowMessages, CloseReachesTheProcedureAndTheDefaultDestroys) {
  ShowWindow(hwnd, SW_SHOW);
  // Drops the activation from showing the window, so that the counts below start at the close.
  gSeen.clear();
  headless::Schedule({headless::Now(), headless::InputKind::Close});
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_CLOSE);
  // The default procedure answers WM_CLOSE by destroying the window, which sends WM_DESTROY within
  // this same dispatch.
  DispatchMessageA(&m);
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[0].message, WM_CLOSE);
  EXPECT_EQ(gSeen[1].message, WM_DESTROY);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowMessages, AltF4BecomesACloseRequest) {
  ShowWindow(hwnd, SW_SHOW);
  const DWORD t = headless::Now();
  headless::Schedule({{t, headless::InputKind::KeyDown, VK_MENU}, {t, headless::InputKind::KeyDown, VK_F4}});
  MSG m;
  std::vector<UINT> got;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    got.push_back(m.message);
    // The dispatch is what lets the default procedure see F4 under Alt; the WM_CLOSE then comes
    // through the queue to this same loop, and dispatching that one destroys the window.
    DispatchMessageA(&m);
  }
  EXPECT_EQ(got, (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_CLOSE}));
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowMessages, PeekWithoutRemovingLeavesTheMessageFirstInLine) {
  PostMessageA(hwnd, WM_USER, 1, 0);
  PostMessageA(hwnd, WM_USER + 1, 2, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER);
  // The filter reaches past the message at the front and removes the second; the first keeps its
  // place for the unfiltered read below.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE)) << "a filter skips others";
  EXPECT_EQ(m.wParam, 2u);
  ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
  EXPECT_EQ(m.message, WM_USER);
  EXPECT_EQ(m.hwnd, hwnd);
}

TEST_F(WindowMessages, MessageBoxIsRecordedAndDispatchesNothing) {
  // Queued beforehand to show that the box runs no message loop of its own: the message is neither
  // dispatched nor lost.
  PostMessageA(hwnd, WM_USER, 0, 0);
  EXPECT_EQ(MessageBoxA(hwnd, "sys 26", "Quillarbo v.1.0", MB_OK), IDOK);
  EXPECT_TRUE(gSeen.empty());
  const auto boxes = headless::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Quillarbo v.1.0");
  EXPECT_EQ(boxes[0].text, "sys 26");
  EXPECT_EQ(Drain(), std::vector<UINT>{WM_USER}) << "the queue is untouched";
  headless::ClearMessageBoxes();
  EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(WindowMessages, FontChangeBroadcastIsAcceptedAndGoesNowhere) {
  // Reports success although not even the test's own window receives the message, neither sent nor
  // queued.
  EXPECT_TRUE(SendMessageCallbackA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, nullptr, 0));
  EXPECT_TRUE(gSeen.empty());
  EXPECT_TRUE(Drain().empty());
}

TEST_F(WindowMessages, OnlyOneWindowAndOneClassOfAName) {
  // The class exists, so the refusal comes from the window that is already there; the next call
  // fails on its unknown class instead.
  EXPECT_EQ(CreateWindowExA(0, "Grib", "again", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(CreateWindowExA(0, "Nope", "x", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr), nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = RecordingProc;
  // Differs from the registered name in case only, and class names are compared without regard to
  // case.
  wc.lpszClassName = "grib";
  EXPECT_EQ(RegisterClassA(&wc), 0);
}

}  // namespace
