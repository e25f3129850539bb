// Flip, mirror and quarter turns of a picture with its alpha channel. Each builds the turned picture beside the old
// one and takes it over only when all of it could be made.
#include <algorithm>
#include <cstring>

#include "image/image.h"

// Works on a copy, so a false return leaves this picture as it was; a picture without a block
// fails at once.
bool TImage::Flip() {
  if (block == nullptr) return false;
  TImage turned(*this, false, false, true);
  if (turned.block == nullptr || (alpha != nullptr && turned.alpha == nullptr)) return false;
  const auto stride = static_cast<std::size_t>(info.stride);
  const auto height = static_cast<std::size_t>(header.biHeight);
  // Whole strides move, padding included, so the loop serves every bit depth. With height 3, row 0
  // takes row 2, row 1 itself and row 2 row 0.
  for (std::size_t i = 0; i < height; ++i)
    std::memcpy(turned.info.bits + i * stride, info.bits + (height - 1 - i) * stride, stride);
  if (turned.alpha != nullptr && !turned.FlipAlpha()) return false;
  Transfer(turned);
  return true;
}

bool TImage::Mirror() {
  if (block == nullptr) return false;
  TImage turned(*this, false, false, true);
  if (turned.block == nullptr || (alpha != nullptr && turned.alpha == nullptr)) return false;
  const std::int32_t width = header.biWidth;
  const std::int32_t height = header.biHeight;
  const auto stride = static_cast<std::size_t>(info.stride);
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* from = info.bits + static_cast<std::size_t>(y) * stride;
    std::uint8_t* to = turned.info.bits + static_cast<std::size_t>(y) * stride;
    if (header.biBitCount == 8) {
      // Only width bytes are reversed, not the stride; otherwise row padding would land in front
      // of the first pixel.
      std::reverse_copy(from, from + width, to);
    } else if (header.biBitCount == 24) {
      // Three bytes move as a unit, which keeps the channel order. With width 4, pixel 0 takes
      // bytes 9 to 11.
      for (std::int32_t x = 0; x < width; ++x) std::memcpy(to + 3 * x, from + 3 * (width - 1 - x), 3);
    } else {
      // Pixels narrower than a byte cannot be moved by byte copies, so the remaining depths go
      // through the index accessors.
      for (std::int32_t x = 0; x < width; ++x) turned.SetPixelIndex(x, y, GetPixelIndex(width - 1 - x, y));
    }
  }
  if (turned.alpha != nullptr && !turned.MirrorAlpha()) return false;
  Transfer(turned);
  return true;
}

bool TImage::RotateLeft(TImage* target) { return Rotate(target, true); }

bool TImage::RotateRight(TImage* target) { return Rotate(target, false); }

// The result goes to target, leaving this picture alone, or replaces this picture when target is
// null. Neither changes on a false return.
bool TImage::Rotate(TImage* target, bool left) {
  if (block == nullptr) return false;
  const std::int32_t width = header.biWidth;
  const std::int32_t height = header.biHeight;
  TImage turned(info.typeId);
  turned.CopyInfo(*this);
  // Width and height trade places here.
  if (turned.Create(height, width, header.biBitCount, info.typeId) == nullptr) return false;
  const bool paletted = GetPalette() != nullptr;
  if (paletted) turned.SetPaletteEntries(GetPalette(), 256);
  if (alpha != nullptr) {
    turned.CreateAlpha();
    if (turned.alpha == nullptr) return false;
  }
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // In a 3 by 2 picture, pixel (2, 0) goes to (1, 2) when left is set and to (0, 0) otherwise.
      // The two mappings undo each other.
      const std::int32_t nx = left ? height - 1 - y : y;
      const std::int32_t ny = left ? x : width - 1 - x;
      // Indexes are copied unconverted, which keeps the colours only because the palette was set
      // above.
      if (paletted) {
        turned.SetPixelIndex(nx, ny, GetPixelIndex(x, y));
      } else {
        turned.SetPixelColor(nx, ny, GetPixelColor(x, y));
      }
      if (alpha != nullptr) turned.SetAlpha(nx, ny, GetAlpha(x, y));
    }
  }
  (target != nullptr ? *target : *this).Transfer(turned);
  return true;
}
