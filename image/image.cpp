/*
 * Holds a picture as a single heap block laid out like a device-independent bitmap: a 40-byte
 * header, the palette, then the pixel rows. Create makes that block, and the palette and pixel
 * methods work inside it, finding the rows through info.bits and info.stride. Alpha and selection
 * are separate planes of one byte per pixel, without row padding. `header` is a working copy that
 * can drift from the one stored in the block, so a method that changes it does not change the
 * block. The object owns all three buffers; Transfer hands them on, Copy duplicates them.
 */
#include "image/image.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::int64_t kHeaderBytes = 40;

// Depths without a storage form of their own go up to the next one: 2 bits become 4, and 16 or 32
// become 24.
std::int32_t RoundBitsPerPixel(std::int32_t bits) {
  if (bits <= 1) return 1;
  if (bits <= 4) return 4;
  if (bits <= 8) return 8;
  return 24;
}

// There are 39.37 inches in a metre, so 72 dpi gives 2834.6, rounded to 2835.
plat::LONG PixelsPerMetre(std::int32_t dpi) {
  const double v = std::floor(dpi * 39.37007874015748 + 0.5);
  // A resolution read from a file may be absurd; the header field only has 32 bits.
  return static_cast<plat::LONG>(std::clamp(v, double{INT32_MIN}, double{INT32_MAX}));
}

}  // namespace

TImage::TImage(std::int32_t typeId) { Init(typeId); }

TImage::TImage(const TImage& source, bool copyPixels, bool copySelection, bool copyAlpha) {
  Init(source.info.typeId);
  Copy(source, copyPixels, copySelection, copyAlpha);
}

TImage::~TImage() { FreeAll(); }

// Clearing the pointers makes a second call harmless. `header` and info.bits keep their old
// values, so a caller that goes on using the object must reset info.bits, as Create, Init and
// Transfer do.
void TImage::FreeAll() {
  std::free(selection);
  std::free(alpha);
  std::free(block);
  selection = alpha = block = nullptr;
  blockBytes_ = 0;
}

void TImage::Init(std::int32_t typeId) {
  FreeAll();
  header = {};
  info = {};
  header.biSize = kHeaderBytes;
  info.typeId = typeId;
  info.jpegQuality = 75;
  info.alphaMax = 255;
  info.transparentIndex = -1;
  info.enabled = 1;
  SetXDpi(72);
  SetYDpi(72);
}

// Returns null on a bad size, a block over the limit or failed allocation. By then the old picture
// is gone, while `header` still holds its earlier values; that is why other methods test `block`
// before trusting the header. A width or height of 0 is accepted and gives a block without pixels.
std::uint8_t* TImage::Create(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
                             std::int32_t typeId) {
  // The alpha channel and the mask belong to the old picture; keeping them past a failure would leave buffers
  // smaller than the new header says.
  const bool hadSelection = selection != nullptr;
  FreeAll();
  info.bits = nullptr;
  if (width < 0 || height < 0 || width > kImageMaxSide || height > kImageMaxSide) return nullptr;
  const std::int32_t bits = RoundBitsPerPixel(bitsPerPixel);
  const std::int64_t colours = bits == 24 ? 0 : std::int64_t{1} << bits;
  // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, which become 8 words or 32
  // bytes. The sums are done in 64 bits so that the limit test below sees the true size.
  const std::int64_t stride = (std::int64_t{width} * bits + 31) / 32 * 4;
  const std::int64_t imageSize = stride * height;
  const std::int64_t blockSize = kHeaderBytes + colours * 4 + imageSize;
  if (blockSize > kImageMaxBlock) return nullptr;
  // Zeroed, so rows a reader never reaches show black rather than old heap memory.
  auto* fresh = static_cast<std::uint8_t*>(std::calloc(1, static_cast<std::size_t>(blockSize)));
  if (fresh == nullptr) return nullptr;

  info.colourKind = bits == 24 ? 2 : 1;
  info.stride = static_cast<std::int32_t>(stride);
  info.typeId = typeId;
  header.biSize = kHeaderBytes;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<plat::WORD>(bits);
  header.biCompression = 0;
  header.biSizeImage = static_cast<plat::DWORD>(imageSize);
  header.biClrUsed = static_cast<plat::DWORD>(colours);
  header.biClrImportant = 0;
  block = fresh;
  blockBytes_ = blockSize;
  // The header must be in the block before GetBits runs, because GetBits reads the colour count
  // from there.
  std::memcpy(block, &header, sizeof header);
  info.bits = GetBits();
  // The selection itself is already freed; this call resets its box to the new size, so it has to
  // follow the header fields.
  if (hadSelection) DeleteSelection();
  return block;
}

