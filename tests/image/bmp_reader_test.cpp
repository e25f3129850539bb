// The BMP reader against files from the platform tests' BMP writer: paletted and 24-bit rows with either header or
// none, bit fields, RLE8 and RLE4 streams, and the failures with their texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image/image.h"
#include "image/image_bmp.h"
#include "image/image_stream.h"
#include "tests/image/reader_test_support.h"
#include "tests/platform/gdi_test_support.h"

namespace {

using gdi_test::BmpSpec;
using qbtest::ColourAt;
using qbtest::IndexAt;
using qbtest::LoadPicture;

// Copies the writer's bytes into the string that LoadPicture takes. Building it from two iterators
// keeps the zero bytes, which a C string would end at.
std::string Bytes(const std::vector<std::uint8_t>& v) { return {v.begin(), v.end()}; }

// Makes n entries in the field order blue, green, red, reserved. Red is i itself, so no two of up
// to 256 entries are alike; blue wraps at a byte, so entry 100 is red 100, green 155, blue 44 (300
// - 256).
std::vector<plat::RGBQUAD> Palette(int n) {
  std::vector<plat::RGBQUAD> p;
  for (int i = 0; i < n; ++i)
    p.push_back(
        {static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i), 0});
  return p;
}

// Fills a picture with repeatable values, top row first, the order ExpectPixels and the tests read
// them back in. A paletted value stays below 1 << bits so that it has a palette entry. Tests that
// need another depth or compression change the fields afterwards.
BmpSpec Spec(int bits, int width, int height) {
  BmpSpec s;
  s.bits = bits;
  s.width = width;
  s.height = height;
  for (int i = 0; i < width * height; ++i) {
    if (bits <= 8) {
      // The i / 5 term shifts the sequence every five pixels, so even a 1-bit picture doesn't
      // simply alternate: pixels 4 and 5 are 28 % 2 = 0 and 36 % 2 = 0.
      s.values.push_back(static_cast<std::uint32_t>((i * 7 + i / 5) % (1 << bits)));
    } else if (bits == 16) {
      // Bit 15 may be set here. The 5-5-5 layout ignores it and the 5-6-5 layout takes it as the
      // top bit of red.
      s.values.push_back(static_cast<std::uint32_t>(i * 2749 + 17) & 0xFFFF);
    } else {
      s.values.push_back(static_cast<std::uint32_t>(i * 0x030507 + 0x102030) & 0x00FFFFFF);
    }
  }
  if (bits <= 8) s.palette = Palette(1 << bits);
  return s;
}

// Compares the whole picture with the values it was written from, y counted from the top. A failed
// ASSERT leaves only this function, so the calling test goes on with its next case.
void ExpectPixels(const TImage& image, const BmpSpec& s) {
  ASSERT_EQ(image.header.biWidth, s.width);
  ASSERT_EQ(image.header.biHeight, s.height);
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      const std::uint32_t v = s.values[static_cast<std::size_t>(y) * s.width + x];
      if (s.bits <= 8) {
        ASSERT_EQ(IndexAt(image, x, y), v) << x << "," << y;
        // A paletted pixel is checked twice, by index and by the colour it leads to, so a palette
        // read with the wrong entry size or byte order fails even where the indices are right.
        // Entry 1 must come out as 0x01FE03.
        const plat::RGBQUAD q = s.palette[v];
        ASSERT_EQ(ColourAt(image, x, y), static_cast<std::uint32_t>(q.rgbRed << 16 | q.rgbGreen << 8 | q.rgbBlue));
      } else {
        ASSERT_EQ(ColourAt(image, x, y), v & 0xFFFFFF) << x << "," << y;
      }
    }
  }
}

