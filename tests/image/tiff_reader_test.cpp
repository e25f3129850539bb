// The TIFF reader against files written by libtiff: pages by number, the strip path's palettes for bilevel, grey and
// palette pages, the RGBA path, orientations, resolution, damaged files, and the stream procedures both ways.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <tiffio.h>

#include "image/image.h"
#include "image/image_stream.h"
#include "image/image_tiff.h"
#include "tests/image/library_writers.h"
#include "tests/image/reader_test_support.h"

namespace {

using qbtest::AlphaAt;
using qbtest::ColourAt;
using qbtest::IndexAt;
using qbtest::LoadPicture;
using qbtest::PaletteColour;
using qbtest::TiffPage;

// A page of one sample per pixel from values (top row first), packed at the given depth.
TiffPage Page(int width, int height, int bits, int photometric, const std::vector<std::uint16_t>& values) {
  // Builds each row in the packed form libtiff expects, so callers can give plain numbers at any
  // of the depths used here.
  TiffPage p;
  p.width = width;
  p.height = height;
  p.bitsPerSample = bits;
  p.photometric = photometric;
  for (int y = 0; y < height; ++y) {
    // The bit count is rounded up to whole bytes: 11 pixels of 1 bit take 2 bytes and 7 pixels of
    // 4 bits take 4. The bytes must start at zero because the narrow depths are merged in with OR.
    std::vector<std::uint8_t> row((static_cast<std::size_t>(width) * bits + 7) / 8, 0);
    for (int x = 0; x < width; ++x) {
      const std::uint16_t v = values[static_cast<std::size_t>(y) * width + x];
      if (bits == 16) {
        row[2 * x] = static_cast<std::uint8_t>(v);  // native order: libtiff writes the host's
        row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
      } else if (bits == 8) {
        row[x] = static_cast<std::uint8_t>(v);
      } else {
        // The leftmost pixel takes the highest bits. At 4 bits, x = 0 is shifted up by 4 and x = 1
        // by 0; at 1 bit, x = 10 lands in byte 1, shifted up by 5. A value too large for its depth
        // would spill into its neighbour.
        row[static_cast<std::size_t>(x) * bits / 8] |= static_cast<std::uint8_t>(v << (8 - bits - x * bits % 8));
      }
    }
    p.rows.push_back(row);
  }
  return p;
}

std::vector<std::uint16_t> Values(int width, int height, unsigned range) {
  // The same arguments give the same values, so a test can call this again for its expected
  // pixels. The product is unsigned and wraps without harm; with a range of 256 the first two
  // values are 0 and 243.
  std::vector<std::uint16_t> v;
  for (int i = 0; i < width * height; ++i) v.push_back(static_cast<std::uint16_t>((i * 2654435761u >> 7) % range));
  return v;
}

std::string Tiff(const std::vector<TiffPage>& pages) { return qbtest::WriteTiff(pages); }

TEST(TiffReader, FrameWantedChoosesThePageAndTheFileCountsThemAll) {
  // The sizes tell the pages apart, because the values of each page restart the same sequence.
  const std::vector<TiffPage> pages = {Page(5, 3, 8, PHOTOMETRIC_MINISBLACK, Values(5, 3, 256)),
                                       Page(2, 7, 8, PHOTOMETRIC_MINISBLACK, Values(2, 7, 256)),
                                       Page(9, 4, 8, PHOTOMETRIC_MINISBLACK, Values(9, 4, 256))};
  const std::string bytes = Tiff(pages);
  const std::vector<std::vector<std::uint16_t>> values = {Values(5, 3, 256), Values(2, 7, 256), Values(9, 4, 256)};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    TImage image(IMAGE_TYPE_BMP);
    ASSERT_TRUE(LoadPicture(image, bytes, IMAGE_TYPE_TIFF, k)) << image.info.errorText;
    // The count covers the whole file, whichever page was asked for.
    EXPECT_EQ(image.info.frameCount, 3);
    EXPECT_EQ(image.info.typeId, IMAGE_TYPE_TIFF);
    const TiffPage& p = pages[static_cast<std::size_t>(k)];
    ASSERT_EQ(image.header.biWidth, p.width);
    ASSERT_EQ(image.header.biHeight, p.height);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        ASSERT_EQ(IndexAt(image, x, y), values[static_cast<std::size_t>(k)][static_cast<std::size_t>(y) * p.width + x]);
  }
  // Pages are numbered from zero, so 3 is the first number past the end; -1 must fail the same way
  // and not fall back to the first page.
  for (int k : {3, -1}) {
    TImage image(IMAGE_TYPE_BMP);
    EXPECT_FALSE(LoadPicture(image, bytes, IMAGE_TYPE_TIFF, k));
    EXPECT_STREQ(image.info.errorText, "Error: page not present in TIFF file");
  }
}

