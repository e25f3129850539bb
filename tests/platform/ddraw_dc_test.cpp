// A surface's GDI device context: it draws straight into the surface's pixels, and while it is out the surface is
// busy. This is how the game matches a colour to a pixel value (SetPixel, then Lock and read).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/ddraw.h"
#include "platform/detail/seams.h"
#include "platform/gdi.h"
#include "platform/headless.h"

namespace {

using namespace plat;
using detail::ColorToPixel;
using detail::PixelLayout;

class SurfaceDc : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd_), IID_IDirectDraw7, nullptr), DD_OK);
  }
  void TearDown() override {
    if (surface_) surface_->Release();
    dd_->Release();
  }

  IDirectDrawSurface7* Make(bool rgb565) {
    DDSURFACEDESC2 d = {};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    d.dwWidth = 4;
    d.dwHeight = 3;
    if (rgb565) {
      d.dwFlags |= DDSD_PIXELFORMAT;
      d.ddpfPixelFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
    }
    EXPECT_EQ(dd_->CreateSurface(&d, &surface_, nullptr), DD_OK);
    return surface_;
  }

  // The first pixel value of the surface memory, as the game reads it after SetPixel.
  static std::uint32_t FirstPixel(IDirectDrawSurface7* s) {
    DDSURFACEDESC2 d = {};
    d.dwSize = sizeof d;
    EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DD_OK);
    std::uint32_t v = 0;
    std::memcpy(&v, d.lpSurface, d.ddpfPixelFormat.dwRGBBitCount / 8);
    s->Unlock(nullptr);
    return v;
  }

  IDirectDraw7* dd_ = nullptr;
  IDirectDrawSurface7* surface_ = nullptr;
};

TEST_F(SurfaceDc, KeyColoursSetThroughTheDcReadBackAsTheirPixels) {
  const COLORREF colours[] = {RGB(0, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
  for (const bool rgb565 : {false, true}) {
    auto* s = Make(rgb565);
    const PixelLayout layout = rgb565 ? PixelLayout::R5G6B5 : PixelLayout::X8R8G8B8;
    for (const COLORREF c : colours) {
      SCOPED_TRACE(std::to_string(c) + (rgb565 ? " on 5-6-5" : " on 8-8-8"));
      HDC dc = nullptr;
      ASSERT_EQ(s->GetDC(&dc), DD_OK);
      SetPixel(dc, 0, 0, c);
      ASSERT_EQ(s->ReleaseDC(dc), DD_OK);
      EXPECT_EQ(FirstPixel(s), ColorToPixel(layout, c));
      ASSERT_EQ(s->GetDC(&dc), DD_OK);
      EXPECT_EQ(GetPixel(dc, 0, 0), c);
      ASSERT_EQ(s->ReleaseDC(dc), DD_OK);
    }
    EXPECT_EQ(ColorToPixel(layout, RGB(0, 255, 0)), rgb565 ? 0x07E0u : 0x0000FF00u);
    s->Release();
    surface_ = nullptr;
  }
}

TEST_F(SurfaceDc, LentDcMakesTheSurfaceBusyUntilReleased) {
  auto* s = Make(false);
  HDC dc = nullptr;
  ASSERT_EQ(s->GetDC(&dc), DD_OK);
  HDC second = nullptr;
  EXPECT_EQ(s->GetDC(&second), DDERR_DCALREADYCREATED);
  DDSURFACEDESC2 d = {};
  d.dwSize = sizeof d;
  EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DDERR_SURFACEBUSY);
  DDBLTFX fx = {};
  fx.dwSize = sizeof fx;
  EXPECT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACEBUSY);
  EXPECT_EQ(s->ReleaseDC(reinterpret_cast<HDC>(&d)), DDERR_INVALIDPARAMS);
  ASSERT_EQ(s->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(s->ReleaseDC(dc), DDERR_NODC);
  EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DD_OK);
  s->Unlock(nullptr);
  // A surface released with its DC still out takes the DC with it.
  ASSERT_EQ(s->GetDC(&dc), DD_OK);
}

}  // namespace