// Runs each depth through the 40-byte and the 12-byte info header, and two depths without the file
// header. The width of 11 makes every row need padding: 11 bytes become 12 at 8 bits, and 33
// become 36 at 24 bits.
TEST(BmpReader, UncompressedRowsLoadWithTheirPalette) {
  struct Case {
    const char* name;
    int bits;
    std::uint32_t infoSize;
    bool fileHeader;
    int imageBits;
  };
  const Case cases[] = {
      {"1 bit", 1, 40, true, 1},           {"4 bits", 4, 40, true, 4},
      {"8 bits", 8, 40, true, 8},          {"24 bits", 24, 40, true, 24},
      {"OS/2, 1 bit", 1, 12, true, 1},     {"OS/2, 4 bits", 4, 12, true, 4},
      {"OS/2, 8 bits", 8, 12, true, 8},    {"OS/2, 24 bits", 24, 12, true, 24},
      {"no file header, 8 bits", 8, 40, false, 8}, {"no file header, 24 bits", 24, 40, false, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Tall enough that even the smallest file holds the 40 bytes read as the info header.
    BmpSpec s = Spec(c.bits, 11, 7);
    s.infoSize = c.infoSize;
    std::string bytes = Bytes(gdi_test::WriteBmp(s));
    // The file header is 14 bytes long, so the data now starts at the info header and there is no
    // offset to find the rows by.
    if (!c.fileHeader) bytes = bytes.substr(14);
    // Starts as another type, so the typeId check below shows that loading sets it.
    TImage image(IMAGE_TYPE_JPEG);
    ASSERT_TRUE(LoadPicture(image, bytes, IMAGE_TYPE_BMP)) << image.info.errorText;
    EXPECT_EQ(image.header.biBitCount, c.imageBits);
    EXPECT_EQ(image.info.typeId, IMAGE_TYPE_BMP);
    ExpectPixels(image, s);
  }
}

TEST(BmpReader, PaletteIsReadWholeAndRowsFromTheirOffset) {
  // Declares 16 colours and stores 16, then a gap: the reader takes 256 entries and finds the rows by the offset.
  BmpSpec s = Spec(8, 6, 3);
  // ExpectPixels looks each index up in s.palette, which holds 16 entries in this test.
  for (auto& v : s.values) v %= 16;
  s.palette = Palette(16);
  s.colorsUsed = 16;
  // 256 entries of 4 bytes take 1024 bytes and the file stores 64, so the other 960 are read from
  // the gap. The rows begin well after that, so a reader that went on from the end of the palette
  // would draw gap bytes.
  s.gap = 3000;
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(image, Bytes(gdi_test::WriteBmp(s)), IMAGE_TYPE_BMP)) << image.info.errorText;
  EXPECT_EQ(image.header.biClrUsed, 256u);
  ExpectPixels(image, s);
  EXPECT_EQ(image.info.xDpi, 72);  // 2835 pixels per metre
  EXPECT_EQ(image.header.biXPelsPerMeter, 2835);
}

// The colours the reader's bit-field conversion gives a 16-bit value.
std::uint32_t Colour555(std::uint32_t v) {
  // Each five-bit channel moves to the top of its byte and the low three bits stay 0, so full
  // intensity is 0xF8 and not 0xFF: 0x7FFF gives 0xF8F8F8.
  return ((v >> 10) & 0x1F) << 19 | ((v >> 5) & 0x1F) << 11 | (v & 0x1F) << 3;
}
// Green has six bits here and fills bits 10 to 15, so 0x07E0 gives 0x00FC00. Red needs no mask
// because v is at most 0xFFFF.
std::uint32_t Colour565(std::uint32_t v) { return (v >> 11) << 19 | ((v >> 5) & 0x3F) << 10 | (v & 0x1F) << 3; }