// The old contents are lost even when the copy fails. Without copyPixels the result has the same
// size and palette but black or index 0 pixels.
void TImage::Copy(const TImage& source, bool copyPixels, bool copySelection, bool copyAlpha) {
  if (&source == this) return;
  // This also copies the source's row pointer; Create clears it before anything can use it. The
  // resolution is set before Create too, so that it reaches the header stored in the block.
  info = source.info;
  header.biXPelsPerMeter = source.header.biXPelsPerMeter;
  header.biYPelsPerMeter = source.header.biYPelsPerMeter;
  if (Create(source.header.biWidth, source.header.biHeight, source.header.biBitCount, source.info.typeId) ==
      nullptr)
    return;
  if (copyPixels && source.block != nullptr) {
    std::memcpy(block, source.block, static_cast<std::size_t>(std::min(blockBytes_, source.blockBytes_)));
    // The copied bytes include the source's stored header, so the start of the rows is worked out
    // again from it.
    info.bits = GetBits();
  } else if (source.GetPalette() != nullptr) {
    SetPaletteEntries(source.GetPalette(), 256);
  }
  if (copySelection && source.selection != nullptr) {
    selection = AllocatePlane(false);
    if (selection != nullptr) std::memcpy(selection, source.selection, PlaneSize());
  }
  if (copyAlpha && source.alpha != nullptr) {
    alpha = AllocatePlane(false);
    if (alpha != nullptr) std::memcpy(alpha, source.alpha, PlaneSize());
  }
}

void TImage::CopyInfo(const TImage& source) {
  // An image that has pixels keeps its own description, since a foreign stride or depth would not
  // fit its block.
  if (block != nullptr || &source == this) return;
  info = source.info;
  info.bits = nullptr;  // the source's rows are not ours
}

// Moves the buffers without copying a pixel. The source ends with zeroed header and info, not the
// defaults that Init sets.
void TImage::Transfer(TImage& from) {
  if (&from == this) return;
  FreeAll();
  header = from.header;
  info = from.info;
  block = from.block;
  selection = from.selection;
  alpha = from.alpha;
  blockBytes_ = from.blockBytes_;
  from.header = {};
  from.info = {};
  from.block = from.selection = from.alpha = nullptr;
  from.blockBytes_ = 0;
}

std::uint8_t* TImage::GetBits() const {
  if (block == nullptr) return nullptr;
  // The block's own copy of the header says where its rows start, whatever has changed in `header` since.
  plat::BITMAPINFOHEADER stored;
  std::memcpy(&stored, block, sizeof stored);
  // With 256 colours the rows start at 40 + 1024 = 1064 bytes, with 24 bits at 40.
  return block + kHeaderBytes + std::int64_t{stored.biClrUsed} * 4;
}

std::int64_t TImage::GetPaletteSize() const { return std::int64_t{header.biClrUsed} * 4; }

std::int64_t TImage::GetBlockSize() const { return kHeaderBytes + GetPaletteSize() + header.biSizeImage; }

