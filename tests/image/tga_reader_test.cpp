// The TGA reader against files written by hand: every image type and depth in both row orders and directions,
// run-length packets cut at row ends, the 16-bit layout, colour maps, and the failures with their texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/image.h"
#include "tests/image/picture_writers.h"
#include "tests/image/reader_test_support.h"

namespace {

using qbtest::AlphaAt;
using qbtest::ColourAt;
using qbtest::IndexAt;
using qbtest::LoadPicture;
using qbtest::TgaFile;

// 0xAARRGGBB values with repeats, so run-length rows get runs and raw packets; alpha differs per pixel.
std::vector<std::uint32_t> Pixels(int width, int height) {
  // Values go in row by row from the top, so the pixel at x, y sits at y * width + x, the sum the
  // tests use to look it up again.
  std::vector<std::uint32_t> v;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int run = x / 3;  // three equal pixels at a time, then a change
      // The masks keep the top five bits of each channel, so the same colours survive a 16-bit
      // file, whose channels hold five bits. They also bring large or negative sums back into a
      // byte: at x = 39 green is 200 - 13 * 16 = -8, and -8 & 0xF8 is 0xF8. The third pixel of a
      // group takes its blue from x instead of y, so row 0 starts with blue 0, 0, 16.
      const std::uint32_t rgb = static_cast<std::uint32_t>((run * 40 + y * 8) & 0xF8) << 16 |
                                static_cast<std::uint32_t>((200 - run * 16) & 0xF8) << 8 |
                                static_cast<std::uint32_t>((x % 3 == 2 ? 8 * x : y * 24) & 0xF8);
      // The sum wraps within a byte: in row 0, x = 0 gives 17 and x = 15 gives 272, kept as 16.
      const std::uint32_t alpha = static_cast<std::uint32_t>((x + 1) * 17 + y * 50) & 0xFF;
      v.push_back(alpha << 24 | rgb);
    }
  return v;
}

// Pixels are passed top row first and left to right whatever the descriptor says; the same
// descriptor goes to the header and to the encoder, so the stored order and the announced one
// agree.
TgaFile Tga(int type, int depth, int width, int height, std::uint8_t descriptor, const std::vector<std::uint32_t>& p) {
  TgaFile t;
  t.imageType = type;
  t.depth = depth;
  t.width = width;
  t.height = height;
  t.descriptor = descriptor;
  // Types 9 to 11 are the run-length forms of types 1 to 3, so the type alone decides whether the
  // data is packed.
  t.data = qbtest::TgaPixelData(width, height, p, depth, descriptor, type >= 9);
  return t;
}

TEST(TgaReader, TrueColourPicturesLoadInEveryOrderAndDirection) {
  struct Case {
    const char* name;
    int type, depth;
    std::uint8_t descriptor;
    int width;
  };
  // The 300-pixel rows exceed the 128 pixels one packet can hold, so such a row needs several
  // packets.
  const Case cases[] = {
      {"24 bits bottom-up", 2, 24, 0x00, 5},       {"24 bits top first", 2, 24, 0x20, 5},
      {"24 bits right to left", 2, 24, 0x10, 5},   {"24 bits top first, right to left", 2, 24, 0x30, 7},
      {"24 bits run-length", 10, 24, 0x00, 8},     {"24 bits run-length, wide rows", 10, 24, 0x20, 300},
      {"32 bits", 2, 32, 0x00, 5},                 {"32 bits run-length, top first", 10, 32, 0x20, 9},
      {"32 bits run-length, right to left", 10, 32, 0x10, 9},
      {"16 bits", 2, 16, 0x00, 5},                 {"16 bits run-length", 10, 16, 0x20, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int height = 3;
    std::vector<std::uint32_t> pixels = Pixels(c.width, height);
    // A 16-bit pixel has a single alpha bit, so alpha is reduced to 0x80 or 0 before writing: 135
    // becomes 0x80 and 85 becomes 0. Colours need no change because their low three bits are
    // already clear.
    if (c.depth == 16)
      for (auto& v : pixels) v = (v & 0x00FFFFFF) | ((v >> 24) >= 128 ? 0x80000000u : 0u);
    TImage image(IMAGE_TYPE_BMP);
    ASSERT_TRUE(LoadPicture(image, qbtest::WriteTga(Tga(c.type, c.depth, c.width, height, c.descriptor, pixels)),
                            IMAGE_TYPE_TGA))
        << image.info.errorText;
    // The size must match before the loops below use it to address pixels.
    ASSERT_EQ(image.header.biWidth, c.width);
    ASSERT_EQ(image.header.biHeight, height);
    // Each of these depths loads as 24-bit colour; alpha, where the file has it, is kept in a
    // channel of its own.
    EXPECT_EQ(image.header.biBitCount, 24);
    EXPECT_EQ(image.info.typeId, IMAGE_TYPE_TGA);
    EXPECT_EQ(image.AlphaChannel() != nullptr, c.depth != 24);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const std::uint32_t v = pixels[static_cast<std::size_t>(y) * c.width + x];
        ASSERT_EQ(ColourAt(image, x, y), v & 0xFFFFFF) << x << "," << y;
        if (c.depth != 24) {
          // The one alpha bit of a 16-bit file comes back as 128, not 255.
          const std::uint32_t alpha = c.depth == 32 ? v >> 24 : (v >> 24) ? 128 : 0;
          ASSERT_EQ(AlphaAt(image, x, y), alpha) << x << "," << y;
        }
      }
    }
  }
}

