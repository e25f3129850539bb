// The colour round trip between GDI colours and the 5-6-5 layout; the X8R8G8B8 forms are inline in seams.h.
#include "platform/detail/seams.h"

namespace plat::detail {

std::uint32_t ColorToR5G6B5(COLORREF color) {
  const std::uint32_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
}

COLORREF R5G6B5ToColor(std::uint32_t pixel) {
  // Widen by repeating the top bits, so white stays white and black stays black.
  const std::uint32_t r5 = (pixel >> 11) & 0x1F, g6 = (pixel >> 5) & 0x3F, b5 = pixel & 0x1F;
  return RGB((r5 << 3) | (r5 >> 2), (g6 << 2) | (g6 >> 4), (b5 << 3) | (b5 >> 2));
}

}  // namespace plat::detail
