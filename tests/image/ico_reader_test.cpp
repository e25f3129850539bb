// The ICO reader against icon files written by hand: the icon chosen by number with its palette and rows, the mask
// as an alpha channel, and the files it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/image.h"
#include "tests/image/picture_writers.h"
#include "tests/image/reader_test_support.h"

namespace {

using qbtest::AlphaAt;
using qbtest::ColourAt;
using qbtest::IcoImage;
using qbtest::IndexAt;
using qbtest::LoadPicture;

// The palette gets one four-byte entry for every index the depth allows, in the order blue, green,
// red, zero. Indexes run from the top row down and shift from row to row: at 16 pixels and 4 bits,
// row 0 starts with 0 and row 1 with (48 + 1) % 16 = 1, so flipped or displaced rows show up.
IcoImage Icon(int size, int colourCount, int bits) {
  IcoImage icon;
  icon.width = icon.height = size;
  icon.colourCount = colourCount;
  icon.bits = bits;
  for (int i = 0; i < (1 << bits); ++i)
    icon.palette.insert(icon.palette.end(), {std::uint8_t(i), std::uint8_t(2 * i), std::uint8_t(255 - i), 0});
  for (int i = 0; i < size * size; ++i)
    icon.indices.push_back(static_cast<std::uint8_t>((i * 3 + i / size) % (1 << bits)));
  return icon;
}

// The sizes are asserted first because the loops run over the icon's own size. A failed ASSERT
// leaves only this helper, and the calling test goes on.
void ExpectIcon(const TImage& image, const IcoImage& icon) {
  ASSERT_EQ(image.header.biWidth, icon.width);
  ASSERT_EQ(image.header.biHeight, icon.height);
  EXPECT_EQ(image.header.biBitCount, icon.bits);
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      const std::uint8_t i = icon.indices[static_cast<std::size_t>(y) * icon.width + x];
      ASSERT_EQ(IndexAt(image, x, y), i) << x << "," << y;
      // Index 200 expects red 55, green 400 & 0xFF = 144 and blue 200, that is 0x3790C8.
      ASSERT_EQ(ColourAt(image, x, y), static_cast<std::uint32_t>((255 - i) << 16 | (2 * i & 0xFF) << 8 | i));
    }
  }
}

TEST(IcoReader, FrameWantedChoosesTheIconAndTheFileCountsThemAll) {
  // Size and depth differ in all three, so a wrong choice fails at once. The 0 stands for 256
  // colours, a count too large for the directory's single byte.
  const std::vector<IcoImage> icons = {Icon(16, 16, 4), Icon(32, 0, 8), Icon(8, 2, 1)};
  const std::string bytes = qbtest::WriteIco(icons);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    TImage image(IMAGE_TYPE_BMP);
    ASSERT_TRUE(LoadPicture(image, bytes, IMAGE_TYPE_ICO, k));
    EXPECT_EQ(image.info.frameCount, 3);
    EXPECT_EQ(image.info.typeId, IMAGE_TYPE_ICO);
    ExpectIcon(image, icons[static_cast<std::size_t>(k)]);
    EXPECT_EQ(image.AlphaChannel(), nullptr);  // no mask bit is set
  }
}

TEST(IcoReader, SetMaskBitsMakeTransparentPixels) {
  IcoImage icon = Icon(32, 16, 4);
  icon.mask.assign(32 * 32, 0);
  icon.mask[0] = 1;         // top-left
  // Column 7 of row 5: a mirrored mask would put it in column 24, a flipped one in row 26.
  icon.mask[32 * 5 + 7] = 1;
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(LoadPicture(image, qbtest::WriteIco({icon}), IMAGE_TYPE_ICO));
  ASSERT_NE(image.AlphaChannel(), nullptr);
  EXPECT_EQ(image.GetAlpha(0, 31), 0);  // row 31 of the block is the top row
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      EXPECT_EQ(AlphaAt(image, x, y), icon.mask[static_cast<std::size_t>(y) * 32 + x] ? 0 : 255) << x << "," << y;
  // The mask leaves the indexes and colours under transparent pixels as they were.
  ExpectIcon(image, icon);
}

TEST(IcoReader, FilesThatAreNotIconsAndMissingIconsAreRefusedWithoutAText) {
  const std::string icons = qbtest::WriteIco({Icon(16, 16, 4), Icon(16, 16, 4)});
  std::string reserved = icons;
  reserved[0] = 1;
  struct Case {
    const char* name;
    std::string bytes;
    int frame;
  };
  // Five bytes are one short of the six-byte header, the cursor file carries type 2 instead of 1,
  // and icons are numbered from zero, so 2 is one past the last of two.
  const Case cases[] = {
      {"empty", "", 0},
      {"header cut short", icons.substr(0, 5), 0},
      {"cursor file", qbtest::WriteIco({Icon(16, 16, 4)}, 2), 0},
      {"reserved word set", reserved, 0},
      {"icon 2 of 2", icons, 2},
      {"negative icon number", icons, -1},
      {"no icons", qbtest::WriteIco({}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TImage image(IMAGE_TYPE_BMP);
    EXPECT_FALSE(LoadPicture(image, c.bytes, IMAGE_TYPE_ICO, c.frame));
    // The refusal shows in the return value alone, so a caller has no text to display.
    EXPECT_STREQ(image.info.errorText, "");
    EXPECT_EQ(image.Block(), nullptr);
  }
}

TEST(IcoReader, ShortOrMisplacedDataKeepsWhatANewPictureHolds) {
  const std::string whole = qbtest::WriteIco({Icon(16, 16, 4)});
  std::string farOffset = whole;
  // The 16-byte entry follows six header bytes and ends with the offset, so that field fills bytes
  // 6 + 12 = 18 to 21.
  farOffset[18] = farOffset[19] = farOffset[20] = farOffset[21] = '\xFF';  // the icon's offset
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Twelve bytes end inside the directory entry, and 100 bytes off the end reach into the 16 rows
  // of 8 bytes each. Both still count as a successful load, unlike a bad header.
  const Case cases[] = {
      {"directory cut short", whole.substr(0, 12)},
      {"rows cut short", whole.substr(0, whole.size() - 100)},
      {"offset beyond any stream", farOffset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TImage image(IMAGE_TYPE_BMP);
    EXPECT_TRUE(LoadPicture(image, c.bytes, IMAGE_TYPE_ICO));
    EXPECT_EQ(image.AlphaChannel(), nullptr);
  }
}

}  // namespace