// Null also for pictures without a palette, so the pixel methods use it to tell indexed pixels
// from 24-bit ones.
plat::RGBQUAD* TImage::GetPalette() const {
  if (block == nullptr || header.biClrUsed == 0) return nullptr;
  return reinterpret_cast<plat::RGBQUAD*>(block + kHeaderBytes);
}

void TImage::SetPaletteColor(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                             std::uint8_t reserved) {
  plat::RGBQUAD* palette = GetPalette();
  if (palette == nullptr || index >= header.biClrUsed) return;
  palette[index] = {blue, green, red, reserved};
}

plat::RGBQUAD TImage::GetPaletteColor(std::uint8_t index) const {
  const plat::RGBQUAD* palette = GetPalette();
  if (palette == nullptr || index >= header.biClrUsed) return {};
  return palette[index];
}

void TImage::SetPalette(std::uint32_t count, const std::uint8_t* red, const std::uint8_t* green,
                        const std::uint8_t* blue) {
  plat::RGBQUAD* palette = GetPalette();
  if (palette == nullptr || red == nullptr) return;
  // Missing channels repeat the one before, so passing red alone gives a grey palette.
  if (green == nullptr) green = red;
  if (blue == nullptr) blue = green;
  const std::uint32_t n = std::min<std::uint32_t>(count, header.biClrUsed);
  for (std::uint32_t i = 0; i < n; ++i) {
    palette[i].rgbRed = red[i];
    palette[i].rgbGreen = green[i];
    palette[i].rgbBlue = blue[i];
  }
}

void TImage::SetPaletteTriples(const std::uint8_t* rgb, std::uint32_t count) {
  plat::RGBQUAD* palette = GetPalette();
  if (palette == nullptr || rgb == nullptr) return;
  const std::uint32_t n = std::min<std::uint32_t>(count, header.biClrUsed);
  for (std::uint32_t i = 0; i < n; ++i) {
    palette[i].rgbRed = rgb[3 * i];
    palette[i].rgbGreen = rgb[3 * i + 1];
    palette[i].rgbBlue = rgb[3 * i + 2];
  }
}

void TImage::SetPaletteEntries(const plat::RGBQUAD* entries, std::uint32_t count) {
  plat::RGBQUAD* palette = GetPalette();
  if (palette == nullptr || entries == nullptr) return;
  // The copy is clipped to the palette's own size, so a count of 256 is fine for a 16-colour
  // picture.
  const std::int64_t bytes = std::min<std::int64_t>(std::int64_t{count} * 4, GetPaletteSize());
  std::memcpy(palette, entries, static_cast<std::size_t>(bytes));
}

void TImage::SetGreyPalette() {
  plat::RGBQUAD* palette = GetPalette();
  if (palette == nullptr || header.biClrUsed < 2) return;
  // 16 colours give a step of 17 and 256 a step of 1, both ending at 255. The test above for fewer
  // than 2 colours prevents a division by zero.
  const std::uint32_t step = 255 / (header.biClrUsed - 1);
  for (std::uint32_t i = 0; i < header.biClrUsed; ++i) {
    const auto v = static_cast<std::uint8_t>(i * step);
    palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = v;
  }
}

bool TImage::IsInside(std::int32_t x, std::int32_t y) const {
  return x >= 0 && y >= 0 && x < header.biWidth && y < header.biHeight;
}

