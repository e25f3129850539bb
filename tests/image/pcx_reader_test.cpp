// The PCX reader against files written by hand: every accepted layout of bits and planes with its palette, the
// run-length edge cases, and the malformed files with their texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/image.h"
#include "tests/image/picture_writers.h"
#include "tests/image/reader_test_support.h"

namespace {

using qbtest::ColourAt;
using qbtest::IndexAt;
using qbtest::LoadPicture;
using qbtest::PcxFile;

// Entry i is (16i, 100 + i, 250 - i), so entry 3 is 48, 103, 247. The channels differ within each
// entry, which makes a swapped channel show. The layout test repeats this formula, so change both
// together.
std::vector<std::uint8_t> HeaderPalette() {
  std::vector<std::uint8_t> p;
  for (int i = 0; i < 16; ++i) p.insert(p.end(), {std::uint8_t(i * 16), std::uint8_t(100 + i), std::uint8_t(250 - i)});
  return p;
}

// The 12 is the signature byte that has to stand before the 768 colour bytes. Entry 3 is 252, 3,
// 1.
std::vector<std::uint8_t> BigPalette() {
  std::vector<std::uint8_t> p = {12};
  for (int i = 0; i < 256; ++i) p.insert(p.end(), {std::uint8_t(255 - i), std::uint8_t(i), std::uint8_t(i / 2)});
  return p;
}

// `lines` holds the unencoded bytes, bytesPerLine for each plane of each row. The trailer stays
// empty, so an eight-bit, one-plane picture needs its palette added by the caller before it can
// load.
PcxFile Pcx(int bits, int planes, int width, int height, int bytesPerLine, const std::vector<std::uint8_t>& lines) {
  PcxFile p;
  p.bits = bits;
  p.planes = planes;
  p.bytesPerLine = bytesPerLine;
  p.xmin = 3;  // a window not at the origin: only its size counts
  p.ymin = 5;
  // The maximum is inclusive: width 13 gives 3 to 15.
  p.xmax = 3 + width - 1;
  p.ymax = 5 + height - 1;
  p.headerPalette = HeaderPalette();
  p.data = qbtest::PcxRle(lines);
  return p;
}

TEST(PcxReader, EveryLayoutLoadsItsIndicesWithItsPalette) {
  struct Case {
    const char* name;
    int bits, planes;
    // Bit count of the loaded image, not of the file: two-bit pixels and three planes both widen
    // to 4.
    int imageBits;
    int colours;  // index range of the picture
  };
  const Case cases[] = {
      {"1 bit, 1 plane", 1, 1, 1, 2},   {"1 bit, 2 planes", 1, 2, 1, 2}, {"1 bit, 3 planes", 1, 3, 4, 8},
      {"1 bit, 4 planes", 1, 4, 4, 16}, {"2 bits", 2, 1, 4, 4},          {"4 bits", 4, 1, 4, 16},
      {"8 bits", 8, 1, 8, 256},
  };
  const int width = 13, height = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> indices;
    // The i / 7 term shifts the sequence every seven pixels, so it is not a plain repeat of steps
    // of five.
    for (int i = 0; i < width * height; ++i) indices.push_back(static_cast<std::uint8_t>((i * 5 + i / 7) % c.colours));
    // Thirteen pixels of 4 bits need 52 bits, so 7 bytes, and 8 with the spare. A reader that
    // stepped by the width instead of bytesPerLine would drift from the second line on.
    const int bytesPerLine = (c.planes == 1 ? (width * c.bits + 7) / 8 : (width + 7) / 8) + 1;  // a spare byte
    PcxFile p = Pcx(c.bits, c.planes, width, height, bytesPerLine,
                    qbtest::PcxLines(width, height, indices, c.bits, c.planes, bytesPerLine));
    if (c.bits == 8) p.trailer = BigPalette();
    TImage image(IMAGE_TYPE_BMP);
    ASSERT_TRUE(LoadPicture(image, qbtest::WritePcx(p), IMAGE_TYPE_PCX)) << image.info.errorText;
    ASSERT_EQ(image.header.biWidth, width);
    ASSERT_EQ(image.header.biHeight, height);
    EXPECT_EQ(image.header.biBitCount, c.imageBits);
    // Loading a PCX leaves the type the image was constructed with; the PNG tests expect the type
    // to change.
    EXPECT_EQ(image.info.typeId, IMAGE_TYPE_BMP);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint8_t i = indices[static_cast<std::size_t>(y) * width + x];
        ASSERT_EQ(IndexAt(image, x, y), i) << x << "," << y;
        // Index 3 gives 0x3067F7 from the header palette. For eight-bit pictures the value is
        // replaced on the next line, where index 3 gives 0xFC0301.
        std::uint32_t colour = static_cast<std::uint32_t>(i * 16) << 16 | (100u + i) << 8 | (250u - i);
        if (c.bits == 8) colour = (255u - i) << 16 | static_cast<std::uint32_t>(i) << 8 | i / 2u;
        if (c.bits == 1 && c.planes == 1) colour = i ? 0xFFFFFF : 0;  // whatever the header says
        ASSERT_EQ(ColourAt(image, x, y), colour) << x << "," << y;
      }
    }
  }
}

