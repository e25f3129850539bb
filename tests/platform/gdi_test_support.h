// Helpers of the GDI tests and the BMP loader's seed corpus: small BMP files written from grids of values, and
// surface-like pixel buffers with a device context on them.
//
// A picture is given as a grid of values, top row first: palette indexes for 8 bits or fewer, raw pixel values for
// 16 and 32 bits, 0x00RRGGBB for 24 bits. The writer packs them into padded rows in the file's row order; RLE
// streams are given already encoded.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/detail/seams.h"
#include "platform/gdi.h"

namespace gdi_test {

struct BmpSpec {
  std::uint32_t infoSize = 40;  // 12 writes a core header
  int width = 0;
  int height = 0;  // the picture's height; topDown stores it negative
  bool topDown = false;
  int bits = 24;
  std::uint32_t compression = plat::BI_RGB;
  std::uint32_t colorsUsed = 0;
  std::vector<plat::RGBQUAD> palette;  // written as it is (RGBTRIPLEs with a core header)
  std::uint32_t masks[3] = {0, 0, 0};  // written for BI_BITFIELDS
  std::vector<std::uint32_t> values;   // width x height, top row first (unused for RLE)
  std::vector<std::uint8_t> rle;       // the encoded stream of an RLE picture
  std::optional<std::uint32_t> offBits;  // default: right after the palette
  std::uint32_t gap = 0;                 // bytes of padding between the palette and the pixels
};

inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The padded rows of a picture in storage order (bottom row first unless topDown).
inline std::vector<std::uint8_t> PackRows(int width, int height, int bits, const std::vector<std::uint32_t>& values,
                                          bool topDown) {
  const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  std::vector<std::uint8_t> out(stride * height, 0);
  for (int r = 0; r < height; ++r) {
    const int y = topDown ? r : height - 1 - r;
    std::uint8_t* row = out.data() + stride * r;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = values[static_cast<std::size_t>(y) * width + x];
      switch (bits) {
        case 1: row[x / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8)); break;
        case 4: row[x / 2] |= static_cast<std::uint8_t>((v & 0xF) << (x % 2 ? 0 : 4)); break;
        case 8: row[x] = static_cast<std::uint8_t>(v); break;
        case 16: row[2 * x] = static_cast<std::uint8_t>(v), row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8); break;
        case 24:
          row[3 * x] = static_cast<std::uint8_t>(v);
          row[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
          row[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
          break;
        default:
          for (int i = 0; i < 4; ++i) row[4 * x + i] = static_cast<std::uint8_t>(v >> (8 * i));
          break;
      }
    }
  }
  return out;
}

inline std::vector<std::uint8_t> WriteBmp(const BmpSpec& s) {
  std::vector<std::uint8_t> info;
  const bool rle = s.compression == plat::BI_RLE8 || s.compression == plat::BI_RLE4;
  const std::vector<std::uint8_t> pixels = rle ? s.rle : PackRows(s.width, s.height, s.bits, s.values, s.topDown);
  if (s.infoSize == 12) {
    Put32(info, 12);
    Put16(info, static_cast<std::uint32_t>(s.width));
    Put16(info, static_cast<std::uint32_t>(s.height));
    Put16(info, 1);
    Put16(info, static_cast<std::uint32_t>(s.bits));
  } else {
    Put32(info, s.infoSize);
    Put32(info, static_cast<std::uint32_t>(s.width));
    Put32(info, static_cast<std::uint32_t>(s.topDown ? -s.height : s.height));
    Put16(info, 1);
    Put16(info, static_cast<std::uint32_t>(s.bits));
    Put32(info, s.compression);
    Put32(info, static_cast<std::uint32_t>(pixels.size()));
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, s.colorsUsed);
    Put32(info, 0);
    // Larger headers hold the masks at byte 40 whatever the compression; a 40-byte one is followed by them.
    if (s.infoSize >= 52 || s.compression == plat::BI_BITFIELDS)
      for (std::uint32_t m : s.masks) Put32(info, m);
    if (s.infoSize >= 56) Put32(info, 0);
    info.resize(std::max<std::size_t>(info.size(), s.infoSize), 0);
  }
  for (const plat::RGBQUAD& q : s.palette) {
    info.push_back(q.rgbBlue);
    info.push_back(q.rgbGreen);
    info.push_back(q.rgbRed);
    if (s.infoSize != 12) info.push_back(q.rgbReserved);
  }
  info.resize(info.size() + s.gap, 0);
  std::vector<std::uint8_t> file;
  const auto offBits = static_cast<std::uint32_t>(14 + info.size());
  Put16(file, 0x4D42);
  Put32(file, static_cast<std::uint32_t>(14 + info.size() + pixels.size()));
  Put32(file, 0);
  Put32(file, s.offBits.value_or(offBits));
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

