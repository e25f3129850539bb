// CreateDIBitmap: device-independent images of every depth become bitmaps whose pixels, put on a surface, are the
// same values the colour-key conversion gives for the palette colours.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/detail/seams.h"
#include "platform/gdi.h"
#include "tests/platform/gdi_test_support.h"

namespace {

using namespace plat;
using detail::PixelLayout;
using gdi_test::Canvas;

// A BITMAPINFO with room for a palette (or three masks), as the image library lays out its block.
struct DibInfo {
  // A negative height is passed through as it is and marks a top-down image. The block is zeroed
  // first, so palette entries that are never set stay black.
  explicit DibInfo(int width, int height, int bits, DWORD compression = BI_RGB) {
    std::memset(bytes, 0, sizeof bytes);
    Header() = {sizeof(BITMAPINFOHEADER), width, height, 1, static_cast<WORD>(bits), compression, 0, 0, 0, 0, 0};
  }
  // Header() and Info() are two views of the same bytes, so a change made through the header is
  // also what CreateDIBitmap reads through Info().
  BITMAPINFOHEADER& Header() { return *reinterpret_cast<BITMAPINFOHEADER*>(bytes); }
  BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(bytes); }
  // Copies the entries to just behind the header and leaves biClrUsed alone; a caller that wants a
  // shorter table sets that itself. There is no bounds check, so at most 256 entries may be
  // passed.
  void SetColors(const std::vector<RGBQUAD>& palette) {
    std::memcpy(bytes + sizeof(BITMAPINFOHEADER), palette.data(), palette.size() * sizeof(RGBQUAD));
  }
  // Sized for the largest table, the 256 colours of an 8-bit image: 40 + 256 * 4 = 1064 bytes. The
  // alignment makes the casts to the header types valid for their 32-bit fields.
  alignas(4) std::uint8_t bytes[sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)];
};

// RGBQUAD stores blue first, then green, red and a reserved byte, so {30, 20, 10, 0} is red 10,
// green 20, blue 30.
const std::vector<RGBQUAD> kPalette = {
    {0, 255, 0, 0},      // pure green
    {255, 255, 255, 0},  // white
    {30, 20, 10, 0},     // RGB(10, 20, 30)
    {0, 0, 255, 0},      // red
};

COLORREF ColorOf(const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }

