/*
 * Turns a TGA file into an image in the order the file stores its parts: 18 header bytes, an
 * optional identification field, an optional colour map, then the rows. Decode reads the header,
 * creates the image and sends each row to ReadRawRow or ReadRleRow; the latter passes its
 * uncompressed packets on to ReadRawRow. Both write straight into the image's bits, with
 * StorePixel splitting 16- and 32-bit pixels into colour and alpha. The stream only moves forward,
 * so each step has to use up its own bytes for the next one to start in the right place.
 */
#include "image/image_tga.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/reader_support.h"

namespace {

constexpr std::size_t kHeaderBytes = 18;

bool IsPixelDepth(std::uint8_t depth) { return depth == 8 || depth == 16 || depth == 24 || depth == 32; }

std::int32_t BytesPerPixel(std::uint8_t depth) { return depth / 8; }

// A 5-5-5 value with its top bit, as 16-bit pixels and 15- or 16-bit colour-map entries hold it.
struct Colour555 {
  std::uint8_t blue, green, red;
  bool topBit;
};
// Five bits become eight by a shift of 3, so the brightest value is 31 x 8 = 248. For 0xFC00 red
// is 248, green and blue are 0, and topBit is set.
Colour555 Unpack555(const std::uint8_t* p) {
  const unsigned v = Le16(p);
  return {static_cast<std::uint8_t>((v & 0x1F) << 3), static_cast<std::uint8_t>(((v >> 5) & 0x1F) << 3),
          static_cast<std::uint8_t>(((v >> 10) & 0x1F) << 3), (v & 0x8000) != 0};
}

}  // namespace

void TImageTga::ReadColourMap(const Header& h, TImageStream& stream) {
  // The entries take the bytes their declared size needs, so the pixels after them are found where they are; only
  // the first 256 can be palette entries, the rest are passed over.
  const std::int32_t entryBytes = (h.colourMapEntryBits + 7) / 8;
  const std::int32_t kept = std::min<std::int32_t>(h.colourMapLength, 256);
  std::vector<std::uint8_t> entries(static_cast<std::size_t>(kept) * entryBytes, 0);
  const std::size_t got = stream.Read(entries.data(), 1, entries.size());
  // Stops at the first entry that did not arrive whole, so a cut-off map leaves the later palette
  // colours as they were.
  for (std::int32_t i = 0; i < kept && static_cast<std::size_t>(i + 1) * entryBytes <= got; ++i) {
    const std::uint8_t* e = entries.data() + static_cast<std::size_t>(i) * entryBytes;
    if (entryBytes >= 3) {
      SetPaletteColor(static_cast<std::uint8_t>(i), e[2], e[1], e[0]);
    } else if (entryBytes == 2) {
      const Colour555 c = Unpack555(e);
      SetPaletteColor(static_cast<std::uint8_t>(i), c.red, c.green, c.blue);
    }
  }
  // A rest to pass over exists only if the kept part came whole: a map of 300 three-byte entries
  // leaves 44 x 3 = 132 bytes.
  if (got == entries.size()) SkipForward(stream, std::int64_t{h.colourMapLength - kept} * entryBytes);
}

// p must hold 2 or 4 bytes to match the depth, and the image must be 24-bit with an alpha channel,
// as Decode creates it for these depths. A set top bit becomes alpha 128, a clear one 0.
void TImageTga::StorePixel(const Header& h, const std::uint8_t* p, std::int32_t x, std::int32_t y) {
  std::uint8_t* out = info.bits + static_cast<std::size_t>(y) * info.stride + static_cast<std::size_t>(x) * 3;
  if (h.depth == 16) {
    const Colour555 c = Unpack555(p);
    out[0] = c.blue;
    out[1] = c.green;
    out[2] = c.red;
    SetAlpha(x, y, c.topBit ? 128 : 0);
  } else {
    std::memcpy(out, p, 3);
    SetAlpha(x, y, p[3]);
  }
}

void TImageTga::ReadRawRow(const Header& h, TImageStream& stream, std::int32_t count, std::int32_t y,
                           std::int32_t x) {
  if (!IsPixelDepth(h.depth) || count <= 0) return;
  const std::int32_t bpp = BytesPerPixel(h.depth);
  std::uint8_t* row = info.bits + static_cast<std::size_t>(y) * info.stride;
  // At these depths a pixel has the same bytes in file and image, so the row is read in place
  // without a buffer.
  if (h.depth == 8 || h.depth == 24) {
    stream.Read(row + static_cast<std::size_t>(x) * bpp, 1, static_cast<std::size_t>(count) * bpp);
    return;
  }
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(count) * bpp);
  // The division drops a pixel cut off by the end of the file; the whole ones before it are
  // stored.
  const std::size_t whole = stream.Read(pixels.data(), 1, pixels.size()) / bpp;
  for (std::size_t i = 0; i < whole; ++i) StorePixel(h, pixels.data() + i * bpp, x + static_cast<std::int32_t>(i), y);
}

