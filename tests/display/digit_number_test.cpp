// Digit numbers: digits placed right to left from the units digit in each style, the padding glyph of style 1,
// the cuts at the left, top and bottom edges, whole-or-nothing at the right edge, and what draws nothing.
#include <gtest/gtest.h>

#include <vector>

#include "display/digit_number.h"
#include "display/shell_globals.h"
#include "display/surface_services.h"
#include "tests/display/display_fixture.h"

namespace {

using namespace plat;
using namespace displaytest;

constexpr std::uint32_t kBluePixel = 0x000000FF;
constexpr std::uint32_t kBackground = 0x00203040;

struct Style {
  LONG width, height, top;
};
// Styles 0 and 1 share one glyph size but read different rows of the sheet. The last row ends at
// 90 + 24 = 114 and eleven glyphs of width 20 span 220, hence the size of the sheet below.
constexpr Style kStyles[] = {{20, 32, 0}, {20, 32, 32}, {16, 26, 64}, {14, 24, 90}};

// Glyph 10, after the ten digits, is the padding: Cell(1, 10) is columns 200 to 220 of the row at
// 32.
RECT Cell(int style, int glyph) {
  const Style& s = kStyles[style];
  return {glyph * s.width, s.top, (glyph + 1) * s.width, s.top + s.height};
}
// Trims a source cell to its visible part. The 4 of 45 at x 10 would start at 10 - 22 = -12, so
// Cut(Cell(0, 4), 12, 0, 0) keeps columns 92 to 100, drawn at x 0.
RECT Cut(RECT r, LONG left, LONG top, LONG bottom) {
  r.left += left;
  r.top += top;
  r.bottom -= bottom;
  return r;
}

struct Copy {
  int x, y;
  RECT from;
};
struct Case {
  const char* what;
  std::int32_t number, x, y, style;
  std::vector<Copy> copies;
};

class DigitNumbers : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    WriteFile("font1_0_small.bmp", BmpBytes(sheet));
    // Own registers the surface for release in TearDown, so no test may release it too. The colour
    // key below is blue in COLORREF byte order, the same colour as kBluePixel.
    gDigitSheet = Own(DDLoadBitmap(gDirectDraw, "font1_0_small.bmp"));
    ASSERT_NE(gDigitSheet, nullptr);
    ASSERT_EQ(SetSurfaceColorKey(gDigitSheet, 0x00FF0000), DD_OK);
  }
  const Picture sheet = PositionSheet(220, 114, kBluePixel);
};

TEST_F(DigitNumbers, DigitsArePlacedFromTheUnitsDigitLeftwardsAndCutAtTheEdges) {
  // Each digit lies a glyph width and a gap left of the one before: 20 + 2 in styles 0 and 1, 16 +
  // 1 in style 2, 14 in style 3. Padding that crosses the top or bottom edge is dropped, while its
  // digit is cut.
  const Case cases[] = {
      {"one digit", 0, 500, 10, 0, {{500, 10, Cell(0, 0)}}},
      {"medium, gap 1", 1234, 700, 10, 2,
       {{700, 10, Cell(2, 4)}, {683, 10, Cell(2, 3)}, {666, 10, Cell(2, 2)}, {649, 10, Cell(2, 1)}}},
      {"padded single digit", 7, 300, 5, 1, {{278, 5, Cell(1, 10)}, {300, 5, Cell(1, 7)}}},
      {"padded zero", 0, 300, 5, 1, {{278, 5, Cell(1, 10)}, {300, 5, Cell(1, 0)}}},
      {"padded two digits", 17, 300, 5, 1, {{278, 5, Cell(1, 1)}, {300, 5, Cell(1, 7)}}},
      {"six small digits", 987654, 700, 50, 3,
       {{700, 50, Cell(3, 4)}, {686, 50, Cell(3, 5)}, {672, 50, Cell(3, 6)}, {658, 50, Cell(3, 7)},
        {644, 50, Cell(3, 8)}, {630, 50, Cell(3, 9)}}},
      {"left cut", 45, 10, 0, 0, {{10, 0, Cell(0, 5)}, {0, 0, Cut(Cell(0, 4), 12, 0, 0)}}},
      {"cut away on the left", 123, 5, 0, 3, {{5, 0, Cell(3, 3)}, {0, 0, Cut(Cell(3, 2), 9, 0, 0)}}},
      {"top cut", 88, 400, -10, 0, {{400, 0, Cut(Cell(0, 8), 0, 10, 0)}, {378, 0, Cut(Cell(0, 8), 0, 10, 0)}}},
      {"bottom cut", 5, 400, 590, 3, {{400, 590, Cut(Cell(3, 5), 0, 0, 14)}}},
      {"pad cut on the left", 3, 10, 5, 1, {{0, 5, Cut(Cell(1, 10), 12, 0, 0)}, {10, 5, Cell(1, 3)}}},
      {"pad not cut at the top", 3, 100, -5, 1, {{100, 0, Cut(Cell(1, 3), 0, 5, 0)}}},
      {"pad not cut at the bottom", 3, 100, 580, 1, {{100, 580, Cut(Cell(1, 3), 0, 0, 12)}}},
      {"right edge", 12, 790, 100, 0, {{768, 100, Cell(0, 1)}}},
      {"a million", 1000000, 700, 10, 0, {}},
      {"negative", -5, 700, 10, 0, {}},
      {"negative two digits", -45, 700, 10, 2, {}},
      {"style below 0", 5, 400, 10, -1, {}},
      {"style above 3", 5, 400, 10, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(gBackBuffer, kBackground);
    DrawNumber(c.number, c.x, c.y, c.style);
    Picture expected(800, 600, kBackground);
    // Comparing the whole back buffer also catches stray pixels; a case without copies expects
    // plain background.
    for (const Copy& copy : c.copies) CopyKeyed(expected, sheet, copy.x, copy.y, copy.from, kBluePixel);
    EXPECT_EQ(Read(gBackBuffer), expected);
  }
}

}  // namespace