// Outside the picture the transparent index is returned if there is one, else 0. Within a byte the
// leftmost pixel has the highest bits: at 1 bit per pixel, x = 10 is byte 1 shifted right by 5.
std::uint8_t TImage::GetPixelIndex(std::int32_t x, std::int32_t y) const {
  if (GetPalette() == nullptr) return 0;
  if (!IsInside(x, y)) return info.transparentIndex != -1 ? static_cast<std::uint8_t>(info.transparentIndex) : 0;
  const std::uint8_t* row = info.bits + std::int64_t{y} * info.stride;
  switch (header.biBitCount) {
    case 8:
      return row[x];
    case 4:
      return (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    default:
      return (row[x / 8] >> (7 - x % 8)) & 1;
  }
}

// Below 8 bits a byte is shared by several pixels, so only the bits of this one are replaced.
void TImage::SetPixelIndex(std::int32_t x, std::int32_t y, std::uint8_t index) {
  if (GetPalette() == nullptr || !IsInside(x, y)) return;
  std::uint8_t* row = info.bits + std::int64_t{y} * info.stride;
  switch (header.biBitCount) {
    case 8:
      row[x] = index;
      break;
    case 4: {
      std::uint8_t& b = row[x / 2];
      b = (x % 2 == 0) ? static_cast<std::uint8_t>((b & 0x0F) | (index << 4))
                       : static_cast<std::uint8_t>((b & 0xF0) | (index & 0x0F));
      break;
    }
    default: {
      const auto mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
      std::uint8_t& b = row[x / 8];
      b = (index & 1) ? (b | mask) : (b & ~mask);
      break;
    }
  }
}

plat::RGBQUAD TImage::GetPixelColor(std::int32_t x, std::int32_t y) const {
  if (block == nullptr) return {};
  const bool paletted = GetPalette() != nullptr;
  if (!IsInside(x, y)) {
    if (paletted && info.transparentIndex != -1)
      return GetPaletteColor(static_cast<std::uint8_t>(info.transparentIndex));
    return info.transparentColour;
  }
  if (paletted) return GetPaletteColor(GetPixelIndex(x, y));
  const std::uint8_t* p = info.bits + std::int64_t{y} * info.stride + std::int64_t{x} * 3;
  // The bytes lie as blue, green, red. A 24-bit pixel has no fourth byte, so that field comes from
  // the transparent colour.
  return {p[0], p[1], p[2], info.transparentColour.rgbReserved};
}

void TImage::SetPixelColor(std::int32_t x, std::int32_t y, plat::RGBQUAD colour) {
  if (block == nullptr || !IsInside(x, y)) return;
  if (GetPalette() != nullptr) {
    SetPixelIndex(x, y, GetNearestIndex(colour));
    return;
  }
  std::uint8_t* p = info.bits + std::int64_t{y} * info.stride + std::int64_t{x} * 3;
  p[0] = colour.rgbBlue;
  p[1] = colour.rgbGreen;
  p[2] = colour.rgbRed;
}

void TImage::SetPixelColor(std::int32_t x, std::int32_t y, plat::COLORREF colour) {
  SetPixelColor(x, y, plat::RGBQUAD{plat::GetBValue(colour), plat::GetGValue(colour), plat::GetRValue(colour), 0});
}

// Picks the smallest squared distance over the three channels. Equal distances keep the lower
// index, because only a smaller one replaces the best.
std::uint8_t TImage::GetNearestIndex(plat::RGBQUAD colour) const {
  const plat::RGBQUAD* palette = GetPalette();
  if (palette == nullptr) return 0;
  // Above the largest possible distance, 3 x 255 x 255 = 195075, so the first entry is always
  // accepted.
  int best = 200000;
  std::uint8_t found = 0;
  for (std::uint32_t i = 0; i < header.biClrUsed && i < 256; ++i) {
    const int dr = palette[i].rgbRed - colour.rgbRed;
    const int dg = palette[i].rgbGreen - colour.rgbGreen;
    const int db = palette[i].rgbBlue - colour.rgbBlue;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance == 0) return static_cast<std::uint8_t>(i);
    if (distance < best) {
      best = distance;
      found = static_cast<std::uint8_t>(i);
    }
  }
  return found;
}

// Works on a caller's row, with `length` in bytes. An incomplete pixel at the end stays as it is:
// of 8 bytes, the last two are not touched.
void TImage::SwapRedBlue(std::uint8_t* row, std::int32_t length) const {
  if (row == nullptr || header.biClrUsed != 0) return;
  const std::int32_t n = std::min(length, info.stride);
  for (std::int32_t i = 0; i + 2 < n; i += 3) std::swap(row[i], row[i + 2]);
}

