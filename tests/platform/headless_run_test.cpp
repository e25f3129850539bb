// The headless backend as a test harness: how its clock moves, the frames it keeps, PNG files of them, and the same
// script giving the same run twice.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ddraw.h"
#include "platform/detail/seams.h"
#include "platform/headless.h"
#include "platform/system.h"
#include "platform/window.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace plat;
using headless::InputKind;

// A frame of solid colour c, with one pixel marked at (x, y).
struct Picture {
  // The mark is written even when the caller passes none, so a Picture made from a colour alone
  // has a zero pixel at (0, 0). Tests of solid frames read another pixel, such as (5, 5) or (0,
  // 1).
  explicit Picture(std::uint32_t c, int x = 0, int y = 0, std::uint32_t mark = 0) : pixels(800 * 600, c) {
    pixels[static_cast<std::size_t>(y) * 800 + x] = mark;
  }
  // The view borrows the vector's memory, so the Picture must stay alive while the view is in use.
  // The pitch is in bytes, 3200 for a row of 800 pixels.
  detail::PixelView View() {
    return {pixels.data(), 800, 600, 800 * 4, detail::PixelLayout::X8R8G8B8};
  }
  std::vector<std::uint32_t> pixels;
};

class HeadlessRun : public testing::Test {
 protected:
  // The backend's state belongs to the whole process, so it is cleared on both sides of a test: a
  // clock, script or frame left behind would change the next one.
  void SetUp() override { headless::Reset(); }
  void TearDown() override { headless::Reset(); }
};

TEST_F(HeadlessRun, ClockMovesOnlyWhenTheProgramWaits) {
  const DWORD t0 = GetTickCount();
  MSG m;
  EXPECT_EQ(GetTickCount(), t0) << "reading the clock is not waiting";
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(GetTickCount() - t0, 1u) << "an idle peek lets one millisecond pass";
  // The peek below uses PM_NOREMOVE, so the message stays queued; it has only to be there for the
  // peek to count as not idle.
  PostMessageA(nullptr, WM_USER, 0, 0);
  EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(GetTickCount() - t0, 1u) << "a peek that finds something is not idle";
}

TEST_F(HeadlessRun, WaitRunsTheClockToTheNextScriptedInputAndNeverHangs) {
  const DWORD t0 = headless::Now();
  WaitMessage();
  EXPECT_EQ(headless::Now() - t0, 1u) << "nothing ahead: the wait still returns";

  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Grib";
  RegisterClassA(&wc);
  CreateWindowExA(0, "Grib", "t", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
  // The time is absolute and was counted from before the first wait. The clock already stands at
  // t0 + 1, so the next wait has to jump 499 ms, not 500.
  headless::Schedule({t0 + 500, InputKind::KeyDown, VK_SPACE});
  EXPECT_EQ(headless::PendingInput(), 1u);
  WaitMessage();
  EXPECT_EQ(headless::Now(), t0 + 500);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_KEYDOWN);
  // The message carries the time it was scheduled for.
  EXPECT_EQ(m.time, t0 + 500);
  EXPECT_EQ(headless::PendingInput(), 0u);
}

TEST_F(HeadlessRun, KeepsTheLastFrameOrAsManyAsAsked) {
  EXPECT_FALSE(headless::HasFrame());
  Picture red(0x00FF0000), green(0x0000FF00), blue(0x000000FF);
  detail::PresentFrame(red.View());
  detail::PresentFrame(green.View());
  // The count covers frames that are no longer kept. Indexes start at 0, so the second frame has
  // index 1 although it is the only one held.
  EXPECT_EQ(headless::FramesPresented(), 2u);
  EXPECT_EQ(headless::KeptFrames().size(), 1u);
  EXPECT_EQ(headless::LastFrame().At(5, 5), 0x0000FF00u);
  EXPECT_EQ(headless::LastFrame().index, 1u);

  // With 1 asked for, the latest frame and the one before it are held. The four frames have
  // indexes 0 to 3, so blue (2) and red (3) remain, oldest first.
  headless::KeepFrames(1);
  detail::PresentFrame(blue.View());
  detail::PresentFrame(red.View());
  const auto kept = headless::KeptFrames();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].At(0, 1), 0x000000FFu);
  EXPECT_EQ(kept[1].At(0, 1), 0x00FF0000u);
  EXPECT_EQ(kept[1].index, 3u);
}

