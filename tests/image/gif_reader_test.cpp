// The GIF reader against files written by the tests' own LZW encoder: indices and palettes exactly, the depth a
// table size gives, interlaced row order, transparency, frames painted over each other, and damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/image.h"
#include "tests/image/picture_writers.h"
#include "tests/image/reader_test_support.h"

namespace {

using qbtest::GifFile;
using qbtest::GifFrame;
using qbtest::IndexAt;
using qbtest::LoadPicture;
using qbtest::PaletteColour;

// n colours, none of them white, all different.
std::vector<std::uint8_t> Table(int n) {
  // Red is i, which keeps the entries apart, and green never exceeds 200, which rules out white.
  // Entry 1 is 1, 200, 7.
  std::vector<std::uint8_t> rgb;
  for (int i = 0; i < n; ++i) {
    rgb.push_back(static_cast<std::uint8_t>(i));
    rgb.push_back(static_cast<std::uint8_t>(200 - i / 2));
    rgb.push_back(static_cast<std::uint8_t>(i * 7));
  }
  return rgb;
}

// Runs and noise mixed, so the encoder makes long strings, short ones and the code that is not yet in the table.
std::vector<std::uint8_t> Pattern(int width, int height, int colours, unsigned seed = 1) {
  std::vector<std::uint8_t> v;
  for (int i = 0; i < width * height; ++i) {
    // A fixed generator whose unsigned arithmetic wraps by definition, so a given seed makes the
    // same picture on every platform.
    seed = seed * 1103515245u + 12345u;
    // Of every eleven pixels the first five are noise and the other six come from i / 6, which
    // changes only every sixth pixel. The remainder keeps each index inside the colour table.
    v.push_back(static_cast<std::uint8_t>((i % 11 < 5 ? seed >> 16 : static_cast<unsigned>(i / 6)) % colours));
  }
  return v;
}

// Entry i of Table(n) as 0xRRGGBB, the form PaletteColour is compared with: entry 1 is 0x01C807. i
// must be below n.
std::uint32_t TableColour(int n, int i) {
  const std::vector<std::uint8_t> t = Table(n);
  return static_cast<std::uint32_t>(t[3 * i] << 16 | t[3 * i + 1] << 8 | t[3 * i + 2]);
}

// Indices are given top row first. Tests that supply the compressed bytes themselves pass an empty
// list and set data afterwards; the other fields keep their defaults until a test changes them.
GifFrame Frame(int width, int height, std::vector<std::uint8_t> indices) {
  GifFrame f;
  f.width = width;
  f.height = height;
  f.indices = std::move(indices);
  return f;
}

// Makes the screen exactly as large as the frame and puts the colours in the global table, so
// position and local tables play no part.
GifFile OneFrame(int colours, const GifFrame& frame) {
  GifFile g;
  g.screenWidth = frame.width;
  g.screenHeight = frame.height;
  g.globalTable = Table(colours);
  g.frames.push_back(frame);
  return g;
}

// Checks the size first, because the loops below index the frame's own list. A failed ASSERT ends
// only this function and not the test that called it.
void ExpectIndices(const TImage& image, const GifFrame& frame) {
  ASSERT_EQ(image.header.biWidth, frame.width);
  ASSERT_EQ(image.header.biHeight, frame.height);
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      ASSERT_EQ(IndexAt(image, x, y), frame.indices[static_cast<std::size_t>(y) * frame.width + x])
          << "pixel " << x << "," << y;
}

// The loaded depth is 1, 4 or 8 bits, the smallest of these that holds the table, so 4 colours
// give 4 bits and 32 give 8.
TEST(GifReader, FramesDecodeToTheirIndicesAtTheDepthTheirTableGives) {
  struct Case {
    const char* name;
    int colours, width, height;
    bool interlaced, deferClear;
    int minCodeSize;
    int bits;
  };
  // The 97 by 83 pictures have 8051 pixels, enough to fill the 4096 codes that 12 bits allow; with
  // the clear deferred, the decoder must go on with a full table. Interlaced passes start at rows
  // 0, 4, 2 and 1, so height 4 leaves the second pass empty, height 2 the second and third, and
  // height 1 all but the first. Code size 9 is the largest accepted; 10 is among the damaged files
  // below.
  const Case cases[] = {
      {"two colours", 2, 13, 5, false, false, 0, 1},
      {"sixteen colours", 16, 9, 7, false, false, 0, 4},
      {"thirty-two colours", 32, 8, 3, false, false, 0, 8},
      {"table filled and cleared", 256, 97, 83, false, false, 0, 8},
      {"table filled, clear deferred", 256, 97, 83, false, true, 0, 8},
      {"interlaced, height 4", 4, 5, 4, true, false, 0, 4},
      {"interlaced, height 2", 2, 3, 2, true, false, 0, 1},
      {"interlaced, height 1", 2, 3, 1, true, false, 0, 1},
      {"interlaced, every pass", 256, 61, 47, true, false, 0, 8},
      {"largest code size", 256, 17, 9, false, false, 9, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GifFrame frame = Frame(c.width, c.height, Pattern(c.width, c.height, c.colours));
    frame.interlaced = c.interlaced;
    frame.deferClear = c.deferClear;
    frame.minCodeSize = c.minCodeSize;
    TImage image(IMAGE_TYPE_BMP);
    ASSERT_TRUE(LoadPicture(image, qbtest::WriteGif(OneFrame(c.colours, frame)), IMAGE_TYPE_GIF));
    EXPECT_EQ(image.header.biBitCount, c.bits);
    EXPECT_EQ(image.info.typeId, IMAGE_TYPE_GIF);
    EXPECT_EQ(image.info.frameCount, 1);
    EXPECT_EQ(image.info.transparentIndex, -1);
    ExpectIndices(image, frame);
    // The file's colours come first; a larger palette is black beyond them.
    for (int i = 0; i < c.colours; ++i) EXPECT_EQ(PaletteColour(image, i), TableColour(c.colours, i));
    // The palette always has the full size of the depth: 32 colours at 8 bits give 256 entries, of
    // which 32 to 255 are black.
    EXPECT_EQ(image.header.biClrUsed, 1u << c.bits);
    for (int i = c.colours; i < (1 << c.bits); ++i) EXPECT_EQ(PaletteColour(image, i), 0u);
  }
}

TEST(GifReader, InterlacedRowsLandInPassOrder) {
  // Rows stored in the file in the order 0, 2, 1, 3 from the top, each of one value.
  GifFrame frame = Frame(3, 4, {});
  // The data starts with the minimum code size and goes on with the sub-blocks. The row order is
  // written out by hand, so the expected result doesn't depend on the writer's own interlacing.
  frame.data = std::string("\x02", 1) + qbtest::GifSubBlocks(qbtest::GifLzw({0, 0, 0, 2, 2, 2, 1, 1, 1, 3, 3, 3}, 2));
  frame.interlaced = true;
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(image, qbtest::WriteGif(OneFrame(4, frame)), IMAGE_TYPE_GIF));
  for (int y = 0; y < 4; ++y) EXPECT_EQ(IndexAt(image, 1, y), y) << "row " << y;
}

TEST(GifReader, TransparentIndexWhitensThePaletteBeyondTheFilesColours) {
  struct Case {
    const char* name;
    int colours;
    bool whiteInTable;
    int bits;
  };
  // With four colours at 4 bits, entries 4 to 15 turn white. A full table has no spare entry, so
  // its last one, 255, is turned white, unless the table already holds a white, as entry 10 does
  // in the third case; then nothing changes.
  const Case cases[] = {
      {"four colours, transparent 3", 4, false, 4},
      {"full table without white", 256, false, 8},
      {"full table with white", 256, true, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GifFrame frame = Frame(4, 2, Pattern(4, 2, c.colours));
    // The transparent index is carried by the graphic control block, so the frame must have one.
    frame.graphicControl = true;
    frame.transparentIndex = 3;
    GifFile file = OneFrame(c.colours, frame);
    if (c.whiteInTable) file.globalTable[30] = file.globalTable[31] = file.globalTable[32] = 255;  // entry 10
    TImage image(IMAGE_TYPE_BMP);
    ASSERT_TRUE(LoadPicture(image, qbtest::WriteGif(file), IMAGE_TYPE_GIF));
    EXPECT_EQ(image.header.biBitCount, c.bits);
    EXPECT_EQ(image.info.transparentIndex, 3);
    EXPECT_EQ(PaletteColour(image, 1), TableColour(c.colours, 1));
    for (int i = c.colours; i < (1 << c.bits); ++i) EXPECT_EQ(PaletteColour(image, i), 0xFFFFFFu) << i;
    if (c.colours == 256) {
      // The loop above does nothing for a full table, so its last entry is checked here.
      EXPECT_EQ(PaletteColour(image, 255), c.whiteInTable ? TableColour(256, 255) : 0xFFFFFFu);
    }
  }
}

// Three frames of different sizes and seeds, so a wrongly chosen frame shows in its size as well
// as its pixels. None has a graphic control block, and each one is therefore expected back at its
// own size instead of painted onto the screen.
GifFile ThreeFrames() {
  GifFile g;
  g.screenWidth = 20;
  g.screenHeight = 12;
  g.globalTable = Table(16);
  g.frames = {Frame(20, 12, Pattern(20, 12, 16, 1)), Frame(7, 3, Pattern(7, 3, 16, 2)),
              Frame(5, 9, Pattern(5, 9, 16, 3))};
  return g;
}

TEST(GifReader, FrameWantedPicksOneFrameAndTheFileIsCountedWhole) {
  const GifFile file = ThreeFrames();
  const std::string bytes = qbtest::WriteGif(file);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    TImage image(IMAGE_TYPE_BMP);
    ASSERT_TRUE(LoadPicture(image, bytes, IMAGE_TYPE_GIF, k));
    // The count is 3 even when frame 0 is wanted, so reading has to go on to the end of the file
    // after that frame is decoded.
    EXPECT_EQ(image.info.frameCount, 3);
    ExpectIndices(image, file.frames[static_cast<std::size_t>(k)]);
  }
  // One past the last frame and a negative number both fail, and leave the error text empty.
  for (int k : {3, -1}) {
    TImage image(IMAGE_TYPE_BMP);
    EXPECT_FALSE(LoadPicture(image, bytes, IMAGE_TYPE_GIF, k));
    EXPECT_STREQ(image.info.errorText, "");
  }
  TImage single(IMAGE_TYPE_BMP);
  // The frame number is checked for a file with a single frame too: its only frame is 0.
  EXPECT_FALSE(LoadPicture(single, qbtest::WriteGif(OneFrame(2, Frame(2, 2, {0, 1, 1, 0}))), IMAGE_TYPE_GIF, 1));
  EXPECT_STREQ(single.info.errorText, "");
}

// The second frame has disposal 1, and asking for it gives the whole 20 by 12 screen with that
// frame painted over the first, not a 12 by 3 picture.
TEST(GifReader, FrameLeftInPlaceIsPaintedOverByTheNext) {
  GifFile file;
  file.screenWidth = 20;
  file.screenHeight = 12;
  file.globalTable = Table(256);
  file.frames.push_back(Frame(20, 12, std::vector<std::uint8_t>(240, 1)));
  // Placed at (10, 5) and reaching past the right edge; index 0 is its transparent colour.
  GifFrame over = Frame(12, 3, Pattern(12, 3, 256, 7));
  // List positions 0 and 13 are pixels (0, 0) and (1, 1) of a 12-wide frame, screen points (10, 5)
  // and (11, 6). Being transparent, they must still show the 1 underneath.
  over.indices[0] = over.indices[13] = 0;
  over.left = 10;
  over.top = 5;
  over.graphicControl = true;
  over.disposal = 1;
  over.transparentIndex = 0;
  file.frames.push_back(over);

  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(image, qbtest::WriteGif(file), IMAGE_TYPE_GIF, 1));
  ASSERT_EQ(image.header.biWidth, 20);
  ASSERT_EQ(image.header.biHeight, 12);
  EXPECT_EQ(image.info.transparentIndex, -1);  // the first frame's
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 20; ++x) {
      // The frame spans columns 10 to 21 and the screen ends at 19, so its last two columns are
      // cut off and must not run on into the next row.
      const bool inside = x >= 10 && y >= 5 && y < 8;
      std::uint8_t expected = 1;
      if (inside) {
        // The step from row to row is the frame's full width of 12, although only 10 columns are
        // visible.
        const std::uint8_t v = over.indices[static_cast<std::size_t>(y - 5) * 12 + (x - 10)];
        if (v != 0) expected = v;
      }
      ASSERT_EQ(IndexAt(image, x, y), expected) << x << "," << y;
    }
  }
}

