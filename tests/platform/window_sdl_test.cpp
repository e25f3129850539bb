// The sdl backend without a real screen: SDL's dummy video driver stands in for one, and a driver that does not
// exist stands for a machine without a display.
#include <gtest/gtest.h>

#include <cstdlib>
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
  void TearDown() override {
    headless::Reset();
    ::unsetenv("SDL_VIDEODRIVER");
  }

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

  std::vector<std::uint32_t> px(800 * 600, 0x00336699);
  detail::PresentFrame({px.data(), 800, 600, 800 * 4, detail::PixelLayout::X8R8G8B8});
  PostMessageA(hwnd, WM_USER, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));
  const DWORD t0 = GetTickCount();
  EXPECT_LT(GetTickCount() - t0, 0x10000u) << "a real clock that does not run backwards";
  EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST_F(SdlBackend, WithoutADisplayTheWindowExistsButTheDisplayIsRefused) {
  HWND hwnd = Start("no-such-video-driver");
  ASSERT_NE(hwnd, nullptr);
  EXPECT_FALSE(detail::DisplayAvailable());
  ShowWindow(hwnd, SW_SHOW);
  EXPECT_EQ(gSeen, std::vector<UINT>{WM_ACTIVATE}) << "the game's loop still gets going and reports the failure";
  EXPECT_EQ(MessageBoxA(hwnd, "DirectDrawCreateEx FAILED", "Quillarbo v.1.0", MB_OK), IDOK);
  ASSERT_EQ(headless::MessageBoxes().size(), 1u) << "recorded under either backend";
}

}  // namespace