TEST(PcxReader, ThreeEightBitPlanesAreRedGreenAndBlue) {
  const int width = 3, height = 2;
  std::vector<std::uint8_t> lines;
  // Each row is stored as a whole red plane, then green, then blue. The fourth byte of a plane is
  // padding but not zero (13 in the first), so taking it for a pixel would show.
  for (int y = 0; y < height; ++y)
    for (int p = 0; p < 3; ++p)
      for (int x = 0; x < width + 1; ++x) lines.push_back(static_cast<std::uint8_t>(10 * (p + 1) + x + 100 * y));
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(image, qbtest::WritePcx(Pcx(8, 3, width, height, width + 1, lines)), IMAGE_TYPE_PCX));
  EXPECT_EQ(image.header.biBitCount, 24);
  EXPECT_EQ(ColourAt(image, 0, 0), 0x0A141Eu);  // planes 10, 20, 30 give red 10, green 20, blue 30
  // Row 1, x = 2: 10 + 2 + 100 = 112, then 122 and 132, or 0x70, 0x7A, 0x84.
  EXPECT_EQ(ColourAt(image, 2, 1), 0x707A84u);
}

TEST(PcxReader, RunsStoreTheirCountAndMayCrossLineEnds) {
  PcxFile p = Pcx(8, 1, 4, 2, 4, {});
  // The low six bits are the count: 4 fives, nothing, 4 sevens, exactly the 8 bytes of two lines.
  // The 99 must still be consumed, or it would be taken for a pixel.
  p.data = {0xC4, 5, 0xC0, 99, 0xC4, 7};  // a run of 0 stores nothing
  p.trailer = BigPalette();
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(image, qbtest::WritePcx(p), IMAGE_TYPE_PCX)) << image.info.errorText;
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(IndexAt(image, x, 0), 5);
    EXPECT_EQ(IndexAt(image, x, 1), 7);
  }
  PcxFile across = Pcx(8, 1, 4, 2, 4, {});
  // Unpacks to 1, six 2s and 3: the first line is 1 2 2 2 and the second 2 2 2 3.
  across.data = {1, 0xC6, 2, 3};
  across.trailer = BigPalette();
  TImage crossed(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(crossed, qbtest::WritePcx(across), IMAGE_TYPE_PCX));
  EXPECT_EQ(IndexAt(crossed, 0, 0), 1);
  EXPECT_EQ(IndexAt(crossed, 3, 0), 2);
  EXPECT_EQ(IndexAt(crossed, 2, 1), 2);
  EXPECT_EQ(IndexAt(crossed, 3, 1), 3);
}

TEST(PcxReader, LinesShorterThanThePictureLeaveTheRestBlack) {
  // Two bytes a plane for a picture five pixels wide: the pixels past them are never read from another plane.
  std::vector<std::uint8_t> lines = {1, 2, 3, 4, 5, 6};
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(image, qbtest::WritePcx(Pcx(8, 3, 5, 1, 2, lines)), IMAGE_TYPE_PCX));
  // Red is 1 2, green 3 4 and blue 5 6, so pixel 0 takes 1, 3, 5.
  EXPECT_EQ(ColourAt(image, 0, 0), 0x010305u);
  EXPECT_EQ(ColourAt(image, 1, 0), 0x020406u);
  for (int x = 2; x < 5; ++x) EXPECT_EQ(ColourAt(image, x, 0), 0u);

  // One byte holds two four-bit pixels, 1 and 2; the other seven of the nine have no data and must
  // read as index 0.
  PcxFile packed = Pcx(4, 1, 9, 1, 1, {0x12});
  TImage indexed(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(indexed, qbtest::WritePcx(packed), IMAGE_TYPE_PCX));
  EXPECT_EQ(IndexAt(indexed, 1, 0), 2);
  for (int x = 2; x < 9; ++x) EXPECT_EQ(IndexAt(indexed, x, 0), 0);
}

