// The PNG reader against files written by libpng: every colour type and bit depth, plain and interlaced, into the
// depth, palette, pixels and alpha the reader's transformations give; transparency, backgrounds, and damaged files.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "image/image.h"
#include "tests/image/library_writers.h"
#include "tests/image/reader_test_support.h"

namespace {

using qbtest::AlphaAt;
using qbtest::ColourAt;
using qbtest::IndexAt;
using qbtest::LoadPicture;
using qbtest::PaletteColour;
using qbtest::PngFile;

using Sample = std::array<std::uint16_t, 4>;  // the stored channels of one pixel, in file order

// The default covers grey and palette pictures, which store one value per pixel: a level or an
// index. Make sizes and fills its rows by this count, and the colour type test uses it to tell
// whether a pixel has a stored alpha.
int ChannelsOf(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

// `sample` is called once per pixel and returns all four values, whatever the colour type; those
// without a channel are dropped. Each value must fit in bitDepth bits, because the packing below
// does not mask it.
PngFile Make(int colourType, int bitDepth, int width, int height, bool interlaced,
             const std::function<Sample(int, int)>& sample) {
  PngFile p;
  p.colourType = colourType;
  p.bitDepth = bitDepth;
  p.width = width;
  p.height = height;
  p.interlaced = interlaced;
  const int channels = ChannelsOf(colourType);
  for (int y = 0; y < height; ++y) {
    // A row is rounded up to whole bytes: 13 pixels of 4 bits are 52 bits, so 7 bytes. The zero
    // fill matters because depths under 8 are merged in with OR.
    std::vector<std::uint8_t> row((static_cast<std::size_t>(width) * channels * bitDepth + 7) / 8, 0);
    for (int x = 0; x < width; ++x) {
      const Sample s = sample(x, y);
      for (int c = 0; c < channels; ++c) {
        // Grey and alpha store the first value and the alpha (the fourth).
        const std::uint16_t value = colourType == PNG_COLOR_TYPE_GRAY_ALPHA && c == 1 ? s[3] : s[c];
        // Position of the value within the row, counted in channels rather than pixels: x = 2, c =
        // 1 in a colour picture is value 7.
        const std::size_t n = static_cast<std::size_t>(x) * channels + c;
        if (bitDepth == 16) {
          // PNG stores 16-bit values high byte first.
          row[2 * n] = static_cast<std::uint8_t>(value >> 8);
          row[2 * n + 1] = static_cast<std::uint8_t>(value);
        } else if (bitDepth == 8) {
          row[n] = static_cast<std::uint8_t>(value);
        } else {
          const std::size_t bit = n * bitDepth;
          // The leftmost pixel takes the highest bits. At depth 2, value 5 starts at bit 10, so it
          // goes into byte 1 shifted left by 8 - 2 - 2 = 4.
          row[bit / 8] |= static_cast<std::uint8_t>(value << (8 - bitDepth - bit % 8));
        }
      }
    }
    p.rows.push_back(row);
  }
  // The palette is always full, 2 to the power of bitDepth entries, so each index that fits the
  // depth has a colour. Entry 1 is 1, 254, 0.
  if (colourType == PNG_COLOR_TYPE_PALETTE)
    for (int i = 0; i < (1 << bitDepth); ++i)
      p.palette.push_back({static_cast<png_byte>(i), static_cast<png_byte>(255 - i), static_cast<png_byte>(i / 2)});
  return p;
}

// Values that differ per pixel and channel; alphas only fully opaque or fully clear, whose composition is exact.
Sample Pattern(int x, int y, int bitDepth) {
  // Largest value of the depth, and also the opaque alpha: 255 at 8 bits, 65535 at 16.
  const unsigned top = (1u << bitDepth) - 1;
  const auto v = [&](unsigned k) {
    // The arithmetic is unsigned and wraps, which is well defined. As top + 1 is a power of two,
    // the remainder keeps the low bitDepth bits, so the result always fits. At depth 8, pixel (1,
    // 0) gives 149 in channel 0.
    return static_cast<std::uint16_t>((x * 37u + y * 91u + k * 53u) * 2654435761u % (top + 1));
  };
  const std::uint16_t alpha = static_cast<std::uint16_t>((x + y) % 3 == 0 ? 0 : top);
  return {v(0), v(1), v(2), alpha};
}

// A 16-bit value is reduced to its top byte, 0x1234 to 0x12, without rounding; other depths pass
// through unchanged. The expectations below rest on the reader doing the same.
std::uint8_t High(std::uint16_t v, int bitDepth) { return static_cast<std::uint8_t>(bitDepth == 16 ? v >> 8 : v); }

TEST(PngReader, EveryColourTypeBecomesItsImage) {
  struct Case {
    const char* name;
    int colourType, bitDepth;
    bool interlaced;
    // Depth of the loaded image. Two-bit pictures widen to 4, and 16-bit grey narrows to 8.
    int bits;
    // Whether a separate alpha channel is kept. It does not follow from the colour type alone:
    // 8-bit colour with alpha keeps it and 16-bit colour with alpha is composed, while for grey
    // with alpha it is the other way round.
    bool alpha;
  };
  const Case cases[] = {
      {"palette 1 bit", PNG_COLOR_TYPE_PALETTE, 1, false, 1, false},
      {"palette 2 bits", PNG_COLOR_TYPE_PALETTE, 2, false, 4, false},
      {"palette 4 bits", PNG_COLOR_TYPE_PALETTE, 4, false, 4, false},
      {"palette 8 bits", PNG_COLOR_TYPE_PALETTE, 8, false, 8, false},
      {"grey 1 bit", PNG_COLOR_TYPE_GRAY, 1, false, 1, false},
      {"grey 2 bits", PNG_COLOR_TYPE_GRAY, 2, false, 4, false},
      {"grey 4 bits", PNG_COLOR_TYPE_GRAY, 4, false, 4, false},
      {"grey 8 bits", PNG_COLOR_TYPE_GRAY, 8, false, 8, false},
      {"grey 16 bits", PNG_COLOR_TYPE_GRAY, 16, false, 8, false},
      {"grey and alpha 8 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 8, false},
      {"grey and alpha 16 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, 24, true},
      {"colour 8 bits", PNG_COLOR_TYPE_RGB, 8, false, 24, false},
      {"colour 16 bits", PNG_COLOR_TYPE_RGB, 16, false, 24, false},
      {"colour and alpha 8 bits", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 24, true},
      {"colour and alpha 16 bits", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 24, false},
      {"interlaced palette 4 bits", PNG_COLOR_TYPE_PALETTE, 4, true, 4, false},
      {"interlaced grey 2 bits", PNG_COLOR_TYPE_GRAY, 2, true, 4, false},
      {"interlaced colour 8 bits", PNG_COLOR_TYPE_RGB, 8, true, 24, false},
      {"interlaced colour and alpha 8 bits", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, 24, true},
      {"interlaced grey and alpha 16 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, 24, true},
  };
  const int width = 13, height = 11;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same function writes the file and later gives the expected values, so the two cannot
    // drift apart.
    const auto sample = [&c](int x, int y) { return Pattern(x, y, c.bitDepth); };
    const PngFile file = Make(c.colourType, c.bitDepth, width, height, c.interlaced, sample);
    TImage image(IMAGE_TYPE_BMP);
    // A failed ASSERT leaves the whole test, so the remaining cases are not run; the trace names
    // the one that stopped it.
    ASSERT_TRUE(LoadPicture(image, qbtest::WritePng(file), IMAGE_TYPE_PNG)) << image.info.errorText;
    ASSERT_EQ(image.header.biWidth, width);
    ASSERT_EQ(image.header.biHeight, height);
    EXPECT_EQ(image.header.biBitCount, c.bits);
    EXPECT_EQ(image.info.typeId, IMAGE_TYPE_PNG);
    EXPECT_EQ(image.AlphaChannel() != nullptr, c.alpha);
    const int channels = ChannelsOf(c.colourType);
    const bool grey = c.colourType == PNG_COLOR_TYPE_GRAY || c.colourType == PNG_COLOR_TYPE_GRAY_ALPHA;
    if (c.colourType == PNG_COLOR_TYPE_GRAY && c.bitDepth == 2) {
      // Four grey levels are spread evenly over 0 to 255 in steps of 85, or 0x55: 0x000000,
      // 0x555555, 0xAAAAAA, 0xFFFFFF.
      for (int i = 0; i < 4; ++i) EXPECT_EQ(PaletteColour(image, i), 0x555555u * i);
    }
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Sample s = sample(x, y);
        // Pattern returns an alpha for every colour type, so s[3] counts only where the file
        // stores it, with two or four channels.
        const bool clear = (channels == 2 || channels == 4) && s[3] == 0;
        if (c.bits <= 8) {
          // Paletted pictures keep their indices; grey ones are indices into the grey ramp.
          const std::uint8_t expected = c.colourType == PNG_COLOR_TYPE_PALETTE || c.bitDepth < 8 ? s[0]
                                        : clear                                               ? 192
                                                                                              : High(s[0], c.bitDepth);
          ASSERT_EQ(IndexAt(image, x, y), expected) << x << "," << y;
          continue;
        }
        std::uint32_t r = High(s[0], c.bitDepth), g = grey ? r : High(s[1], c.bitDepth),
                      b = grey ? r : High(s[2], c.bitDepth);
        // Where the alpha channel is kept, a clear pixel keeps its stored colour instead.
        if (clear && !c.alpha) r = g = b = 192;  // composed over the default grey
        ASSERT_EQ(ColourAt(image, x, y), r << 16 | g << 8 | b) << x << "," << y;
        if (c.alpha) {
          // Pattern gives only the two extremes, so 65535 from a 16-bit file must come out as 255.
          ASSERT_EQ(AlphaAt(image, x, y), clear ? 0 : 255) << x << "," << y;
        }
      }
    }
  }
}

TEST(PngReader, PaletteTransparencyGoesIntoTheEntries) {
  const auto sample = [](int x, int y) { return Sample{static_cast<std::uint16_t>((x + y) % 16), 0, 0, 0}; };
  PngFile one = Make(PNG_COLOR_TYPE_PALETTE, 4, 5, 4, false, sample);
  // One entry, fully clear; the entries not listed are opaque. Such a palette is reported as a
  // single transparent index, not as palette alpha.
  one.transparency = {0};
  TImage single(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(single, qbtest::WritePng(one), IMAGE_TYPE_PNG)) << single.info.errorText;
  EXPECT_EQ(single.info.transparentIndex, 0);
  EXPECT_EQ(single.info.paletteAlpha, 0);
  EXPECT_EQ(single.GetPalette()[0].rgbReserved, 0);

  PngFile several = one;
  // Entry 1 is fully clear, but 10 and 200 are partial and one index cannot express them. The
  // index is therefore -1 and paletteAlpha is set.
  several.transparency = {10, 0, 200};
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(image, qbtest::WritePng(several), IMAGE_TYPE_PNG)) << image.info.errorText;
  EXPECT_EQ(image.info.transparentIndex, -1);
  EXPECT_EQ(image.info.paletteAlpha, 1);
  // The file lists three alphas for sixteen entries; the rest default to 255.
  const std::uint8_t expected[] = {10, 0, 200, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(image.GetPalette()[i].rgbReserved, expected[i]) << i;
  // The indices and the stored colours stay as they are in the file.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(IndexAt(image, x, y), (x + y) % 16);
  // Entry 1 has alpha 0 and still keeps its colour: 1, 254, 0.
  EXPECT_EQ(PaletteColour(image, 1), 0x01FE00u);
}

TEST(PngReader, BackgroundColourIsComposedUnderOrReportedBesideTheAlpha) {
  // Pixel 0 is clear and pixel 1 opaque, both with the same colour, so any difference between them
  // comes from the alpha. Half of top is 0x7FFF at 16 bits and 0x7F at 8, which both read back as
  // 0x7F.
  const auto sample = [](int x, int, int bitDepth) {
    const std::uint16_t top = static_cast<std::uint16_t>((1u << bitDepth) - 1);
    return Sample{top, static_cast<std::uint16_t>(top / 2), 0, static_cast<std::uint16_t>(x == 0 ? 0 : top)};
  };
  // 16-bit colour with alpha is composed over its own background.
  PngFile deep = Make(PNG_COLOR_TYPE_RGB_ALPHA, 16, 2, 1, false, [&](int x, int y) { return sample(x, y, 16); });
  deep.background = true;
  // Background values have the depth of the file, so 0x1000 becomes 0x10 in the 8-bit result.
  deep.backgroundValue.red = 0x1000;
  deep.backgroundValue.green = 0x2000;
  deep.backgroundValue.blue = 0x3000;
  TImage composed(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(composed, qbtest::WritePng(deep), IMAGE_TYPE_PNG)) << composed.info.errorText;
  EXPECT_EQ(composed.AlphaChannel(), nullptr);
  EXPECT_EQ(ColourAt(composed, 0, 0), 0x102030u);
  EXPECT_EQ(ColourAt(composed, 1, 0), 0xFF7F00u);

  // 8-bit colour with alpha keeps the alpha; the background is only reported.
  PngFile kept = Make(PNG_COLOR_TYPE_RGB_ALPHA, 8, 2, 1, false, [&](int x, int y) { return sample(x, y, 8); });
  kept.background = true;
  kept.backgroundValue.red = 0x11;
  kept.backgroundValue.green = 0x22;
  kept.backgroundValue.blue = 0x33;
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(image, qbtest::WritePng(kept), IMAGE_TYPE_PNG)) << image.info.errorText;
  EXPECT_EQ(AlphaAt(image, 0, 0), 0);
  // The clear pixel shows its own colour, not 0x112233, so nothing was composed under it.
  EXPECT_EQ(ColourAt(image, 0, 0), 0xFF7F00u);
  EXPECT_EQ(image.info.transparentColour.rgbRed, 0x11);
  EXPECT_EQ(image.info.transparentColour.rgbGreen, 0x22);
  EXPECT_EQ(image.info.transparentColour.rgbBlue, 0x33);
}

TEST(PngReader, TransparentGreyOrColourIsComposedOverGrey) {
  struct Case {
    const char* name;
    int colourType;
  };
  for (const Case& c : {Case{"grey", PNG_COLOR_TYPE_GRAY}, Case{"colour", PNG_COLOR_TYPE_RGB}}) {
    SCOPED_TRACE(c.name);
    // Three pixels of 0, 50 and 100, with only the middle one matching the transparent value set
    // below. The fourth sample value is not stored, as neither colour type has an alpha channel.
    PngFile file = Make(c.colourType, 8, 3, 1, false, [](int x, int) {
      const auto v = static_cast<std::uint16_t>(x * 50);
      return Sample{v, v, v, 0};
    });
    file.transparentColour = true;
    // Grey files use the first field and colour files the other three; setting all of them lets
    // one body serve both cases.
    file.transparentValue.gray = 50;
    file.transparentValue.red = file.transparentValue.green = file.transparentValue.blue = 50;
    TImage image(IMAGE_TYPE_BMP);
    ASSERT_TRUE(LoadPicture(image, qbtest::WritePng(file), IMAGE_TYPE_PNG)) << image.info.errorText;
    EXPECT_EQ(ColourAt(image, 0, 0), 0u);
    // The matching pixel becomes 192 in each channel; its neighbours 0 and 100 (0x64) must stay
    // untouched.
    EXPECT_EQ(ColourAt(image, 1, 0), 0xC0C0C0u);
    EXPECT_EQ(ColourAt(image, 2, 0), 0x646464u);
  }
}

TEST(PngReader, DamagedFilesFailWithTheLibrarysErrorText) {
  const std::string good = qbtest::WritePng(Make(PNG_COLOR_TYPE_RGB, 8, 16, 16, false, [](int x, int y) {
    return Pattern(x, y, 8);
  }));
  std::string badCrc = good;
  // The signature takes 8 bytes, the chunk's length and type 8 and its data 13, so offset 29 is
  // the first CRC byte. The header fields themselves stay valid.
  badCrc[29] ^= 0x40;  // inside the header chunk's CRC
  std::string badData = good;
  // The signature and header chunk fill the first 33 bytes and the end chunk the last 12. Both
  // stay whole, so the failure has to come from what lies between.
  for (std::size_t i = 50; i < badData.size() - 20; ++i) badData[i] = static_cast<char>(i * 7);
  // The end chunk is exactly 12 bytes, so that case has all its pixel data and must still be
  // refused. The GIF signature replaces only the first six bytes and leaves the rest of the file
  // in place.
  const qbtest::RefusedPicture cases[] = {
      {"empty", "", "Error reading PNG file"},
      {"signature only", good.substr(0, 8), "Error reading PNG file"},
      {"not a PNG", "GIF89a" + good.substr(6), "Error reading PNG file"},
      {"cut inside the pixels", good.substr(0, good.size() / 2), "Error reading PNG file"},
      {"cut before the end chunk", good.substr(0, good.size() - 12), "Error reading PNG file"},
      {"header with a bad CRC", badCrc, "Error reading PNG file"},
      {"pixel data scrambled", badData, "Error reading PNG file"},
      {"too wide to hold", qbtest::WritePng(Make(PNG_COLOR_TYPE_GRAY, 1, 20000, 1, false, [](int, int) {
         // The picture is well formed, all zero and only 2500 bytes a row. It is refused for its
         // width, hence the allocation text instead of the reading error.
         return Sample{};
       })),
       "Can't allocate memory"},
  };
  qbtest::ExpectEachRefused(cases, IMAGE_TYPE_PNG, qbtest::RefusedFrom::FileAndMemory);
}

}  // namespace