// Whatever the stored layout, the loaded picture has 24 bits per pixel. Each case carries the
// function that gives the colour expected from a stored value.
TEST(BmpReader, BitFieldPixelsBecomeTwentyFourBitColours) {
  struct Case {
    const char* name;
    int bits;
    std::uint32_t compression;
    std::uint32_t masks[3];
    std::uint32_t (*colour)(std::uint32_t);
  };
  const Case cases[] = {
      {"16 bits, no masks", 16, plat::BI_RGB, {0, 0, 0}, Colour555},
      {"16 bits, 5-5-5 masks", 16, plat::BI_BITFIELDS, {0x7C00, 0x3E0, 0x1F}, Colour555},
      {"16 bits, 5-6-5 masks", 16, plat::BI_BITFIELDS, {0xF800, 0x7E0, 0x1F}, Colour565},
      {"32 bits", 32, plat::BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF}, [](std::uint32_t v) { return v & 0xFFFFFF; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These widths pad the stored rows and the converted rows differently. At 16 bits, width 1
    // stores 2 bytes in a row of 4, width 4 fills its 8 exactly and width 7 pads 14 to 16; as
    // 24-bit rows they take 4, 12 and 24 bytes.
    for (const int width : {1, 4, 7}) {
      // Spec makes 24-bit values for the 32-bit case, and the real depth is set on the next line.
      BmpSpec s = Spec(c.bits == 32 ? 24 : 16, width, 3);
      s.bits = c.bits;
      s.compression = c.compression;
      std::copy(std::begin(c.masks), std::end(c.masks), s.masks);
      if (c.bits == 32)
        for (auto& v : s.values) v |= 0xAB000000;  // the fourth byte is not a colour
      TImage image(IMAGE_TYPE_BMP);
      ASSERT_TRUE(LoadPicture(image, Bytes(gdi_test::WriteBmp(s)), IMAGE_TYPE_BMP)) << image.info.errorText;
      EXPECT_EQ(image.header.biBitCount, 24);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < width; ++x)
          ASSERT_EQ(ColourAt(image, x, y), c.colour(s.values[static_cast<std::size_t>(y) * width + x]))
              << x << "," << y;
    }
  }
  // The values named for the two layouts.
  BmpSpec s = Spec(16, 2, 1);
  // Under 5-6-5, 0xF800 is red alone; under 5-5-5, 0x7FFF is the brightest grey. The same image
  // object is loaded twice, so the second load must also replace the first picture and its layout.
  s.values = {0xF800, 0x7FFF};
  s.compression = plat::BI_BITFIELDS;
  s.masks[0] = 0xF800;
  s.masks[1] = 0x7E0;
  s.masks[2] = 0x1F;
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(image, Bytes(gdi_test::WriteBmp(s)), IMAGE_TYPE_BMP));
  EXPECT_EQ(ColourAt(image, 0, 0), 0xF80000u);
  s.compression = plat::BI_RGB;
  ASSERT_TRUE(LoadPicture(image, Bytes(gdi_test::WriteBmp(s)), IMAGE_TYPE_BMP));
  EXPECT_EQ(ColourAt(image, 1, 0), 0xF8F8F8u);
}