plat::HBITMAP TImage::MakeBitmap(plat::HDC dc) const {
  if (dc == nullptr || block == nullptr) return nullptr;
  // The block starts with the header copy and the palette, which is what a BITMAPINFO is.
  const auto* info = reinterpret_cast<const plat::BITMAPINFO*>(block);
  // The local `info` hides the member, hence this->info for the rows. The caller owns the returned
  // bitmap and frees it with DeleteObject.
  return plat::CreateDIBitmap(dc, &info->bmiHeader, plat::CBM_INIT, this->info.bits, info, plat::DIB_RGB_COLORS);
}

void TImage::SetXDpi(std::int32_t dpi) {
  info.xDpi = dpi;
  header.biXPelsPerMeter = PixelsPerMetre(dpi);
}

void TImage::SetYDpi(std::int32_t dpi) {
  info.yDpi = dpi;
  header.biYPelsPerMeter = PixelsPerMetre(dpi);
}

// The casts would turn a negative side into a huge size, so AllocatePlane checks the sides before
// it calls this.
std::size_t TImage::PlaneSize() const {
  return static_cast<std::size_t>(header.biWidth) * static_cast<std::size_t>(header.biHeight);
}

std::uint8_t* TImage::AllocatePlane(bool zeroed) const {
  // The same limits as the pixel block: the header may still hold a reader's raw values.
  if (header.biWidth <= 0 || header.biHeight <= 0 || header.biWidth > kImageMaxSide ||
      header.biHeight > kImageMaxSide)
    return nullptr;
  return static_cast<std::uint8_t*>(zeroed ? std::calloc(1, PlaneSize()) : std::malloc(PlaneSize()));
}

// A new plane is all 0. Should the allocation fail, DeleteAlpha has already set the colour kind
// back to the one without alpha.
void TImage::CreateAlpha() {
  DeleteAlpha();
  alpha = AllocatePlane(true);
  if (alpha != nullptr && header.biBitCount == 24) info.colourKind = 4;
}

void TImage::DeleteAlpha() {
  std::free(alpha);
  alpha = nullptr;
  if (header.biBitCount == 24) info.colourKind = 2;
}

void TImage::SetAlpha(std::int32_t x, std::int32_t y, std::uint8_t value) {
  if (alpha == nullptr || !IsInside(x, y)) return;
  alpha[x + std::int64_t{y} * header.biWidth] = value;
}

std::uint8_t TImage::GetAlpha(std::int32_t x, std::int32_t y) const {
  if (alpha == nullptr || !IsInside(x, y)) return 0;
  return alpha[x + std::int64_t{y} * header.biWidth];
}

// The turned rows go into a new plane, and the old one is freed only once that exists, so a
// failure leaves the alpha unchanged.
bool TImage::FlipAlpha() {
  if (alpha == nullptr) return false;
  std::uint8_t* turned = AllocatePlane(false);
  if (turned == nullptr) return false;
  const auto width = static_cast<std::size_t>(header.biWidth);
  const auto height = static_cast<std::size_t>(header.biHeight);
  for (std::size_t y = 0; y < height; ++y) std::memcpy(turned + y * width, alpha + (height - 1 - y) * width, width);
  std::free(alpha);
  alpha = turned;
  return true;
}

bool TImage::MirrorAlpha() {
  if (alpha == nullptr) return false;
  std::uint8_t* turned = AllocatePlane(false);
  if (turned == nullptr) return false;
  const auto width = static_cast<std::size_t>(header.biWidth);
  const auto height = static_cast<std::size_t>(header.biHeight);
  for (std::size_t y = 0; y < height; ++y)
    std::reverse_copy(alpha + y * width, alpha + (y + 1) * width, turned + y * width);
  std::free(alpha);
  alpha = turned;
  return true;
}

