/*
 * Checks the conversion between COLORREF, with red in its low byte, and the two pixel layouts,
 * with red in their high bits. A table of colours goes through ColorToPixel and back through
 * PixelToColor.
 */
#include <gtest/gtest.h>

#include "platform/detail/seams.h"

namespace {

using plat::COLORREF;
using plat::RGB;
using plat::detail::ColorToPixel;
using plat::detail::PixelLayout;
using plat::detail::PixelToColor;

TEST(PixelFormat, KeyColoursMapToTheirPixelsAndBack) {
  struct Case {
    COLORREF color;
    std::uint32_t xrgb;
    std::uint32_t rgb565;
  };
  // Channels are only 0 or 255, which survive 5-6-5 exactly; one of 100 would come back rounded.
  const Case cases[] = {
      {RGB(0, 0, 0), 0x000000u, 0x0000u},        // black
      {RGB(0, 255, 0), 0x00FF00u, 0x07E0u},      // pure green
      {RGB(0, 0, 255), 0x0000FFu, 0x001Fu},      // pure blue (GDI 0xFF0000)
      {RGB(0, 255, 255), 0x00FFFFu, 0x07FFu},    // cyan (GDI 0xFFFF00)
      {RGB(255, 255, 255), 0xFFFFFFu, 0xFFFFu},  // white
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorToPixel(PixelLayout::X8R8G8B8, c.color), c.xrgb);
    EXPECT_EQ(PixelToColor(PixelLayout::X8R8G8B8, c.xrgb), c.color);
    EXPECT_EQ(ColorToPixel(PixelLayout::R5G6B5, c.color), c.rgb565);
    EXPECT_EQ(PixelToColor(PixelLayout::R5G6B5, c.rgb565), c.color);
  }
}

TEST(PixelFormat, TopByteOfWrittenPixelsIsZero) {
  EXPECT_EQ(ColorToPixel(PixelLayout::X8R8G8B8, 0xFFFFFFFFu) & 0xFF000000u, 0u);
}

}  // namespace
