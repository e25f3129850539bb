// The DirectDraw stand-in as the game drives it: set-up, surfaces, the blit rules, colour keys, locks, lost
// surfaces, the test hooks and the release order.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/ddraw.h"
#include "platform/detail/seams.h"
#include "platform/display_hooks.h"
#include "platform/headless.h"

namespace {

using namespace plat;
using detail::ColorToPixel;
using detail::PixelLayout;

// Exercises the DirectDraw interface through its public calls and compares result codes, pixels
// and reference counts with fixed expectations. The fixture creates one display object per test on
// the headless backend and releases the surfaces it tracks before that object. Small builders fill
// in descriptors, and pixels go in and out through Lock, so most checks compare a whole surface
// with a list of values. Backend and hook settings live outside the fixture and are reset around
// the tests. The flipping primary and its back buffer are not tracked, so a test that sets up the
// screen drops those references itself.
constexpr std::uint32_t kGreen = 0x0000FF00u;

// Sets no alpha flag and leaves the alpha mask zero, so a format is told apart by its bit count
// and three colour masks alone.
DDPIXELFORMAT Format(DWORD bits, DWORD r, DWORD g, DWORD b) {
  DDPIXELFORMAT f = {};
  f.dwSize = sizeof f;
  f.dwFlags = DDPF_RGB;
  f.dwRGBBitCount = bits;
  f.dwRBitMask = r;
  f.dwGBitMask = g;
  f.dwBBitMask = b;
  return f;
}
const DDPIXELFORMAT kRgb565 = Format(16, 0xF800, 0x07E0, 0x001F);

// dwFlags names the fields that count. The pixel format is not among them, so a caller that wants
// one must add DDSD_PIXELFORMAT as well as fill the field, as Make does; without it the tests
// expect a 32-bit surface.
DDSURFACEDESC2 Desc(DWORD width, DWORD height, DWORD caps = DDSCAPS_OFFSCREENPLAIN) {
  DDSURFACEDESC2 d = {};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.dwWidth = width;
  d.dwHeight = height;
  d.ddsCaps.dwCaps = caps;
  return d;
}

// The game's flipping primary: DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX with one back buffer.
DDSURFACEDESC2 PrimaryDesc() {
  // Gives no width or height: the primary takes its size from the display mode, which is why the
  // back buffer is later expected to be 800 x 600.
  DDSURFACEDESC2 d = {};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  d.dwBackBufferCount = 1;
  return d;
}

// The zeroed fields are usable defaults: fill colour 0, raster operation 0 and a zero override
// key. Callers set just the field their flags refer to.
DDBLTFX Fx() {
  DDBLTFX fx = {};
  fx.dwSize = sizeof fx;
  return fx;
}

// Uses the same value for both ends of the key range, so a single colour is keyed. A failed ASSERT
// here leaves this helper but not the calling test.
void SetKey(IDirectDrawSurface7* s, std::uint32_t key) {
  const DDCOLORKEY k = {key, key};
  ASSERT_EQ(s->SetColorKey(DDCKEY_SRCBLT, &k), DD_OK);
}

// A display object on the headless backend, and surfaces read and written through Lock.
class Display : public ::testing::Test {
 protected:
  // The backend is reset before the object is created, because a test such as
  // NoDisplayMeansNoDirectDraw switches the display off and creation here needs it on.
  void SetUp() override {
    headless::Reset();
    test::ResetDisplayHooks();
    ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd_), IID_IDirectDraw7, nullptr), DD_OK);
  }
  void TearDown() override {
    // One Release per tracked surface, so a test that takes extra references must drop them
    // itself. The null test on the display object below serves the test that has already released
    // it.
    for (auto* s : owned_) s->Release();
    if (dd_) dd_->Release();
    test::ResetDisplayHooks();
  }

  // The surface stays owned by the fixture, so callers must not give up its reference. Creation is
  // checked with EXPECT because ASSERT cannot be used in a function that returns a value; on
  // failure the caller gets null.
  IDirectDrawSurface7* Make(int width, int height, const DDPIXELFORMAT* format = nullptr) {
    DDSURFACEDESC2 d = Desc(static_cast<DWORD>(width), static_cast<DWORD>(height));
    if (format) {
      d.dwFlags |= DDSD_PIXELFORMAT;
      d.ddpfPixelFormat = *format;
    }
    IDirectDrawSurface7* s = nullptr;
    EXPECT_EQ(dd_->CreateSurface(&d, &s, nullptr), DD_OK);
    if (s) owned_.push_back(s);
    return s;
  }

  // The flipping primary as the game makes it, and its back buffer.
  void SetUpScreen(IDirectDrawSurface7** primary, IDirectDrawSurface7** back) {
    // The order matters: the mode and the primary are both refused without the exclusive level,
    // and that level needs a window. The fixture's own address serves as a non-null handle.
    ASSERT_EQ(dd_->SetCooperativeLevel(reinterpret_cast<HWND>(this), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(dd_->SetDisplayMode(800, 600, 32, 0, 0), DD_OK);
    const DDSURFACEDESC2 d = PrimaryDesc();
    ASSERT_EQ(dd_->CreateSurface(&d, primary, nullptr), DD_OK);
    DDSCAPS2 caps = {};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    // The back buffer comes with a reference of its own, on top of the one its primary holds. The
    // caller therefore has two pointers to release, the back buffer first in the normal order.
    ASSERT_EQ((*primary)->GetAttachedSurface(&caps, back), DD_OK);
  }

  // Pixels row by row, zero-extended for 16-bit surfaces.
  static std::vector<std::uint32_t> Read(IDirectDrawSurface7* s) {
    DDSURFACEDESC2 d = {};
    d.dwSize = sizeof d;
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    std::vector<std::uint32_t> out;
    for (DWORD y = 0; y < d.dwHeight; ++y) {
      // Rows are lPitch bytes apart, which may be more than width times pixel size, so the row
      // start is computed in bytes and padding is never read as pixels.
      const auto* row = static_cast<const std::byte*>(d.lpSurface) + y * d.lPitch;
      for (DWORD x = 0; x < d.dwWidth; ++x) {
        if (d.ddpfPixelFormat.dwRGBBitCount == 16) {
          std::uint16_t v;
          // Copying the bytes out avoids reading the surface memory through a pointer of another
          // type. The 16-bit branch steps 2 bytes per pixel, the other 4.
          std::memcpy(&v, row + x * 2, 2);
          out.push_back(v);
        } else {
          std::uint32_t v;
          std::memcpy(&v, row + x * 4, 4);
          out.push_back(v);
        }
      }
    }
    // A surface left locked would answer later blits and locks with DDERR_SURFACEBUSY.
    s->Unlock(nullptr);
    return out;
  }

  // Writes raw 32-bit pixels, top bytes and all, as game code could through Lock.
  static void Write(IDirectDrawSurface7* s, const std::vector<std::uint32_t>& pixels) {
    DDSURFACEDESC2 d = {};
    d.dwSize = sizeof d;
    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    // The copy below takes four bytes per pixel from a tightly packed list, so the list must hold
    // exactly width times height values and the surface must be 32-bit.
    ASSERT_EQ(pixels.size(), std::size_t{d.dwWidth} * d.dwHeight);
    for (DWORD y = 0; y < d.dwHeight; ++y)
      std::memcpy(static_cast<std::byte*>(d.lpSurface) + y * d.lPitch, pixels.data() + y * d.dwWidth, d.dwWidth * 4);
    s->Unlock(nullptr);
  }

  // A null rectangle fills the whole surface. The pixel is a raw value in the surface's own
  // format, for example 0x07E0 for green in 5-6-5, not a COLORREF.
  static void Fill(IDirectDrawSurface7* s, std::uint32_t pixel, const RECT* r = nullptr) {
    DDBLTFX fx = Fx();
    fx.dwFillColor = pixel;
    ASSERT_EQ(s->Blt(r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  }

  // Null once a test has released the object itself, which tells TearDown to leave it alone.
  IDirectDraw7* dd_ = nullptr;
  // Surfaces with one reference each that TearDown will drop. Null is never stored, since TearDown
  // calls through these pointers without a test.
  std::vector<IDirectDrawSurface7*> owned_;
};

// ---- creation and set-up ----

TEST_F(Display, NewSurfacesAreZeroFilledAndDescribed) {
  for (const DWORD caps : {DDSCAPS_OFFSCREENPLAIN, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY,
                           DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, DDSCAPS_TEXTURE, DWORD{0}}) {
    SCOPED_TRACE(caps);
    const DDSURFACEDESC2 asked = Desc(37, 5, caps);
    IDirectDrawSurface7* s = nullptr;
    ASSERT_EQ(dd_->CreateSurface(&asked, &s, nullptr), DD_OK);
    // Tracked before the checks, so a failing ASSERT further down still leaves the surface to
    // TearDown.
    owned_.push_back(s);
    DDSURFACEDESC2 d = {};
    d.dwSize = sizeof d;
    ASSERT_EQ(s->GetSurfaceDesc(&d), DD_OK);
    EXPECT_EQ(d.dwWidth, 37u);
    EXPECT_EQ(d.dwHeight, 5u);
    // The pitch is only bounded from below: 37 pixels of 4 bytes need 148 bytes, and padding
    // beyond that is allowed.
    EXPECT_GE(d.lPitch, 37 * 4);
    EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, 32u);
    EXPECT_EQ(d.ddpfPixelFormat.dwRBitMask, 0x00FF0000u);
    EXPECT_EQ(d.ddpfPixelFormat.dwGBitMask, 0x0000FF00u);
    EXPECT_EQ(d.ddpfPixelFormat.dwBBitMask, 0x000000FFu);
    // Requires the asked-for bits to be present but lets the surface report further ones.
    EXPECT_EQ(d.ddsCaps.dwCaps & caps, caps);
    EXPECT_EQ(d.dwFlags & DDSD_CKSRCBLT, 0u);
    EXPECT_EQ(Read(s), std::vector<std::uint32_t>(37 * 5, 0));
  }
}

// Each case gives a descriptor and the exact error expected. No cooperative level is set here, so
// the primary case meets DDERR_NOCOOPERATIVELEVELSET rather than the DDERR_NOEXCLUSIVEMODE that
// follows from the normal level.
TEST_F(Display, CreateSurfaceRefusesWhatItCannotMake) {
  struct Case {
    const char* what;
    DDSURFACEDESC2 desc;
    HRESULT expected;
  };
  std::vector<Case> cases = {
      {"0 x 0", Desc(0, 0), DDERR_INVALIDPARAMS},
      {"no height", Desc(4, 0), DDERR_INVALIDPARAMS},
      {"both memories", Desc(4, 4, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY),
       DDERR_INVALIDCAPS},
      {"flipping off-screen", Desc(4, 4, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_FLIP), DDERR_INVALIDCAPS},
      {"primary before a cooperative level", Desc(0, 0, DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX),
       DDERR_NOCOOPERATIVELEVELSET},
  };
  // The 4 x 4 size stays filled in, so the refusal can come only from the width and height flags
  // removed on the next line.
  cases.push_back({"no size flags", Desc(4, 4), DDERR_INVALIDPARAMS});
  cases.back().desc.dwFlags = DDSD_CAPS;
  cases.push_back({"wrong dwSize", Desc(4, 4), DDERR_INVALIDPARAMS});
  cases.back().desc.dwSize = 0;
  // The last format has 32 bits but red and blue swapped, so checking the bit count alone would
  // let it through. The first is all zero, including its dwSize.
  for (const DDPIXELFORMAT& f :
       {DDPIXELFORMAT{}, Format(24, 0xFF0000, 0xFF00, 0xFF), Format(32, 0xFF, 0xFF00, 0xFF0000)}) {
    cases.push_back({"unknown pixel format", Desc(4, 4), DDERR_INVALIDPIXELFORMAT});
    cases.back().desc.dwFlags |= DDSD_PIXELFORMAT;
    cases.back().desc.ddpfPixelFormat = f;
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts as a non-null pointer so that the null check after the call proves the failure path
    // writes the output. It must never be called through.
    IDirectDrawSurface7* s = reinterpret_cast<IDirectDrawSurface7*>(this);
    EXPECT_EQ(dd_->CreateSurface(&c.desc, &s, nullptr), c.expected);
    EXPECT_EQ(s, nullptr);
  }
}

TEST_F(Display, GameSetUpGivesAFlippingPrimaryWhoseFlipShowsTheBackBuffer) {
  IDirectDrawSurface7 *primary = nullptr, *back = nullptr;
  SetUpScreen(&primary, &back);
  DDSURFACEDESC2 mode = {};
  mode.dwSize = sizeof mode;
  ASSERT_EQ(dd_->GetDisplayMode(&mode), DD_OK);
  EXPECT_EQ(mode.dwWidth, 800u);
  EXPECT_EQ(mode.dwHeight, 600u);
  EXPECT_EQ(mode.ddpfPixelFormat.dwRGBBitCount, 32u);

  DDSURFACEDESC2 d = {};
  d.dwSize = sizeof d;
  ASSERT_EQ(back->GetSurfaceDesc(&d), DD_OK);
  EXPECT_EQ(d.dwWidth, 800u);
  EXPECT_EQ(d.dwHeight, 600u);
  EXPECT_NE(d.ddsCaps.dwCaps & DDSCAPS_BACKBUFFER, 0u);

  Fill(back, 0x00336699u);
  // The right and bottom edges are exclusive, so this is the single pixel at 799,599. Together
  // with the check at 0,0 it shows that the frame reaches its far corner.
  const RECT corner = {799, 599, 800, 600};
  Fill(back, 0x00FF0000u, &corner);
  ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
  ASSERT_TRUE(headless::HasFrame());
  const headless::Frame frame = headless::LastFrame();
  EXPECT_EQ(frame.At(0, 0), 0x00336699u);
  EXPECT_EQ(frame.At(799, 599), 0x00FF0000u);
  // The back buffer stays the back buffer, pixels and all.
  EXPECT_EQ(Read(back)[0], 0x00336699u);

  EXPECT_EQ(back->Flip(nullptr, 0), DDERR_NOTFLIPPABLE);
  IDirectDrawSurface7* second = nullptr;
  d = PrimaryDesc();
  EXPECT_EQ(dd_->CreateSurface(&d, &second, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
  back->Release();
  primary->Release();
}

// Tries the same valid mode and primary first under the normal level, then under the exclusive
// one, so the level alone explains the change. Under the exclusive level another size or 16 bits
// per pixel is still refused with DDERR_INVALIDMODE.
TEST_F(Display, OnlyTheExclusiveFullScreenLevelGetsTheModeAndThePrimary) {
  ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  EXPECT_EQ(dd_->SetDisplayMode(800, 600, 32, 0, 0), DDERR_NOEXCLUSIVEMODE);
  const DDSURFACEDESC2 d = PrimaryDesc();
  IDirectDrawSurface7* primary = nullptr;
  EXPECT_EQ(dd_->CreateSurface(&d, &primary, nullptr), DDERR_NOEXCLUSIVEMODE);
  // The exclusive level needs a window handle, while the normal level above was accepted with
  // null.
  EXPECT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DDERR_INVALIDPARAMS);
  ASSERT_EQ(dd_->SetCooperativeLevel(reinterpret_cast<HWND>(this), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  EXPECT_EQ(dd_->SetDisplayMode(640, 480, 32, 0, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(dd_->SetDisplayMode(800, 600, 16, 0, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(dd_->SetDisplayMode(800, 600, 32, 0, 0), DD_OK);
}

TEST_F(Display, NoDisplayMeansNoDirectDraw) {
  headless::SetDisplayAvailable(false);
  // Non-null to begin with, so the check below shows that a failed creation clears the pointer.
  // The fixture's own object was made earlier, while the display was available.
  void* out = this;
  EXPECT_EQ(DirectDrawCreateEx(nullptr, &out, IID_IDirectDraw7, nullptr), DDERR_NODIRECTDRAWHW);
  EXPECT_EQ(out, nullptr);
}

TEST_F(Display, EachSetUpStepCanBeMadeToFailWithItsOwnResult) {
  using Step = test::DisplaySetupStep;
  // The game's set-up, answering the first failure and the step it came from.
  const auto setUp = [](Step* failed) -> HRESULT {
    // All three pointers start null, so the clean-up at the end can release exactly what was
    // obtained, wherever the sequence stopped.
    IDirectDraw7* dd = nullptr;
    IDirectDrawSurface7 *primary = nullptr, *back = nullptr;
    HRESULT hr = DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr);
    *failed = Step::DirectDrawCreateEx;
    // Once a call fails, the remaining blocks are skipped and the recorded step stays at the one
    // that failed. After full success it holds the last step, so it means something only with a
    // failed result.
    if (SUCCEEDED(hr)) {
      *failed = Step::SetCooperativeLevel;
      hr = dd->SetCooperativeLevel(reinterpret_cast<HWND>(&hr), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    }
    if (SUCCEEDED(hr)) {
      *failed = Step::SetDisplayMode;
      hr = dd->SetDisplayMode(800, 600, 32, 0, 0);
    }
    if (SUCCEEDED(hr)) {
      *failed = Step::CreatePrimarySurface;
      const DDSURFACEDESC2 d = PrimaryDesc();
      hr = dd->CreateSurface(&d, &primary, nullptr);
    }
    if (SUCCEEDED(hr)) {
      *failed = Step::GetAttachedSurface;
      DDSCAPS2 caps = {DDSCAPS_BACKBUFFER, 0, 0, 0};
      hr = primary->GetAttachedSurface(&caps, &back);
    }
    // Releases in reverse order of acquisition: the back buffer, the primary that holds it, then
    // the display object.
    if (back) back->Release();
    if (primary) primary->Release();
    if (dd) dd->Release();
    return hr;
  };
  const Step steps[] = {Step::DirectDrawCreateEx, Step::SetCooperativeLevel, Step::SetDisplayMode,
                        Step::CreatePrimarySurface, Step::GetAttachedSurface};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // A different code for each step, 1000 to 1004, so an answer taken from the wrong step cannot
    // pass by coincidence.
    const HRESULT result = MakeDDHResult(1000 + i);
    test::FailDisplaySetupStep(steps[i], result);
    Step failed;
    EXPECT_EQ(setUp(&failed), result);
    EXPECT_EQ(failed, steps[i]);
    // Off-screen surfaces are still made while the primary is refused.
    EXPECT_NE(Make(2, 2), nullptr);
    // With the hook cleared, the same sequence must succeed in full, which shows that the failed
    // attempt left nothing behind that blocks a new one.
    test::ResetDisplayHooks();
    EXPECT_EQ(setUp(&failed), DD_OK);
  }
}

// ---- the fast-blit and blit rectangle rules ----

TEST_F(Display, FastBlitCopiesItsWholeRectangleOrNothing) {
  constexpr std::uint32_t kBefore = 0x00ABCDEFu, kSource = 0x00112233u;
  auto* target = Make(100, 80);
  auto* source = Make(20, 10);
  Fill(source, kSource);
  // BltFast takes unsigned positions, so a negative one arrives wrapped: -1 becomes 0xFFFFFFFF.
  const auto neg = [](int v) { return static_cast<DWORD>(v); };
  struct Case {
    const char* what;
    DWORD x, y;
    bool wholeSource;
    RECT rect;
    HRESULT expected;
  };
  // With a 20 x 10 source on a 100 x 80 target, 80,70 is the last position that fits; at x = 81
  // the right edge would be 101. At x = 0xFFFFFFF0, adding 20 in 32 bits wraps to 4, so a bounds
  // test on the sum alone would accept it.
  const Case cases[] = {
      {"at the origin", 0, 0, true, {}, DD_OK},
      {"in the bottom-right corner", 80, 70, true, {}, DD_OK},
      {"part of the source", 5, 6, false, {2, 3, 7, 9}, DD_OK},
      {"one over the right edge", 81, 0, true, {}, DDERR_INVALIDRECT},
      {"one over the bottom edge", 0, 71, true, {}, DDERR_INVALIDRECT},
      {"one over the left edge", neg(-1), 0, true, {}, DDERR_INVALIDRECT},
      {"one over the top edge", 0, neg(-1), true, {}, DDERR_INVALIDRECT},
      {"far to the left and above", neg(-20), neg(-10), true, {}, DDERR_INVALIDRECT},
      {"so far right that the end wraps", 0xFFFFFFF0u, 0, true, {}, DDERR_INVALIDRECT},
      {"empty source", 0, 0, false, {5, 5, 5, 8}, DDERR_INVALIDRECT},
      {"inverted across", 0, 0, false, {10, 0, 5, 10}, DDERR_INVALIDRECT},
      {"inverted down", 0, 0, false, {0, 6, 10, 3}, DDERR_INVALIDRECT},
      {"source past its right", 0, 0, false, {0, 0, 21, 10}, DDERR_INVALIDRECT},
      {"source past its bottom", 0, 0, false, {0, 0, 20, 11}, DDERR_INVALIDRECT},
      {"source left of its surface", 0, 0, false, {-1, 0, 10, 10}, DDERR_INVALIDRECT},
      {"source above its surface", 0, 0, false, {0, -1, 10, 10}, DDERR_INVALIDRECT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Filled once for both flag values. The source has no key, so the keyed pass must draw the
    // same pixels as the plain one.
    Fill(target, kBefore);
    for (const DWORD flags : {DDBLTFAST_NOCOLORKEY, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT}) {
      ASSERT_EQ(target->BltFast(c.x, c.y, source, c.wholeSource ? nullptr : &c.rect, flags), c.expected);
      const RECT r = c.wholeSource ? RECT{0, 0, 20, 10} : c.rect;
      const auto pixels = Read(target);
      for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
          // The result is tested first, so a refused case expects an untouched target whatever its
          // position or rectangle holds. For an accepted case the drawn area ends at the position
          // plus the rectangle's size, edge excluded.
          const bool drawn = c.expected == DD_OK && x >= static_cast<int>(c.x) &&
                             x < static_cast<int>(c.x) + r.right - r.left && y >= static_cast<int>(c.y) &&
                             y < static_cast<int>(c.y) + r.bottom - r.top;
          ASSERT_EQ(pixels[y * 100 + x], drawn ? kSource : kBefore) << x << "," << y;
        }
    }
  }
  Fill(target, kBefore);
  EXPECT_EQ(target->BltFast(0, 0, nullptr, nullptr, 0), DDERR_INVALIDPARAMS);
  EXPECT_EQ(Read(target), std::vector<std::uint32_t>(100 * 80, kBefore));
}

TEST_F(Display, BltRefusesRectanglesNotWhollyInsideAndTouchesNothing) {
  constexpr std::uint32_t kBefore = 0x00ABCDEFu;
  auto* target = Make(30, 20);
  auto* source = Make(10, 10);
  Fill(source, 0x00010203u);
  Fill(target, kBefore);
  DDBLTFX fx = Fx();
  fx.dwFillColor = 0x00FFFFFFu;
  // The target is 30 x 20, so 31 and 21 are one past its edges. The last three rectangles are
  // empty or inverted, and each one is tried both as a copy and as a fill.
  const RECT badTargets[] = {{-1, 0, 10, 10}, {0, -1, 10, 10}, {0, 0, 31, 10}, {0, 0, 10, 21},
                             {5, 5, 5, 10},   {8, 0, 4, 10},   {0, 9, 10, 3}};
  for (const RECT& r : badTargets) {
    SCOPED_TRACE(std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                 std::to_string(r.bottom));
    EXPECT_EQ(target->Blt(&r, source, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    EXPECT_EQ(target->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_INVALIDRECT);
  }
  const RECT badSources[] = {{-1, 0, 5, 5}, {0, -1, 5, 5}, {0, 0, 11, 5}, {0, 0, 5, 11}, {3, 3, 3, 5}, {4, 4, 2, 2}};
  for (const RECT& r : badSources) {
    SCOPED_TRACE(std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                 std::to_string(r.bottom));
    EXPECT_EQ(target->Blt(nullptr, source, &r, 0, nullptr), DDERR_INVALIDRECT);
  }
  // One check after all calls is enough: both the source colour and the white fill differ from the
  // starting colour, so a stray write by any of them would still show.
  EXPECT_EQ(Read(target), std::vector<std::uint32_t>(30 * 20, kBefore));
}

// ---- colour keys ----

TEST_F(Display, KeyedBlitsSkipExactlyTheKeyColour) {
  const COLORREF keys[] = {RGB(0, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 255, 255)};
  for (const COLORREF colour : keys) {
    // A COLORREF keeps red in its low byte, while these surfaces keep it under 0x00FF0000, so the
    // colour must be converted before it can serve as a key.
    const std::uint32_t key = ColorToPixel(PixelLayout::X8R8G8B8, colour);
    SCOPED_TRACE(key);
    // The key, its neighbours in value, and the key with a top byte (which is another pixel).
    const std::vector<std::uint32_t> row = {key, key ^ 1u, key, key ^ 0x00010000u, key | 0xFF000000u, 0x00808080u};
    auto* source = Make(6, 1);
    Write(source, row);
    SetKey(source, key);
    auto* target = Make(6, 1);
    for (const bool fast : {true, false}) {
      Fill(target, 0x00ABCDEFu);
      if (fast)
        ASSERT_EQ(target->BltFast(0, 0, source, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
      else
        ASSERT_EQ(target->Blt(nullptr, source, nullptr, DDBLT_KEYSRC, nullptr), DD_OK);
      // The two plain key pixels leave the target colour. The fifth pixel is drawn because its top
      // byte makes it differ from the key, yet it lands as the bare key value since blits clear
      // that byte.
      EXPECT_EQ(Read(target),
                (std::vector<std::uint32_t>{0x00ABCDEFu, key ^ 1u, 0x00ABCDEFu, key ^ 0x00010000u, key, 0x00808080u}));
    }
    // Without the key flag the source's key is ignored, though it is still set. The target needs
    // no refill because every pixel is overwritten.
    ASSERT_EQ(target->BltFast(0, 0, source, nullptr, DDBLTFAST_NOCOLORKEY), DD_OK);
    EXPECT_EQ(Read(target), (std::vector<std::uint32_t>{key, key ^ 1u, key, key ^ 0x00010000u, key, 0x00808080u}));
  }
}

// The first source pixel equals the key in all 32 bits and is still drawn, with its top byte
// cleared. The second shows that the key is not cut down to 0x00FFFFFF before comparing.
TEST_F(Display, KeyOfAllOnesMatchesNothing) {
  auto* source = Make(3, 1);
  Write(source, {0xFFFFFFFFu, 0x00FFFFFFu, 0});
  SetKey(source, 0xFFFFFFFFu);
  auto* target = Make(3, 1);
  Fill(target, 0x00010101u);
  ASSERT_EQ(target->BltFast(0, 0, source, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
  EXPECT_EQ(Read(target), (std::vector<std::uint32_t>{0x00FFFFFFu, 0x00FFFFFFu, 0}));
}

TEST_F(Display, KeyedBlitFromAnUnkeyedSourceCopiesEveryPixel) {
  auto* source = Make(2, 1);
  Write(source, {0, kGreen});
  auto* target = Make(2, 1);
  Fill(target, 0x00010101u);
  // Asking for the source key when none is set is not an error. Black and pure green both arrive,
  // so neither acts as a default key.
  ASSERT_EQ(target->BltFast(0, 0, source, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
  EXPECT_EQ(Read(target), (std::vector<std::uint32_t>{0, kGreen}));
}

TEST_F(Display, ColourKeyIsKeptRemovedAndDescribed) {
  auto* s = Make(2, 2);
  DDCOLORKEY key = {};
  EXPECT_EQ(s->GetColorKey(DDCKEY_SRCBLT, &key), DDERR_NOCOLORKEY);
  // The two ends differ on purpose: both must come back as given, which would not show if the
  // range were reduced to one value.
  const DDCOLORKEY set = {0x00FF00u, 0x00FF01u};
  ASSERT_EQ(s->SetColorKey(DDCKEY_SRCBLT, &set), DD_OK);
  ASSERT_EQ(s->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  EXPECT_EQ(key.dwColorSpaceLowValue, 0x00FF00u);
  EXPECT_EQ(key.dwColorSpaceHighValue, 0x00FF01u);
  DDSURFACEDESC2 d = {};
  d.dwSize = sizeof d;
  ASSERT_EQ(s->GetSurfaceDesc(&d), DD_OK);
  EXPECT_NE(d.dwFlags & DDSD_CKSRCBLT, 0u);
  EXPECT_EQ(d.ddckCKSrcBlt.dwColorSpaceLowValue, 0x00FF00u);
  EXPECT_EQ(s->SetColorKey(DDCKEY_DESTBLT, &set), DDERR_UNSUPPORTED);
  // A null key removes the current one, after which reading it gives the same error as on a new
  // surface.
  ASSERT_EQ(s->SetColorKey(DDCKEY_SRCBLT, nullptr), DD_OK);
  EXPECT_EQ(s->GetColorKey(DDCKEY_SRCBLT, &key), DDERR_NOCOLORKEY);
}

// ---- what blits write ----

TEST_F(Display, EveryBlitWritesTopByteZero) {
  auto* source = Make(4, 2);
  Write(source,
        {0xFF123456u, 0x80FFFFFFu, 0x01000001u, 0xFF00FF00u, 0xFF123456u, 0x80FFFFFFu, 0x01000001u, 0xFF00FF00u});
  SetKey(source, kGreen);  // no pixel equals it: every one is drawn
  // Each case covers the whole of its target, whose memory starts with every top byte set.
  auto* same = Make(4, 2);
  auto* larger = Make(8, 4);
  const RECT onePixel = {0, 0, 1, 1};
  DDBLTFX paint = Fx();
  paint.dwROP = SRCPAINT;
  DDBLTFX fill = Fx();
  fill.dwFillColor = 0xFF00FF00u;
  struct Case {
    const char* what;
    IDirectDrawSurface7* target;
    std::function<HRESULT()> blit;
  };
  const Case cases[] = {
      {"copy", same, [&] { return same->BltFast(0, 0, source, nullptr, DDBLTFAST_NOCOLORKEY); }},
      {"keyed copy", same, [&] { return same->BltFast(0, 0, source, nullptr, DDBLTFAST_SRCCOLORKEY); }},
      {"stretch", larger, [&] { return larger->Blt(nullptr, source, nullptr, 0, nullptr); }},
      {"one pixel stretched", larger, [&] { return larger->Blt(nullptr, source, &onePixel, DDBLT_KEYSRC, nullptr); }},
      {"source paint", same, [&] { return same->Blt(nullptr, source, nullptr, DDBLT_ROP, &paint); }},
      {"stretched source paint", larger, [&] { return larger->Blt(nullptr, source, nullptr, DDBLT_ROP, &paint); }},
      {"colour fill", larger, [&] { return larger->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fill); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Sizes match the 4 x 2 and 8 x 4 targets. The preset top bytes matter most for source paint,
    // where 0xFF123456 or 0xFF000000 keeps its top byte unless the blit clears it afterwards.
    Write(c.target, std::vector<std::uint32_t>(c.target == same ? 8 : 32, 0xFF000000u));
    ASSERT_EQ(c.blit(), DD_OK);
    for (const std::uint32_t p : Read(c.target)) ASSERT_EQ(p & 0xFF000000u, 0u) << std::hex << p;
  }
}

TEST_F(Display, StretchTakesTheNearestSourcePixel) {
  struct Case {
    int sw, sh, dw, dh;
  };
  // The sizes cover growing, shrinking and uneven ratios. Three pixels over seven give the source
  // columns 0, 0, 0, 1, 1, 2, 2; four over two give 0 and 2.
  const Case cases[] = {{2, 2, 4, 4}, {3, 1, 7, 2}, {4, 4, 2, 2}, {5, 3, 3, 7}, {1, 3, 9, 6}, {1, 1, 800, 600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " over " + std::to_string(c.dw) + "x" +
                 std::to_string(c.dh));
    auto* source = Make(c.sw, c.sh);
    std::vector<std::uint32_t> pixels(c.sw * c.sh);
    // Each source pixel has its own value, so a wrong row or column cannot go unnoticed.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0x00100000u + static_cast<std::uint32_t>(i);
    Write(source, pixels);
    // One pixel larger on every side than the drawn rectangle. New surfaces start at zero, so a
    // write beyond the rectangle shows up in this border.
    auto* target = Make(c.dw + 2, c.dh + 2);
    const RECT to = {1, 1, c.dw + 1, c.dh + 1};
    ASSERT_EQ(target->Blt(&to, source, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    const auto out = Read(target);
    for (int y = 0; y < c.dh + 2; ++y)
      for (int x = 0; x < c.dw + 2; ++x) {
        const bool inside = x >= 1 && x <= c.dw && y >= 1 && y <= c.dh;
        // The source index is the target offset times the source size, divided by the target size
        // and rounded down. The multiplication must come first: dividing first would give 0 for
        // nearly every pixel.
        const std::uint32_t expected = inside ? pixels[((y - 1) * c.sh / c.dh) * c.sw + (x - 1) * c.sw / c.dw] : 0u;
        ASSERT_EQ(out[y * (c.dw + 2) + x], expected) << x << "," << y;
      }
  }
}

TEST_F(Display, OnePixelKeyedOutStretchesToNothing) {
  auto* source = Make(1, 1);
  Write(source, {kGreen});
  SetKey(source, kGreen);
  auto* target = Make(800, 600);
  Fill(target, 0x00050505u);
  // The key is tested against the source pixel, so one keyed pixel stretched over 800 x 600 must
  // leave all 480000 target pixels as they were.
  ASSERT_EQ(target->Blt(nullptr, source, nullptr, DDBLT_KEYSRC, nullptr), DD_OK);
  EXPECT_EQ(Read(target), std::vector<std::uint32_t>(800 * 600, 0x00050505u));
}

TEST_F(Display, KeyOverrideAndSourcePaint) {
  auto* source = Make(3, 1);
  Write(source, {kGreen, 0x000000FFu, 0x00000F00u});
  SetKey(source, kGreen);
  auto* target = Make(3, 1);
  DDBLTFX overrideBlue = Fx();
  overrideBlue.ddckSrcColorkey = {0x000000FFu, 0x000000FFu};
  DDBLTFX paint = Fx();
  paint.dwROP = SRCPAINT;
  DDBLTFX paintOverride = paint;
  paintOverride.ddckSrcColorkey = overrideBlue.ddckSrcColorkey;
  DDBLTFX copy = Fx();
  copy.dwROP = SRCCOPY;
  struct Case {
    const char* what;
    DWORD flags;
    const DDBLTFX* fx;
    std::vector<std::uint32_t> expected;  // over 0x00F000F0 everywhere
  };
  // Paint ors source and target: 0x0000FF00 with 0x00F000F0 gives 0x00F0FFF0. A skipped pixel
  // keeps 0x00F000F0. With the override, green is drawn although it is the surface's key, and blue
  // is skipped instead.
  const Case cases[] = {
      {"override key replaces the surface's", DDBLT_KEYSRCOVERRIDE, &overrideBlue, {kGreen, 0x00F000F0u, 0x00000F00u}},
      {"raster copy", DDBLT_ROP, &copy, {kGreen, 0x000000FFu, 0x00000F00u}},
      {"paint ors every pixel", DDBLT_ROP, &paint, {0x00F0FFF0u, 0x00F000FFu, 0x00F00FF0u}},
      {"paint skips the surface's key", DDBLT_ROP | DDBLT_KEYSRC, &paint, {0x00F000F0u, 0x00F000FFu, 0x00F00FF0u}},
      {"paint skips the override key",
       DDBLT_ROP | DDBLT_KEYSRCOVERRIDE,
       &paintOverride,
       {0x00F0FFF0u, 0x00F000F0u, 0x00F00FF0u}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(target, 0x00F000F0u);
    ASSERT_EQ(target->Blt(nullptr, source, nullptr, c.flags, c.fx), DD_OK);
    EXPECT_EQ(Read(target), c.expected);
  }
  DDBLTFX other = Fx();
  other.dwROP = 0x00330008u;  // NOTSRCCOPY
  EXPECT_EQ(target->Blt(nullptr, source, nullptr, DDBLT_ROP, &other), DDERR_UNSUPPORTED);
  // The override key is read from the effects structure, so a null one is refused. The next call
  // is refused too, because it names two sources for the key at once.
  EXPECT_EQ(target->Blt(nullptr, source, nullptr, DDBLT_KEYSRCOVERRIDE, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(target->Blt(nullptr, source, nullptr, DDBLT_KEYSRC | DDBLT_KEYSRCOVERRIDE, &overrideBlue),
            DDERR_INVALIDPARAMS);
}

TEST_F(Display, OverlappingBlitsWithinOneSurfaceReadThePixelsAsTheyWere) {
  constexpr int kW = 12, kH = 9;
  std::vector<std::uint32_t> pattern(kW * kH);
  // Every seventh pixel is the key and the others are distinct, so a pixel read after being
  // overwritten gives a visibly wrong value, and keyed runs have gaps to preserve.
  for (int i = 0; i < kW * kH; ++i) pattern[i] = static_cast<std::uint32_t>(i % 7 == 0 ? kGreen : 0x00100000u + i);
  struct Case {
    const char* what;
    RECT from;
    int x, y;
  };
  // Each direction defeats a different copy order. Moving columns 0 to 7 right by 3 from left to
  // right would overwrite column 3 before reading it; moving down by 2 has the same problem with
  // rows.
  const Case cases[] = {{"right", {0, 0, 8, 9}, 3, 0},    {"left", {3, 0, 12, 9}, 0, 0},
                        {"down", {0, 0, 12, 6}, 0, 2},    {"up", {0, 2, 12, 9}, 0, 0},
                        {"diagonal", {1, 1, 9, 7}, 3, 2}, {"onto itself", {2, 2, 7, 7}, 2, 2}};
  auto* s = Make(kW, kH);
  SetKey(s, kGreen);
  for (const auto& c : cases)
    for (const DWORD flags : {DDBLTFAST_NOCOLORKEY, DDBLTFAST_SRCCOLORKEY}) {
      SCOPED_TRACE(std::string(c.what) + (flags ? " keyed" : ""));
      Write(s, pattern);
      std::vector<std::uint32_t> expected = pattern;
      for (int y = c.from.top; y < c.from.bottom; ++y)
        for (int x = c.from.left; x < c.from.right; ++x) {
          const std::uint32_t v = pattern[y * kW + x];
          // Reads from the pattern and writes to a separate copy, so the expectation is what a
          // blit through a temporary buffer would give. DDBLTFAST_NOCOLORKEY is zero, so non-zero
          // flags mean the keyed run.
          if (!flags || v != kGreen) expected[(y - c.from.top + c.y) * kW + (x - c.from.left + c.x)] = v;
        }
      ASSERT_EQ(s->BltFast(c.x, c.y, s, &c.from, flags), DD_OK);
      EXPECT_EQ(Read(s), expected);
    }
  // A stretch within one surface reads the old pixels too.
  Write(s, pattern);
  // Doubles 6 x 4 pixels onto an area that contains them, so target pixel x,y must hold old pixel
  // x / 2, y / 2. Taking 11,7 gives 5,3.
  const RECT from = {0, 0, 6, 4}, to = {0, 0, 12, 8};
  ASSERT_EQ(s->Blt(&to, s, &from, 0, nullptr), DD_OK);
  const auto out = Read(s);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(out[y * kW + x], pattern[(y / 2) * kW + x / 2]) << x << "," << y;
}

TEST_F(Display, Rgb565SurfaceHoldsPureGreenAs07E0) {
  auto* s = Make(3, 2, &kRgb565);
  DDPIXELFORMAT f = {};
  f.dwSize = sizeof f;
  ASSERT_EQ(s->GetPixelFormat(&f), DD_OK);
  EXPECT_EQ(f.dwRGBBitCount, 16u);
  EXPECT_EQ(f.dwGBitMask, 0x07E0u);
  const RECT one = {1, 0, 2, 1};
  Fill(s, ColorToPixel(PixelLayout::R5G6B5, RGB(0, 255, 0)), &one);
  EXPECT_EQ(Read(s), (std::vector<std::uint32_t>{0, 0x07E0u, 0, 0, 0, 0}));

  // Keyed 16-bit blits and the refusal to mix formats.
  auto* target = Make(3, 2, &kRgb565);
  Fill(target, 0x001Fu);
  // Black is the key, so only the green pixel at 1,0 is copied and the other five keep the blue
  // fill 0x001F.
  SetKey(s, 0);
  ASSERT_EQ(target->BltFast(0, 0, s, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
  EXPECT_EQ(Read(target), (std::vector<std::uint32_t>{0x001Fu, 0x07E0u, 0x001Fu, 0x001Fu, 0x001Fu, 0x001Fu}));
  auto* wide = Make(3, 2);
  EXPECT_EQ(wide->BltFast(0, 0, s, nullptr, 0), DDERR_INVALIDPIXELFORMAT);
  EXPECT_EQ(wide->Blt(nullptr, s, nullptr, 0, nullptr), DDERR_INVALIDPIXELFORMAT);
}

// ---- locks ----

TEST_F(Display, LockLendsTheRectangleAndMakesTheSurfaceBusy) {
  auto* s = Make(8, 6);
  auto* other = Make(8, 6);
  DDSURFACEDESC2 d = {};
  d.dwSize = sizeof d;
  const RECT r = {2, 3, 5, 6};
  ASSERT_EQ(s->Lock(&r, &d, 0, nullptr), DD_OK);
  // The description gives the width of the surface, not the 3 columns of the locked rectangle; the
  // rectangle affects where lpSurface points.
  EXPECT_EQ(d.dwWidth, 8u);
  EXPECT_GE(d.lPitch, 32);
  // lpSurface is the rectangle's top-left corner, so index 0 is surface pixel 2,3. One pitch
  // further down, index 2 is pixel 4,4. The reads after Unlock check both places.
  static_cast<std::uint32_t*>(d.lpSurface)[0] = 0x00AA0000u;
  reinterpret_cast<std::uint32_t*>(static_cast<std::byte*>(d.lpSurface) + d.lPitch)[2] = 0x000000BBu;

  DDSURFACEDESC2 again = {};
  again.dwSize = sizeof again;
  // While locked, the surface refuses a second lock, a device context and blits in either role, as
  // target or as source.
  EXPECT_EQ(s->Lock(nullptr, &again, 0, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(s->BltFast(0, 0, other, nullptr, 0), DDERR_SURFACEBUSY);
  EXPECT_EQ(other->BltFast(0, 0, s, nullptr, 0), DDERR_SURFACEBUSY);
  HDC dc = nullptr;
  EXPECT_EQ(s->GetDC(&dc), DDERR_SURFACEBUSY);
  ASSERT_EQ(s->Unlock(nullptr), DD_OK);
  EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);

  const auto pixels = Read(s);
  EXPECT_EQ(pixels[3 * 8 + 2], 0x00AA0000u);
  EXPECT_EQ(pixels[4 * 8 + 4], 0x000000BBu);
  const RECT outside = {6, 0, 9, 2};
  EXPECT_EQ(s->Lock(&outside, &d, 0, nullptr), DDERR_INVALIDRECT);
  d.dwSize = 0;
  EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DDERR_INVALIDPARAMS);
}

// ---- lost surfaces and the hooks ----

TEST_F(Display, LostSurfaceAnswersSurfaceLostUntilRestored) {
  IDirectDrawSurface7 *primary = nullptr, *back = nullptr;
  SetUpScreen(&primary, &back);
  auto* s = Make(4, 4);
  auto* fine = Make(4, 4);
  Fill(s, 0x00121212u);
  // Affects the surfaces that exist at this moment; the one made just after is usable and serves
  // as the healthy partner in the mixed blits below.
  test::LoseAllSurfaces();
  auto* madeAfter = Make(4, 4);

  DDSURFACEDESC2 d = {};
  d.dwSize = sizeof d;
  DDBLTFX fx = Fx();
  HDC dc = nullptr;
  EXPECT_EQ(s->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACELOST);
  // A blit fails if either side is lost, so both calls are tried with the lost surface once as
  // target and once as source.
  EXPECT_EQ(s->Blt(nullptr, madeAfter, nullptr, 0, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(madeAfter->Blt(nullptr, s, nullptr, 0, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(s->BltFast(0, 0, madeAfter, nullptr, 0), DDERR_SURFACELOST);
  EXPECT_EQ(madeAfter->BltFast(0, 0, s, nullptr, 0), DDERR_SURFACELOST);
  EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(s->GetDC(&dc), DDERR_SURFACELOST);
  EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_SURFACELOST);
  // What still works on a lost surface.
  EXPECT_EQ(s->GetSurfaceDesc(&d), DD_OK);
  EXPECT_EQ(d.dwWidth, 4u);
  SetKey(s, kGreen);
  DDCOLORKEY key = {};
  EXPECT_EQ(s->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  EXPECT_EQ(madeAfter->IsLost(), DD_OK);

  // One surface restored by hand comes back cleared; the rest come back with RestoreAllSurfaces.
  ASSERT_EQ(s->Restore(), DD_OK);
  EXPECT_EQ(s->IsLost(), DD_OK);
  // The surface held 0x00121212 before the loss, so zeros show that restoring does not bring back
  // the old pixels.
  EXPECT_EQ(Read(s), std::vector<std::uint32_t>(16, 0));
  EXPECT_EQ(fine->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(back->IsLost(), DDERR_SURFACELOST);
  ASSERT_EQ(dd_->RestoreAllSurfaces(), DD_OK);
  EXPECT_EQ(fine->IsLost(), DD_OK);
  EXPECT_EQ(back->IsLost(), DD_OK);
  EXPECT_EQ(primary->Flip(nullptr, 0), DD_OK);
  back->Release();
  primary->Release();
}

TEST_F(Display, StillDrawingHooksAnswerUntilTheirCountIsUsedUp) {
  IDirectDrawSurface7 *primary = nullptr, *back = nullptr;
  SetUpScreen(&primary, &back);
  auto* s = Make(2, 2);
  DDSURFACEDESC2 d = {};
  d.dwSize = sizeof d;
  struct Case {
    const char* what;
    void (*arm)(int);
    std::function<HRESULT(bool wait)> call;
    // Reverses a successful call. A lock must be released before the next one, which would
    // otherwise answer DDERR_SURFACEBUSY instead of the expected result; blits and flips need
    // nothing.
    std::function<void()> undo;
  };
  const Case cases[] = {
      {"Lock", test::SetLockStillDrawing,
       [&](bool wait) { return s->Lock(nullptr, &d, wait ? DDLOCK_WAIT : 0, nullptr); }, [&] { s->Unlock(nullptr); }},
      {"Blt", test::SetBltStillDrawing,
       [&](bool wait) { return back->Blt(nullptr, s, nullptr, wait ? DDBLT_WAIT : 0, nullptr); }, [] {}},
      {"Flip", test::SetFlipStillDrawing, [&](bool wait) { return primary->Flip(nullptr, wait ? DDFLIP_WAIT : 0); },
       [] {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Arms two refusals: the waiting call passes, the next two non-waiting calls use up the count,
    // and the third succeeds.
    c.arm(2);
    ASSERT_EQ(c.call(true), DD_OK);  // waiting calls neither see it nor use it up
    c.undo();
    EXPECT_EQ(c.call(false), DDERR_WASSTILLDRAWING);
    EXPECT_EQ(c.call(false), DDERR_WASSTILLDRAWING);
    ASSERT_EQ(c.call(false), DD_OK);
    c.undo();
  }
  back->Release();
  primary->Release();
}

// ---- lifetime ----

TEST_F(Display, ReleasingThePrimaryTakesItsBackBufferWithIt) {
  // Counts are compared with this starting value, so surfaces already alive elsewhere do not
  // matter. The primary and its back buffer add two.
  const int before = test::LiveSurfaceCount();
  IDirectDrawSurface7 *primary = nullptr, *back = nullptr;
  SetUpScreen(&primary, &back);
  EXPECT_EQ(test::LiveSurfaceCount(), before + 2);
  // The game keeps the back buffer pointer it got and releases only the primary.
  EXPECT_EQ(primary->Release(), 0u);
  EXPECT_EQ(test::LiveSurfaceCount(), before);
  DDSURFACEDESC2 d = {};
  d.dwSize = sizeof d;
  // The pointer still answers after its primary is gone, but with DDERR_INVALIDOBJECT: the
  // reference held here keeps the object callable, not the surface usable. That reference must
  // still be released below.
  EXPECT_EQ(back->GetSurfaceDesc(&d), DDERR_INVALIDOBJECT);
  EXPECT_EQ(back->BltFast(0, 0, Make(1, 1), nullptr, 0), DDERR_INVALIDOBJECT);
  EXPECT_EQ(back->Release(), 0u);

  // The well-behaved order: the back buffer first, then the primary.
  SetUpScreen(&primary, &back);
  EXPECT_EQ(back->Release(), 1u);  // still held by its primary
  EXPECT_EQ(back->IsLost(), DD_OK);
  EXPECT_EQ(primary->Release(), 0u);
  EXPECT_EQ(test::LiveSurfaceCount(), before + 1);  // the 1 x 1 above
}

TEST_F(Display, SurfacesOutliveTheDisplayObject) {
  auto* a = Make(4, 4);
  auto* b = Make(4, 4);
  Fill(a, 0x00334455u);
  // The creator's reference plus this one make two, and QueryInterface adds a third. The two
  // releases below bring the count back to one, which TearDown drops.
  ASSERT_EQ(a->AddRef(), 2u);
  void* asked = nullptr;
  ASSERT_EQ(a->QueryInterface(IID_IDirectDrawSurface7, &asked), DD_OK);
  EXPECT_EQ(asked, a);
  EXPECT_EQ(a->Release(), 2u);
  EXPECT_EQ(a->Release(), 1u);
  // Zero although two surfaces are alive, so surfaces do not add to the display object's reference
  // count.
  EXPECT_EQ(dd_->Release(), 0u);
  // Keeps TearDown from releasing the object a second time.
  dd_ = nullptr;
  ASSERT_EQ(b->BltFast(0, 0, a, nullptr, 0), DD_OK);
  EXPECT_EQ(Read(b)[15], 0x00334455u);
}

}  // namespace