TEST(GifReader, FrameWithoutTransparencyPaintsEveryIndexOverTheOneBefore) {
  GifFile file;
  file.screenWidth = 4;
  file.screenHeight = 1;
  file.globalTable = Table(256);
  file.frames.push_back(Frame(4, 1, {1, 1, 1, 1}));
  // No transparent index is -1, which equals 255 when cut down to a byte, so index 255 is the
  // value a careless comparison would leave out. The frame covers two of the four pixels, and the
  // third keeps its 1.
  GifFrame over = Frame(2, 1, {255, 7});
  over.graphicControl = true;
  over.disposal = 1;
  file.frames.push_back(over);
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(image, qbtest::WriteGif(file), IMAGE_TYPE_GIF, 1));
  EXPECT_EQ(IndexAt(image, 0, 0), 255);
  EXPECT_EQ(IndexAt(image, 1, 0), 7);
  EXPECT_EQ(IndexAt(image, 2, 0), 1);
}

// Only the last frame declares a transparent colour. Frame 0 must report none and keep its last
// palette entry, even though the whole file is read to count the frames.
TEST(GifReader, EachFrameKeepsItsOwnTransparencyWhateverLaterFramesDeclare) {
  GifFile file = ThreeFrames();
  file.frames[2].graphicControl = true;
  file.frames[2].transparentIndex = 5;
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(image, qbtest::WriteGif(file), IMAGE_TYPE_GIF, 0));
  EXPECT_EQ(image.info.transparentIndex, -1);
  EXPECT_EQ(image.header.biClrUsed, 16u);
  EXPECT_EQ(PaletteColour(image, 15), TableColour(16, 15));
}