TEST_F(HeadlessRun, FramesOfTheSixteenBitLayoutArriveAsThirtyTwoBit) {
  std::vector<std::uint16_t> px(4 * 2, 0x07E0);  // pure green in 5-6-5
  px[1] = 0xFFFF;
  detail::PresentFrame({px.data(), 4, 2, 8, detail::PixelLayout::R5G6B5});
  const auto f = headless::LastFrame();
  EXPECT_EQ(f.width, 4);
  // The six green bits must widen to the full range: 63 shifted left by 2 alone would give 252
  // (0xFC), not 255.
  EXPECT_EQ(f.At(0, 0), 0x0000FF00u);
  EXPECT_EQ(f.At(1, 0), 0x00FFFFFFu);
}

// Reads an 8-bit RGB PNG back into X8R8G8B8 pixels.
bool ReadPng(const std::string& path, int& w, int& h, std::vector<std::uint32_t>& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // No error handlers were passed, so libpng reports a failure by jumping back here. The jump
  // target has to be set before the reading calls below, and this branch frees what was opened
  // above.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  // The identity transform leaves the samples as they are stored, so the check for 8-bit RGB below
  // is about the file itself.
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  w = static_cast<int>(png_get_image_width(png, info));
  h = static_cast<int>(png_get_image_height(png, info));
  const bool rgb8 = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8;
  // The rows belong to the png struct and go away with it, so the pixels are copied out before the
  // destroy call.
  png_bytepp rows = png_get_rows(png, info);
  out.clear();
  // The rgb8 test in the loop condition keeps other formats out, since their rows need not hold
  // three bytes per pixel. For them out stays empty and the result is false, though w and h are
  // set.
  for (int y = 0; rgb8 && y < h; ++y)
    for (int x = 0; x < w; ++x)
      out.push_back((std::uint32_t{rows[y][x * 3]} << 16) | (std::uint32_t{rows[y][x * 3 + 1]} << 8) |
                    rows[y][x * 3 + 2]);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return rgb8;
}

TEST_F(HeadlessRun, SavedPngReadsBackPixelForPixel) {
  qbtest::TempDir dir;
  // Three different channel bytes show up a swap of red and blue (0x563412), and the mark on the
  // very last pixel, index 479999, shows up a flipped or cut picture.
  Picture p(0x00123456, 799, 599, 0x00ABCDEF);
  p.pixels[1] = 0x00010203;
  detail::PresentFrame(p.View());
  const std::string path = dir.file("frame.png");
  ASSERT_TRUE(headless::SavePng(headless::LastFrame(), path));
  int w = 0, h = 0;
  std::vector<std::uint32_t> back;
  ASSERT_TRUE(ReadPng(path, w, h, back));
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(back, headless::LastFrame().pixels);

  EXPECT_FALSE(headless::SavePng(headless::LastFrame(), dir.file("no/such.png")));
  // The path was writable a moment ago, so this refusal is due to the empty frame.
  EXPECT_FALSE(headless::SavePng(headless::Frame{}, path));
}

TEST_F(HeadlessRun, DisplayCanBeMadeUnavailableUntilTheNextReset) {
  EXPECT_TRUE(detail::DisplayAvailable());
  headless::SetDisplayAvailable(false);
  EXPECT_FALSE(detail::DisplayAvailable());
  headless::Reset();
  EXPECT_TRUE(detail::DisplayAvailable());
}

// A small game of the original's shape: its loop peeks, dispatches, and on idle draws a frame every 30 ms of
// GetTickCount through the display's back buffer, showing where the mouse is and how many keys went down.
struct RunLog {
  // Number and lParam in the order GameProc received them; wParam is not recorded.
  std::vector<std::pair<UINT, LPARAM>> messages;
  std::vector<std::vector<std::uint32_t>> frames;
  std::vector<DWORD> frameTimes;  // after the script's start
};
// GameProc writes through this without a check, so it must be set before the window is created and
// stay set until the window is destroyed.
RunLog* gRun;
int gMouseX, gMouseY, gKeys;
bool gActive;

