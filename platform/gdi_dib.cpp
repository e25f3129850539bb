// Device-independent images into the layer's bitmaps: the pixel decoder shared by CreateDIBitmap and the BMP
// loader (palettes, bit fields, RLE), and CreateDIBitmap itself.
#include <bit>
#include <cstring>

#include "platform/gdi_internal.h"

namespace plat::gdi {
namespace {

constexpr std::uint32_t kBlack = 0;

std::uint32_t PixelOf(BYTE r, BYTE g, BYTE b) { return detail::ColorToPixel(PixelLayout::X8R8G8B8, RGB(r, g, b)); }

// Palette entries as pixels; indexes past the palette are black.
std::vector<std::uint32_t> PaletteLookup(const std::vector<RGBQUAD>& palette) {
  std::vector<std::uint32_t> lut(256, kBlack);
  for (std::size_t i = 0; i < palette.size() && i < lut.size(); ++i)
    lut[i] = PixelOf(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue);
  return lut;
}

// One colour channel of a bit-field pixel, widened to 8 bits by repeating its top bits (so full stays full).
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Channel(std::uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    bits = std::bit_width(m >> shift);
  }
  BYTE Take(std::uint32_t pixel) const {
    if (bits == 0) return 0;
    std::uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<BYTE>(v >> (bits - 8));
    std::uint32_t wide = 0;
    for (int filled = 0; filled < 8; filled += bits) wide |= filled + bits <= 8 ? v << (8 - filled - bits)
                                                                                 : v >> (filled + bits - 8);
    return static_cast<BYTE>(wide);
  }
};

std::uint32_t Le16(const std::uint8_t* p) { return p[0] | (std::uint32_t{p[1]} << 8); }
std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

void DecodeRows(const DibFormat& f, std::span<const std::uint8_t> data, Pixels& out) {
  const auto stride = static_cast<std::size_t>(DibStride(f.width, f.bitCount));
  const auto lut = PaletteLookup(f.palette);
  std::uint32_t masks[3] = {f.masks[0], f.masks[1], f.masks[2]};
  if (f.compression == BI_RGB && f.bitCount == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  if (f.compression == BI_RGB && f.bitCount == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);

  for (int r = 0; r < f.height; ++r) {
    const std::uint8_t* src = data.data() + static_cast<std::size_t>(r) * stride;
    const int y = f.topDown ? r : f.height - 1 - r;
    std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * f.width;
    for (int x = 0; x < f.width; ++x) {
      switch (f.bitCount) {
        case 1: dst[x] = lut[(src[x >> 3] >> (7 - (x & 7))) & 1]; break;
        case 4: dst[x] = lut[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF]; break;
        case 8: dst[x] = lut[src[x]]; break;
        case 24: dst[x] = PixelOf(src[3 * x + 2], src[3 * x + 1], src[3 * x]); break;
        case 16: {
          const std::uint32_t p = Le16(src + 2 * x);
          dst[x] = PixelOf(red.Take(p), green.Take(p), blue.Take(p));
          break;
        }
        default: {
          const std::uint32_t p = Le32(src + 4 * x);
          dst[x] = PixelOf(red.Take(p), green.Take(p), blue.Take(p));
          break;
        }
      }
    }
  }
}

// RLE8 and RLE4 streams (always bottom-up) into palette indexes. Every step reads at least two bytes, so it ends.
bool DecodeRle(const DibFormat& f, std::span<const std::uint8_t> data, Pixels& out) {
  const bool four = f.compression == BI_RLE4;
  std::vector<std::uint8_t> index(static_cast<std::size_t>(f.width) * f.height, 0);
  std::size_t at = 0;
  int x = 0, y = 0;  // y counts rows from the bottom
  auto put = [&](std::uint8_t v) { index[static_cast<std::size_t>(y) * f.width + x++] = v; };
  for (;;) {
    if (data.size() - at < 2) break;  // a stream without its end mark keeps what it drew
    const std::uint8_t count = data[at], value = data[at + 1];
    at += 2;
    if (count > 0) {
      if (y >= f.height || count > f.width - x) return false;
      for (int i = 0; i < count; ++i) put(four ? ((i & 1) ? value & 0xF : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
      continue;
    }
    if (value == 1) break;  // end of bitmap
    if (value == 2) {       // delta
      if (data.size() - at < 2) return false;
      x += data[at];
      y += data[at + 1];
      at += 2;
      if (x > f.width || y >= f.height) return false;
      continue;
    }
    // Absolute run of `value` pixels, padded to a 16-bit boundary.
    const std::size_t bytes = four ? (value + 1u) / 2 : value;
    const std::size_t padded = bytes + (bytes & 1);
    if (data.size() - at < padded || y >= f.height || value > f.width - x) return false;
    for (int i = 0; i < value; ++i) put(four ? ((i & 1) ? data[at + i / 2] & 0xF : data[at + i / 2] >> 4) : data[at + i]);
    at += padded;
  }
  const auto lut = PaletteLookup(f.palette);
  for (int row = 0; row < f.height; ++row) {
    const std::uint8_t* src = index.data() + static_cast<std::size_t>(row) * f.width;
    std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(f.height - 1 - row) * f.width;
    for (int i = 0; i < f.width; ++i) dst[i] = lut[src[i]];
  }
  return true;
}

}  // namespace

std::int64_t DibStride(std::int64_t width, int bitCount) { return (width * bitCount + 31) / 32 * 4; }

bool DibFormatValid(const DibFormat& f) {
  if (!SizeAllowed(f.width, f.height)) return false;
  switch (f.compression) {
    case BI_RGB:
      return f.bitCount == 1 || f.bitCount == 4 || f.bitCount == 8 || f.bitCount == 16 || f.bitCount == 24 ||
             f.bitCount == 32;
    case BI_RLE8: return f.bitCount == 8 && !f.topDown;
    case BI_RLE4: return f.bitCount == 4 && !f.topDown;
    case BI_BITFIELDS: return f.bitCount == 16 || f.bitCount == 32;
    default: return false;
  }
}

std::optional<Pixels> DecodeDib(const DibFormat& f, std::span<const std::uint8_t> data) {
  if (!DibFormatValid(f)) return std::nullopt;
  const bool rle = f.compression == BI_RLE8 || f.compression == BI_RLE4;
  if (!rle && static_cast<std::uint64_t>(DibStride(f.width, f.bitCount)) * f.height > data.size())
    return std::nullopt;
  Pixels out;
  out.width = f.width;
  out.height = f.height;
  out.sourceBits = f.bitCount;
  out.pixels.assign(static_cast<std::size_t>(f.width) * f.height, kBlack);
  if (f.bitCount <= 8) out.palette = f.palette;
  if (rle) {
    if (!DecodeRle(f, data, out)) return std::nullopt;
  } else {
    DecodeRows(f, data, out);
  }
  return out;
}

}  // namespace plat::gdi

namespace plat {

using namespace gdi;

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  if (!header) return nullptr;
  {
    auto lock = Lock();
    if (dc && !FindDc(dc)) return nullptr;
  }
  const std::int64_t width = header->biWidth;
  const std::int64_t height = header->biHeight < 0 ? -std::int64_t{header->biHeight} : header->biHeight;
  if (!SizeAllowed(width, height)) return nullptr;

  std::optional<Pixels> picture;
  if (!(init & CBM_INIT)) {
    picture.emplace();
    picture->width = static_cast<int>(width);
    picture->height = static_cast<int>(height);
    picture->pixels.assign(static_cast<std::size_t>(width * height), 0);
  } else {
    if (!bits || !info || usage != DIB_RGB_COLORS) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth != width ||
        (h.biHeight < 0 ? -std::int64_t{h.biHeight} : h.biHeight) != height)
      return nullptr;
    DibFormat f;
    f.width = static_cast<int>(width);
    f.height = static_cast<int>(height);
    f.topDown = h.biHeight < 0;
    f.bitCount = h.biBitCount;
    f.compression = h.biCompression;
    // The colour table (or the three masks of a 40-byte header) follows the header, biSize bytes on.
    const auto* after = reinterpret_cast<const std::uint8_t*>(info) + h.biSize;
    if (f.compression == BI_BITFIELDS) {
      const auto* masks = h.biSize >= 52 ? reinterpret_cast<const std::uint8_t*>(info) + 40 : after;
      std::memcpy(f.masks, masks, sizeof f.masks);
    }
    if (f.bitCount <= 8 && f.bitCount > 0) {
      const DWORD full = 1u << f.bitCount;
      f.palette.resize(h.biClrUsed == 0 || h.biClrUsed > full ? full : h.biClrUsed);
      std::memcpy(f.palette.data(), after, f.palette.size() * sizeof(RGBQUAD));
    }
    if (!DibFormatValid(f)) return nullptr;
    const bool rle = f.compression == BI_RLE8 || f.compression == BI_RLE4;
    // The caller's buffer holds the whole image; an RLE stream says its own length.
    const std::size_t size = rle ? h.biSizeImage : static_cast<std::size_t>(DibStride(width, f.bitCount) * height);
    if (size == 0) return nullptr;
    picture = DecodeDib(f, {static_cast<const std::uint8_t*>(bits), size});
    if (!picture) return nullptr;
  }
  auto lock = Lock();
  return AddBitmap(std::move(*picture), false);
}

}  // namespace plat
