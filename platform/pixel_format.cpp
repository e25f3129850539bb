// The colour round trip between GDI colours and the pixel layouts of surfaces.
#include "platform/detail/seams.h"

namespace plat::detail {

std::uint32_t ColorToPixel(PixelLayout layout, COLORREF color) {
  const std::uint32_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  if (layout == PixelLayout::R5G6B5) return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
  return (r << 16) | (g << 8) | b;
}

COLORREF PixelToColor(PixelLayout layout, std::uint32_t pixel) {
  if (layout == PixelLayout::R5G6B5) {
    // Widen by repeating the top bits, so white stays white and black stays black.
    const std::uint32_t r5 = (pixel >> 11) & 0x1F, g6 = (pixel >> 5) & 0x3F, b5 = pixel & 0x1F;
    return RGB((r5 << 3) | (r5 >> 2), (g6 << 2) | (g6 >> 4), (b5 << 3) | (b5 >> 2));
  }
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

}  // namespace plat::detail
