// Device-independent images into the layer's bitmaps: the pixel decoder shared by CreateDIBitmap and the BMP
// loader (palettes, bit fields, RLE), and CreateDIBitmap itself.
#include <bit>
#include <cstring>

#include "platform/gdi_internal.h"

// The row loops use SSE2 (always there on x86-64) and, for 24 bits, SSSE3 where the processor has it, chosen
// once at run time.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QB_GDI_X86 1
#endif

namespace plat::gdi {
namespace {

constexpr std::uint32_t kBlack = 0;

std::uint32_t PixelOf(BYTE r, BYTE g, BYTE b) { return detail::XrgbOf(r, g, b); }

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

// A 24-bit row (blue, green, red bytes) into pixels. Every picture the readers decode comes this way, so it has a
// fast form: read four bytes where three are wanted and drop the fourth, on a little-endian machine exactly the
// X8R8G8B8 pixel. The row's last pixel is read bytewise, so nothing past the row's own bytes is read.
void Row24Portable(const std::uint8_t* src, std::uint32_t* dst, int width) {
  int x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; x + 1 < width; ++x, src += 3) {
      std::uint32_t v;
      std::memcpy(&v, src, sizeof v);
      dst[x] = v & 0x00FFFFFFu;
    }
  }
  for (; x < width; ++x, src += 3) dst[x] = PixelOf(src[2], src[1], src[0]);
}

#ifdef QB_GDI_X86
// Four pixels from twelve bytes by one byte shuffle, eight a step. A step's second load reads bytes up to
// 3 x + 27, so steps go on only while that stays within the row's 3 x width bytes; the portable form finishes.
__attribute__((target("ssse3"))) void Row24Ssse3(const std::uint8_t* src, std::uint32_t* dst, int width) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  int x = 0;
  for (; 3 * x + 28 <= 3 * width; x += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x + 12));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_shuffle_epi8(a, spread));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 4), _mm_shuffle_epi8(b, spread));
  }
  Row24Portable(src + 3 * x, dst + x, width - x);
}
#endif

// An 8-bit row through the palette. Four looked-up pixels go out in one 16-byte store: the rows are written to
// memory that is not in the cache yet, and there one wide store costs hardly more than one narrow one.
void Row8(const std::uint8_t* src, std::uint32_t* dst, int width, const std::uint32_t* colors) {
  int x = 0;
#ifdef __SSE2__
  for (; x + 4 <= width; x += 4) {
    const __m128i four = _mm_setr_epi32(static_cast<int>(colors[src[x]]), static_cast<int>(colors[src[x + 1]]),
                                        static_cast<int>(colors[src[x + 2]]), static_cast<int>(colors[src[x + 3]]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), four);
  }
#endif
  for (; x < width; ++x) dst[x] = colors[src[x]];
}

using Row24Fn = void (*)(const std::uint8_t*, std::uint32_t*, int);
Row24Fn ChooseRow24() {
#ifdef QB_GDI_X86
  __builtin_cpu_init();
  if (__builtin_cpu_supports("ssse3")) return Row24Ssse3;
#endif
  return Row24Portable;
}

// Each depth has its own row loop, so that no pixel pays for a choice of depth.
void DecodeRows(const DibFormat& f, std::span<const std::uint8_t> data, Pixels& out) {
  const auto stride = static_cast<std::size_t>(DibStride(f.width, f.bitCount));
  const int width = f.width;
  auto eachRow = [&](auto&& decodeRow) {
    for (int r = 0; r < f.height; ++r) {
      const int y = f.topDown ? r : f.height - 1 - r;
      decodeRow(data.data() + static_cast<std::size_t>(r) * stride,
                out.pixels.data() + static_cast<std::size_t>(y) * width);
    }
  };
  if (f.bitCount == 24) {
    static const Row24Fn row24 = ChooseRow24();
    eachRow([&](const std::uint8_t* src, std::uint32_t* dst) { row24(src, dst, width); });
    return;
  }
  if (f.bitCount <= 8) {
    const auto lut = PaletteLookup(f.palette);
    const std::uint32_t* colors = lut.data();
    switch (f.bitCount) {
      case 1:
        eachRow([&](const std::uint8_t* src, std::uint32_t* dst) {
          for (int x = 0; x < width; ++x) dst[x] = colors[(src[x >> 3] >> (7 - (x & 7))) & 1];
        });
        break;
      case 4:
        eachRow([&](const std::uint8_t* src, std::uint32_t* dst) {
          for (int x = 0; x < width; ++x) dst[x] = colors[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
        });
        break;
      default:
        eachRow([&](const std::uint8_t* src, std::uint32_t* dst) { Row8(src, dst, width, colors); });
        break;
    }
    return;
  }
  std::uint32_t masks[3] = {f.masks[0], f.masks[1], f.masks[2]};
  if (f.compression == BI_RGB && f.bitCount == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  if (f.compression == BI_RGB && f.bitCount == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  const int bytes = f.bitCount / 8;
  eachRow([&](const std::uint8_t* src, std::uint32_t* dst) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = bytes == 2 ? Le16(src + 2 * x) : Le32(src + 4 * x);
      dst[x] = PixelOf(red.Take(p), green.Take(p), blue.Take(p));
    }
  });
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
  out.pixels.resize(static_cast<std::size_t>(f.width) * f.height);  // both decoders set every pixel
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