TEST(TiffReader, StripPagesGetThePaletteTheirPhotometricSays) {
  // A TIFF colour map holds all the reds, then all the greens, then all the blues, which is why
  // the channel is the outer loop in both maps.
  std::vector<std::uint16_t> narrowMap, wideMap;
  // No value here goes beyond 255, so the map is expected to be taken as 8-bit: entry 0 is 0, 40,
  // 80, or 0x002850.
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i) narrowMap.push_back(static_cast<std::uint16_t>((i + 40 * c) % 256));
  // Values beyond 255 make the whole map 16-bit. 32768 scales to 127, or 0x7F, rounded down, and
  // entry 2, with 200, 201 and 202, must come out black although each of those would fit in a
  // byte.
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 16; ++i)
      wideMap.push_back(static_cast<std::uint16_t>(i == 0 ? 65535 : i == 1 ? 32768 : i * 100 + c));
  struct Case {
    const char* name;
    int bits, photometric;
    std::vector<std::uint16_t> colourMap;
    int imageBits;
    std::vector<std::uint32_t> expectedEntries;  // the first entries of the palette
  };
  // Grey ramps are spread over the full 0 to 255: 4-bit grey climbs in steps of 255 / 15 = 17, or
  // 0x11. Where white is zero the same ramp runs downwards.
  const Case cases[] = {
      {"bilevel, black is zero", 1, PHOTOMETRIC_MINISBLACK, {}, 1, {0x000000, 0xFFFFFF}},
      {"bilevel, white is zero", 1, PHOTOMETRIC_MINISWHITE, {}, 1, {0xFFFFFF, 0x000000}},
      {"4-bit grey", 4, PHOTOMETRIC_MINISBLACK, {}, 4, {0x000000, 0x111111, 0x222222}},
      {"8-bit grey, white is zero", 8, PHOTOMETRIC_MINISWHITE, {}, 8, {0xFFFFFF, 0xFEFEFE}},
      {"16-bit grey", 16, PHOTOMETRIC_MINISBLACK, {}, 8, {0x000000, 0x010101}},
      {"palette of 8-bit values", 8, PHOTOMETRIC_PALETTE, narrowMap, 8, {0x002850, 0x012951}},
      {"palette of 16-bit values", 4, PHOTOMETRIC_PALETTE, wideMap, 4, {0xFFFFFF, 0x7F7F7F, 0x000000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int width = 11, height = 8;
    // The values cover the full range of the depth, 16 for 4 bits, so large indices are tried as
    // well as small ones.
    const unsigned range = c.bits == 16 ? 65536 : 1u << c.bits;
    const std::vector<std::uint16_t> values = Values(width, height, range);
    TiffPage page = Page(width, height, c.bits, c.photometric, values);
    page.colourMap = c.colourMap;
    page.rowsPerStrip = 3;  // three strips, the last one short
    TImage image(IMAGE_TYPE_BMP);
    ASSERT_TRUE(LoadPicture(image, Tiff({page}), IMAGE_TYPE_TIFF)) << image.info.errorText;
    EXPECT_EQ(image.header.biBitCount, c.imageBits);
    for (std::size_t i = 0; i < c.expectedEntries.size(); ++i)
      EXPECT_EQ(PaletteColour(image, static_cast<int>(i)), c.expectedEntries[i]) << "entry " << i;
    // The far end of the reversed ramp must reach black exactly.
    if (c.bits == 8 && c.photometric == PHOTOMETRIC_MINISWHITE) {
      EXPECT_EQ(PaletteColour(image, 255), 0u);
    }
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint16_t v = values[static_cast<std::size_t>(y) * width + x];
        // Photometric changes only the palette, so indices come back as stored even where white is
        // zero. A 16-bit sample keeps its high byte: 0xABCD would become 0xAB.
        ASSERT_EQ(IndexAt(image, x, y), c.bits == 16 ? v >> 8 : v) << x << "," << y;
      }
  }
}

