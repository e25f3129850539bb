/*
 * Reads the directory of an icon file, picks the entry numbered by info.frameWanted and makes a
 * picture from that entry's size and colour count. Palette, colour rows and mask are then read in
 * that order from the entry's offset, and the mask becomes alpha. Fail leaves by exception, which
 * Decode turns into the error text.
 */
#include "image/image_ico.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "image/reader_support.h"

namespace {

constexpr std::size_t kEntryBytes = 16;
constexpr std::int64_t kBitmapHeaderBytes = 40;

// The buffers come from calloc, so they must go back through free, not delete[].
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
using HeapBytes = std::unique_ptr<std::uint8_t[], FreeDeleter>;

// Rounds up to a depth the image can have: 2 colours give 1 bit, 3 give 4, 17 give 8.
std::int32_t BitsOf(std::uint8_t colourCount) {
  if (colourCount == 0) return 8;
  if (colourCount <= 2) return 1;
  if (colourCount <= 16) return 4;
  return 8;
}

}  // namespace

bool TImageIco::Decode(TImageStream& stream) {
  try {
    std::uint8_t head[6];
    if (!ReadExact(stream, head, sizeof head)) return false;
    if (Le16(head) != 0 || Le16(head + 2) != 1) return false;
    const std::uint16_t count = Le16(head + 4);
    info.frameCount = count;

    // Zeroed, so entries a short file does not hold read as empty ones rather than old heap memory.
    HeapBytes directory(static_cast<std::uint8_t*>(std::calloc(std::size_t{count} * kEntryBytes + 1, 1)));
    if (directory == nullptr) Fail("Can't allocate memory");
    stream.Read(directory.get(), kEntryBytes, count);
    if (info.frameWanted < 0 || info.frameWanted >= count) return false;

    const std::uint8_t* entry = directory.get() + static_cast<std::size_t>(info.frameWanted) * kEntryBytes;
    if (Create(entry[0], entry[1], BitsOf(entry[2]), IMAGE_TYPE_ICO) == nullptr) Fail("Can't allocate memory");
    const std::int32_t width = header.biWidth, height = header.biHeight;
    // One bit per pixel, padded to four bytes: a width of 33 takes 8 bytes.
    const std::size_t maskStride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    // The extra byte keeps an empty mask from asking for zero bytes, where a null result need not
    // mean failure.
    HeapBytes mask(static_cast<std::uint8_t*>(std::calloc(maskStride * height + 1, 1)));
    if (mask == nullptr) Fail("Can't allocate memory");

    // An offset the stream cannot reach supplies nothing: the icon keeps what a new picture holds.
    if (SeekTo(stream, std::int64_t{Le32(entry + 12)} + kBitmapHeaderBytes)) {
      plat::RGBQUAD palette[256] = {};
      const std::uint32_t colours = header.biClrUsed;
      stream.Read(palette, 4, colours);
      SetPaletteEntries(palette, colours);
      stream.Read(info.bits, 1, header.biSizeImage);
      // Mask bytes a short file lacks stay zero and so count as opaque.
      stream.Read(mask.get(), 1, maskStride * height);
    }

    CreateAlpha();
    bool anySet = false;
    for (std::int32_t y = 0; y < height; ++y) {
      const std::uint8_t* row = mask.get() + maskStride * y;
      for (std::int32_t x = 0; x < width; ++x) {
        // The leftmost pixel is the highest bit: x = 10 tests bit 5 of byte 1.
        const bool set = (row[x / 8] >> (7 - x % 8)) & 1;
        anySet = anySet || set;
        if (!set) SetAlpha(x, y, 255);
      }
    }
    if (!anySet || height < 1) DeleteAlpha();
    return true;
  } catch (const ReaderFailure& failure) {
    SetErrorText(failure.text);
    return false;
  }
}
