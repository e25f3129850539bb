// The font list: the game's two GDI fonts and their cells, the text colour of each look, alignment by the measured
// size, bad indexes, and bitmap fonts drawn from a glyph sheet of the image cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "display/font_list.h"
#include "display/image_cache.h"
#include "display/shell_globals.h"
#include "display/surface_services.h"
#include "tests/display/display_fixture.h"

namespace {

using namespace plat;
using namespace displaytest;

// Marks untouched background. The glyph sheet uses it as its key too, so skipped pixels leave the
// same green.
constexpr std::uint32_t kGreenPixel = 0x0000FF00;

class FontList : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // A fatal failure inside AddGameFonts returns only from that function; the macro makes it end
    // SetUp as well.
    ASSERT_NO_FATAL_FAILURE(AddGameFonts());
  }

  // The text's extent in a font of that em height, measured here without the font list.
  static SIZE Extent(int height, const char* face, const std::string& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    // A negative height asks for the character height, without internal leading, instead of the
    // cell height.
    HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The font must be out of the device context before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
    return size;
  }

  LPDIRECTDRAWSURFACE7 GreenSurface(int width, int height) {
    LPDIRECTDRAWSURFACE7 s = MakeSurface(width, height);
    Fill(s, kGreenPixel);
    return s;
  }
};

TEST_F(FontList, GameFontsAreMeasuredFromTheirWAtTheScreensDotsPerInch) {
  // 18 and 28 points at 96 dots per inch are character heights of 24 and 37 pixels.
  const SIZE small = Extent(-24, "Graffiti1CTT", "W"), large = Extent(-37, "Graffiti2CTT", "W");
  const TFontEntry* font0 = gFontList.Entry(FONT_SMALL);
  const TFontEntry* font1 = gFontList.Entry(FONT_LARGE);
  EXPECT_EQ(font0->cellWidth, small.cx);
  EXPECT_EQ(font0->cellHeight, small.cy);
  EXPECT_EQ(font1->cellWidth, large.cx);
  EXPECT_EQ(font1->cellHeight, large.cy);
  EXPECT_LT(font0->cellHeight, font1->cellHeight);
  EXPECT_STREQ(font0->name, "Graffiti1CTT");
  EXPECT_EQ(font0->isGdi, 1);
  EXPECT_EQ(gFontList.GetCellHeight(FONT_LARGE), large.cy);
  // The width is counted in cells as wide as a W, one more than the text has characters: three
  // letters give four cells.
  EXPECT_EQ(gFontList.MeasureWidth(FONT_SMALL, "abc"), 4 * small.cx);
}

TEST_F(FontList, TextInBothFontsHasOnlyTextColourPixelsInsideItsMeasuredBox) {
  const std::string text = "Quillarbo 1.0 Wg";
  constexpr std::uint32_t kColour = 0x00FAC828;  // RGB(250, 200, 40) as a pixel
  for (const auto& [font, height] : {std::pair{FONT_SMALL, -24}, std::pair{FONT_LARGE, -37}}) {
    SCOPED_TRACE(font);
    LPDIRECTDRAWSURFACE7 s = GreenSurface(400, 100);
    gFontList.DrawString(font, 0, 1, HALIGN_LEFT, VALIGN_TOP, s, 20, 10, text.c_str(), RGB(250, 200, 40));
    const SIZE box = Extent(height, "any face", text);
    const Picture p = Read(s);
    int inked = 0, right = 0, bottom = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        if (p.At(x, y) == kGreenPixel) continue;
        // The exact match rules out blended edge pixels: a pixel is either background or the text
        // colour.
        ASSERT_EQ(p.At(x, y), kColour) << x << "," << y;
        ++inked;
        EXPECT_GE(x, 20);
        EXPECT_GE(y, 10);
        // right and bottom are exclusive edges, one past the last inked pixel, so they compare
        // directly with the start plus the measured size.
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
      }
    // The lower limits keep blank or shortened text from passing: the ink also has to reach past
    // three quarters of the measured width.
    EXPECT_GT(inked, 100);
    EXPECT_LE(right, 20 + box.cx);
    EXPECT_LE(bottom, 10 + box.cy);
    EXPECT_GT(right, 20 + box.cx * 3 / 4);
  }
}