TEST(TiffReader, ColourPagesGoThroughTheRgbaInterface) {
  const int width = 6, height = 5;
  for (const int samples : {3, 4}) {
    SCOPED_TRACE(samples);
    TiffPage page;
    page.width = width;
    page.height = height;
    page.samples = samples;
    page.photometric = PHOTOMETRIC_RGB;
    // Associated alpha means the colours are already multiplied by it, so libtiff hands them over
    // unchanged and they can be compared with the stored bytes.
    if (samples == 4) page.extraSamples = {EXTRASAMPLE_ASSOCALPHA};
    for (int y = 0; y < height; ++y) {
      std::vector<std::uint8_t> row;
      for (int x = 0; x < width; ++x) {
        // Each channel follows its own rule, so swapped channels or axes show up: x = 2, y = 3
        // gives 80, 150, 5, or 0x509605, with alpha 205.
        row.insert(row.end(), {std::uint8_t(40 * x), std::uint8_t(50 * y), std::uint8_t(x + y)});
        if (samples == 4) row.push_back(static_cast<std::uint8_t>(200 + x + y));
      }
      page.rows.push_back(row);
    }
    TImage image(IMAGE_TYPE_BMP);
    ASSERT_TRUE(LoadPicture(image, Tiff({page}), IMAGE_TYPE_TIFF)) << image.info.errorText;
    EXPECT_EQ(image.header.biBitCount, 24);
    EXPECT_EQ(image.AlphaChannel() != nullptr, samples == 4);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        ASSERT_EQ(ColourAt(image, x, y), static_cast<std::uint32_t>(40 * x << 16 | 50 * y << 8 | (x + y)));
        if (samples == 4) {
          ASSERT_EQ(AlphaAt(image, x, y), 200 + x + y);
        }
      }
  }
}