// Reads every pixel of a bitmap through a memory context and onto surfaces of both layouts.
void ExpectPicture(HBITMAP bitmap, int width, int height, const std::vector<COLORREF>& expected) {
  // The helper takes over the bitmap and deletes it at the end, so tests can pass the result of
  // CreateDIBitmap straight in. A null result ends the helper here, before any context is made.
  ASSERT_NE(bitmap, nullptr);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  // The bitmap stays selected across both passes. Its own pixels must equal the full colour each
  // time, while the surface is compared after conversion to its layout, so any loss to 16 bits may
  // appear only on the surface.
  for (PixelLayout layout : {PixelLayout::X8R8G8B8, PixelLayout::R5G6B5}) {
    Canvas surface(width, height, layout);
    ASSERT_TRUE(StretchBlt(surface.dc(), 0, 0, width, height, memory, 0, 0, width, height, SRCCOPY));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Expected colours run row by row from the top, whatever the row order in the image: in a
        // picture 3 wide, x = 1, y = 1 is entry 4.
        const COLORREF want = expected[static_cast<std::size_t>(y) * width + x];
        EXPECT_EQ(GetPixel(memory, x, y), want) << x << "," << y;
        EXPECT_EQ(surface.At(x, y), detail::ColorToPixel(layout, want)) << x << "," << y;
      }
    }
  }
  // The old bitmap goes back into the context first, because a bitmap should not be deleted while
  // it is selected.
  SelectObject(memory, previous);
  DeleteDC(memory);
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(GdiCreateDIBitmap, PalettedImagesGiveTheKeyConversionOfTheirColours) {
  // Bottom-up grids of palette indexes, top row first; widths cross byte boundaries and leave row padding.
  struct Case {
    int bits;
    int width, height;
    // Zero, as in the 4-bit case, stands for the full table of that depth, 16 entries. Only four
    // are filled in, and the indexes stay below four.
    DWORD colorsUsed;
    std::vector<std::uint32_t> indexes;
  } cases[] = {
      {1, 10, 2, 2, {0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 1}},
      {4, 3, 2, 0, {0, 1, 2, 3, 2, 1}},
      {8, 3, 3, 4, {3, 2, 1, 0, 0, 0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits");
    DibInfo info(c.width, c.height, c.bits);
    info.Header().biClrUsed = c.colorsUsed;
    std::vector<RGBQUAD> palette = kPalette;
    // A 1-bit image has just two colours, so the table is cut to green and white; the other depths
    // keep all four.
    palette.resize(c.bits == 1 ? 2 : 4);
    info.SetColors(palette);
    // The last argument is false for bottom-up storage. The indexes are still listed from the top,
    // so the same list serves for the expected colours below.
    const auto rows = gdi_test::PackRows(c.width, c.height, c.bits, c.indexes, false);
    std::vector<COLORREF> expected;
    for (std::uint32_t i : c.indexes) expected.push_back(i < palette.size() ? ColorOf(palette[i]) : 0);
    ExpectPicture(CreateDIBitmap(nullptr, &info.Header(), CBM_INIT, rows.data(), info.Info(), DIB_RGB_COLORS),
                  c.width, c.height, expected);
  }
}

TEST(GdiCreateDIBitmap, TrueColourImagesBottomUpAndTopDown) {
  const std::vector<COLORREF> colors = {RGB(0, 255, 0), RGB(255, 255, 255), RGB(10, 20, 30),
                                        RGB(255, 0, 0), RGB(1, 2, 3),       RGB(0, 0, 255)};
  std::vector<std::uint32_t> rgb;  // 0x00RRGGBB
  // COLORREF keeps red in its lowest byte, while the image values keep blue there, so the channels
  // swap ends: RGB(10, 20, 30) is 0x1E140A and becomes 0x0A141E.
  for (COLORREF c : colors) rgb.push_back(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
  for (int bits : {24, 32}) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, top-down " << topDown);
      // The sign of the height and the row order given to PackRows must agree. The expected
      // colours are then the same both ways; a mismatch would show the two rows swapped.
      DibInfo info(3, topDown ? -2 : 2, bits);
      const auto rows = gdi_test::PackRows(3, 2, bits, rgb, topDown);
      ExpectPicture(CreateDIBitmap(nullptr, &info.Header(), CBM_INIT, rows.data(), info.Info(), DIB_RGB_COLORS), 3,
                    2, colors);
    }
  }
}

TEST(GdiCreateDIBitmap, RowsOfEveryWidthKeepEveryPixel) {
  // Widths on both sides of the wide steps of the 24 and 8-bit rows, with and without row padding; the rows sit in
  // a buffer of exactly their size, so a read past the last row shows under the address sanitizer.
  std::uint32_t state = 7;
  // A linear congruential generator with a fixed start, so a failure repeats with the same data.
  // The unsigned product wraps, and the shift drops the low bits, which repeat quickly in such a
  // generator, leaving 24-bit values.
  auto next = [&state] { return state = state * 1103515245u + 12345u, state >> 8; };
  for (int bits : {24, 8}) {
    // Rows are padded to four bytes: width 5 gives 15 bytes and one of padding at 24 bits, but 5
    // and three at 8 bits. Width 4 needs none at either depth.
    for (int width : {1, 3, 4, 5, 8, 9, 10, 16, 17, 19, 20, 33}) {
      for (bool topDown : {false, true}) {
        SCOPED_TRACE(testing::Message() << bits << " bits, width " << width << ", top-down " << topDown);
        constexpr int kHeight = 3;
        DibInfo info(width, topDown ? -kHeight : kHeight, bits);
        std::vector<RGBQUAD> palette;
        for (int i = 0; i < 200; ++i) palette.push_back({static_cast<BYTE>(next()), static_cast<BYTE>(next()),
                                                        static_cast<BYTE>(next()), 0});
        // The palette is generated at both depths but handed over only at 8 bits. It has 200
        // entries, so indexes 200 to 255 have no colour and are expected black.
        if (bits == 8) {
          info.Header().biClrUsed = static_cast<DWORD>(palette.size());
          info.SetColors(palette);
        }
        std::vector<std::uint32_t> values;
        std::vector<COLORREF> expected;
        for (int i = 0; i < width * kHeight; ++i) {
          if (bits == 24) {
            values.push_back(next() & 0xFFFFFF);
            // Unpacks the 0x00RRGGBB value into its channels: 0x0A141E gives RGB(10, 20, 30).
            expected.push_back(RGB(values.back() >> 16, (values.back() >> 8) & 0xFF, values.back() & 0xFF));
          } else {
            values.push_back(next() & 0xFF);  // some beyond the palette
            expected.push_back(values.back() < palette.size() ? ColorOf(palette[values.back()]) : 0);
          }
        }
        const auto rows = gdi_test::PackRows(width, kHeight, bits, values, topDown);
        ExpectPicture(CreateDIBitmap(nullptr, &info.Header(), CBM_INIT, rows.data(), info.Info(), DIB_RGB_COLORS),
                      width, kHeight, expected);
      }
    }
  }
}

TEST(GdiCreateDIBitmap, SixteenBitImagesAsFiveFiveFiveAndBitFields) {
  // 5-5-5: white, pure red, a mid grey; 5-6-5 bit fields: pure green, blue. Channels widen by repeating top bits.
  DibInfo plain(3, 1, 16);
  // The grey 0x4210 holds 16 in each five-bit channel. Widened, that is 16 << 3 | 16 >> 2 = 128 +
  // 4 = 132, while a full 31 becomes 248 + 7 = 255.
  const std::vector<std::uint32_t> plainValues = {0x7FFF, 0x7C00, 0x4210};
  const auto plainRows = gdi_test::PackRows(3, 1, 16, plainValues, false);
  ExpectPicture(CreateDIBitmap(nullptr, &plain.Header(), CBM_INIT, plainRows.data(), plain.Info(), DIB_RGB_COLORS),
                3, 1, {RGB(255, 255, 255), RGB(255, 0, 0), RGB(132, 132, 132)});

  DibInfo fields(2, 1, 16, BI_BITFIELDS);
  // Red, green and blue masks in that order. With BI_BITFIELDS they lie directly behind the
  // header, where a palette would otherwise begin.
  const std::uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
  std::memcpy(fields.bytes + sizeof(BITMAPINFOHEADER), masks, sizeof masks);
  const auto fieldRows = gdi_test::PackRows(2, 1, 16, {0x07E0, 0x001F}, false);
  ExpectPicture(
      CreateDIBitmap(nullptr, &fields.Header(), CBM_INIT, fieldRows.data(), fields.Info(), DIB_RGB_COLORS), 2, 1,
      {RGB(0, 255, 0), RGB(0, 0, 255)});
}

TEST(GdiCreateDIBitmap, RefusesWhatItCannotMake) {
  DibInfo info(2, 2, 24);
  // Two pixels of three bytes make 6, padded to 8, and two such rows fill the 16 bytes.
  const std::vector<std::uint8_t> rows(16, 0);
  // The header under test varies while the info block stays the good one, which lets a call pass
  // two headers that differ. A bitmap that does get made is deleted at once.
  auto make = [&](const BITMAPINFOHEADER* header, UINT usage = DIB_RGB_COLORS) {
    HBITMAP b = CreateDIBitmap(nullptr, header, CBM_INIT, rows.data(), info.Info(), usage);
    if (b) DeleteObject(b);
    return b != nullptr;
  };
  // The unchanged header must succeed first; otherwise the refusals below could have some other
  // cause.
  EXPECT_TRUE(make(&info.Header()));
  EXPECT_FALSE(make(nullptr));
  EXPECT_FALSE(make(&info.Header(), DIB_PAL_COLORS));
  BITMAPINFOHEADER other = info.Header();
  other.biWidth = 3;
  EXPECT_FALSE(make(&other)) << "the sizes of the two headers disagree";
  // The plus turns each lambda into a plain function pointer. Without it every lambda has its own
  // type and the list could not be looped over.
  for (auto change : {+[](BITMAPINFOHEADER& h) { h.biWidth = 0; }, +[](BITMAPINFOHEADER& h) { h.biHeight = 0; },
                      +[](BITMAPINFOHEADER& h) { h.biWidth = kMaxBitmapSide + 1; },
                      +[](BITMAPINFOHEADER& h) { h.biBitCount = 7; },
                      +[](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }}) {
    // Each change starts from a fresh block whose header and info share their bytes, so the
    // refusal comes from the bad value and not from two headers that disagree.
    DibInfo bad(2, 2, 24);
    change(bad.Header());
    EXPECT_EQ(CreateDIBitmap(nullptr, &bad.Header(), CBM_INIT, rows.data(), bad.Info(), DIB_RGB_COLORS), nullptr);
  }
  HDC dead = CreateCompatibleDC(nullptr);
  DeleteDC(dead);
  EXPECT_EQ(CreateDIBitmap(dead, &info.Header(), CBM_INIT, rows.data(), info.Info(), DIB_RGB_COLORS), nullptr);

  // Without CBM_INIT the bitmap is made black from the header alone.
  ExpectPicture(CreateDIBitmap(nullptr, &info.Header(), 0, nullptr, nullptr, DIB_RGB_COLORS), 2, 2,
                std::vector<COLORREF>(4, 0));
}

TEST(GdiCreateDIBitmap, PaletteIndexesBeyondThePaletteAreBlack) {
  DibInfo info(3, 1, 8);
  // The count in the header decides, not what lies in memory: index 2 would find green in the
  // block but must come out black, just like index 200. Index 1 is blue.
  info.Header().biClrUsed = 2;
  info.SetColors({{0, 0, 255, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}});  // the third entry is not in use
  const auto rows = gdi_test::PackRows(3, 1, 8, {1, 2, 200}, false);
  ExpectPicture(CreateDIBitmap(nullptr, &info.Header(), CBM_INIT, rows.data(), info.Info(), DIB_RGB_COLORS), 3, 1,
                {RGB(0, 0, 255), RGB(0, 0, 0), RGB(0, 0, 0)});
}

TEST(GdiCreateDIBitmap, ColourTableOfASelectedPalettedBitmap) {
  DibInfo info(1, 1, 4);
  // SetColors copies all four entries, but only three are declared, so the table read back below
  // must end at three.
  info.Header().biClrUsed = 3;
  info.SetColors(kPalette);
  // In a 4-bit row the high half of a byte is the left pixel, so 0x20 is index 2. The four bytes
  // also serve as the single padded row of the 24-bit image.
  const std::uint8_t row[4] = {0x20, 0, 0, 0};
  HBITMAP paletted = CreateDIBitmap(nullptr, &info.Header(), CBM_INIT, row, info.Info(), DIB_RGB_COLORS);
  DibInfo trueColour(1, 1, 24);
  HBITMAP rgb = CreateDIBitmap(nullptr, &trueColour.Header(), CBM_INIT, row, trueColour.Info(), DIB_RGB_COLORS);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ stock = SelectObject(dc, paletted);

  RGBQUAD table[8] = {};
  // The result is the number of entries copied, limited by what is left from the start index: 3
  // from index 0, 1 from index 2, none from index 3.
  ASSERT_EQ(GetDIBColorTable(dc, 0, 8, table), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ColorOf(table[i]), ColorOf(kPalette[i]));
  ASSERT_EQ(GetDIBColorTable(dc, 2, 8, table), 1u);
  EXPECT_EQ(ColorOf(table[0]), ColorOf(kPalette[2]));
  EXPECT_EQ(GetDIBColorTable(dc, 3, 8, table), 0u);
  EXPECT_EQ(GetDIBColorTable(dc, 0, 8, nullptr), 0u);

  // Selecting the true-colour bitmap puts the paletted one out of the context. An image without a
  // palette reports no entries.
  SelectObject(dc, rgb);
  EXPECT_EQ(GetDIBColorTable(dc, 0, 8, table), 0u);
  // The stock bitmap goes back in before the deletions, so neither test bitmap is still selected
  // when it is deleted.
  SelectObject(dc, stock);
  DeleteDC(dc);
  DeleteObject(paletted);
  DeleteObject(rgb);
}

}  // namespace