TEST_F(FontList, LookDecidesTheTextColour) {
  struct Case {
    COLORREF colour;
    int highlighted, enabled;
    COLORREF written;
  };
  // Disabled text has its components halved, highlighted or not: 255 becomes 127. Highlighted
  // enabled text gains half its largest component, up to 255: for (0, 0, 201) that is 100, giving
  // (100, 100, 255), and for (255, 128, 255) it is 127, giving white.
  const Case cases[] = {
      {RGB(255, 255, 255), 0, 0, RGB(127, 127, 127)}, {RGB(128, 64, 32), 1, 1, RGB(192, 128, 96)},
      {RGB(255, 128, 255), 1, 1, RGB(255, 255, 255)}, {RGB(128, 64, 32), 1, 0, RGB(64, 32, 16)},
      {RGB(200, 10, 30), 0, 1, RGB(200, 10, 30)},     {RGB(0, 0, 201), 1, 1, RGB(100, 100, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.colour << " highlighted " << c.highlighted << " enabled "
                                    << c.enabled);
    LPDIRECTDRAWSURFACE7 s = GreenSurface(200, 60);
    gFontList.DrawString(FONT_SMALL, c.highlighted, c.enabled, HALIGN_LEFT, VALIGN_TOP, s, 5, 5, "Wide", c.colour);
    // A COLORREF holds red in its low byte, a surface pixel in bits 16 to 23, so red and blue
    // change places.
    const std::uint32_t pixel = GetRValue(c.written) << 16 | GetGValue(c.written) << 8 | GetBValue(c.written);
    const Picture p = Read(s);
    const auto inked =
        std::count_if(p.pixels.begin(), p.pixels.end(), [](std::uint32_t v) { return v != kGreenPixel; });
    EXPECT_GT(inked, 20);
    EXPECT_EQ(std::count(p.pixels.begin(), p.pixels.end(), pixel), inked);
  }
}

TEST_F(FontList, AlignmentMovesTheTextByHalfOrAllOfItsMeasuredSize) {
  // A text of odd width shows that the half is rounded down.
  std::string text = "Centre";
  while (Extent(-24, "", text).cx % 2 == 0) text += "i";
  const SIZE size = Extent(-24, "", text);
  // Values other than 1 and 2, such as the 7 and -1 tried below, shift nothing. A width of 61
  // would centre by 30.
  const auto offset = [](int align, int extent) { return align == 1 ? extent / 2 : align == 2 ? extent : 0; };
  for (const int h : {HALIGN_LEFT, HALIGN_CENTER, HALIGN_RIGHT, 7}) {
    for (const int v : {VALIGN_TOP, VALIGN_MIDDLE, VALIGN_BOTTOM, -1}) {
      SCOPED_TRACE(testing::Message() << "h " << h << " v " << v);
      // One text is aligned by DrawString, the other placed at the corner computed here, and both
      // surfaces have to match.
      LPDIRECTDRAWSURFACE7 aligned = GreenSurface(500, 120), placed = GreenSurface(500, 120);
      gFontList.DrawString(FONT_SMALL, 0, 1, h, v, aligned, 250, 60, text.c_str(), RGB(255, 255, 255));
      gFontList.DrawString(FONT_SMALL, 0, 1, HALIGN_LEFT, VALIGN_TOP, placed, 250 - offset(h, size.cx),
                           60 - offset(v, size.cy), text.c_str(), RGB(255, 255, 255));
      EXPECT_EQ(Read(aligned), Read(placed));
    }
  }
}

TEST_F(FontList, BadFontIndexOrNullTextDrawsAndMeasuresNothing) {
  LPDIRECTDRAWSURFACE7 s = GreenSurface(200, 60);
  const Picture before = Read(s);
  // SetUp added fonts 0 and 1, so 2 is the first index past the end.
  for (const std::int32_t font : {2, -1, 100})
    gFontList.DrawString(font, 0, 1, HALIGN_LEFT, VALIGN_TOP, s, 5, 5, "Text", RGB(255, 255, 255));
  gFontList.DrawString(FONT_SMALL, 0, 1, HALIGN_LEFT, VALIGN_TOP, s, 5, 5, nullptr, RGB(255, 255, 255));
  EXPECT_EQ(Read(s), before);
  EXPECT_EQ(gFontList.MeasureWidth(2, "Text"), 0);
  EXPECT_EQ(gFontList.MeasureWidth(FONT_SMALL, nullptr), 0);
  EXPECT_EQ(gFontList.GetCellHeight(2), 0);
  EXPECT_EQ(gFontList.GetCellHeight(-1), 0);
}

TEST_F(FontList, BitmapFontCopiesEachGlyphCellOfItsLookFromTheSheet) {
  constexpr int kCell = 6, kRows = 8;  // glyph cell 6 x 8
  // The sheet is 32 glyphs across and nine rows high, three rows for each look, enough for codes
  // 32 to 127. The font's cell size follows from it: 192 / 32 = 6 and 72 / 9 = 8.
  const Picture sheet = PositionSheet(32 * kCell, 9 * kRows, kGreenPixel);
  WriteFile("glyphs.bmp", BmpBytes(sheet));
  const std::int32_t image = gImageCache.Load(gDirectDraw, "glyphs.bmp", 0);
  const std::int32_t font = gFontList.AddBitmapFont(gDirectDraw, "glyphs.bmp");
  ASSERT_EQ(font, 2);
  EXPECT_EQ(gFontList.Entry(font)->imageIndex, image);  // found by name, not loaded again
  EXPECT_EQ(gFontList.Entry(font)->isGdi, 0);
  EXPECT_EQ(gFontList.GetCellHeight(font), kRows);
  EXPECT_EQ(gFontList.MeasureWidth(font, "abc"), 4 * kCell);

  struct Case {
    int highlighted, enabled, hAlign, vAlign;
    int firstRow;  // the look's first row of cells
  };
  // Plain, highlighted and disabled looks start at rows 0, 3 and 6. Disabled wins over
  // highlighted, as the last case shows.
  const Case cases[] = {{0, 1, HALIGN_LEFT, VALIGN_TOP, 0},
                        {1, 1, HALIGN_CENTER, VALIGN_MIDDLE, 3},
                        {0, 0, HALIGN_RIGHT, VALIGN_BOTTOM, 6},
                        {1, 0, HALIGN_LEFT, VALIGN_TOP, 6}};
  // Less 32, the codes are 0, 33, 94 and 90, so the text draws from all three rows of a look.
  const std::string text = " A~z";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.firstRow << " align " << c.hAlign);
    LPDIRECTDRAWSURFACE7 s = GreenSurface(100, 40);
    gFontList.DrawString(font, c.highlighted, c.enabled, c.hAlign, c.vAlign, s, 50, 20, text.c_str(), 0);
    Picture expected(100, 40, kGreenPixel);
    // Alignment uses the drawn width, 4 * 6 = 24, without the extra cell of MeasureWidth: centred
    // text starts at 50 - 12 = 38, right-aligned text at 26.
    const int width = static_cast<int>(text.size()) * kCell;
    int x = 50 - (c.hAlign == 1 ? width / 2 : c.hAlign == 2 ? width : 0);
    const int y = 20 - (c.vAlign == 1 ? kRows / 2 : c.vAlign == 2 ? kRows : 0);
    for (const char ch : text) {
      const int code = ch - 32;
      // In the highlighted look '~', code 94, is in column 30 and row 3 + 2, so its cell starts at
      // (180, 40).
      const int left = code % 32 * kCell, top = (c.firstRow + code / 32) * kRows;
      CopyKeyed(expected, sheet, x, y, RECT{left, top, left + kCell, top + kRows}, kGreenPixel);
      x += kCell;
    }
    EXPECT_EQ(Read(s), expected);
  }

  // Glyphs that would leave the surface are left out one by one; the others are drawn.
  LPDIRECTDRAWSURFACE7 s = GreenSurface(100, 40);
  // The A covers x 92 to 98 and fits; the B would cover 98 to 104 on a surface 100 wide, so it is
  // left out whole.
  gFontList.DrawString(font, 0, 1, HALIGN_LEFT, VALIGN_TOP, s, 100 - kCell - 2, 0, "AB", 0);
  Picture expected(100, 40, kGreenPixel);
  // 'A' is code 33: row 1, column 1.
  CopyKeyed(expected, sheet, 100 - kCell - 2, 0, RECT{kCell, kRows, 2 * kCell, 2 * kRows}, kGreenPixel);
  EXPECT_EQ(Read(s), expected);
}

}  // namespace
