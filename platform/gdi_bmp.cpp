// The BMP loader behind LoadImageA: reads the file whole through the file registry (with its case-insensitive
// fallback), then parses the headers with one bounds-checked reader and hands the pixels to the DIB decoder.
#include <algorithm>
#include <cstdio>

#include "platform/files.h"
#include "platform/gdi_internal.h"

namespace plat::gdi {
namespace {

// A cursor over the file's bytes: every read says whether it fitted, and nothing reads past the end.
class ByteReader {
 public:
  // The reader only borrows the bytes, so the buffer behind the span must outlive it.
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  [[nodiscard]] bool U8(std::uint8_t& v) { return Take(1, [&](const std::uint8_t* p) { v = p[0]; }); }
  [[nodiscard]] bool U16(std::uint16_t& v) {
    return Take(2, [&](const std::uint8_t* p) { v = static_cast<std::uint16_t>(p[0] | (p[1] << 8)); });
  }
  [[nodiscard]] bool U32(std::uint32_t& v) {
    return Take(4, [&](const std::uint8_t* p) {
      v = p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
    });
  }
  [[nodiscard]] bool S32(std::int32_t& v) {
    std::uint32_t u = 0;
    if (!U32(u)) return false;
    v = static_cast<std::int32_t>(u);
    return true;
  }
  // The comparison is made in 64 bits before narrowing. A position equal to the size is accepted
  // and leaves nothing to read. Together with the check in Take this keeps at_ within the size, so
  // the subtraction in Remaining cannot wrap.
  [[nodiscard]] bool Seek(std::uint64_t position) {
    if (position > bytes_.size()) return false;
    at_ = static_cast<std::size_t>(position);
    return true;
  }
  std::size_t Position() const { return at_; }
  std::size_t Remaining() const { return bytes_.size() - at_; }
  std::span<const std::uint8_t> Rest() const { return bytes_.subspan(at_); }