// A stream is made of byte pairs: a count and a value, or 0 and a command. Command 0 ends the
// line, 1 ends the picture, 2 moves by the two bytes that follow, and 3 or more copies that many
// pixels, padded to an even number of bytes.
TEST(BmpReader, RunLengthStreamsDrawFromTheBottomRowUp) {
  struct Case {
    const char* name;
    int bits;
    std::uint32_t compression;
    int width, height;
    std::vector<std::uint8_t> stream;
    std::vector<std::vector<int>> rowsFromBottom;  // -1: not drawn (stays 0)
  };
  // In the second case 0,3,9,8,7,0 draws three pixels and skips the pad byte, which leaves the
  // position at x 3 of row 0. Then 0,2,1,1 moves one right and one up to x 4 of row 1, where 1,6
  // draws the single 6. In RLE4 a run alternates the two nibbles of its byte, so 3,0x12 draws 1,
  // 2, 1.
  const Case cases[] = {
      {"RLE8 runs and end of line", 8, plat::BI_RLE8, 4, 2, {3, 5, 0, 0, 2, 7, 0, 1}, {{5, 5, 5, -1}, {7, 7, -1, -1}}},
      {"RLE8 literal with its pad byte, and a delta", 8, plat::BI_RLE8, 5, 3,
       {0, 3, 9, 8, 7, 0, 0, 2, 1, 1, 1, 6, 0, 1},
       {{9, 8, 7, -1, -1}, {-1, -1, -1, -1, 6}, {-1, -1, -1, -1, -1}}},
      {"RLE8 pixels past the row are dropped", 8, plat::BI_RLE8, 3, 2,
       {5, 4, 0, 0, 1, 2, 0, 1},
       {{4, 4, 4}, {2, -1, -1}}},
      {"RLE4 runs start at their high nibble", 4, plat::BI_RLE4, 8, 2,
       {3, 0x12, 2, 0x34, 0, 3, 0x56, 0x70, 0, 0, 0, 2, 1, 0, 0, 3, 0xAB, 0xC0, 0, 1},
       {{1, 2, 1, 3, 4, 5, 6, 7}, {-1, 10, 11, 12, -1, -1, -1, -1}}},
      {"RLE4 delta by an odd number of pixels", 4, plat::BI_RLE4, 6, 1,
       {0, 2, 3, 0, 2, 0x99},
       {{-1, -1, -1, 9, 9, -1}}},
      {"stream without an end", 8, plat::BI_RLE8, 3, 1, {2, 4, 0}, {{4, 4, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Spec is not used, because the pixels come from the stream and not from values.
    BmpSpec s;
    s.bits = c.bits;
    s.width = c.width;
    s.height = c.height;
    s.compression = c.compression;
    s.palette = Palette(1 << c.bits);
    s.rle = c.stream;
    TImage image(IMAGE_TYPE_BMP);
    ASSERT_TRUE(LoadPicture(image, Bytes(gdi_test::WriteBmp(s)), IMAGE_TYPE_BMP)) << image.info.errorText;
    for (int row = 0; row < c.height; ++row)
      for (int x = 0; x < c.width; ++x) {
        const int v = c.rowsFromBottom[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)];
        // GetPixelIndex counts rows from the bottom, unlike the y of IndexAt, so row 0 is the
        // first one the stream draws. Pixels the stream never reaches must hold index 0.
        EXPECT_EQ(image.GetPixelIndex(x, row), v < 0 ? 0 : v) << x << "," << row;
      }
  }
}

// Calls ReadInfoHeader directly and checks that both header kinds end up as the 40-byte form. The
// expected image sizes use rows padded to 4 bytes: 33 pixels of 1 bit need 5 bytes and take 8.
TEST(BmpReader, InfoHeaderIsWidenedAndItsEmptyFieldsWorkedOut) {
  struct Case {
    const char* name;
    std::uint32_t infoSize;
    int bits, width, height;
    std::uint32_t imageSize, colours;
    // Where the stream must stand afterwards: right behind the header the file really has, 12
    // bytes for OS/2 although 40 are read.
    std::int32_t streamAfter;
  };
  const Case cases[] = {
      {"Windows, 8 bits", 40, 8, 5, 3, 24, 256, 40},
      {"Windows, 24 bits", 40, 24, 5, 3, 48, 0, 40},
      {"OS/2, 4 bits", 12, 4, 9, 2, 16, 16, 12},
      {"OS/2, 1 bit", 12, 1, 33, 1, 8, 2, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpSpec s = Spec(c.bits, c.width, c.height);
    s.infoSize = c.infoSize;
    std::string bytes = Bytes(gdi_test::WriteBmp(s)).substr(14);
    // Bytes 20 to 23 of the info header are biSizeImage.
    if (c.infoSize == 40) std::fill(bytes.begin() + 20, bytes.begin() + 24, '\0');  // no image size given
    // The 1-bit OS/2 picture has just 12 + 6 + 8 = 26 bytes, fewer than the 40 the reader takes at
    // once.
    bytes.resize(std::max<std::size_t>(bytes.size(), 40), '\0');
    TImageStream stream(STREAM_MEMORY);
    stream.Write(bytes.data(), 1, bytes.size());
    stream.Seek(0, 0);
    plat::BITMAPINFOHEADER h;
    bool os2 = false;
    ASSERT_TRUE(TImageBmp::ReadInfoHeader(stream, h, &os2));
    EXPECT_EQ(os2, c.infoSize == 12);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, c.width);
    EXPECT_EQ(h.biHeight, c.height);
    EXPECT_EQ(h.biBitCount, c.bits);
    EXPECT_EQ(h.biSizeImage, c.imageSize);
    EXPECT_EQ(h.biClrUsed, c.colours);
    EXPECT_EQ(stream.Tell(), c.streamAfter);
  }
  TImageStream shortStream(STREAM_MEMORY);
  // Names a 12-byte header and then ends, so the read must fail. The length is given because the
  // text contains zeros.
  shortStream.Write("\x0C\0\0\0", 1, 4);
  shortStream.Seek(0, 0);
  plat::BITMAPINFOHEADER h;
  EXPECT_FALSE(TImageBmp::ReadInfoHeader(shortStream, h));
}

TEST(BmpReader, BadFilesFailWithTheirTexts) {
  const auto file = [](BmpSpec s) { return Bytes(gdi_test::WriteBmp(s)); };
  BmpSpec topDown = Spec(24, 3, 2);
  topDown.topDown = true;
  BmpSpec wide = Spec(8, 2, 2);
  const std::string wideBytes = [&] {
    std::string b = file(wide);
    b[18] = 0x20;  // 20000 pixels
    b[19] = 0x4E;
    return b;
  }();
  // Sizes no picture can have, with the image size left for the reader to work out.
  const std::string absurd = [&] {
    std::string b = file(Spec(24, 3, 2));
    for (int i : {18, 19, 20, 22, 23, 24, 28, 29}) b[static_cast<std::size_t>(i)] = '\xFF';
    // A top byte of 0x7F keeps width and height positive, at 2147483647 each, so any product of
    // them overflows 32 bits.
    b[21] = b[25] = '\x7F';
    for (int i = 34; i < 38; ++i) b[static_cast<std::size_t>(i)] = '\0';
    return b;
  }();
  BmpSpec rle24 = Spec(24, 3, 2), rgb32 = Spec(24, 3, 2), odd8 = Spec(8, 3, 2);
  rle24.compression = plat::BI_RLE8;
  rle24.rle = {0, 1};
  rgb32.bits = 32;
  odd8.compression = 4;
  // The text depends on depth: an unknown compression in a paletted file gives "compression type
  // not supported", while 24 and 32 bits give "unknown compression". Top-down rows and excessive
  // sizes share the allocation text. Cutting at 40 leaves 26 bytes of the info header.
  const qbtest::RefusedPicture cases[] = {
      {"empty", "", "Not a BMP"},
      {"shorter than a file header", "BM\x10\0\0\0", "Not a BMP"},
      {"info header cut short", file(Spec(24, 3, 2)).substr(0, 40), "Error reading BMP info"},
      {"top-down rows", file(topDown), "Can't allocate memory"},
      {"too wide to hold", wideBytes, "Can't allocate memory"},
      {"sizes beyond any picture", absurd, "Can't allocate memory"},
      {"paletted with compression 4", file(odd8), "compression type not supported"},
      {"24 bits run-length", file(rle24), "unknown compression"},
      {"32 bits without bit fields", file(rgb32), "unknown compression"},
  };
  qbtest::ExpectEachRefused(cases, IMAGE_TYPE_BMP, qbtest::RefusedFrom::File);
}

// Rows are stored bottom row first, so cutting the end of the file removes the top of the picture.
// Loading still succeeds, and the rows that were present must be right.
TEST(BmpReader, FileEndingEarlyLeavesTheMissingRowsBlack) {
  for (const int bits : {8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    BmpSpec s = Spec(bits == 32 ? 24 : bits, 4, 4);
    s.bits = bits;
    if (bits == 32) s.compression = plat::BI_BITFIELDS;
    std::string bytes = Bytes(gdi_test::WriteBmp(s));
    // A width of 4 makes every row a multiple of 4 bytes at all these depths (4, 8, 12 and 16), so
    // no padding enters the count.
    bytes.resize(bytes.size() - 2 * static_cast<std::size_t>(4 * bits / 8));  // the two top rows are missing
    TImage image(IMAGE_TYPE_BMP);
    ASSERT_TRUE(LoadPicture(image, bytes, IMAGE_TYPE_BMP)) << image.info.errorText;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        const std::uint32_t v = s.values[static_cast<std::size_t>(y) * 4 + x];
        if (bits == 8) {
          // The index is checked and not the colour, since entry 0 of this palette is green and
          // not black.
          EXPECT_EQ(IndexAt(image, x, y), y < 2 ? 0 : v) << x << "," << y;
        } else {
          const std::uint32_t colour = bits == 16 ? Colour555(v) : v & 0xFFFFFF;
          EXPECT_EQ(ColourAt(image, x, y), y < 2 ? 0 : colour) << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