TEST(GifReader, FilesThatAreNotGifsAreRefusedWithoutAText) {
  const std::string gif = qbtest::WriteGif(OneFrame(2, Frame(2, 2, {0, 1, 1, 0})));
  // The signature and screen descriptor take 6 + 7 = 13 bytes, so 12 bytes stop one short. The
  // fourth input is a complete file with one wrong digit in its signature, and the last begins
  // like a JPEG.
  const std::string inputs[] = {"", "GIF8", gif.substr(0, 12), "GIF7" + gif.substr(4), "\xFF\xD8\xFF\xE0 JFIF"};
  for (const std::string& bytes : inputs) {
    SCOPED_TRACE(bytes.size());
    TImage image(IMAGE_TYPE_BMP);
    EXPECT_FALSE(LoadPicture(image, bytes, IMAGE_TYPE_GIF));
    EXPECT_STREQ(image.info.errorText, "");
  }
}

// A two-frame file whose first frame's data is given raw: the second frame must still be found and read whole.
std::string WithRawFirstFrame(const std::string& data) {
  GifFile file;
  file.screenWidth = 6;
  file.screenHeight = 4;
  file.globalTable = Table(4);
  GifFrame first = Frame(6, 4, {});
  first.data = data;
  // The indices are written out so that the tests can compare the second frame with known values.
  file.frames = {first, Frame(3, 2, {1, 2, 3, 3, 2, 1})};
  return qbtest::WriteGif(file);
}

