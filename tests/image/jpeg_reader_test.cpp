/*
 * Holds the JPEG reader against libjpeg's own decode of the same picture and against the samples
 * that were encoded. Most tests make a file in memory with the fixture, write it to a temporary
 * directory and load it through the image class. Others call the decoder on a stream directly, or
 * drive the stream manager as a compressor's destination. The helpers translate between the
 * reference's top-down red-green-blue rows and the image's bottom-up blue-green-red ones. Damaged,
 * empty and oversized inputs are covered by their error text and by whether a pixel block exists.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "image/image.h"
#include "image/image_jpeg.h"
#include "image/image_stream.h"
#include "image/jpeg_stream_manager.h"
#include "tests/image/jpeg_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using qbtest::JpegKind;
using qbtest::JpegPicture;

// Loads bytes the way the game does: from a file, through the dispatch.
bool LoadJpegBytes(const std::string& bytes, TImage& image) {
  // Declared here so that the directory object lives until the load has returned.
  qbtest::TempDir dir;
  dir.write("picture.jpg", bytes);
  return image.LoadFile(dir.file("picture.jpg").c_str(), IMAGE_TYPE_JPEG);
}

// Bottom-up rows, blue-green-red order: row r of the top-down reference is row height - 1 - r of the image.
const std::uint8_t* RowFromTop(const TImage& image, int r) {
  // For a height of 8, r = 0 gives row 7, the last in memory. The step is the stride, not width
  // times pixel size, because rows may be padded.
  return image.info.bits + static_cast<std::size_t>(image.header.biHeight - 1 - r) * image.info.stride;
}

// The bytes the image must hold for one reference pixel.
void ExpectedPixel(const JpegPicture& reference, int x, int y, std::uint8_t out[3]) {
  const int components = qbtest::ComponentsOf(reference.kind);
  const std::uint8_t* s = &reference.samples[(static_cast<std::size_t>(y) * reference.width + x) * components];
  switch (reference.kind) {
    case JpegKind::Grey:
      out[0] = s[0];
      break;
    case JpegKind::Rgb:
      out[0] = s[2], out[1] = s[1], out[2] = s[0];
      break;
    case JpegKind::Cmyk:
      // The samples act as amounts of light, not ink: 255 leaves a channel as it is and a black
      // sample of 0 turns it to 0. For example, 200 with black 150 gives 200 * 150 / 255 = 117,
      // rounded down.
      out[0] = static_cast<std::uint8_t>(s[2] * s[3] / 255);
      out[1] = static_cast<std::uint8_t>(s[1] * s[3] / 255);
      out[2] = static_cast<std::uint8_t>(s[0] * s[3] / 255);
      break;
  }
}

// Exact agreement with libjpeg's own decode, and closeness to the picture that was encoded.
void ExpectMatches(const TImage& image, const std::string& bytes, const JpegPicture& source, int tolerance) {
  const JpegPicture reference = qbtest::DecodeJpegPlain(bytes);
  ASSERT_EQ(image.header.biWidth, source.width);
  ASSERT_EQ(image.header.biHeight, source.height);
  const int bytesPerPixel = source.kind == JpegKind::Grey ? 1 : 3;
  int worst = 0;
  for (int y = 0; y < source.height; ++y) {
    const std::uint8_t* row = RowFromTop(image, y);
    for (int x = 0; x < source.width; ++x) {
      std::uint8_t decoded[3];
      std::uint8_t original[3];
      ExpectedPixel(reference, x, y, decoded);
      ExpectedPixel(source, x, y, original);
      for (int c = 0; c < bytesPerPixel; ++c) {
        // Stops at the first wrong byte, since a shifted row would otherwise report nearly every
        // pixel.
        ASSERT_EQ(row[x * bytesPerPixel + c], decoded[c]) << "pixel " << x << "," << y << " channel " << c;
        worst = std::max(worst, std::abs(row[x * bytesPerPixel + c] - original[c]));
      }
    }
  }
  EXPECT_LE(worst, tolerance);
}

struct DecodeCase {
  const char* name;
  JpegKind kind;
  int width;
  int height;
  bool progressive;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DecodeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class JpegDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(JpegDecodeTest, DecodesIntoBottomUpRowsAsTheLibraryDoes) {
  const DecodeCase& c = GetParam();
  const JpegPicture source = qbtest::MakeRampPicture(c.width, c.height, c.kind);
  // The other options keep their defaults: quality 100 and no colour subsampling, which the small
  // tolerances below depend on.
  qbtest::JpegOptions options;
  options.progressive = c.progressive;
  const std::string bytes = qbtest::EncodeJpeg(source, options);

  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadJpegBytes(bytes, image)) << image.info.errorText;
  EXPECT_EQ(image.info.typeId, IMAGE_TYPE_JPEG);
  EXPECT_STREQ(image.info.errorText, "");
  EXPECT_EQ(image.header.biBitCount, c.kind == JpegKind::Grey ? 8 : 24);
  EXPECT_EQ(image.header.biClrUsed, c.kind == JpegKind::Grey ? 256u : 0u);
  // A CMYK result is the product of two lossy samples, so it is allowed to stray further.
  ExpectMatches(image, bytes, source, c.kind == JpegKind::Cmyk ? 12 : 6);
}

// Sides such as 13, 5 and 33 are not multiples of the 8-pixel block, so the decoder has to drop
// the unused part of the edge blocks. The names become test names, so they must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pictures, JpegDecodeTest,
    testing::Values(DecodeCase{"Grey16x8", JpegKind::Grey, 16, 8, false},
                    DecodeCase{"GreyOdd13x7", JpegKind::Grey, 13, 7, false},
                    DecodeCase{"GreyOnePixel", JpegKind::Grey, 1, 1, false},
                    DecodeCase{"Colour32x24", JpegKind::Rgb, 32, 24, false},
                    DecodeCase{"ColourOdd5x3", JpegKind::Rgb, 5, 3, false},
                    DecodeCase{"ColourOdd33x17", JpegKind::Rgb, 33, 17, false},
                    DecodeCase{"ColourProgressive40x30", JpegKind::Rgb, 40, 30, true},
                    DecodeCase{"GreyProgressive9x21", JpegKind::Grey, 9, 21, true},
                    DecodeCase{"Cmyk11x6", JpegKind::Cmyk, 11, 6, false}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(JpegReaderTest, GreyPictureGetsTheFullGreyPalette) {
  const std::string bytes = qbtest::EncodeJpeg(qbtest::MakeRampPicture(4, 4, JpegKind::Grey));
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadJpegBytes(bytes, image));
  // Reading every index matters because grey pixels are stored as palette indexes: a wrong entry
  // would change the colour shown while the pixel bytes still matched.
  for (int i = 0; i < 256; ++i) {
    const plat::RGBQUAD entry = image.GetPaletteColor(static_cast<std::uint8_t>(i));
    ASSERT_EQ(entry.rgbRed, i);
    ASSERT_EQ(entry.rgbGreen, i);
    ASSERT_EQ(entry.rgbBlue, i);
  }
}

TEST(JpegReaderTest, PureRedTopLeftLandsInTheLastRowAsBlueGreenRed) {
  JpegPicture red{8, 8, JpegKind::Rgb, std::vector<std::uint8_t>(8 * 8 * 3, 0)};
  for (std::size_t i = 0; i < red.samples.size(); i += 3) red.samples[i] = 255;
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadJpegBytes(qbtest::EncodeJpeg(red), image));
  // Row 7 of 8 in memory is the top of the picture. The margins of 2 allow for the rounding of the
  // colour conversion.
  const std::uint8_t* last = image.info.bits + 7 * image.info.stride;
  EXPECT_LE(last[0], 2);
  EXPECT_LE(last[1], 2);
  EXPECT_GE(last[2], 253);
}

TEST(JpegReaderTest, CmykWithoutBlackIsBlack) {
  JpegPicture cmyk{8, 8, JpegKind::Cmyk, {}};
  // Cyan and magenta are far from 0 here, so only multiplying by the black sample can make the
  // pixel black. The result is exactly 0, with no tolerance needed.
  for (int i = 0; i < 64; ++i) cmyk.samples.insert(cmyk.samples.end(), {255, 128, 0, 0});
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadJpegBytes(qbtest::EncodeJpeg(cmyk), image));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 24; ++x) ASSERT_EQ(RowFromTop(image, y)[x], 0) << x << "," << y;
}

TEST(JpegReaderTest, SkipsMarkerSegmentsLongerThanOneBufferFill) {
  const JpegPicture source = qbtest::MakeRampPicture(10, 6, JpegKind::Rgb);
  const std::string plain = qbtest::EncodeJpeg(source);
  // An application segment of 10000 bytes right after the start marker: the library skips it, across several
  // 4096-byte fills.
  constexpr int kLength = 10000;
  // A marker, then a big-endian length that counts its own two bytes. 10000 is 0x2710, stored as
  // 0x27 0x10, and leaves 9998 bytes of filler.
  std::string segment = "\xFF\xE5";
  segment += static_cast<char>(kLength >> 8);
  segment += static_cast<char>(kLength & 0xFF);
  segment += std::string(kLength - 2, 'x');
  // The first two bytes are the start marker, which has to stay in front.
  const std::string bytes = plain.substr(0, 2) + segment + plain.substr(2);
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadJpegBytes(bytes, image)) << image.info.errorText;
  // The reference comes from the plain file, as the added segment holds no picture data.
  ExpectMatches(image, plain, source, 6);
}

TEST(JpegReaderTest, EmptyFileFailsWithTheLibraryMessage) {
  TImage image(IMAGE_TYPE_BMP);
  EXPECT_FALSE(LoadJpegBytes("", image));
  EXPECT_STREQ(image.info.errorText, "Empty input file");
  EXPECT_EQ(image.Block(), nullptr);
}

TEST(JpegReaderTest, GarbageFailsWithTheLibraryMessage) {
  TImage image(IMAGE_TYPE_BMP);
  EXPECT_FALSE(LoadJpegBytes("GIF89a not a jpeg at all", image));
  EXPECT_STREQ(image.info.errorText, "Not a JPEG file: starts with 0x47 0x49");
}

TEST(JpegReaderTest, TruncatedFileLoadsWithAWarningAndKeepsTheRowsItReached) {
  const JpegPicture source = qbtest::MakeRampPicture(64, 64, JpegKind::Rgb);
  const std::string whole = qbtest::EncodeJpeg(source);
  TImage complete(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadJpegBytes(whole, complete));

  TImage cut(IMAGE_TYPE_BMP);
  // libjpeg's standard handler prints warnings to stderr, so the capture surrounds just this load.
  // It has to end before the assertions, whose own output could otherwise be swallowed.
  testing::internal::CaptureStderr();
  const bool loaded = LoadJpegBytes(whole.substr(0, whole.size() * 2 / 3), cut);
  const std::string messages = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(loaded) << cut.info.errorText;
  EXPECT_NE(messages.find("Premature end of JPEG file"), std::string::npos) << messages;
  // A warning leaves the error text empty; that text is for loads that fail.
  EXPECT_STREQ(cut.info.errorText, "");
  // A baseline file stores its blocks from the top down, so the first row was complete before the
  // cut. The comparison covers 64 * 3 = 192 pixel bytes and leaves out padding.
  EXPECT_EQ(std::memcmp(RowFromTop(cut, 0), RowFromTop(complete, 0), 64 * 3), 0);
}

// Rewrites the frame header's dimensions of a small file.
std::string WithDimensions(std::string bytes, int width, int height) {
  // Looks for the baseline frame marker, so it fits files encoded without the progressive option.
  // After the two marker bytes come a two-byte length and one byte of precision, which puts the
  // height at offset 5 and the width at 7, both big-endian: 20000 is 0x4E20, stored as 0x4E 0x20.
  const std::size_t sof = bytes.find("\xFF\xC0", 2);
  EXPECT_NE(sof, std::string::npos);
  bytes[sof + 5] = static_cast<char>(height >> 8);
  bytes[sof + 6] = static_cast<char>(height & 0xFF);
  bytes[sof + 7] = static_cast<char>(width >> 8);
  bytes[sof + 8] = static_cast<char>(width & 0xFF);
  return bytes;
}

TEST(JpegReaderTest, HugeHeaderDimensionsAreRefusedBeforeAnythingIsAllocated) {
  struct Case {
    JpegKind kind;
    int width;
    int height;
  };
  // Beyond the side limit; and within it but beyond the block limit (16000 x 16000 x 3 bytes).
  for (const Case& c : {Case{JpegKind::Grey, 20000, 20000}, Case{JpegKind::Grey, 16385, 8},
                        Case{JpegKind::Rgb, 16000, 16000}, Case{JpegKind::Rgb, 65500, 65500}}) {
    // The file really holds 8 x 8 pixels; the refusal has to follow from the header alone.
    const std::string bytes = WithDimensions(qbtest::EncodeJpeg(qbtest::MakeRampPicture(8, 8, c.kind)), c.width,
                                             c.height);
    TImage image(IMAGE_TYPE_BMP);
    EXPECT_FALSE(LoadJpegBytes(bytes, image)) << c.width << "x" << c.height;
    EXPECT_STREQ(image.info.errorText, "Can't allocate memory");
    EXPECT_EQ(image.Block(), nullptr);
  }
}

TEST(JpegReaderTest, TakesTheCallersStreamOver) {
  qbtest::TempDir dir;
  dir.write("a.jpg", qbtest::EncodeJpeg(qbtest::MakeRampPicture(4, 4, JpegKind::Grey)));
  std::FILE* file = std::fopen(dir.file("a.jpg").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  TImageStream stream(file);
  TImageJpeg reader(IMAGE_TYPE_JPEG);
  EXPECT_TRUE(reader.Decode(stream));
  // Decoding empties the caller's stream object, so the test keeps the FILE pointer in a variable
  // of its own to use afterwards.
  EXPECT_EQ(stream.handle, nullptr);
  // Borrowed: the reader closed nothing, the caller still can.
  EXPECT_EQ(std::fseek(file, 0, SEEK_SET), 0);
  EXPECT_EQ(std::fclose(file), 0);
}

TEST(JpegReaderTest, ReadsFromAMemoryStream) {
  const JpegPicture source = qbtest::MakeRampPicture(12, 10, JpegKind::Rgb);
  const std::string bytes = qbtest::EncodeJpeg(source);
  TImageStream stream(STREAM_MEMORY);
  ASSERT_EQ(stream.Write(bytes.data(), 1, bytes.size()), bytes.size());
  // Writing leaves the position at the end, so the stream is rewound before the decoder reads it.
  ASSERT_EQ(stream.Seek(0, 0), 0);
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(image.Decode(stream, IMAGE_TYPE_JPEG)) << image.info.errorText;
  ExpectMatches(image, bytes, source, 6);
}

TEST(JpegStreamManagerTest, DestinationWritesTheSameFileAsTheLibrarysMemoryDestination) {
  // Larger than one 4096-byte piece, so the buffer is emptied more than once before the end.
  const JpegPicture source = qbtest::MakeRampPicture(200, 150, JpegKind::Rgb);
  const std::string expected = qbtest::EncodeJpeg(source);
  ASSERT_GT(expected.size(), 3 * TJpegStreamManager::kBufferBytes);

  TImageStream target(STREAM_MEMORY);
  TJpegStreamManager manager(target);
  // With a destination attached, EncodeJpeg returns an empty string and the bytes end up in the
  // manager's stream, which is why the checks read manager.stream and not target.
  qbtest::EncodeJpeg(source, {}, [&](jpeg_compress_struct& cinfo) { JpegAttachDestination(&cinfo, manager); });
  // Equal lengths are asserted first so that memcmp stays within both buffers.
  ASSERT_EQ(manager.stream.length, static_cast<std::int32_t>(expected.size()));
  EXPECT_EQ(std::memcmp(manager.stream.handle, expected.data(), expected.size()), 0);
}

}  // namespace