// A surface-like pixel buffer lending its pixels to a view context, with a guard band around it (pitch wider than
// the row, rows above and below) so that a write outside the picture shows.
class Canvas {
 public:
  static constexpr int kGuard = 8;
  static constexpr std::uint32_t kGuardValue = 0xA5A5A5A5u;
  Canvas(int width, int height, plat::detail::PixelLayout layout = plat::detail::PixelLayout::X8R8G8B8)
      : width_(width), height_(height), layout_(layout), stride_(width + 2 * kGuard),
        memory_(static_cast<std::size_t>(stride_) * (height + 2 * kGuard), kGuardValue) {
    Fill(0);
    plat::detail::PixelView view;
    view.bits = Row(0);
    view.width = width;
    view.height = height;
    view.pitchBytes = stride_ * static_cast<int>(Unit());
    view.layout = layout;
    dc_ = plat::detail::CreateViewDC(view);
  }
  ~Canvas() { plat::detail::DestroyViewDC(dc_); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  plat::HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  plat::detail::PixelLayout layout() const { return layout_; }
  std::uint32_t At(int x, int y) const {
    const void* row = const_cast<Canvas*>(this)->Row(y);
    if (layout_ == plat::detail::PixelLayout::R5G6B5) return static_cast<const std::uint16_t*>(row)[x];
    return static_cast<const std::uint32_t*>(row)[x];
  }
  void Set(int x, int y, std::uint32_t pixel) {
    void* row = Row(y);
    if (layout_ == plat::detail::PixelLayout::R5G6B5) {
      static_cast<std::uint16_t*>(row)[x] = static_cast<std::uint16_t>(pixel);
    } else {
      static_cast<std::uint32_t*>(row)[x] = pixel;
    }
  }
  void Fill(std::uint32_t pixel) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) Set(x, y, pixel);
  }
  std::size_t Count(std::uint32_t pixel) const {
    std::size_t n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) n += At(x, y) == pixel;
    return n;
  }
  // True when nothing outside the picture was written.
  bool GuardIntact() const {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(memory_.data());
    const std::size_t unit = Unit(), pitch = static_cast<std::size_t>(stride_) * unit;
    for (std::size_t i = 0; i < memory_.size() * 4; ++i) {
      const std::size_t row = i / pitch, column = i % pitch / unit;
      const bool inside = row >= kGuard && row < static_cast<std::size_t>(kGuard + height_) &&
                          column >= kGuard && column < static_cast<std::size_t>(kGuard + width_);
      if (!inside && bytes[i] != 0xA5) return false;
    }
    return true;
  }

 private:
  std::size_t Unit() const { return layout_ == plat::detail::PixelLayout::R5G6B5 ? 2 : 4; }
  void* Row(int y) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(memory_.data());
    return bytes + (static_cast<std::size_t>(y + kGuard) * stride_ + kGuard) * Unit();
  }
  int width_, height_;
  plat::detail::PixelLayout layout_;
  int stride_;  // in pixels
  std::vector<std::uint32_t> memory_;
  plat::HDC dc_ = nullptr;
};

}  // namespace gdi_test
