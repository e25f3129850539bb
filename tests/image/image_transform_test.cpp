/*
 * Checks that flipping, mirroring and quarter turns of an image move each pixel, together with its
 * alpha, to the right place. A small 3 x 2 picture is painted twice, one copy is transformed, and
 * the two are compared through a coordinate map kept in a case table that runs at four depths. The
 * later tests look at packed bytes directly, at turning into a separate target, and at an image
 * that was never created.
 */
#include <gtest/gtest.h>

#include <functional>

#include "image/image.h"

namespace {

constexpr int kW = 3;
constexpr int kH = 2;

// Distinct per pixel where the depth allows; the 1-bit pattern is still asymmetric both ways.
std::uint8_t ValueAt(int bits, int x, int y) {
  // Row 0 reads 1 0 0 and row 1 reads 0 1 1, so no flip, mirror or half turn gives the same
  // picture back.
  if (bits == 1) return (x == 0 && y == 0) || (x == 2 && y == 1) || (x == 1 && y == 1) ? 1 : 0;
  // Runs from 1 at (0, 0) to 6 at (2, 1), which still fits a 4-bit pixel.
  return static_cast<std::uint8_t>(1 + x + kW * y);
}

std::uint8_t ReadValue(const TImage& image, int x, int y) {
  if (image.header.biBitCount == 24) return image.GetPixelColor(x, y).rgbRed;
  return image.GetPixelIndex(x, y);
}

// A 3 x 2 picture at the given depth, each pixel's value also in its alpha and (24 bits) its three channels.
void MakePicture(TImage& image, int bits) {
  // ASSERT_NE leaves the enclosing function with a plain return, so this helper has to be void.
  ASSERT_NE(image.Create(kW, kH, bits, IMAGE_TYPE_TGA), nullptr);
  image.SetGreyPalette();
  image.CreateAlpha();
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const std::uint8_t v = ValueAt(bits, x, y);
      if (bits == 24) {
        image.SetPixelColor(x, y, plat::RGBQUAD{static_cast<std::uint8_t>(v + 100), static_cast<std::uint8_t>(v + 50),
                                                v, 0});
      } else {
        image.SetPixelIndex(x, y, v);
      }
      // Values 1 to 6 give alphas 11 to 61, and a zero bit gives 1, so alpha differs from the
      // pixel value and is never zero.
      image.SetAlpha(x, y, static_cast<std::uint8_t>(10 * v + 1));
    }
  }
}

struct Position {
  int x, y;
};

// The target position is stated twice: as literal corners and as a formula for any pixel. The test
// holds one against the other before it trusts the formula.
struct TransformCase {
  const char* name;
  std::function<bool(TImage&)> run;
  int width, height;
  // Where the corners (0, 0), (2, 0), (0, 1) and (2, 1) of the 3 x 2 picture end up.
  Position corners[4];
  std::function<Position(int, int)> map;
};

const TransformCase kCases[] = {
    {"Flip", [](TImage& i) { return i.Flip(); }, 3, 2, {{0, 1}, {2, 1}, {0, 0}, {2, 0}},
     [](int x, int y) { return Position{x, kH - 1 - y}; }},
    {"Mirror", [](TImage& i) { return i.Mirror(); }, 3, 2, {{2, 0}, {0, 0}, {2, 1}, {0, 1}},
     [](int x, int y) { return Position{kW - 1 - x, y}; }},
    {"RotateLeft", [](TImage& i) { return i.RotateLeft(nullptr); }, 2, 3, {{1, 0}, {1, 2}, {0, 0}, {0, 2}},
     [](int x, int y) { return Position{kH - 1 - y, x}; }},
    {"RotateRight", [](TImage& i) { return i.RotateRight(nullptr); }, 2, 3, {{0, 2}, {0, 0}, {1, 2}, {1, 0}},
     [](int x, int y) { return Position{y, kW - 1 - x}; }},
};

