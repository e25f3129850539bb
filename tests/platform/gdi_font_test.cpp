// Fonts and text: sizes and cells, monochrome drawing anchored at the cell's top left, clipping, the default face,
// and font files registered by their family names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/detail/seams.h"
#include "platform/gdi.h"
#include "tests/platform/gdi_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace plat;
using detail::PixelLayout;
using gdi_test::Canvas;

// This is the value in the 32-bit layout only. A test that also draws on R5G6B5 converts the
// colour itself, since green is 0x07E0 there.
constexpr std::uint32_t kKey = 0x0000FF00;  // pure green, the controls' key
const char kDejaVuFolder[] = "/usr/share/fonts/truetype/dejavu/";

// The zero width leaves the glyphs their natural proportions for the height. The caller owns the
// font and either hands it to a Selected or deletes it.
HFONT Font(int height, const char* face, int weight = FW_NORMAL, bool italic = false, bool underline = false) {
  return CreateFontA(height, 0, 0, 0, weight, italic, underline, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

// A font selected into a context for the life of the object, then deleted when owned.
class Selected {
 public:
  Selected(HDC dc, HFONT font, bool owned = true)
      : dc_(dc), font_(font), owned_(owned), previous_(SelectObject(dc, font)) {}
  // The order matters: DeleteObject refuses a font that is still selected, so the previous one
  // must go back first. The context must still be alive here, so declare the canvas before the
  // Selected.
  ~Selected() {
    SelectObject(dc_, previous_);
    if (owned_) DeleteObject(font_);
  }
  // A copy would restore the context and delete the font a second time.
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HFONT font_;
  bool owned_;
  HGDIOBJ previous_;
};

// The size starts at -1, so a call that writes nothing cannot pass for an empty text of width 0.
// The length is given explicitly, so the text needs no terminator.
SIZE Extent(HDC dc, const std::string& text) {
  SIZE s{-1, -1};
  EXPECT_TRUE(GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &s));
  return s;
}

// Text drawn transparently on a green-keyed canvas; returns the canvas's pixels.
std::vector<std::uint32_t> Draw(HFONT font, const std::string& text, int x, int y, int width = 200, int height = 60,
                                COLORREF color = RGB(200, 30, 40)) {
  Canvas canvas(width, height);
  canvas.Fill(kKey);
  {
    // Passing false leaves the font with the caller, who can draw with it again. The block ends
    // the selection before the pixels are read.
    Selected s(canvas.dc(), font, false);
    SetTextColor(canvas.dc(), color);
    SetBkMode(canvas.dc(), TRANSPARENT);
    EXPECT_TRUE(TextOutA(canvas.dc(), x, y, text.data(), static_cast<int>(text.size())));
  }
  EXPECT_TRUE(canvas.GuardIntact());
  // Pixels are stored row by row from the top, so the one at column x and row y is entry y * width
  // + x.
  std::vector<std::uint32_t> pixels;
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) pixels.push_back(canvas.At(col, row));
  return pixels;
}

// Counts whatever is not the key colour, so it measures the text only if the text itself is not
// drawn in pure green.
std::size_t Ink(const std::vector<std::uint32_t>& pixels) {
  return pixels.size() - static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), kKey));
}

TEST(GdiFonts, NegativeHeightIsTheEmAndTheCellIsTheSameForAnyText) {
  // Nothing is drawn here; the canvas only supplies a context to measure in, so its size does not
  // matter.
  Canvas canvas(4, 4);
  // 18 and 28 points at 96 dots per inch, as the font list asks for them.
  for (int em : {24, 37}) {
    SCOPED_TRACE(em);
    Selected s(canvas.dc(), Font(-em, "DejaVu Sans"));
    TEXTMETRICA m{};
    ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &m));
    // The internal leading is the part of the cell above the em, so taking it away leaves the
    // height asked for. 18 points give 18 * 96 / 72 = 24, and 28 give 37.3, cut to 37.
    EXPECT_EQ(m.tmHeight - m.tmInternalLeading, em);
    EXPECT_EQ(m.tmHeight, m.tmAscent + m.tmDescent);
    EXPECT_GT(m.tmAveCharWidth, 0);
    // The empty text must have the full height too. The bytes above 0x7F are accented capitals and
    // small letters, which must not stretch the cell.
    for (const char* text : {"", "W", "gjy", "....", "Quillarbo \xC9t\xE9"})
      EXPECT_EQ(Extent(canvas.dc(), text).cy, m.tmHeight);
    EXPECT_EQ(Extent(canvas.dc(), "").cx, 0);
  }
  // A positive height is the whole cell.
  Selected s(canvas.dc(), Font(30, "DejaVu Sans"));
  EXPECT_EQ(Extent(canvas.dc(), "W").cy, 30);
}

