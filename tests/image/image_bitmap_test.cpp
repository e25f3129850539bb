/*
 * Turns pictures into GDI bitmaps with MakeBitmap and reads them back through a memory context to
 * compare each pixel with its source. The fixture holds the two contexts: the screen's is handed
 * to MakeBitmap, and the memory one has the bitmap selected while GetPixel runs. Pictures come
 * from Create with computed pixels or from a JPEG file. Picture rows count from the bottom and GDI
 * rows from the top, so the comparison turns y round.
 */
#include <gtest/gtest.h>

#include "image/image.h"
#include "platform/gdi.h"
#include "tests/image/jpeg_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Screen and memory contexts for reading a bitmap back pixel by pixel.
class ImageBitmapTest : public testing::Test {
 protected:
  void SetUp() override {
    screen_ = plat::GetDC(nullptr);
    ASSERT_NE(screen_, nullptr);
    memory_ = plat::CreateCompatibleDC(screen_);
    ASSERT_NE(memory_, nullptr);
  }
  // TearDown also runs when an assertion in SetUp failed, hence the null checks. A context from
  // GetDC is released, one from CreateCompatibleDC is deleted.
  void TearDown() override {
    if (memory_ != nullptr) plat::DeleteDC(memory_);
    if (screen_ != nullptr) plat::ReleaseDC(nullptr, screen_);
  }

  // Every pixel of the bitmap against the picture; GDI counts rows from the top.
  void ExpectSamePixels(const TImage& image, plat::HBITMAP bitmap) {
    plat::BITMAP info{};
    // GetObjectA returns the number of bytes it stored, so a full BITMAP also proves that the
    // handle is a bitmap.
    ASSERT_EQ(plat::GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    ASSERT_EQ(info.bmWidth, image.header.biWidth);
    ASSERT_EQ(info.bmHeight, image.header.biHeight);
    const plat::HGDIOBJ old = plat::SelectObject(memory_, bitmap);
    ASSERT_NE(old, nullptr);
    for (int y = 0; y < image.header.biHeight; ++y) {
      for (int x = 0; x < image.header.biWidth; ++x) {
        // With three rows, bitmap row 0 is compared with picture row 2.
        const plat::RGBQUAD c = image.GetPixelColor(x, image.header.biHeight - 1 - y);
        ASSERT_EQ(plat::GetPixel(memory_, x, y), plat::RGB(c.rgbRed, c.rgbGreen, c.rgbBlue)) << x << "," << y;
      }
    }
    // GDI does not delete a bitmap that is selected into a context, so the old one goes back
    // before the caller deletes this one.
    plat::SelectObject(memory_, old);
  }

  plat::HDC screen_ = nullptr;
  plat::HDC memory_ = nullptr;
};

TEST_F(ImageBitmapTest, BitmapHoldsThePicturesPixelsAtEveryDepth) {
  for (const int bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    // Odd width, so every row carries padding; a palette of distinct colours for the paletted depths.
    TImage image(IMAGE_TYPE_BMP);
    ASSERT_NE(image.Create(5, 3, bits, IMAGE_TYPE_BMP), nullptr);
    for (int i = 0; i < 256; ++i) {
      const auto v = static_cast<std::uint8_t>(i);
      // Indexes past the picture's last entry are ignored, so one loop serves all depths.
      image.SetPaletteColor(v, v, static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 7));
    }
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
        if (bits == 24) {
          image.SetPixelColor(x, y, plat::RGB(40 * x, 80 * y, 200 - 10 * x));
        } else {
          // The values run from 0 to 14, all different at 4 and 8 bits; at 1 bit they form a
          // chequerboard.
          image.SetPixelIndex(x, y, static_cast<std::uint8_t>((x + 5 * y) % (1 << bits)));
        }
      }
    }
    const plat::HBITMAP bitmap = image.MakeBitmap(screen_);
    ASSERT_NE(bitmap, nullptr);
    ExpectSamePixels(image, bitmap);
    // The caller owns the bitmap that MakeBitmap returns.
    EXPECT_NE(plat::DeleteObject(bitmap), 0);
  }
}

TEST_F(ImageBitmapTest, LoadedJpegReachesTheBitmapTopRowFirst) {
  qbtest::TempDir dir;
  dir.write("logo.jpg", qbtest::EncodeJpeg(qbtest::MakeRampPicture(13, 9, qbtest::JpegKind::Rgb)));
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(image.LoadFile(dir.file("logo.jpg").c_str(), IMAGE_TYPE_JPEG)) << image.info.errorText;
  const plat::HBITMAP bitmap = image.MakeBitmap(screen_);
  ASSERT_NE(bitmap, nullptr);
  ExpectSamePixels(image, bitmap);
  // The ramp's red grows to the right and its green downwards.
  ASSERT_NE(plat::SelectObject(memory_, bitmap), nullptr);
  // JPEG is lossy, so the ends of the ramp are checked within a margin rather than for exactly 0
  // and 255.
  EXPECT_LT(plat::GetRValue(plat::GetPixel(memory_, 0, 0)), 10);
  EXPECT_GT(plat::GetRValue(plat::GetPixel(memory_, 12, 0)), 245);
  EXPECT_GT(plat::GetGValue(plat::GetPixel(memory_, 0, 8)), 245);
}

TEST_F(ImageBitmapTest, NoBitmapWithoutAContextOrAPicture) {
  TImage empty(IMAGE_TYPE_BMP);
  EXPECT_EQ(empty.MakeBitmap(screen_), nullptr);
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_NE(image.Create(2, 2, 24, IMAGE_TYPE_BMP), nullptr);
  EXPECT_EQ(image.MakeBitmap(nullptr), nullptr);
}

}  // namespace