 private:
  // A read that does not fit returns false before f runs, leaving both the cursor and the caller's
  // variable as they were.
  template <typename F>
  bool Take(std::size_t n, F&& f) {
    if (Remaining() < n) return false;
    f(bytes_.data() + at_);
    at_ += n;
    return true;
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// Larger files than the largest picture allowed, with room for its headers and palette, are refused unread.
constexpr std::size_t kMaxFileBytes = static_cast<std::size_t>(kMaxBitmapBytes) + (1u << 16);

// Returns nullopt when the file cannot be opened, is too large or fails while being read. An empty
// file gives an empty vector, which ParseBmp then rejects at its first field.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const char* name) {
  std::FILE* file = OpenCFile(name, "rb");
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[1 << 16];
  bool ok = true;
  for (;;) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, file);
    // Checked before the chunk is appended, so the vector never grows past the limit.
    if (bytes.size() + n > kMaxFileBytes) {
      ok = false;
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
    // A short read means either end of file or an error; only ferror tells them apart.
    if (n < sizeof chunk) {
      ok = !std::ferror(file);
      break;
    }
  }
  CloseCFile(file);
  if (!ok) return std::nullopt;
  return bytes;
}

// U16 is little-endian: 'B' (0x42) comes first and 'M' (0x4D) becomes the high byte.
constexpr std::uint16_t kSignature = 0x4D42;  // "BM"
constexpr std::uint32_t kCoreHeader = 12;

bool KnownInfoSize(std::uint32_t size) {
  return size == kCoreHeader || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

std::optional<Pixels> ParseBmp(std::span<const std::uint8_t> file) {
  ByteReader r(file);
  std::uint16_t type = 0, reserved1 = 0, reserved2 = 0;
  std::uint32_t fileSize = 0, offBits = 0, infoSize = 0;
  if (!r.U16(type) || !r.U32(fileSize) || !r.U16(reserved1) || !r.U16(reserved2) || !r.U32(offBits)) return {};
  if (type != kSignature) return {};
  const std::size_t infoStart = r.Position();
  if (!r.U32(infoSize) || !KnownInfoSize(infoSize)) return {};

  DibFormat f;
  // Held in 64 bits so that a height of -2147483648 can be negated below without overflow.
  std::int64_t width = 0, height = 0;
  std::uint32_t colorsUsed = 0;
  const bool core = infoSize == kCoreHeader;
  if (core) {
    std::uint16_t w = 0, h = 0, planes = 0, bits = 0;
    if (!r.U16(w) || !r.U16(h) || !r.U16(planes) || !r.U16(bits)) return {};
    width = w;
    height = h;
    f.bitCount = bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return {};
  } else {
    std::int32_t w = 0, h = 0, xppm = 0, yppm = 0;
    std::uint16_t planes = 0, bits = 0;
    std::uint32_t compression = 0, sizeImage = 0, important = 0;
    if (!r.S32(w) || !r.S32(h) || !r.U16(planes) || !r.U16(bits) || !r.U32(compression) || !r.U32(sizeImage) ||
        !r.S32(xppm) || !r.S32(yppm) || !r.U32(colorsUsed) || !r.U32(important))
      return {};
    width = w;
    height = h;
    f.bitCount = bits;
    f.compression = compression;
    // Headers of 52 bytes and more carry the masks themselves; a 40-byte one is followed by them.
    if (compression == BI_BITFIELDS && infoSize == 40 && !r.Seek(infoStart + infoSize)) return {};
    // The ten fields after infoSize end 40 bytes into the info header, which is where the masks
    // start for every size accepted here, so the reads simply continue.
    if (compression == BI_BITFIELDS && (!r.U32(f.masks[0]) || !r.U32(f.masks[1]) || !r.U32(f.masks[2]))) return {};
  }
  f.topDown = height < 0;
  height = height < 0 ? -height : height;
  // Runs before the narrowing to int and rejects zero as well as oversized dimensions.
  if (!SizeAllowed(width, height)) return {};
  f.width = static_cast<int>(width);
  f.height = static_cast<int>(height);
  if (!DibFormatValid(f)) return {};

  // The colour table follows the info header (and a 40-byte header's masks).
  std::uint64_t paletteStart = infoStart + infoSize;
  if (!core && f.compression == BI_BITFIELDS && infoSize == 40) paletteStart += 12;
  // An offBits of 0 is taken to mean that the pixels directly follow the palette. Refusing smaller
  // non-zero offsets also keeps the unsigned subtraction below from wrapping.
  if (offBits != 0 && offBits < paletteStart) return {};
  if (f.bitCount <= 8) {
    const std::uint32_t full = 1u << f.bitCount;
    std::uint64_t count = colorsUsed == 0 || colorsUsed > full ? full : colorsUsed;
    const std::uint64_t entry = core ? 3 : 4;
    // Some writers leave the table short; it never runs into the pixels.
    if (offBits != 0) count = std::min<std::uint64_t>(count, (offBits - paletteStart) / entry);
    if (!r.Seek(paletteStart)) return {};
    f.palette.resize(static_cast<std::size_t>(count));
    for (RGBQUAD& q : f.palette) {
      if (!r.U8(q.rgbBlue) || !r.U8(q.rgbGreen) || !r.U8(q.rgbRed)) return {};
      if (!core && !r.U8(q.rgbReserved)) return {};
    }
    // Moves to the end of the table, which is where the pixels start when offBits is 0.
    paletteStart += count * entry;
  }
  if (!r.Seek(offBits != 0 ? offBits : paletteStart)) return {};
  return DecodeDib(f, r.Rest());
}

// Nearest-neighbour resize, as the system loader's stretch to a requested size.
Pixels Resize(const Pixels& p, int width, int height) {
  Pixels out;
  out.width = width;
  out.height = height;
  out.palette = p.palette;
  out.sourceBits = p.sourceBits;
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // The division rounds down, so y < height keeps sy below p.height. Shrinking 4 rows to 2 takes
    // rows 0 and 2; growing 2 rows to 4 takes 0, 0, 1, 1. The 64-bit product cannot overflow.
    const auto sy = static_cast<std::size_t>(static_cast<std::int64_t>(y) * p.height / height);
    for (int x = 0; x < width; ++x) {
      const auto sx = static_cast<std::size_t>(static_cast<std::int64_t>(x) * p.width / width);
      out.pixels[static_cast<std::size_t>(y) * width + x] = p.pixels[sy * p.width + sx];
    }
  }
  return out;
}

}  // namespace
}  // namespace plat::gdi

namespace plat {

using namespace gdi;

HBITMAP LoadImageA(HINSTANCE /*instance*/, LPCSTR name, UINT type, int width, int height, UINT flags) {
  if (!name || type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE) || width < 0 || height < 0) return nullptr;
  const auto bytes = ReadWholeFile(name);
  if (!bytes) return nullptr;
  auto picture = ParseBmp(*bytes);
  if (!picture) return nullptr;
  // A zero keeps that side of the picture as it is, without preserving proportions: a 640 x 480
  // picture loaded with width 320 and height 0 becomes 320 x 480.
  if (width != 0 || height != 0) {
    const int w = width != 0 ? width : picture->width, h = height != 0 ? height : picture->height;
    if (!SizeAllowed(w, h)) return nullptr;
    if (w != picture->width || h != picture->height) picture = Resize(*picture, w, h);
  }
  // AddBitmap changes the shared handle registry without locking it itself, so the lock must be
  // held here. Taking it only now keeps file reading, decoding and resizing from blocking other
  // GDI calls.
  auto lock = Lock();
  // The flag decides what GetObjectA reports later: the picture's own depth for a DIB section,
  // otherwise 32 bits.
  return AddBitmap(std::move(*picture), (flags & LR_CREATEDIBSECTION) != 0);
}

}  // namespace plat