TEST(GdiFonts, ExtentIsTheSumOfAdvancesWithoutKerning) {
  Canvas canvas(4, 4);
  Selected s(canvas.dc(), Font(-24, "DejaVu Sans"));
  // Pairs such as AV and To are ones that kerning would draw together, making the whole narrower
  // than the sum of its letters.
  const std::string text = "AVATAR To. Wy";
  LONG sum = 0;
  for (char c : text) sum += Extent(canvas.dc(), std::string(1, c)).cx;
  EXPECT_EQ(Extent(canvas.dc(), text).cx, sum);
  EXPECT_GT(Extent(canvas.dc(), "W").cx, Extent(canvas.dc(), "i").cx);
  SIZE size{};
  // A negative length, a missing result and a missing text are each refused.
  EXPECT_FALSE(GetTextExtentPoint32A(canvas.dc(), "W", -1, &size));
  EXPECT_FALSE(GetTextExtentPoint32A(canvas.dc(), "W", 1, nullptr));
  EXPECT_FALSE(GetTextExtentPoint32A(canvas.dc(), nullptr, 1, &size));
}

TEST(GdiText, WritesOnlyTextColourPixelsOnBothLayouts) {
  for (PixelLayout layout : {PixelLayout::X8R8G8B8, PixelLayout::R5G6B5}) {
    SCOPED_TRACE(static_cast<int>(layout));
    Canvas canvas(300, 50, layout);
    // Key and ink are converted for the layout in use, because the canvas is filled and counted in
    // raw pixel values.
    const std::uint32_t key = detail::ColorToPixel(layout, RGB(0, 255, 0));
    const COLORREF color = RGB(201, 33, 47);
    const std::uint32_t ink = detail::ColorToPixel(layout, color);
    canvas.Fill(key);
    Selected s(canvas.dc(), Font(-24, "DejaVu Sans"));
    SetTextColor(canvas.dc(), color);
    SetBkMode(canvas.dc(), TRANSPARENT);
    const std::string text = "Hall of fame: Quillarbo 1234 \x80";
    ASSERT_TRUE(TextOutA(canvas.dc(), 10, 7, text.data(), static_cast<int>(text.size())));
    const std::size_t inked = canvas.Count(ink);
    // Guards the next check, which would also hold if no text had been drawn at all.
    EXPECT_GT(inked, 300u);
    // Ink and key together must account for all 15000 pixels. A single blended edge pixel would
    // have a third value and break the sum.
    EXPECT_EQ(inked + canvas.Count(key), 300u * 50u) << "every other pixel is untouched";

    // The ink stays inside the text's cell, anchored at its top left.
    const SIZE extent = Extent(canvas.dc(), text);
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x)
        if (canvas.At(x, y) == ink) {
          EXPECT_GE(y, 7);
          EXPECT_LT(y, 7 + extent.cy);
          // Glyphs may lean slightly past their advance widths, so two pixels are allowed on the
          // left and right. Above and below there is no such allowance.
          EXPECT_GE(x, 10 - 2);
          EXPECT_LT(x, 10 + extent.cx + 2);
        }
  }
}