TEST(ImageTransformTest, EveryPixelAndItsAlphaMoveWithTheTurn) {
  const Position corners[4] = {{0, 0}, {2, 0}, {0, 1}, {2, 1}};
  for (const TransformCase& c : kCases) {
    for (const int bits : {1, 4, 8, 24}) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << bits << " bits");
      // With RotateLeft, (2, 0) maps to (2 - 1 - 0, 2) = (1, 2), the second corner listed for it.
      for (int i = 0; i < 4; ++i) {
        const Position p = c.map(corners[i].x, corners[i].y);
        ASSERT_EQ(p.x, c.corners[i].x);
        ASSERT_EQ(p.y, c.corners[i].y);
      }
      TImage original(IMAGE_TYPE_BMP);
      MakePicture(original, bits);
      TImage image(IMAGE_TYPE_BMP);
      MakePicture(image, bits);
      ASSERT_TRUE(c.run(image));
      // Must hold before the pixel loop, because the mapped positions are only inside the picture
      // when the turned size is right.
      ASSERT_EQ(image.header.biWidth, c.width);
      ASSERT_EQ(image.header.biHeight, c.height);
      EXPECT_EQ(image.header.biBitCount, bits);
      EXPECT_EQ(image.info.typeId, IMAGE_TYPE_TGA);
      EXPECT_EQ(image.GetPaletteColor(1).rgbRed, original.GetPaletteColor(1).rgbRed);
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          const Position p = c.map(x, y);
          EXPECT_EQ(ReadValue(image, p.x, p.y), ReadValue(original, x, y)) << x << "," << y;
          EXPECT_EQ(image.GetAlpha(p.x, p.y), original.GetAlpha(x, y)) << x << "," << y;
          // ReadValue compares red alone at this depth, so green and blue are checked here.
          if (bits == 24) {
            const plat::RGBQUAD a = image.GetPixelColor(p.x, p.y);
            const plat::RGBQUAD b = original.GetPixelColor(x, y);
            EXPECT_EQ(a.rgbGreen, b.rgbGreen);
            EXPECT_EQ(a.rgbBlue, b.rgbBlue);
          }
        }
      }
    }
  }
}

// Pixels 1, 2, 3, 4 are packed two to a byte with the left one in the high nibble; swapping bytes
// alone would give 0x34 0x12.
TEST(ImageTransformTest, MirrorOfAFourBitRowReversesItsNibbles) {
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_NE(image.Create(4, 1, 4, IMAGE_TYPE_BMP), nullptr);
  image.info.bits[0] = 0x12;
  image.info.bits[1] = 0x34;
  ASSERT_TRUE(image.Mirror());
  EXPECT_EQ(image.info.bits[0], 0x43);
  EXPECT_EQ(image.info.bits[1], 0x21);
}

// In a row of 10, pixel 0 goes to 9 and pixel 3 to 6. The leftmost pixel is the top bit, so pixel
// 6 is 0x80 >> 6 in the first byte and pixel 9 is 0x80 >> 1 in the second.
TEST(ImageTransformTest, MirrorOfWideOneBitRowCrossesBytes) {
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_NE(image.Create(10, 1, 1, IMAGE_TYPE_BMP), nullptr);
  image.SetPixelIndex(0, 0, 1);
  image.SetPixelIndex(3, 0, 1);
  ASSERT_TRUE(image.Mirror());
  EXPECT_EQ(image.info.bits[0], 0x02);  // pixel 6
  EXPECT_EQ(image.info.bits[1], 0x40);  // pixel 9
}

TEST(ImageTransformTest, RotateIntoATargetLeavesTheSourceAlone) {
  TImage source(IMAGE_TYPE_BMP);
  MakePicture(source, 8);
  const std::uint8_t* block = source.Block();
  TImage target(IMAGE_TYPE_BMP);
  // The target starts with another size and depth, so the checks below show that the turn replaces
  // its format too.
  ASSERT_NE(target.Create(7, 7, 24, IMAGE_TYPE_BMP), nullptr);
  ASSERT_TRUE(source.RotateLeft(&target));
  EXPECT_EQ(source.Block(), block);
  EXPECT_EQ(source.header.biWidth, 3);
  EXPECT_EQ(target.header.biWidth, 2);
  EXPECT_EQ(target.header.biHeight, 3);
  EXPECT_EQ(target.header.biBitCount, 8);
  EXPECT_EQ(target.GetPixelIndex(1, 0), source.GetPixelIndex(0, 0));
}

TEST(ImageTransformTest, EmptyImageCannotBeTurned) {
  TImage image(IMAGE_TYPE_BMP);
  TImage target(IMAGE_TYPE_BMP);
  EXPECT_FALSE(image.Flip());
  EXPECT_FALSE(image.Mirror());
  EXPECT_FALSE(image.RotateLeft(nullptr));
  EXPECT_FALSE(image.RotateRight(&target));
  EXPECT_EQ(image.Block(), nullptr);
}

}  // namespace
