#include "image/image_bmp.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "image/reader_support.h"

namespace {

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;

std::int32_t DpiOf(plat::LONG pixelsPerMetre) {
  return static_cast<std::int32_t>(std::floor(pixelsPerMetre * 0.0254 + 0.5));
}

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

}  // namespace

bool TImageBmp::ReadInfoHeader(TImageStream& stream, plat::BITMAPINFOHEADER& h, bool* os2) {
  std::uint8_t raw[40];
  if (stream.Read(raw, sizeof raw, 1) != 1) return false;
  h = {};
  h.biSize = Le32(raw);
  if (os2 != nullptr) *os2 = h.biSize == 12;
  if (h.biSize == 12) {
    h.biSize = 40;
    h.biWidth = Le16(raw + 4);
    h.biHeight = Le16(raw + 6);
    h.biPlanes = Le16(raw + 8);
    h.biBitCount = Le16(raw + 10);
    stream.Seek(-28, 1);
  } else {
    h.biWidth = static_cast<plat::LONG>(Le32(raw + 4));
    h.biHeight = static_cast<plat::LONG>(Le32(raw + 8));
    h.biPlanes = Le16(raw + 12);
    h.biBitCount = Le16(raw + 14);
    h.biCompression = Le32(raw + 16);
    h.biSizeImage = Le32(raw + 20);
    h.biXPelsPerMeter = static_cast<plat::LONG>(Le32(raw + 24));
    h.biYPelsPerMeter = static_cast<plat::LONG>(Le32(raw + 28));
    h.biClrUsed = Le32(raw + 32);
    h.biClrImportant = Le32(raw + 36);
  }
  if (h.biSizeImage == 0) {
    // Only stored, in 32 bits: the product of a file's absurd sizes wraps rather than overflowing.
    const std::int64_t stride = (std::int64_t{h.biBitCount} * h.biWidth + 31) / 32 * 4;
    h.biSizeImage = static_cast<plat::DWORD>(static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(
                                                 static_cast<std::int64_t>(h.biHeight)));
  }
  if (h.biClrUsed == 0 && h.biBitCount <= 8) h.biClrUsed = 1u << h.biBitCount;
  return true;
}

// RLE8 and RLE4 from the bottom row up. Pixels outside the picture are dropped; the stream's end ends the picture.
// A 4-bit run starts with the high nibble of its byte wherever it lands, and a delta moves by whole pixels, as the
// format defines them.
void TImageBmp::DecodeRle(TImageStream& stream, bool fourBits) {
  BufferedBytes<4096> bytes(stream);
  const std::int64_t width = header.biWidth, height = header.biHeight;
  std::int64_t x = 0, row = 0;
  const auto put = [&](int value) {
    if (x >= 0 && x < width && row < height)
      SetPixelIndex(static_cast<std::int32_t>(x), static_cast<std::int32_t>(row), static_cast<std::uint8_t>(value));
    ++x;
  };
  // Rows only ever go up, so once above the picture nothing more can land in it.
  while (row < height) {
    const int count = bytes.Next();
    const int second = bytes.Next();
    if (count < 0 || second < 0) return;
    if (count > 0) {
      const int high = fourBits ? second >> 4 : second;
      const int low = fourBits ? second & 0x0F : second;
      for (int i = 0; i < count && x < width; ++i) put((i & 1) ? low : high);
      continue;
    }
    if (second == 0) {
      x = 0;
      ++row;
    } else if (second == 1) {
      return;
    } else if (second == 2) {
      const int dx = bytes.Next(), dy = bytes.Next();
      if (dx < 0 || dy < 0) return;
      x += dx;
      row += dy;
    } else {
      const int n = second;
      const int dataBytes = fourBits ? (n + 1) / 2 : n;
      int b = 0;
      for (int i = 0; i < n; ++i) {
        if (!fourBits || (i & 1) == 0) {
          b = bytes.Next();
          if (b < 0) return;
        }
        put(fourBits ? ((i & 1) ? b & 0x0F : b >> 4) : b);
      }
      if (dataBytes & 1) bytes.Next();
    }
  }
}