TEST(GifReader, DamagedFrameDataEndsThatFrameAndTheNextFrameIsStillFound) {
  // A valid stream for code size 2. The first two cases change only the size byte in front of it,
  // to one below and one above the accepted range of 2 to 9.
  const std::vector<std::uint8_t> codes = qbtest::GifLzw(Pattern(6, 4, 4), 2);
  std::vector<std::uint8_t> noise(300);
  unsigned seed = 9;
  for (auto& b : noise) b = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
  struct Case {
    const char* name;
    std::string data;
  };
  // In the fourth case the extra sub-block holds 0x2C, 0x21 and 0x3B, the bytes that introduce a
  // frame, an extension and the end of the file; as data they must be skipped and not obeyed. The
  // first GifSubBlocks call there passes false so that the chain goes on into that block. The
  // fifth case codes 54 pixels for a frame of 24.
  const Case cases[] = {
      {"minimum code size 1", "\x01" + qbtest::GifSubBlocks(codes)},
      {"minimum code size 10", "\x0A" + qbtest::GifSubBlocks(codes)},
      {"no end code before the terminator", "\x02" + qbtest::GifSubBlocks({codes.begin(), codes.end() - 1})},
      {"sub-blocks after the end code",
       "\x02" + qbtest::GifSubBlocks(codes, false) + qbtest::GifSubBlocks({0x2C, 0x21, 0x3B, 0x2C})},
      {"more pixels than the frame holds", "\x02" + qbtest::GifSubBlocks(qbtest::GifLzw(Pattern(6, 9, 4), 2))},
      {"codes beyond the table", "\x02" + qbtest::GifSubBlocks(noise)},
      {"no data at all", std::string("\x02\x00", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TImage first(IMAGE_TYPE_BMP);
    // Damage is no failure: the frame loads at its declared size. Its pixels are left unchecked.
    EXPECT_TRUE(LoadPicture(first, WithRawFirstFrame(c.data), IMAGE_TYPE_GIF, 0));
    EXPECT_EQ(first.header.biWidth, 6);
    TImage second(IMAGE_TYPE_BMP);
    // Finding this frame requires following the first one's sub-blocks to their terminator,
    // wherever decoding stopped.
    ASSERT_TRUE(LoadPicture(second, WithRawFirstFrame(c.data), IMAGE_TYPE_GIF, 1));
    EXPECT_EQ(second.info.frameCount, 2);
    ExpectIndices(second, Frame(3, 2, {1, 2, 3, 3, 2, 1}));
  }
}

TEST(GifReader, DataBeyondAFrameNeverOverwritesItsRows) {
  for (const bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced);
    const GifFrame frame = Frame(5, 6, Pattern(5, 6, 16));
    GifFrame longer = frame;
    longer.interlaced = interlaced;
    // Raw data is written as given, so the rows must already be in file order when the frame is
    // marked interlaced.
    std::vector<std::uint8_t> pixels = interlaced ? qbtest::GifInterlacedOrder(frame) : frame.indices;
    // 40 pixels are eight more rows of 5. A decoder that went back to the top after its last row
    // would leave 15s in the picture.
    pixels.insert(pixels.end(), 40, 15);  // rows of 15 that the frame has no room for
    longer.data = "\x04" + qbtest::GifSubBlocks(qbtest::GifLzw(pixels, 4));
    TImage image(IMAGE_TYPE_BMP);
    ASSERT_TRUE(LoadPicture(image, qbtest::WriteGif(OneFrame(16, longer)), IMAGE_TYPE_GIF));
    // Compared with the plain frame, whose indices run from top to bottom, in both rounds.
    ExpectIndices(image, frame);
  }
}

// A failing extension stands in front of the only frame, so nothing has been decoded when reading
// stops, and the load fails without a text.
TEST(GifReader, ExtensionThatStopsTheReadingBeforeTheFrameIsARefusal) {
  struct Case {
    const char* name;
    std::string extension;
    bool loads;
  };
  // A graphic control block must have 4 bytes and the looping sub-block 3; one byte more stops the
  // reading, as does a comment with no text. An unknown label is passed over by its sub-blocks.
  // The lengths are given because the strings contain zeros.
  const Case cases[] = {
      {"graphic control of 5 bytes", std::string("\x21\xF9\x05\x00\x00\x00\x00\x00\x00", 9), false},
      {"empty comment", std::string("\x21\xFE\x00", 3), false},
      {"application block of 4 bytes", std::string("\x21\xFF\x0BNETSCAPE2.0\x04\x01\x00\x00\x00\x00", 20), false},
      {"comment", std::string("\x21\xFE\x03hey\x02no\x00", 10), true},
      {"looping application block", std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x05\x00\x00", 19), true},
      {"unknown label", std::string("\x21\x99\x02zz\x00", 6), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GifFrame frame = Frame(2, 2, {0, 1, 1, 0});
    frame.before = c.extension;
    TImage image(IMAGE_TYPE_BMP);
    EXPECT_EQ(LoadPicture(image, qbtest::WriteGif(OneFrame(2, frame)), IMAGE_TYPE_GIF), c.loads);
    EXPECT_STREQ(image.info.errorText, "");
    if (c.loads) ExpectIndices(image, frame);
  }
}

TEST(GifReader, FrameTooLargeToHoldFailsAndOneWithoutPixelsIsEmpty) {
  // Just 40000 pixels, but 20000 across, the width the BMP reader refuses with the same text. The
  // data holds no codes, so the failure comes from the size and not from decoding.
  GifFrame huge = Frame(20000, 2, {});
  huge.data = std::string("\x02\x00", 2);
  TImage image(IMAGE_TYPE_BMP);
  EXPECT_FALSE(LoadPicture(image, qbtest::WriteGif(OneFrame(4, huge)), IMAGE_TYPE_GIF));
  EXPECT_STREQ(image.info.errorText, "Can't allocate memory");

  // With a width of 0 the three coded pixels have no place to go. Loading still succeeds and gives
  // a picture of width 0.
  GifFrame empty = Frame(0, 3, {});
  empty.data = "\x02" + qbtest::GifSubBlocks(qbtest::GifLzw({1, 2, 3}, 2));
  TImage none(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(none, qbtest::WriteGif(OneFrame(4, empty)), IMAGE_TYPE_GIF));
  EXPECT_EQ(none.header.biWidth, 0);
}

// The other tests go through LoadPicture; this one decodes from memory and expects the same
// indices. The 527 pixels are split over several sub-blocks if their codes exceed 255 bytes.
TEST(GifReader, ReadsTheSameFromAMemoryStream) {
  const GifFrame frame = Frame(31, 17, Pattern(31, 17, 256));
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(qbtest::DecodeFromMemory(image, qbtest::WriteGif(OneFrame(256, frame)), IMAGE_TYPE_GIF));
  ExpectIndices(image, frame);
}

}  // namespace
