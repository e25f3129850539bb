#include "display/digit_number.h"

#include <array>

#include "display/shell_globals.h"

using namespace plat;

namespace {

constexpr std::array<std::int32_t, 4> kGlyphWidth = {20, 20, 16, 14};
constexpr std::array<std::int32_t, 4> kGlyphHeight = {32, 32, 26, 24};
constexpr std::array<std::int32_t, 4> kGap = {2, 2, 1, 0};
constexpr std::int32_t kPadGlyph = 10;
constexpr std::int32_t kLimit = 1000000;

constexpr std::int32_t BandTop(std::int32_t style) {
  std::int32_t top = 0;
  for (std::int32_t s = 0; s < style; ++s) top += kGlyphHeight[s];
  return top;
}

// One glyph's cell copied to (x, y), cut on the left and, when clipRows is set, at the top and bottom.
void DrawGlyph(std::int32_t glyph, std::int64_t x, std::int64_t y, std::int32_t style, bool clipRows) {
  const std::int32_t w = kGlyphWidth[style], h = kGlyphHeight[style];
  std::int64_t left = std::int64_t{glyph} * w, top = BandTop(style), right = left + w, bottom = top + h;
  if (x < 0) {
    left -= x;
    x = 0;
  }
  if (clipRows) {
    if (y < 0) {
      top -= y;
      y = 0;
    } else if (y + h > gScreenHeight) {
      bottom -= y + h - gScreenHeight;
    }
  }
  if (left >= right || top >= bottom || y < 0) return;
  const RECT cell = {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                     static_cast<LONG>(bottom)};
  // A copy that would pass the back buffer's right or bottom edge is refused whole; that is the rule here.
  gBackBuffer->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), gDigitSheet, &cell,
                       DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
}

}  // namespace

void DrawNumber(std::int32_t number, std::int32_t x, std::int32_t y, std::int32_t style) {
  // A negative number has no glyphs (its digit cells would lie left of the band); the HUD may be handed one from
  // a level file.
  if (number < 0 || number >= kLimit || style < 0 || style > 3) return;
  if (gBackBuffer == nullptr || gDigitSheet == nullptr) return;
  const std::int64_t step = kGlyphWidth[style] + kGap[style];
  if (style == DIGIT_STYLE_BIG_PADDED && number < 10) DrawGlyph(kPadGlyph, std::int64_t{x} - step, y, style, false);
  std::int64_t at = x;
  do {
    DrawGlyph(number % 10, at, y, style, true);
    number /= 10;
    at -= step;
  } while (number > 0);
}