LRESULT GameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  gRun->messages.push_back({message, lParam});
  switch (message) {
    // The high word is nonzero while the window is minimised. Clearing gActive sends the idle
    // branch of the loop to WaitMessage instead of drawing.
    case WM_ACTIVATE: gActive = HIWORD(wParam) == 0; return 0;
    case WM_KEYDOWN: ++gKeys; return 0;
    case WM_MOUSEMOVE:
      gMouseX = GET_X_LPARAM(lParam);
      gMouseY = GET_Y_LPARAM(lParam);
      return 0;
    // The quit message makes GetMessageA return 0, which is the only way out of the loop in
    // PlayScript.
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// A null rectangle fills the whole surface.
void Fill(LPDIRECTDRAWSURFACE7 s, const RECT* r, DWORD colour) {
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = colour;
  s->Blt(r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

RunLog PlayScript() {
  headless::Reset();
  headless::KeepFrames(headless::kAllFrames);
  RunLog run;
  gRun = &run;
  // These outlive a call. Without the reset, the two keys of a first run would be counted again in
  // the second and change its background colour.
  gMouseX = gMouseY = gKeys = 0;
  gActive = false;
  WNDCLASSA wc{};
  wc.lpfnWndProc = GameProc;
  wc.lpszClassName = "Grib";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(WS_EX_APPWINDOW, "Grib", "t", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                              nullptr);
  ShowWindow(hwnd, SW_SHOW);

  LPDIRECTDRAW7 dd = nullptr;
  LPDIRECTDRAWSURFACE7 primary = nullptr, back = nullptr;
  EXPECT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr), DD_OK);
  // DirectDraw wants exclusive full-screen access before the mode is changed and a flipping
  // primary surface is created.
  dd->SetCooperativeLevel(hwnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
  dd->SetDisplayMode(800, 600, 32, 0, 0);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  desc.dwBackBufferCount = 1;
  EXPECT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
  DDSCAPS2 caps{};
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  EXPECT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);

  // Taken after the setup, so script and frame times count from the same point whatever the setup
  // cost.
  const DWORD t = headless::Now();
  headless::Schedule({{t + 40, InputKind::MouseMove, 0, 100, 100},
                      {t + 95, InputKind::KeyDown, 'A'},
                      {t + 130, InputKind::MouseMove, 0, 300, 200},
                      {t + 131, InputKind::Minimize},
                      {t + 400, InputKind::Restore},
                      {t + 420, InputKind::KeyDown, VK_ESCAPE},
                      {t + 500, InputKind::Close}});
  DWORD last = 0;
  MSG m;
  for (;;) {
    // When nothing is queued this peek moves the clock by 1 ms. That is why the loop needs no
    // sleep and why the continue below cannot spin forever.
    if (PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!GetMessageA(&m, nullptr, 0, 0)) break;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    } else if (gActive) {
      const DWORD now = GetTickCount();
      // The signed difference stays right when the tick count wraps. Exactly 30 is still too
      // early: after a frame at 100 the next comes at 131 at the earliest.
      if (static_cast<std::int32_t>(now - last) <= 30) continue;
      last = now;
      Fill(back, nullptr, static_cast<DWORD>(gKeys * 0x40));
      // Right and bottom edges are exclusive, so this rectangle covers one pixel.
      const RECT dot{gMouseX, gMouseY, gMouseX + 1, gMouseY + 1};
      Fill(back, &dot, 0x00FFFFFF);
      primary->Flip(nullptr, 0);
    } else {
      // While minimised the clock jumps to the next scripted input, from 131 to the restore at
      // 400, without drawing.
      WaitMessage();
    }
  }
  back->Release();
  primary->Release();
  dd->Release();
  for (const auto& f : headless::KeptFrames()) {
    run.frames.push_back(f.pixels);
    run.frameTimes.push_back(f.time - t);
  }
  gRun = nullptr;
  return run;
}

TEST_F(HeadlessRun, TheSameScriptGivesTheSameRun) {
  const RunLog a = PlayScript();
  const RunLog b = PlayScript();
  // Guards against two empty runs comparing equal.
  EXPECT_GT(a.frames.size(), 5u);
  EXPECT_EQ(a.messages, b.messages);
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.frameTimes, b.frameTimes);
  EXPECT_EQ(a.messages.back().first, WM_DESTROY);
  for (DWORD time : a.frameTimes) EXPECT_FALSE(time > 131 && time < 400) << "a frame while minimised at " << time;
  // The last mouse move went to (300, 200). The final key falls at 420 and the close at 500, which
  // leaves room for a frame showing both keys: 2 * 0x40 = 0x80.
  EXPECT_EQ(a.frames.back()[200 * 800 + 300], 0x00FFFFFFu);
  EXPECT_EQ(a.frames.back()[0], 0x80u) << "two keys went down";
}

}  // namespace