TEST(TgaReader, EightBitPicturesTakeTheirColourMapOrTheGreyRamp) {
  struct Case {
    const char* name;
    int type;
    bool colourMap;
  };
  const Case cases[] = {
      {"colour-mapped", 1, true},
      {"colour-mapped run-length", 9, true},
      {"grey", 3, false},
      {"grey run-length", 11, false},
  };
  const int width = 7, height = 2;
  std::vector<std::uint32_t> indices;
  // Indices come in pairs, 0, 0, 9, 9, 18, 18 and so on up to 54. With an odd width the pair of
  // 27s straddles the row end, so equal values meet across two rows.
  for (int i = 0; i < width * height; ++i) indices.push_back(static_cast<std::uint32_t>(i / 2 * 9));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TgaFile t = Tga(c.type, 8, width, height, 0x20, indices);
    if (c.colourMap) {
      t.colourMapType = 1;
      t.colourMapLength = 256;
      // Entries are stored blue, green, red. Index 9 is stored as 9, 7, 246 and must show as
      // 0xF60709; without a map the same index shows as grey 0x090909.
      for (int i = 0; i < 256; ++i) t.colourMap.insert(t.colourMap.end(), {std::uint8_t(i), 7, std::uint8_t(255 - i)});
    }
    TImage image(IMAGE_TYPE_BMP);
    ASSERT_TRUE(LoadPicture(image, qbtest::WriteTga(t), IMAGE_TYPE_TGA)) << image.info.errorText;
    EXPECT_EQ(image.header.biBitCount, 8);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint32_t i = indices[static_cast<std::size_t>(y) * width + x];
        ASSERT_EQ(IndexAt(image, x, y), i);
        ASSERT_EQ(ColourAt(image, x, y), c.colourMap ? (255 - i) << 16 | 7 << 8 | i : i << 16 | i << 8 | i);
      }
    }
  }
}

TEST(TgaReader, SixteenBitPixelsSpreadTheirFiveBitChannelsAndTopBit) {
  TgaFile t;
  t.depth = 16;
  t.width = 2;
  t.height = 1;
  // Pixels are stored low byte first, so these are 0x801F and 0x7C00. A full channel of 31 moves
  // up three bits to 248, or 0xF8, and is not stretched to 255.
  t.data = {0x1F, 0x80, 0x00, 0x7C};  // bit 15 and blue; then red alone
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(image, qbtest::WriteTga(t), IMAGE_TYPE_TGA));
  EXPECT_EQ(ColourAt(image, 0, 0), 0x0000F8u);
  EXPECT_EQ(AlphaAt(image, 0, 0), 128);
  EXPECT_EQ(ColourAt(image, 1, 0), 0xF80000u);
  EXPECT_EQ(AlphaAt(image, 1, 0), 0);
}

TEST(TgaReader, PacketReachingPastItsRowIsCutThereAndTheNextRowStartsAfresh) {
  TgaFile t;
  t.imageType = 11;
  t.depth = 8;
  t.width = 3;
  t.height = 3;
  t.descriptor = 0x20;
  // The top bit of a packet head marks a run and the low seven bits hold the count less one. If
  // byte 23 were not passed over, it would be taken as the head of a raw packet of 24 pixels and
  // spoil the last row.
  t.data = {0x83, 10,              // a run of 4 into a row of 3: the fourth is dropped
            0x03, 20, 21, 22, 23,  // a raw packet of 4: its fourth byte is still passed over
            0x02, 30, 31, 32};
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(image, qbtest::WriteTga(t), IMAGE_TYPE_TGA));
  const std::uint8_t expected[3][3] = {{10, 10, 10}, {20, 21, 22}, {30, 31, 32}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(IndexAt(image, x, y), expected[y][x]) << x << "," << y;
}

