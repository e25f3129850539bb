/*
 * Checks TImage in memory, without files: how Create lays out a picture, how pixels, palette and
 * alpha are reached, and how pictures are moved and copied. One block holds a 40-byte header, the
 * palette and the rows, each row padded to four bytes; info.bits points at the rows inside it, and
 * the alpha channel is kept apart. Create has to succeed before pixel or palette calls have any
 * effect, since without a block setters do nothing and getters return zero or null. Several tests
 * read raw bytes through info.bits to pin the layout down.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "image/image.h"

namespace {

// Reads the header at the start of the block, which is separate from image.header. The block must
// exist; memcpy avoids relying on its alignment.
std::uint32_t StoredHeaderSize(const TImage& image) {
  plat::BITMAPINFOHEADER stored;
  std::memcpy(&stored, image.Block(), sizeof stored);
  return stored.biSize;
}

TEST(ImageCreateTest, LaysOutHeaderPaletteAndRowsByDepth) {
  // The first three numbers go into Create and the rest are what it must produce. Depths are
  // raised to the next supported one: 2 becomes 4, and 16 and 32 become 24.
  struct Case {
    int width, height, bitsAsked;
    int bits, colours, stride;
  };
  for (const Case& c : {Case{3, 2, 1, 1, 2, 4}, Case{5, 1, 2, 4, 16, 4}, Case{1, 1, 32, 24, 0, 4},
                        Case{9, 3, 4, 4, 16, 8}, Case{5, 3, 8, 8, 256, 8}, Case{5, 3, 16, 24, 0, 16},
                        Case{33, 2, 1, 1, 2, 8}, Case{0, 4, 24, 24, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.bitsAsked);
    TImage image(IMAGE_TYPE_BMP);
    ASSERT_NE(image.Create(c.width, c.height, c.bitsAsked, IMAGE_TYPE_GIF), nullptr);
    EXPECT_EQ(image.header.biBitCount, c.bits);
    EXPECT_EQ(image.header.biClrUsed, static_cast<std::uint32_t>(c.colours));
    // A row is rounded up to whole groups of 32 bits: 33 pixels at 1 bit need 64 bits, or 8 bytes,
    // and 5 pixels at 24 bits need 120, rounded to 128, or 16 bytes. A width of 0 gives a stride
    // of 0 and is still accepted.
    EXPECT_EQ(image.info.stride, c.stride);
    EXPECT_EQ(image.header.biSizeImage, static_cast<std::uint32_t>(c.stride * c.height));
    // For 5 x 3 at 8 bits this is 40 + 1024 + 24 = 1088.
    EXPECT_EQ(image.GetBlockSize(), 40 + 4 * c.colours + c.stride * c.height);
    EXPECT_EQ(image.info.bits, image.Block() + 40 + 4 * c.colours);
    EXPECT_EQ(image.GetBits(), image.info.bits);
    EXPECT_EQ(image.info.colourKind, c.bits == 24 ? 2 : 1);
    EXPECT_EQ(image.info.typeId, IMAGE_TYPE_GIF);
    EXPECT_EQ(image.GetPalette() == nullptr, c.colours == 0);
  }
}

TEST(ImageCreateTest, RefusesNegativeAndOversizedPicturesWithoutABlock) {
  struct Case {
    int width, height, bits;
  };
  // The last rows once wrapped the 32-bit stride or image size to small values.
  for (const Case& c : {Case{-1, 4, 8}, Case{4, -1, 8}, Case{16385, 1, 8}, Case{1, 16385, 1},
                        Case{16384, 16384, 24}, Case{16384, 16384, 8}, Case{46341, 46341, 24},
                        Case{0x7FFFFFFF, 2, 24}, Case{65536, 65536, 1}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.bits);
    TImage image(IMAGE_TYPE_BMP);
    // A picture with alpha exists first, so the checks below show that a refused Create drops the
    // old one instead of keeping it.
    ASSERT_NE(image.Create(2, 2, 24, IMAGE_TYPE_BMP), nullptr);
    image.CreateAlpha();
    EXPECT_EQ(image.Create(c.width, c.height, c.bits, IMAGE_TYPE_BMP), nullptr);
    EXPECT_EQ(image.Block(), nullptr);
    EXPECT_EQ(image.info.bits, nullptr);
    EXPECT_EQ(image.GetBits(), nullptr);
    EXPECT_EQ(image.AlphaChannel(), nullptr);
    image.SetPixelIndex(0, 0, 1);  // nothing to write into, and no crash
  }
  // The largest permitted side, one below the refused 16385.
  TImage edge(IMAGE_TYPE_BMP);
  EXPECT_NE(edge.Create(16384, 1, 24, IMAGE_TYPE_BMP), nullptr);
}

TEST(ImageCreateTest, RowsStartZeroedEvenOnReusedMemory) {
  TImage image(IMAGE_TYPE_BMP);
  for (int round = 0; round < 3; ++round) {
    ASSERT_NE(image.Create(64, 64, 24, IMAGE_TYPE_BMP), nullptr);
    const std::uint8_t* bits = image.info.bits;
    for (std::uint32_t i = 0; i < image.header.biSizeImage; ++i) ASSERT_EQ(bits[i], 0) << "round " << round;
    // Dirties all 12288 bytes, so if the next round gets the same memory back, missing zeroing is
    // noticed.
    std::memset(image.info.bits, 0xA5, image.header.biSizeImage);
  }
}

TEST(ImageCreateTest, StoresAFortyByteHeaderWhateverTheHeaderSaidBefore) {
  for (const plat::DWORD size : {12u, 108u, 124u, 0xFFFFFFFFu}) {
    TImage image(IMAGE_TYPE_BMP);
    image.header.biSize = size;  // as a reader leaves it after reading a file's header
    ASSERT_NE(image.Create(4, 4, 8, IMAGE_TYPE_BMP), nullptr);
    EXPECT_EQ(StoredHeaderSize(image), 40u);
    EXPECT_EQ(image.header.biSize, 40u);
    // The rows are found behind 40 header bytes and 256 entries of 4; an offset taken from the
    // stale size would point elsewhere.
    EXPECT_EQ(image.GetBits(), image.Block() + 40 + 1024);
  }
}

TEST(ImageTest, NewImageHasItsDefaults) {
  TImage image(IMAGE_TYPE_TGA);
  EXPECT_EQ(image.Block(), nullptr);
  EXPECT_EQ(image.header.biSize, 40u);
  EXPECT_EQ(image.info.typeId, IMAGE_TYPE_TGA);
  // -1 means that no index is transparent.
  EXPECT_EQ(image.info.transparentIndex, -1);
  EXPECT_EQ(image.info.jpegQuality, 75);
  EXPECT_EQ(image.info.alphaMax, 255);
  EXPECT_EQ(image.info.enabled, 1);
  EXPECT_EQ(image.info.xDpi, 72);
  EXPECT_EQ(image.info.yDpi, 72);
  EXPECT_EQ(image.header.biXPelsPerMeter, 2835);  // floor(72 x 39.37 + 0.5)
  EXPECT_EQ(image.header.biYPelsPerMeter, 2835);
  EXPECT_STREQ(image.info.errorText, "");
  image.SetXDpi(300);
  // Setting the resolution also updates the header's pixels per metre: 300 x 39.37 = 11811.
  EXPECT_EQ(image.header.biXPelsPerMeter, 11811);
}

TEST(ImageTest, OperationsWithoutABlockAnswerNothing) {
  TImage image(IMAGE_TYPE_BMP);
  EXPECT_EQ(image.GetBits(), nullptr);
  EXPECT_EQ(image.GetPalette(), nullptr);
  EXPECT_EQ(image.GetPixelIndex(0, 0), 0);
  EXPECT_EQ(image.GetNearestIndex({1, 2, 3, 0}), 0);
  const plat::RGBQUAD colour = image.GetPixelColor(0, 0);
  EXPECT_EQ(colour.rgbRed + colour.rgbGreen + colour.rgbBlue, 0);
  // The setters must return quietly and must not create a block on their own.
  image.SetPixelColor(0, 0, plat::RGB(1, 2, 3));
  image.SetPaletteColor(0, 1, 2, 3);
  image.SetGreyPalette();
  EXPECT_EQ(image.Block(), nullptr);
}

TEST(ImagePixelTest, IndexesPackByDepth) {
  TImage four(IMAGE_TYPE_BMP);
  ASSERT_NE(four.Create(4, 2, 4, IMAGE_TYPE_BMP), nullptr);
  four.SetPixelIndex(0, 0, 0xA);
  four.SetPixelIndex(1, 0, 0x3);
  four.SetPixelIndex(3, 1, 0xF);
  // At 4 bits the left pixel of a pair takes the high half of the byte, so 0xA and 0x3 give 0xA3.
  // Pixel 3 of row 1 is the low half of that row's second byte.
  EXPECT_EQ(four.info.bits[0], 0xA3);
  EXPECT_EQ(four.info.bits[four.info.stride + 1], 0x0F);
  EXPECT_EQ(four.GetPixelIndex(1, 0), 0x3);

  TImage one(IMAGE_TYPE_BMP);
  ASSERT_NE(one.Create(10, 1, 1, IMAGE_TYPE_BMP), nullptr);
  one.SetPixelIndex(0, 0, 1);
  one.SetPixelIndex(9, 0, 1);
  // At 1 bit the leftmost pixel is the highest bit. Pixel 9 is the second bit of byte 1, hence
  // 0x40.
  EXPECT_EQ(one.info.bits[0], 0x80);
  EXPECT_EQ(one.info.bits[1], 0x40);
  EXPECT_EQ(one.GetPixelIndex(9, 0), 1);
  // Writing 0 has to clear the bit, so a setter that only adds bits would fail here.
  one.SetPixelIndex(0, 0, 0);
  EXPECT_EQ(one.info.bits[0], 0x00);

  TImage eight(IMAGE_TYPE_BMP);
  ASSERT_NE(eight.Create(3, 3, 8, IMAGE_TYPE_BMP), nullptr);
  eight.SetPixelIndex(2, 1, 200);
  EXPECT_EQ(eight.info.bits[eight.info.stride + 2], 200);
  eight.SetPixelIndex(3, 1, 7);  // outside: ignored
  eight.SetPixelIndex(-1, 0, 7);
  // Three pixels leave one padding byte in a stride of 4. Without the range check, column 3 would
  // have landed in it.
  EXPECT_EQ(eight.info.bits[eight.info.stride + 3], 0);
}

TEST(ImagePixelTest, OutsideIndexIsTheTransparentOne) {
  TImage paletted(IMAGE_TYPE_BMP);
  ASSERT_NE(paletted.Create(2, 2, 8, IMAGE_TYPE_BMP), nullptr);
  // With no transparent index set, -1 is not passed on and the answer is 0.
  EXPECT_EQ(paletted.GetPixelIndex(-1, 0), 0);
  paletted.info.transparentIndex = 5;
  EXPECT_EQ(paletted.GetPixelIndex(-1, 0), 5);
  EXPECT_EQ(paletted.GetPixelIndex(0, 2), 5);

  TImage rgb(IMAGE_TYPE_BMP);
  ASSERT_NE(rgb.Create(2, 2, 24, IMAGE_TYPE_BMP), nullptr);
  rgb.info.transparentIndex = 5;
  // True colour has no indexes, so the transparent index is not used here.
  EXPECT_EQ(rgb.GetPixelIndex(-1, 0), 0);
}

TEST(ImagePixelTest, ColoursGoThroughThePaletteOrTheBytes) {
  TImage rgb(IMAGE_TYPE_BMP);
  ASSERT_NE(rgb.Create(2, 2, 24, IMAGE_TYPE_BMP), nullptr);
  rgb.info.transparentColour = {9, 8, 7, 6};
  rgb.SetPixelColor(1, 1, plat::RGB(10, 20, 30));  // GDI order: red lowest
  // Row 1 starts one stride in, and pixel 1 lies three bytes further. The bytes are stored blue,
  // green, red, the reverse of the order in plat::RGB.
  const std::uint8_t* p = rgb.info.bits + rgb.info.stride + 3;
  EXPECT_EQ(p[0], 30);
  EXPECT_EQ(p[1], 20);
  EXPECT_EQ(p[2], 10);
  const plat::RGBQUAD inside = rgb.GetPixelColor(1, 1);
  EXPECT_EQ(inside.rgbRed, 10);
  EXPECT_EQ(inside.rgbBlue, 30);
  // The fourth byte is not stored in a 24-bit pixel; it is filled in from transparentColour, which
  // is also the answer for positions outside.
  EXPECT_EQ(inside.rgbReserved, 6);
  EXPECT_EQ(rgb.GetPixelColor(2, 0).rgbBlue, 9);

  TImage paletted(IMAGE_TYPE_BMP);
  ASSERT_NE(paletted.Create(2, 2, 1, IMAGE_TYPE_BMP), nullptr);
  paletted.SetPaletteColor(0, 0, 0, 0);
  paletted.SetPaletteColor(1, 250, 240, 230);
  // A paletted picture stores the index of the nearest entry, so the colour read back is that
  // entry's 250, 240, 230 and not the 200 asked for.
  paletted.SetPixelColor(0, 1, plat::RGBQUAD{200, 200, 200, 0});
  EXPECT_EQ(paletted.GetPixelIndex(0, 1), 1);
  EXPECT_EQ(paletted.GetPixelColor(0, 1).rgbRed, 250);
  paletted.info.transparentIndex = 1;
  // Outside a paletted picture the colour is looked up through the transparent index, here entry
  // 1.
  EXPECT_EQ(paletted.GetPixelColor(-5, 0).rgbGreen, 240);
}

TEST(ImagePaletteTest, NearestIndexTakesTheFirstOfEqualEntries) {
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_NE(image.Create(1, 1, 8, IMAGE_TYPE_BMP), nullptr);
  // Entries 3..255 stay black, so black is found first at 0.
  image.SetPaletteColor(0, 0, 0, 0);
  image.SetPaletteColor(1, 255, 255, 255);
  image.SetPaletteColor(2, 0, 0, 0);
  image.SetPaletteColor(4, 255, 255, 255);
  EXPECT_EQ(image.GetNearestIndex({10, 10, 10, 0}), 0);
  EXPECT_EQ(image.GetNearestIndex({255, 255, 255, 0}), 1);
  // Entries 1 and 4 are equally near, and the lower index wins.
  EXPECT_EQ(image.GetNearestIndex({250, 250, 240, 0}), 1);
}

TEST(ImagePaletteTest, GreyPaletteStepsEvenly) {
  TImage sixteen(IMAGE_TYPE_BMP);
  ASSERT_NE(sixteen.Create(1, 1, 4, IMAGE_TYPE_BMP), nullptr);
  sixteen.SetGreyPalette();
  for (int i = 0; i < 16; ++i) {
    const plat::RGBQUAD e = sixteen.GetPaletteColor(static_cast<std::uint8_t>(i));
    // The step is 255 divided by the last index: 255 / 15 = 17 for sixteen entries, and 255 for
    // two.
    EXPECT_EQ(e.rgbRed, 17 * i);
    EXPECT_EQ(e.rgbGreen, 17 * i);
    EXPECT_EQ(e.rgbBlue, 17 * i);
  }
  TImage two(IMAGE_TYPE_BMP);
  ASSERT_NE(two.Create(1, 1, 1, IMAGE_TYPE_BMP), nullptr);
  two.SetGreyPalette();
  EXPECT_EQ(two.GetPaletteColor(1).rgbGreen, 255);
}

TEST(ImagePaletteTest, SettersStayWithinTheEntriesTheImageHas) {
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_NE(image.Create(1, 1, 1, IMAGE_TYPE_BMP), nullptr);
  const std::uint8_t red[] = {10, 11, 12, 13};
  const std::uint8_t green[] = {20, 21, 22, 23};
  // Four entries are offered, but a 1-bit picture takes two. A missing channel is filled from the
  // one before it.
  image.SetPalette(4, red, green, nullptr);  // blue follows green
  EXPECT_EQ(image.GetPaletteColor(1).rgbRed, 11);
  EXPECT_EQ(image.GetPaletteColor(1).rgbBlue, 21);
  EXPECT_EQ(image.GetPaletteColor(2).rgbRed, 0);  // past the two entries
  image.SetPalette(2, red, nullptr, nullptr);  // all three from red
  EXPECT_EQ(image.GetPaletteColor(0).rgbBlue, 10);
  image.SetPaletteColor(2, 1, 1, 1);
  const std::uint8_t triples[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Triples are red, green, blue, so entry 1 takes 4, 5, 6 and the third triple is dropped.
  image.SetPaletteTriples(triples, 3);
  EXPECT_EQ(image.GetPaletteColor(1).rgbRed, 4);
  EXPECT_EQ(image.GetPaletteColor(1).rgbBlue, 6);
  // The block holds the header, two entries and one row: nothing past it was touched (the sanitizers watch).
  const plat::RGBQUAD many[256] = {};
  // The whole block is 40 + 8 + 4 = 52 bytes, so copying all 1024 bytes would run far beyond it.
  image.SetPaletteEntries(many, 256);
  EXPECT_EQ(image.GetPaletteColor(1).rgbRed, 0);
}

TEST(ImageTest, SwapRedBlueTurnsWholePixelsOfTrueColourRows) {
  TImage rgb(IMAGE_TYPE_BMP);
  ASSERT_NE(rgb.Create(2, 1, 24, IMAGE_TYPE_BMP), nullptr);
  std::uint8_t row[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The last two bytes are row padding, not a pixel, and keep their values.
  rgb.SwapRedBlue(row, 8);  // cut to the stride of 8: two whole pixels
  const std::uint8_t swapped[8] = {3, 2, 1, 6, 5, 4, 7, 8};
  EXPECT_EQ(std::memcmp(row, swapped, 8), 0);

  TImage paletted(IMAGE_TYPE_BMP);
  ASSERT_NE(paletted.Create(2, 1, 8, IMAGE_TYPE_BMP), nullptr);
  // Rows of indexes have no red or blue to exchange, so the call leaves the already swapped row
  // alone.
  paletted.SwapRedBlue(row, 8);
  EXPECT_EQ(std::memcmp(row, swapped, 8), 0);
}

TEST(ImageAlphaTest, ChannelFollowsPositionsAndColourKind) {
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_NE(image.Create(3, 2, 24, IMAGE_TYPE_BMP), nullptr);
  image.SetAlpha(1, 1, 9);  // no channel yet
  EXPECT_EQ(image.GetAlpha(1, 1), 0);
  image.CreateAlpha();
  ASSERT_NE(image.AlphaChannel(), nullptr);
  // The colour kind is 4 while the channel exists and returns to 2 when it is deleted.
  EXPECT_EQ(image.info.colourKind, 4);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(image.AlphaChannel()[i], 0);
  image.SetAlpha(1, 1, 9);
  image.SetAlpha(3, 0, 7);  // outside
  // Alpha rows have no padding, so the offset is x + y * width, here 4.
  EXPECT_EQ(image.AlphaChannel()[1 + 1 * 3], 9);
  EXPECT_EQ(image.GetAlpha(1, 1), 9);
  EXPECT_EQ(image.GetAlpha(-1, 0), 0);
  image.SetAlpha(0, 0, 1);
  image.SetAlpha(2, 0, 3);
  // Row 0 goes from 1, 0, 3 to 3, 0, 1, while row 1 keeps its 9 in the middle. Flipping then
  // exchanges the two rows.
  ASSERT_TRUE(image.MirrorAlpha());
  EXPECT_EQ(image.GetAlpha(0, 0), 3);
  EXPECT_EQ(image.GetAlpha(2, 0), 1);
  ASSERT_TRUE(image.FlipAlpha());
  EXPECT_EQ(image.GetAlpha(0, 1), 3);
  EXPECT_EQ(image.GetAlpha(1, 0), 9);
  image.DeleteAlpha();
  EXPECT_EQ(image.AlphaChannel(), nullptr);
  EXPECT_EQ(image.info.colourKind, 2);
  // Without a channel there is nothing to turn, and both calls report that with false.
  EXPECT_FALSE(image.FlipAlpha());
  EXPECT_FALSE(image.MirrorAlpha());
}

TEST(ImageTest, TransferMovesThePictureAndEmptiesTheSource) {
  TImage from(IMAGE_TYPE_JPEG);
  ASSERT_NE(from.Create(3, 2, 8, IMAGE_TYPE_JPEG), nullptr);
  from.SetPixelIndex(2, 1, 42);
  from.CreateAlpha();
  from.SetErrorText("left over");
  const std::uint8_t* block = from.Block();

  TImage to(IMAGE_TYPE_BMP);
  // The target starts with a picture of its own, which the transfer has to replace entirely.
  ASSERT_NE(to.Create(9, 9, 24, IMAGE_TYPE_BMP), nullptr);
  to.Transfer(from);
  // The block changes owner without being copied. The source must give up its pointers, or both
  // images would refer to the same memory.
  EXPECT_EQ(to.Block(), block);
  EXPECT_EQ(to.header.biWidth, 3);
  EXPECT_EQ(to.info.typeId, IMAGE_TYPE_JPEG);
  EXPECT_EQ(to.GetPixelIndex(2, 1), 42);
  EXPECT_NE(to.AlphaChannel(), nullptr);
  EXPECT_STREQ(to.info.errorText, "left over");

  EXPECT_EQ(from.Block(), nullptr);
  EXPECT_EQ(from.AlphaChannel(), nullptr);
  EXPECT_EQ(from.info.bits, nullptr);
  EXPECT_EQ(from.header.biWidth, 0);
  EXPECT_STREQ(from.info.errorText, "");
}

TEST(ImageTest, CopyCarriesWhatItIsAskedFor) {
  TImage source(IMAGE_TYPE_GIF);
  ASSERT_NE(source.Create(4, 3, 8, IMAGE_TYPE_GIF), nullptr);
  source.SetPaletteColor(7, 1, 2, 3);
  source.SetPixelIndex(3, 2, 7);
  source.CreateAlpha();
  source.SetAlpha(3, 2, 200);
  source.info.frameCount = 5;
  source.SetXDpi(150);

  // The first flag asks for the pixels and the last for the alpha channel.
  TImage full(source, true, false, true);
  EXPECT_EQ(full.GetPixelIndex(3, 2), 7);
  EXPECT_EQ(full.GetPaletteColor(7).rgbGreen, 2);
  EXPECT_EQ(full.GetAlpha(3, 2), 200);
  EXPECT_EQ(full.info.frameCount, 5);
  EXPECT_EQ(full.info.xDpi, 150);
  EXPECT_EQ(full.header.biXPelsPerMeter, source.header.biXPelsPerMeter);
  // The copied info would otherwise still point at the source's rows; it has to point into the
  // copy's own block.
  EXPECT_NE(full.info.bits, source.info.bits);
  EXPECT_EQ(full.info.bits, full.GetBits());

  TImage bare(source, false, false, false);
  EXPECT_EQ(bare.GetPixelIndex(3, 2), 0);
  // The palette comes along even when pixels and alpha are left out.
  EXPECT_EQ(bare.GetPaletteColor(7).rgbBlue, 3);
  EXPECT_EQ(bare.AlphaChannel(), nullptr);

  TImage info(IMAGE_TYPE_BMP);
  info.CopyInfo(source);
  EXPECT_EQ(info.info.frameCount, 5);
  // CopyInfo makes no block, so the source's row pointer must not be taken over.
  EXPECT_EQ(info.info.bits, nullptr);
  EXPECT_EQ(info.Block(), nullptr);
}

TEST(ImageTest, ErrorTextIsCutTo255Characters) {
  TImage image(IMAGE_TYPE_BMP);
  const std::string longText(400, 'x');
  image.SetErrorText(longText.c_str());
  // The text has a fixed capacity; a longer one is shortened and still ends with a zero, as strlen
  // requires.
  EXPECT_EQ(std::strlen(image.info.errorText), 255u);
}

}  // namespace
