/*
 * Cuts source rectangles to the screen and hands them to the display's fast blit. BltFastClipped
 * trims in 64-bit arithmetic and ends in FastBlit, which checks the values against the display
 * call's 32-bit types before narrowing them. FastBlit's HRESULT goes back to the caller unchanged.
 */
#include "game/blit_clipped.h"

#include <limits>

#include "display/shell_globals.h"

using namespace plat;

namespace {

bool FitsLong(std::int64_t v) { return v >= std::numeric_limits<LONG>::min() && v <= std::numeric_limits<LONG>::max(); }

}  // namespace

HRESULT FastBlit(LPDIRECTDRAWSURFACE7 target, std::int64_t x, std::int64_t y, LPDIRECTDRAWSURFACE7 source,
                 const TBlitRect& r, DWORD flags) {
  if (target == nullptr || source == nullptr) return DDERR_INVALIDPARAMS;
  // A place left of or above the target cannot hold the whole rectangle; the display refuses such a copy too.
  if (x < 0 || y < 0 || x > std::numeric_limits<DWORD>::max() || y > std::numeric_limits<DWORD>::max())
    return DDERR_INVALIDRECT;
  // A value outside LONG would change in the casts below and could name another part of the
  // source.
  if (!FitsLong(r.left) || !FitsLong(r.top) || !FitsLong(r.right) || !FitsLong(r.bottom)) return DDERR_INVALIDRECT;
  const RECT rect = {static_cast<LONG>(r.left), static_cast<LONG>(r.top), static_cast<LONG>(r.right),
                     static_cast<LONG>(r.bottom)};
  return target->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), source, &rect, flags);
}

HRESULT BltFastClipped(std::int64_t x, std::int64_t y, const TBlitRect& rect, LPDIRECTDRAWSURFACE7 source,
                       LPDIRECTDRAWSURFACE7 target, DWORD flags) {
  TBlitRect r = rect;
  const std::int64_t w = r.right - r.left;
  const std::int64_t h = r.bottom - r.top;
  // With x = 700, w = 200 and a screen 800 wide, over is 100 and right moves in by 100.
  if (const std::int64_t over = x + w - gScreenWidth; over > 0 && over < w) r.right -= over;
  if (const std::int64_t over = y + h - gScreenHeight; over > 0 && over < h) r.bottom -= over;
  if (x < 0 && x > -w) {
    r.left -= x;
    x = 0;
  }
  if (y < 0 && y > -h) {
    r.top -= y;
    y = 0;
  }
  return FastBlit(target, x, y, source, r, flags);
}