TEST(TgaReader, ColourMapEntriesTakeTheBytesTheirSizeSays) {
  struct Case {
    const char* name;
    int entryBits;
    std::vector<std::uint8_t> entry;  // entry 1 as stored; entry 0 is all zero bytes
    std::uint32_t colour;
  };
  const Case cases[] = {
      {"24-bit entries", 24, {0x30, 0x20, 0x10}, 0x102030},
      {"32-bit entries", 32, {0x30, 0x20, 0x10, 0x80}, 0x102030},
      {"16-bit entries", 16, {0x1F, 0x7C}, 0xF800F8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TgaFile t;
    t.imageType = 1;
    t.depth = 8;
    t.width = 3;
    t.height = 1;
    // The id text lies between the header and the colour map, so a reader that did not step over
    // its 17 bytes would take them for the first entries.
    t.id = "made by the tests";
    t.colourMapType = 1;
    t.colourMapLength = 300;  // beyond the 256 a palette holds: passed over
    t.colourMapEntryBits = c.entryBits;
    // Black at index 0 and one colour everywhere else make a wrong entry size visible, since the
    // bytes would then fall out of step.
    t.colourMap.assign(c.entry.size(), 0);
    for (int i = 1; i < 300; ++i) t.colourMap.insert(t.colourMap.end(), c.entry.begin(), c.entry.end());
    // These indices follow all 300 entries in the file, so they are found only if the 44 surplus
    // entries are stepped over at their own size.
    t.data = {1, 0, 1};
    TImage image(IMAGE_TYPE_BMP);
    ASSERT_TRUE(LoadPicture(image, qbtest::WriteTga(t), IMAGE_TYPE_TGA)) << image.info.errorText;
    EXPECT_EQ(ColourAt(image, 0, 0), c.colour);
    EXPECT_EQ(ColourAt(image, 1, 0), 0u);
    EXPECT_EQ(ColourAt(image, 2, 0), c.colour);
  }
}

TEST(TgaReader, BadFilesFailWithTheirTexts) {
  const std::vector<std::uint32_t> pixels = Pixels(4, 3);
  const TgaFile good = Tga(2, 24, 4, 3, 0, pixels);
  // Only the header changes and the data stays that of a 4 by 3 picture, so the expected text
  // shows that the size is refused before any missing rows are noticed.
  TgaFile wide = good;
  wide.width = 20000;
  // The three types lie just outside the known groups 1 to 3 and 9 to 11.
  TgaFile typeZero = good, typeFour = good, typeTwelve = good;
  typeZero.imageType = 0;
  typeFour.imageType = 4;
  typeTwelve.imageType = 12;
  TgaFile oneRow = good;
  oneRow.data.resize(12);  // one row of three
  TgaFile rleOneRow = Tga(10, 24, 4, 3, 0, pixels);
  // Four bytes hold one packet head and one 24-bit pixel. The first stored row is the bottom one,
  // with blue 48, 48, 16, so they cannot fill even that row.
  rleOneRow.data.resize(4);
  const qbtest::RefusedPicture cases[] = {
      {"empty", "", "Not a TGA"},
      {"header cut short", qbtest::WriteTga(good).substr(0, 17), "Not a TGA"},
      {"too wide to hold", qbtest::WriteTga(wide), "TGA Create failed"},
      {"image type 0", qbtest::WriteTga(typeZero), "Unknown TGA image type"},
      {"image type 4", qbtest::WriteTga(typeFour), "Unknown TGA image type"},
      {"image type 12", qbtest::WriteTga(typeTwelve), "Unknown TGA image type"},
      {"rows missing", qbtest::WriteTga(oneRow), "corrupted TGA"},
      {"run-length rows missing", qbtest::WriteTga(rleOneRow), "corrupted TGA"},
  };
  qbtest::ExpectEachRefused(cases, IMAGE_TYPE_TGA, qbtest::RefusedFrom::FileAndMemory);
}

}  // namespace