void TImageTga::ReadRleRow(const Header& h, TImageStream& stream, std::int32_t y) {
  const std::int32_t width = header.biWidth;
  const std::int32_t bpp = BytesPerPixel(h.depth);
  std::int32_t x = 0;
  while (x < width) {
    const int packet = ReadByteOrEnd(stream);
    if (packet < 0) return;  // the next row's end-of-file test reports it
    // The low seven bits hold the count less one and the top bit marks a run: 0x83 repeats one
    // pixel 4 times, 0x03 is followed by 4 separate pixels.
    const std::int32_t count = (packet & 0x7F) + 1;
    // A packet may reach past the row: at x 8 of width 10, a count of 4 is cut to 2.
    const std::int32_t fits = std::min(count, width - x);
    if (!IsPixelDepth(h.depth)) {
      x += fits;
    } else if (packet & 0x80) {
      std::uint8_t pixel[4];
      if (!ReadExact(stream, pixel, static_cast<std::size_t>(bpp))) return;
      std::uint8_t* out = info.bits + static_cast<std::size_t>(y) * info.stride;
      for (std::int32_t i = 0; i < fits; ++i, ++x) {
        if (h.depth == 8) {
          out[x] = pixel[0];
        } else if (h.depth == 24) {
          std::memcpy(out + static_cast<std::size_t>(x) * 3, pixel, 3);
        } else {
          StorePixel(h, pixel, x, y);
        }
      }
    } else {
      ReadRawRow(h, stream, fits, y, x);
      x += fits;
      // The packet's pixels beyond the row are dropped, but their bytes are still in the stream.
      SkipForward(stream, std::int64_t{count - fits} * bpp);
    }
  }
}

bool TImageTga::Decode(TImageStream& stream) {
  try {
    std::uint8_t raw[kHeaderBytes];
    if (stream.Read(raw, kHeaderBytes, 1) != 1) Fail("Not a TGA");
    const Header h{raw[0],       raw[1],       raw[2],  Le16(raw + 5), raw[7],
                   Le16(raw + 12), Le16(raw + 14), raw[16], raw[17]};
    if (h.idLength != 0) SkipForward(stream, h.idLength);

    if (h.depth == 16 || h.depth == 32) {
      if (Create(h.width, h.height, 24, IMAGE_TYPE_TGA) != nullptr) CreateAlpha();
    } else {
      Create(h.width, h.height, h.depth, IMAGE_TYPE_TGA);
    }
    // Covers both branches above; the row readers write through info.bits without testing it
    // again.
    if (Block() == nullptr) Fail("TGA Create failed");

    if (h.colourMapType != 0) ReadColourMap(h, stream);
    // Comes after the colour map, so for grey pictures the grey palette replaces any colours read
    // from the file.
    if (h.imageType == 3 || h.imageType == 11) SetGreyPalette();
    const bool rawRows = h.imageType >= 1 && h.imageType <= 3;
    const bool rleRows = h.imageType >= 9 && h.imageType <= 11;
    if (!rawRows && !rleRows) Fail("Unknown TGA image type");

    const bool topFirst = (h.descriptor & 0x20) != 0;
    const std::int32_t height = header.biHeight;
    for (std::int32_t i = 0; i < height; ++i) {
      // A short row is noticed here, before the next one. A C file reports its end only after a
      // read has run into it, so a file that stops exactly after its last row passes.
      if (stream.Eof() != 0) Fail("corrupted TGA");
      // Image row 0 is the bottom one: at height 100, the first row of a top-first file goes to
      // row 99.
      const std::int32_t y = topFirst ? height - 1 - i : i;
      if (rawRows) {
        ReadRawRow(h, stream, header.biWidth, y, 0);
      } else {
        ReadRleRow(h, stream, y);
      }
    }
    if (h.descriptor & 0x10) Mirror();
    return true;
  } catch (const ReaderFailure& failure) {
    SetErrorText(failure.text);
    return false;
  }
}