void TImage::DeleteSelection() {
  std::free(selection);
  selection = nullptr;
  info.selectionBox = {header.biWidth, 0, 0, header.biHeight};
}

// Fills the rows of an existing 24-bit picture from 16-bit or 32-bit pixels; the masks apply to
// 16-bit ones only. Running from the last pixel to the first lets a 16-bit source lie at the start
// of info.bits, since each pixel is read before wider output reaches it.
void TImage::ConvertBitFields(const std::uint8_t* source, std::uint32_t redMask, std::uint32_t greenMask,
                              std::uint32_t blueMask, std::int32_t bits) {
  if (block == nullptr || source == nullptr || header.biBitCount != 24 || (bits != 16 && bits != 32)) return;
  const std::int64_t width = header.biWidth;
  // 16-bit rows are padded to 4 bytes, so 5 pixels take 12 bytes.
  const std::int64_t sourceStride = bits == 16 ? (width + 1) / 2 * 4 : width * 4;
  const int nr = std::popcount(redMask), ng = std::popcount(greenMask), nb = std::popcount(blueMask);
  // Shift counts wrap as the processor's shifts do, so odd masks give odd colours rather than undefined ones. The
  // blue shift takes the red mask's width: for 5-5-5 and 5-6-5 both are 5.
  const unsigned blueShift = static_cast<unsigned>(8 - nr) & 31;
  // For 5-6-5 the shifts are blue 3 left, green 3 right and red 8 right, so white 0xFFFF becomes
  // 248, 252, 248. The low bits stay 0 and full 255 is not reached.
  const unsigned greenShift = static_cast<unsigned>(nr + ng - 8) & 31;
  const unsigned redShift = static_cast<unsigned>(nr + ng + nb - 8) & 31;
  for (std::int64_t y = header.biHeight - 1; y >= 0; --y) {
    const std::uint8_t* in = source + y * sourceStride;
    std::uint8_t* out = info.bits + y * info.stride;
    for (std::int64_t x = width - 1; x >= 0; --x) {
      std::uint8_t blue, green, red;
      if (bits == 16) {
        const std::uint32_t v = in[2 * x] | static_cast<std::uint32_t>(in[2 * x + 1]) << 8;
        blue = static_cast<std::uint8_t>(((v & 0xFF) & blueMask) << blueShift);
        green = static_cast<std::uint8_t>((v & greenMask) >> greenShift);
        red = static_cast<std::uint8_t>((v & redMask) >> redShift);
      } else {
        blue = in[4 * x];
        green = in[4 * x + 1];
        red = in[4 * x + 2];
      }
      out[3 * x] = blue;
      out[3 * x + 1] = green;
      out[3 * x + 2] = red;
    }
  }
}

// Widens a row in place from four pixels a byte to two, so the buffer must hold (width + 1) / 2
// bytes. With four pixels the byte 0xE4 becomes 0x32, 0x10; an odd last pixel gets 0 beside it.
void TImage::Expand2To4(std::uint8_t* row) const {
  const std::int32_t width = header.biWidth;
  if (row == nullptr || width <= 0) return;
  const auto pixel = [row](std::int32_t n) { return (row[n / 4] >> (6 - 2 * (n % 4))) & 3; };
  // Output byte k is read only by pairs above k, which are done by the time it is written.
  for (std::int32_t k = (width - 1) / 2; k >= 0; --k) {
    const std::int32_t n = 2 * k;
    const int high = pixel(n);
    const int low = n + 1 < width ? pixel(n + 1) : 0;
    row[k] = static_cast<std::uint8_t>(high << 4 | low);
  }
}

void TImage::SetErrorText(const char* text) {
  // A text too long for the field is cut and still ends in a zero byte; null stores an empty text.
  std::snprintf(info.errorText, sizeof info.errorText, "%s", text != nullptr ? text : "");
}