TEST(GdiText, BaselineIsAtTheTopPlusTheAscent) {
  Canvas canvas(4, 4);
  Selected s(canvas.dc(), Font(-24, "DejaVu Sans"));
  TEXTMETRICA m{};
  ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &m));
  // The font held by s serves only for the metrics. Draw uses this one on a canvas of its own, and
  // it is deleted by hand at the end.
  HFONT font = Font(-24, "DejaVu Sans");
  const auto pixels = Draw(font, "H", 5, 9, 40, 50);
  // If nothing is drawn, lowest stays -1 and the baseline check fails.
  int lowest = -1, highest = 1000;
  // Dividing an index by the canvas width of 40 gives its row: entry 965 lies in row 24.
  for (int i = 0; i < static_cast<int>(pixels.size()); ++i)
    if (pixels[i] != kKey) lowest = std::max(lowest, i / 40), highest = std::min(highest, i / 40);
  // The ascent counts rows from the cell's top, so the last row above the baseline is one less: a
  // top of 9 and an ascent of 23 would end at row 31.
  EXPECT_EQ(lowest, 9 + m.tmAscent - 1) << "'H' stands on the baseline";
  EXPECT_GT(highest, 9) << "and leaves the cell's top free";
  DeleteObject(font);
}

TEST(GdiText, ClippedAtEverySurfaceEdge) {
  // Drawn onto a small canvas at each edge, the text shows exactly the part that lies on it of the same text drawn
  // onto a large one, and nothing is written outside.
  const std::string text = "Wgjq|";
  const int big = 120, small = 24;
  HFONT font = Font(-24, "DejaVu Sans");
  // The reference is drawn at 40, 40, which leaves room around it for the small canvas to be
  // compared at every shift below.
  const auto whole = Draw(font, text, 40, 40, big, big);
  // In turn: over the left, top, right and bottom edges, past the top left corner, and starting
  // well inside.
  const int origins[][2] = {{-8, 3}, {3, -10}, {15, 2}, {2, 12}, {-30, -20}, {10, 10}};
  for (const auto& o : origins) {
    SCOPED_TRACE(testing::Message() << o[0] << "," << o[1]);
    const auto part = Draw(font, text, o[0], o[1], small, small);
    // Both pictures are compared relative to the text's origin. For origin -30, -20 the small
    // canvas's pixel 0, 0 matches column 70, row 60 of the large one.
    for (int y = 0; y < small; ++y)
      for (int x = 0; x < small; ++x)
        ASSERT_EQ(part[static_cast<std::size_t>(y) * small + x],
                  whole[static_cast<std::size_t>(y - o[1] + 40) * big + (x - o[0] + 40)]);
  }
  // Text that lies wholly off the canvas is no failure: Draw still expects TextOutA to succeed,
  // only without ink.
  EXPECT_EQ(Ink(Draw(font, text, 5000, -5000, small, small)), 0u);
  DeleteObject(font);
}

TEST(GdiText, OpaqueBackgroundFillsTheCellAndAlignmentMovesTheAnchor) {
  const std::string text = "Opaque";
  Canvas canvas(120, 60);
  canvas.Fill(kKey);
  Selected s(canvas.dc(), Font(-20, "DejaVu Sans"));
  const SIZE extent = Extent(canvas.dc(), text);
  SetTextColor(canvas.dc(), RGB(255, 255, 255));
  SetBkColor(canvas.dc(), RGB(0, 0, 128));
  ASSERT_TRUE(TextOutA(canvas.dc(), 3, 4, text.data(), static_cast<int>(text.size())));  // opaque by default
  // White text and blue background both differ from the key, so the key pixels left over are
  // exactly those outside the cell. The loop then checks that the filled ones lie in the right
  // place.
  EXPECT_EQ(canvas.Count(kKey), 120u * 60 - static_cast<std::size_t>(extent.cx) * extent.cy);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) {
      const bool inCell = x >= 3 && x < 3 + extent.cx && y >= 4 && y < 4 + extent.cy;
      EXPECT_EQ(canvas.At(x, y) != kKey, inCell) << x << "," << y;
    }

  // Right and baseline anchors draw the same pixels as the top-left anchor moved by the extent and the ascent.
  TEXTMETRICA m{};
  ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &m));
  // Refills the canvas before each drawing, so pixels of the previous alignment cannot remain.
  // Font, colours and opaque mode carry over from above.
  auto pixels = [&](UINT align, int x, int y) {
    canvas.Fill(kKey);
    SetTextAlign(canvas.dc(), align);
    EXPECT_TRUE(TextOutA(canvas.dc(), x, y, text.data(), static_cast<int>(text.size())));
    std::vector<std::uint32_t> out;
    for (int row = 0; row < 60; ++row)
      for (int col = 0; col < 120; ++col) out.push_back(canvas.At(col, row));
    return out;
  };
  const auto topLeft = pixels(TA_LEFT | TA_TOP, 10, 5);
  EXPECT_EQ(pixels(TA_RIGHT | TA_BASELINE, 10 + extent.cx, 5 + m.tmAscent), topLeft);
  // The half is rounded down, so an odd extent of 75 puts the centre anchor at 10 + 37 = 47; the
  // drawing has to round the same way to match.
  EXPECT_EQ(pixels(TA_CENTER | TA_BOTTOM, 10 + extent.cx / 2, 5 + extent.cy), topLeft);
  // Moving the current position along with the text is refused, and the error value reports it.
  EXPECT_EQ(SetTextAlign(canvas.dc(), TA_UPDATECP), GDI_ERROR);
}