bool TImageBmp::Decode(TImageStream& stream) {
  try {
    std::uint8_t fileHeader[14];
    if (stream.Read(fileHeader, sizeof fileHeader, 1) != 1) Fail("Not a BMP");
    const bool hasFileHeader = fileHeader[0] == 'B' && fileHeader[1] == 'M';
    const std::uint32_t pixelOffset = hasFileHeader ? Le32(fileHeader + 10) : 0;
    if (!hasFileHeader) stream.Seek(0, 0);

    plat::BITMAPINFOHEADER fileInfo;
    bool os2 = false;
    if (!ReadInfoHeader(stream, fileInfo, &os2)) Fail("Error reading BMP info");
    header = fileInfo;
    const std::uint32_t compression = fileInfo.biCompression;
    const std::int32_t bits = fileInfo.biBitCount;

    if (Create(fileInfo.biWidth, fileInfo.biHeight, bits, IMAGE_TYPE_BMP) == nullptr) Fail("Can't allocate memory");
    info.xDpi = DpiOf(header.biXPelsPerMeter);
    info.yDpi = DpiOf(header.biYPelsPerMeter);

    // The whole palette of the picture's depth, whatever count the file gives.
    std::uint32_t masks[3] = {0x7C00, 0x3E0, 0x1F};
    if (plat::RGBQUAD* palette = GetPalette()) {
      const std::uint32_t colours = header.biClrUsed;
      if (os2) {
        std::uint8_t triples[256 * 3] = {};
        stream.Read(triples, 3, colours);
        for (std::uint32_t i = 0; i < colours; ++i)
          palette[i] = {triples[3 * i], triples[3 * i + 1], triples[3 * i + 2], 0};
      } else {
        stream.Read(palette, 4, colours);
      }
    } else if (bits == 16 && compression == kBitFields) {
      std::uint8_t raw[12];
      if (ReadExact(stream, raw, sizeof raw)) masks[0] = Le32(raw), masks[1] = Le32(raw + 4), masks[2] = Le32(raw + 8);
    }
    if (pixelOffset != 0) SeekTo(stream, pixelOffset);

    const std::int64_t width = header.biWidth, height = header.biHeight;
    std::uint8_t* rows = info.bits;
    if (bits == 1 || bits == 4 || bits == 8) {
      if (compression == kRgb) {
        stream.Read(rows, 1, header.biSizeImage);
      } else if (compression == kRle8 || compression == kRle4) {
        DecodeRle(stream, compression == kRle4);
      } else {
        Fail("compression type not supported");
      }
    } else if (bits == 16) {
      // The 16-bit rows are shorter than the 24-bit ones they become, so they are read into the picture itself.
      stream.Read(rows, 1, static_cast<std::size_t>((width + 1) / 2 * 4 * height));
      ConvertBitFields(rows, masks[0], masks[1], masks[2], 16);
    } else if (bits == 24) {
      if (compression != kRgb) Fail("unknown compression");
      stream.Read(rows, 1, header.biSizeImage);
    } else if (bits == 32) {
      if (compression != kBitFields) Fail("unknown compression");
      const auto bytes = static_cast<std::size_t>(width * 4 * height);
      // Zeroed, so a file that ends early gives black pixels rather than old heap memory.
      std::unique_ptr<std::uint8_t[], FreeDeleter> work(static_cast<std::uint8_t*>(std::calloc(bytes + 1, 1)));
      if (work == nullptr) Fail("can't allocate memory");
      stream.Read(work.get(), 1, bytes);
      ConvertBitFields(work.get(), masks[0], masks[1], masks[2], 32);
    }
    return true;
  } catch (const ReaderFailure& failure) {
    SetErrorText(failure.text);
    return false;
  }
}