TEST(TiffReader, StripPagesAreTurnedToTheirOrientation) {
  // The page as stored, top row first:  a b c / d e f
  const std::vector<std::uint16_t> stored = {1, 2, 3, 4, 5, 6};
  struct Case {
    int orientation;
    int width, height;
    std::vector<int> seen;  // the picture as it is to be shown, top row first
  };
  // From 5 on, rows become columns and the sides swap, 3 by 2 to 2 by 3. With 6 the stored row 1 2
  // 3 runs down the right side and 4 5 6 down the left, so the picture reads 4 1, 5 2, 6 3.
  const Case cases[] = {
      {0, 3, 2, {1, 2, 3, 4, 5, 6}},  // no tag
      {1, 3, 2, {1, 2, 3, 4, 5, 6}},
      {2, 3, 2, {3, 2, 1, 6, 5, 4}},
      {3, 3, 2, {6, 5, 4, 3, 2, 1}},
      {4, 3, 2, {4, 5, 6, 1, 2, 3}},
      {5, 2, 3, {1, 4, 2, 5, 3, 6}},  // first row down the left side
      {6, 2, 3, {4, 1, 5, 2, 6, 3}},  // first row down the right side
      {7, 2, 3, {6, 3, 5, 2, 4, 1}},  // first row up the right side
      {8, 2, 3, {3, 6, 2, 5, 1, 4}},  // first row up the left side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    TiffPage page = Page(3, 2, 8, PHOTOMETRIC_MINISBLACK, stored);
    page.orientation = c.orientation;
    TImage image(IMAGE_TYPE_BMP);
    ASSERT_TRUE(LoadPicture(image, Tiff({page}), IMAGE_TYPE_TIFF)) << image.info.errorText;
    ASSERT_EQ(image.header.biWidth, c.width);
    ASSERT_EQ(image.header.biHeight, c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        EXPECT_EQ(IndexAt(image, x, y), c.seen[static_cast<std::size_t>(y) * c.width + x]) << x << "," << y;
  }
}

TEST(TiffReader, ResolutionTagsGiveTheDotsPerInch) {
  TiffPage page = Page(2, 2, 8, PHOTOMETRIC_MINISBLACK, {1, 2, 3, 4});
  TImage plain(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(plain, Tiff({page}), IMAGE_TYPE_TIFF));
  // Without resolution tags the picture reports 72 dots per inch.
  EXPECT_EQ(plain.info.xDpi, 72);
  EXPECT_EQ(plain.info.yDpi, 72);
  // The fraction is there to show that it is cut off and not rounded: 300.7 must give 300, not
  // 301.
  page.xResolution = 300.7f;
  page.yResolution = 150.0f;
  TImage tagged(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(tagged, Tiff({page}), IMAGE_TYPE_TIFF));
  EXPECT_EQ(tagged.info.xDpi, 300);
  EXPECT_EQ(tagged.info.yDpi, 150);
}

// A classic little-endian file's first directory entry for tag gets a new inline value.
std::string WithTag(std::string bytes, std::uint16_t tag, std::uint32_t value) {
  // Plain char may be signed, so bytes from 0x80 up go through uint8_t first; otherwise their sign
  // would fill the upper bits of the sums below.
  const auto at = [&bytes](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  // Bytes 4 to 7 of the header give the offset of the first directory, low byte first. The top
  // byte is widened before its shift so that it cannot reach the sign bit of an int.
  const std::size_t ifd = at(4) | at(5) << 8 | at(6) << 16 | static_cast<std::size_t>(at(7)) << 24;
  const std::size_t count = at(ifd) | at(ifd + 1) << 8;
  for (std::size_t i = 0; i < count; ++i) {
    // A directory is a two-byte count followed by entries of 12 bytes: tag, type, item count, then
    // the value at byte 8.
    const std::size_t entry = ifd + 2 + 12 * i;
    if ((at(entry) | at(entry + 1) << 8) != tag) continue;
    // All four value bytes are replaced, while type and count stay. 20000 is 0x4E20 and is written
    // as 20 4E 00 00, which reads the same as a 16-bit or a 32-bit number.
    for (int b = 0; b < 4; ++b) bytes[entry + 8 + b] = static_cast<char>(value >> (8 * b));
  }
  // If the directory lacks the tag, the bytes come back unchanged.
  return bytes;
}

TEST(TiffReader, DamagedFilesFailWithTheirTexts) {
  const std::string grey = Tiff({Page(16, 16, 8, PHOTOMETRIC_MINISBLACK, Values(16, 16, 256))});
  TiffPage colourPage;
  colourPage.width = colourPage.height = 8;
  colourPage.samples = 3;
  colourPage.photometric = PHOTOMETRIC_RGB;
  // Each row is 8 pixels of 3 samples, 24 bytes.
  colourPage.rows.assign(8, std::vector<std::uint8_t>(24, 7));
  const std::string colour = Tiff({colourPage});
  // The grey file takes the strip path and the colour file the RGBA path, and both must leave the
  // same text for a missing strip. The header alone names a directory beyond its 8 bytes, so
  // opening already fails.
  const qbtest::RefusedPicture cases[] = {
      {"empty", "", "Error encountered while opening TIFF file"},
      {"not a TIFF", "GIF89a and so on", "Error encountered while opening TIFF file"},
      {"header only", grey.substr(0, 8), "Error encountered while opening TIFF file"},
      {"grey strip beyond the file", WithTag(grey, TIFFTAG_STRIPOFFSETS, 0x7FFF0000), "Corrupted TIFF file!"},
      {"colour strip beyond the file", WithTag(colour, TIFFTAG_STRIPOFFSETS, 0x7FFF0000), "Corrupted TIFF file!"},
      {"too wide to hold", WithTag(grey, TIFFTAG_IMAGEWIDTH, 20000), "Can't allocate memory"},
  };
  qbtest::ExpectEachRefused(cases, IMAGE_TYPE_TIFF, qbtest::RefusedFrom::FileAndMemory);
}

TEST(TiffReader, StreamProceduresWriteAFileThatReadsBack) {
  qbtest::TempDir dir;
  // The mode must allow reading as well as writing, since the same handle is used to load the file
  // back.
  std::FILE* file = std::fopen(dir.file("pages.tif").c_str(), "w+b");
  ASSERT_NE(file, nullptr);
  TImageStream stream(file);  // borrowed: closing the TIFF handle leaves the file open
  tiff* tif = TiffOpenImageStream(stream, "w");
  ASSERT_NE(tif, nullptr);
  const std::vector<std::uint16_t> values = Values(7, 5, 16);
  // Both pages hold the same 7 by 5 picture at 4 bits, so each row ends in half a byte of padding.
  for (int page = 0; page < 2; ++page) qbtest::WriteTiffPage(tif, Page(7, 5, 4, PHOTOMETRIC_MINISBLACK, values));
  // Closing the handle makes libtiff write out what it still holds, so it must come before the
  // file is read.
  TIFFClose(tif);

  // The stream stands wherever writing left it and must go back to the start before decoding.
  ASSERT_EQ(stream.Seek(0, 0), 0);
  TImage image(IMAGE_TYPE_BMP);
  // Asking for the second page makes the reader follow the link from the first directory to the
  // next.
  image.info.frameWanted = 1;
  const bool loaded = image.Decode(stream, IMAGE_TYPE_TIFF);
  // The file is closed before the result is asserted, because a failed assertion leaves the test
  // at once and would leave the file open.
  EXPECT_EQ(std::fclose(file), 0);
  ASSERT_TRUE(loaded) << image.info.errorText;
  EXPECT_EQ(image.info.frameCount, 2);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_EQ(IndexAt(image, x, y), values[static_cast<std::size_t>(y) * 7 + x]);
}

}  // namespace