TEST(GdiFonts, UnknownFaceFallsBackToTheDefaultFace) {
  HFONT unknown = Font(-24, "No Such Face 17");
  HFONT fallback = Font(-24, "DejaVu Sans");
  HFONT unnamed = Font(-24, nullptr);
  ASSERT_TRUE(unknown && fallback && unnamed);
  const auto expected = Draw(fallback, "Fallback W", 2, 2);
  // Makes sure there is a real picture to compare with; three empty canvases would also be equal.
  EXPECT_GT(Ink(expected), 100u);
  EXPECT_EQ(Draw(unknown, "Fallback W", 2, 2), expected);
  EXPECT_EQ(Draw(unnamed, "Fallback W", 2, 2), expected);
  for (HFONT f : {unknown, fallback, unnamed}) EXPECT_TRUE(DeleteObject(f));
}

TEST(GdiFonts, StylesChangeTheGlyphsButStayMonochrome) {
  HFONT regular = Font(-24, "DejaVu Sans");
  const auto plain = Draw(regular, "Style", 2, 2);
  struct Case {
    const char* name;
    HFONT font;
  } cases[] = {
      {"bold", Font(-24, "DejaVu Sans", FW_BOLD)},
      {"italic", Font(-24, "DejaVu Sans", FW_NORMAL, true)},
      {"underline", Font(-24, "DejaVu Sans", FW_NORMAL, false, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto styled = Draw(c.font, "Style", 2, 2);
    EXPECT_NE(styled, plain);
    const std::uint32_t ink = detail::ColorToPixel(PixelLayout::X8R8G8B8, RGB(200, 30, 40));
    // Counting the exact text colour must give the same number as counting everything that is not
    // key, so no style may bring in intermediate shades.
    EXPECT_EQ(static_cast<std::size_t>(std::count(styled.begin(), styled.end(), ink)), Ink(styled));
    EXPECT_TRUE(DeleteObject(c.font));
  }
  DeleteObject(regular);
}

TEST(GdiFonts, SelectedFontIsNotDeletedAndTheStockFontComesBack) {
  Canvas canvas(4, 4);
  HFONT font = Font(-24, "DejaVu Sans");
  HGDIOBJ stock = SelectObject(canvas.dc(), font);
  ASSERT_NE(stock, nullptr);
  // A refused deletion must leave the font usable: the next call gets the same handle back from
  // the context, and only then does deleting it succeed.
  EXPECT_FALSE(DeleteObject(font));
  EXPECT_EQ(SelectObject(canvas.dc(), stock), font);
  EXPECT_TRUE(DeleteObject(font));
  // A deleted handle is refused with null and leaves the current selection in place, so the
  // measurement below still uses the stock font.
  EXPECT_EQ(SelectObject(canvas.dc(), font), nullptr);
  EXPECT_GT(Extent(canvas.dc(), "W").cy, 0) << "a new context writes in the stock font";
}

class FontFiles : public testing::Test {
 protected:
  // DejaVu Sans Mono, copied under a name of the test's own; registered, its family is "DejaVu Sans Mono".
  std::string CopyMono(const std::string& name) {
    std::ifstream in(std::string(kDejaVuFolder) + "DejaVuSansMono.ttf", std::ios::binary);
    EXPECT_TRUE(in.good()) << "fonts-dejavu-core is installed by scripts/setup";
    // The stream is closed when the function returns, so the copy is complete on disk before a
    // test registers it.
    std::ofstream out(dir_.file(name), std::ios::binary);
    out << in.rdbuf();
    return dir_.file(name);
  }
  // Whether "DejaVu Sans Mono" now gives a monospaced face (else the proportional default stands in).
  static bool MonoRegistered() {
    Canvas canvas(4, 4);
    // The odd capitals are deliberate input: the face has to be found whatever the case of its
    // name.
    Selected s(canvas.dc(), Font(-24, "dejavu sans MONO"));
    return Extent(canvas.dc(), "i").cx == Extent(canvas.dc(), "W").cx;
  }
  // The test framework builds a new fixture for each test, so files copied by one are not in the
  // folder of the next.
  qbtest::TempDir dir_;
};

TEST_F(FontFiles, AddedFileIsFoundByItsFamilyNameUntilRemoved) {
  const std::string path = CopyMono("Grf09z_c.ttf");
  // Must hold before anything is added, or the check after it would prove nothing. Registrations
  // are not tied to a canvas, so each test removes what it added.
  EXPECT_FALSE(MonoRegistered());
  EXPECT_EQ(AddFontResourceA(path.c_str()), 1);
  EXPECT_TRUE(MonoRegistered());

  // Bold asked of a family that has only its regular face: emboldened, so wider strokes.
  HFONT regular = Font(-24, "DejaVu Sans Mono");
  HFONT bold = Font(-24, "DejaVu Sans Mono", FW_BOLD);
  EXPECT_GT(Ink(Draw(bold, "Mono", 2, 2)), Ink(Draw(regular, "Mono", 2, 2)));

  // Added twice, removed twice; a font made from it outlives its removal.
  EXPECT_EQ(AddFontResourceA(path.c_str()), 1);
  // Two additions need two removals: after the first the family is still found, after the second
  // it is gone, and a third has nothing left to remove.
  EXPECT_TRUE(RemoveFontResourceA(path.c_str()));
  EXPECT_TRUE(MonoRegistered());
  EXPECT_TRUE(RemoveFontResourceA(path.c_str()));
  EXPECT_FALSE(MonoRegistered());
  EXPECT_FALSE(RemoveFontResourceA(path.c_str())) << "only what was added is removed";
  // The font was created while the file was registered and must keep drawing after both removals.
  EXPECT_GT(Ink(Draw(regular, "Mono", 2, 2)), 0u);
  DeleteObject(regular);
  DeleteObject(bold);
}

TEST_F(FontFiles, NamesAreMatchedWithoutRegardToCaseAndMissingFilesAddNothing) {
  CopyMono("Grf01z_c.ttf");
  // Makes the temporary folder current, so the bare file names below are looked up there.
  qbtest::ScopedCurrentDir here(dir_.path());
  // The copy is named Grf01z_c.ttf. Adding and removing it use two other spellings, and both must
  // reach the same file.
  EXPECT_EQ(AddFontResourceA("grf01Z_C.TTF"), 1);
  EXPECT_TRUE(MonoRegistered());
  EXPECT_TRUE(RemoveFontResourceA("GRF01Z_C.ttf"));
  EXPECT_FALSE(MonoRegistered());

  EXPECT_EQ(AddFontResourceA("Grf02z_c.ttf"), 0) << "missing";
  EXPECT_FALSE(RemoveFontResourceA("Grf02z_c.ttf"));
  // This file does exist, so the refusal depends on its contents and not on a failed lookup.
  dir_.write("broken.ttf", "not a font at all");
  EXPECT_EQ(AddFontResourceA("broken.ttf"), 0);
  EXPECT_EQ(AddFontResourceA(nullptr), 0);
  EXPECT_EQ(AddFontResourceA(""), 0);
}

}  // namespace