TEST(PcxReader, MalformedFilesFailWithTheirTexts) {
  const std::vector<std::uint8_t> lines(8, 1);
  // Encodes to 0xC8, 1 and has no palette trailer. Cases that expect an earlier error therefore
  // also show that it is reported before the palette is looked at.
  const PcxFile good = Pcx(8, 1, 4, 2, 4, lines);
  std::vector<qbtest::RefusedPicture> cases = {
      {"empty", "", "Can't read PCX image"},
      {"header cut short", qbtest::WritePcx(good).substr(0, 127), "Can't read PCX image"},
  };
  // The file is encoded at once from a copy, so the shared `p` can be reset and altered for the
  // next case.
  const auto add = [&cases](const char* name, PcxFile p, const char* text) {
    cases.push_back({name, qbtest::WritePcx(p), text});
  };
  PcxFile p = good;
  p.manufacturer = 11;
  add("not a PCX file", p, "Error: Not a PCX file");
  p = good;
  p.encoding = 0;
  add("unknown encoding", p, "PCX file has unknown encoding scheme");
  p = Pcx(1, 5, 4, 2, 1, std::vector<std::uint8_t>(10, 0));
  add("five one-bit planes", p, "Can't handle image with more than 4 planes");
  for (const int bits : {3, 16, -8, 0}) {
    p = Pcx(bits, 1, 4, 2, 4, lines);
    add("odd bit count", p, "Can't handle bits per pixel image with planes.");
  }
  // With eight bits only 1 and 3 planes load. Four planes would need more than these 8 bytes, yet
  // the layout text is expected, so the header is judged before the data.
  for (const int planes : {2, 4, 0}) {
    p = Pcx(8, planes, 4, 2, 4, lines);
    add("eight bits in other plane counts", p, "Can't handle bits per pixel image with planes.");
  }
  // Stored as the byte 0xFF. The text is not the one for more than 4 planes, so the byte has to
  // count as negative.
  p = Pcx(1, -1, 4, 2, 4, lines);
  add("one bit, negative planes", p, "Can't handle bits per pixel image with planes.");
  p = Pcx(4, 3, 4, 2, 4, std::vector<std::uint8_t>(24, 0));
  add("three planes of four bits", p, "Can't handle more than 1 bit per pixel");
  p = good;
  // Leaves 0xC8 alone, a count with no value after it.
  p.data.resize(p.data.size() - 1);
  add("data cut short", p, "corrupted PCX");
  p = good;
  p.data = {0xC9, 1};
  add("run longer than the picture", p, "repeat count spans end of image");
  p = good;
  // Five bytes are stored and 3 remain, so a run of 5 is too long although it would fit an empty
  // picture. The check has to use what is left, not the total.
  p.data = {1, 1, 1, 1, 1, 0xC5, 1};
  add("run longer than what remains", p, "repeat count spans end of image");
  p = good;
  p.trailer = BigPalette();
  p.trailer[0] = 10;
  add("palette without its 12", p, "bad color map signature");
  p = good;
  add("palette missing", p, "bad color map signature");
  p = good;
  p.xmin = 10;
  // The width comes to 3 - 10 + 1 = -6.
  p.xmax = 3;
  add("window the wrong way round", p, "Can't allocate memory");
  p = good;
  // With xmin at 3 the width is 19998, while bytesPerLine and the data stay those of the small
  // picture.
  p.xmax = 20000;
  add("too wide to hold", p, "Can't allocate memory");
  qbtest::ExpectEachRefused(cases, IMAGE_TYPE_PCX, qbtest::RefusedFrom::File);
}

}  // namespace
