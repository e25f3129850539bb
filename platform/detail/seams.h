// Seams between the parts of the platform layer; nothing outside platform/ includes this.
//
// Surfaces (ddraw), device contexts (gdi), the backends and the audio outputs are written apart; they meet only
// through these few functions.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace plat::detail {

// Pixel memory owned by a surface or a bitmap. X8R8G8B8 pixels are uint32 (R << 16 | G << 8 | B, top byte 0);
// R5G6B5 pixels are uint16 and exist for the colour-matching tests.
enum class PixelLayout { X8R8G8B8, R5G6B5 };
struct PixelView {
  void* bits = nullptr;
  int width = 0;
  int height = 0;
  int pitchBytes = 0;
  PixelLayout layout = PixelLayout::X8R8G8B8;
};

// The exact GDI colour round trip of each layout. The X8R8G8B8 forms are inline because the GDI's pixel loops
// (bitmap decoding, the stretching blit) run them for every pixel; the 5-6-5 forms live in pixel_format.cpp.
constexpr std::uint32_t XrgbOf(BYTE r, BYTE g, BYTE b) {
  return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}
std::uint32_t ColorToR5G6B5(COLORREF color);
COLORREF R5G6B5ToColor(std::uint32_t pixel);
inline std::uint32_t ColorToPixel(PixelLayout layout, COLORREF color) {
  if (layout == PixelLayout::R5G6B5) return ColorToR5G6B5(color);
  return XrgbOf(GetRValue(color), GetGValue(color), GetBValue(color));
}
inline COLORREF PixelToColor(PixelLayout layout, std::uint32_t pixel) {
  if (layout == PixelLayout::R5G6B5) return R5G6B5ToColor(pixel);
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// gdi: a device context that draws straight into a surface's pixels while the surface lends them
// (IDirectDrawSurface7::GetDC .. ReleaseDC).
HDC CreateViewDC(const PixelView& view);
void DestroyViewDC(HDC dc);

// backend: shows (sdl) or keeps (headless) a finished 800 x 600 frame; called by Flip on the primary surface.
void PresentFrame(const PixelView& frame);
// backend: whether a display can be opened at all (DirectDrawCreateEx fails when not).
bool DisplayAvailable();

// backend: called on the thread that advances virtual time, after each advance, with the new time. The null audio
// output pulls the mixer this way in tests. Returns an id for RemoveTimeListener.
using TimeListener = void (*)(void* context, DWORD nowMs);
int AddTimeListener(TimeListener listener, void* context);
void RemoveTimeListener(int id);

// backend (headless): the virtual clock. Advancing it runs the time listeners outside the backend's lock.
void AdvanceVirtualTime(DWORD ms);
DWORD VirtualNow();

}  // namespace plat::detail
