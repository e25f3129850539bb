// Inside the GDI stand-in: the handle registry, the objects behind the handles and the DIB decoder that the device
// contexts (gdi_dc.cpp), bitmaps (gdi_dib.cpp), the BMP loader (gdi_bmp.cpp) and the fonts (gdi_font.cpp) share.
// Nothing outside platform/ includes this.
//
// All GDI state sits behind one mutex. Public calls take it with Lock(); every helper here expects it held.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/detail/seams.h"
#include "platform/gdi.h"

namespace plat::gdi {

using detail::PixelLayout;
using detail::PixelView;

std::unique_lock<std::mutex> Lock();

// An allocator whose resize leaves new elements unset: a decoder writes every pixel of its picture itself, and
// zeroing the picture first would cost nearly as much as decoding it. assign() still sets every element.
template <class T>
struct UnsetAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <class U>
  UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// A decoded picture: X8R8G8B8 pixels, row 0 at the top, and the palette of a source of 8 bits or fewer.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t, UnsetAllocator<std::uint32_t>> pixels;  // resize() leaves them unset
  std::vector<RGBQUAD> palette;
  int sourceBits = 32;  // bits per pixel of the source picture
};

// True when a width x height bitmap is within the limits (each side 1..kMaxBitmapSide, 32-bit pixels within
// kMaxBitmapBytes).
bool SizeAllowed(std::int64_t width, std::int64_t height);

// The format of a device-independent image, already checked for sense by the caller's reader.
struct DibFormat {
  int width = 0;
  int height = 0;  // always positive
  bool topDown = false;
  int bitCount = 0;
  DWORD compression = BI_RGB;
  std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue: used with BI_BITFIELDS
  std::vector<RGBQUAD> palette;
};
// Bytes per row, padded to 4 bytes, in 64 bits.
std::int64_t DibStride(std::int64_t width, int bitCount);
// Whether the combination of sizes, bit count and compression makes sense.
bool DibFormatValid(const DibFormat& format);
// Decodes the pixel data; null when it is short, or an RLE stream leaves a row or the picture or ends inside a run.
std::optional<Pixels> DecodeDib(const DibFormat& format, std::span<const std::uint8_t> data);

// The objects behind GDI handles.
struct Object {
  virtual ~Object() = default;
  bool stock = false;
  int selections = 0;  // device contexts that have it selected
};
struct BitmapObject : Object {
  Pixels picture;
  bool dibSection = false;  // made by LoadImageA with LR_CREATEDIBSECTION: GetObjectA reports the source's bits
};
struct RealizedFont;  // gdi_font.cpp
struct FontObject : Object {
  std::shared_ptr<RealizedFont> font;
};

enum class DcKind { View, Memory, Screen };
struct DeviceContext {
  DcKind kind = DcKind::Screen;
  PixelView view;          // the pixels drawn on: a surface's, the selected bitmap's, none for the screen
  HGDIOBJ bitmap = nullptr;  // memory contexts: the selected bitmap
  HGDIOBJ font = nullptr;    // null: the stock font
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int stretchMode = BLACKONWHITE;
};

DeviceContext* FindDc(HDC dc);
Object* FindObject(HGDIOBJ object);
HGDIOBJ AddObject(std::unique_ptr<Object> object);
HBITMAP AddBitmap(Pixels picture, bool dibSection);

// gdi_font.cpp: the stock font every context starts with, made on first use.
HGDIOBJ StockFont();

// Pixel access within a view; callers check the bounds.
inline std::uint32_t ReadPixel(const PixelView& v, int x, int y) {
  const auto* row = static_cast<const std::uint8_t*>(v.bits) + static_cast<std::ptrdiff_t>(y) * v.pitchBytes;
  if (v.layout == PixelLayout::R5G6B5) return reinterpret_cast<const std::uint16_t*>(row)[x];
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}
inline void WritePixel(const PixelView& v, int x, int y, std::uint32_t pixel) {
  auto* row = static_cast<std::uint8_t*>(v.bits) + static_cast<std::ptrdiff_t>(y) * v.pitchBytes;
  if (v.layout == PixelLayout::R5G6B5) {
    reinterpret_cast<std::uint16_t*>(row)[x] = static_cast<std::uint16_t>(pixel);
  } else {
    reinterpret_cast<std::uint32_t*>(row)[x] = pixel;
  }
}
// Fills pixels [x0, x1) of row y, already clipped.
void FillSpan(const PixelView& v, int y, int x0, int x1, std::uint32_t pixel);

}  // namespace plat::gdi
