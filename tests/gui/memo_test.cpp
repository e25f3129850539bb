// The memo and the list box: geometry from the pictures and the font, scrolling by half lines with the buttons,
// the track and the thumb, ScrollToLine and UpdateScrollRange at both ends of the text, text that all fits, the
// four pieces drawn, hiding, missing pictures and fonts; the list box's row selection, its selection kept on a
// row, and the row colours with the selection bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "display/image_cache.h"
#include "gui/memo.h"
#include "tests/gui/gui_fixture.h"

namespace {

using namespace plat;
using namespace guitest;
using displaytest::Picture;

constexpr std::uint32_t kPaper = 0x00E8DCC0, kTrack = 0x00505860, kThumb = 0x00D0A040, kSelection = 0x00305090;
constexpr std::uint32_t kBack = 0x00101820;
constexpr int kX = 100, kY = 100, kMargin = 4, kPaperWidth = 160, kStep = 10, kBarWidth = 12, kThumbRows = 16;

// A surface pixel of a GDI colour.
constexpr std::uint32_t Pixel(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

class Memos : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    lh = gFontList.GetCellHeight(FONT_SMALL);
    ASSERT_GT(lh, 3);
    // Four and a half lines fit: visibleHalfLines 9.
    paperHeight = 4 * lh + 2 * kMargin;
    trackRows = paperHeight - 2 * kStep;
    WriteFile("paper.bmp", displaytest::BmpBytes(Picture(kPaperWidth, paperHeight, kPaper)));
    Picture bar(kBarWidth, trackRows + kThumbRows, kTrack);
    for (int y = trackRows; y < bar.height; ++y)
      for (int x = 0; x < kBarWidth; ++x) bar.At(x, y) = kThumb;
    WriteFile("bar.bmp", displaytest::BmpBytes(bar));
    Picture step(kBarWidth, 3 * kStep);
    for (int y = 0; y < step.height; ++y)
      for (int x = 0; x < step.width; ++x) step.At(x, y) = kFrameColour[y / kStep];
    WriteFile("up.bmp", displaytest::BmpBytes(step));
    WriteFile("down.bmp", displaytest::BmpBytes(step));
    WriteFile("sel.bmp", displaytest::BmpBytes(Picture(kPaperWidth, 2 * lh, kSelection)));
  }

  T3dMemo* Memo(std::int32_t margin = kMargin, std::int32_t font = FONT_SMALL) {
    return MakeTop<T3dMemo>(kX, kY, "Memo", "paper.bmp", "bar.bmp", "up.bmp", "down.bmp", font, margin);
  }
  T3dListBox* List(std::int32_t font = FONT_SMALL) {
    return MakeTop<T3dListBox>(kX, kY, "List", "paper.bmp", "bar.bmp", "up.bmp", "down.bmp", "sel.bmp", font,
                               kMargin, RecordSelection);
  }
  // n lines, all empty but line `inked`, which is a row of W.
  void Fill(T3dMemo* m, int n, int inked = -1) {
    m->lines.Clear();
    for (int i = 0; i < n; ++i) {
      text.push_back(i == inked ? "WWWWWW" : "");
      m->lines.Add(text.back().data());
    }
    m->UpdateScrollRange();
  }
  // Lines that all show ink.
  void FillWords(T3dMemo* m, int n) {
    m->lines.Clear();
    for (int i = 0; i < n; ++i) {
      text.push_back("Row " + std::to_string(i));
      m->lines.Add(text.back().data());
    }
    m->UpdateScrollRange();
  }
  static std::int32_t Click(const T3dImageButton* b) {
    gRootControls.DispatchMouseDown(b->x + 5, b->y + 5, 0);
    return gRootControls.DispatchMouseUp(b->x + 5, b->y + 5, 0);
  }
  // A point on the bar, `row` pixels below the memo's top.
  static std::int32_t BarDown(const T3dMemo* m, int row) {
    return gRootControls.DispatchMouseDown(m->x + m->barX + kBarWidth / 2, m->y + row, 0);
  }
  struct Position {
    std::int32_t firstLine, halfLineOffset;
    bool operator==(const Position&) const = default;
  };
  static Position At(const T3dMemo* m) { return {m->firstLine, m->halfLineOffset}; }
  // The topmost screen row of ink in the memo's text area, or -1.
  int InkTop() {
    const Picture screen = DrawRoot(kBack);
    for (int y = kY + kMargin; y < kY + paperHeight - kMargin; ++y)
      for (int x = kX + kMargin; x < kX + kPaperWidth; ++x)
        if (screen.At(x, y) != kPaper) return y;
    return -1;
  }
  // Colours other than the key in the text surface's rows of one line.
  static std::vector<std::uint32_t> RowColours(const T3dMemo* m, int row, int lineHeight) {
    const Picture face = Pixels(m->surface);
    std::vector<std::uint32_t> seen;
    for (int y = row * lineHeight; y < (row + 1) * lineHeight; ++y)
      for (int x = 0; x < face.width; ++x)
        if (const std::uint32_t v = face.At(x, y);
            v != gKeyColorPixel && std::find(seen.begin(), seen.end(), v) == seen.end())
          seen.push_back(v);
    std::sort(seen.begin(), seen.end());
    return seen;
  }

  static inline int selections = 0;
  static inline std::int32_t selectedSeen = -2;
  static void RecordSelection(T3dControl* c) {
    ++selections;
    selectedSeen = static_cast<T3dListBox*>(c)->selected;
  }

  int lh = 0, paperHeight = 0, trackRows = 0;
  std::deque<std::string> text;  // the lines' strings; a deque never moves them
};

TEST_F(Memos, GeometryComesFromThePicturesAndTheFont) {
  T3dMemo* m = Memo();
  EXPECT_EQ(m->width, kPaperWidth + kBarWidth);
  EXPECT_EQ(m->height, paperHeight);
  EXPECT_EQ(m->backgroundWidth, kPaperWidth);
  EXPECT_EQ(m->barX, kPaperWidth);
  EXPECT_EQ(m->barWidth, kBarWidth);
  EXPECT_EQ(m->lineHeight, lh);
  EXPECT_EQ(m->visibleHalfLines, 9);
  EXPECT_EQ(m->upHeight, kStep);
  EXPECT_EQ(m->trackHeight, trackRows);
  EXPECT_EQ(m->thumbSourceY, trackRows);
  EXPECT_EQ(m->thumbHeight, kThumbRows);
  EXPECT_EQ(m->thumbY, kStep);
  const Picture face = Pixels(m->surface);
  EXPECT_EQ(face.width, kPaperWidth - kMargin);
  EXPECT_EQ(face.height, 6 * lh);  // (9 + 1) / 2 + 1 lines
  T3dImageButton* up = m->UpButton();
  T3dImageButton* down = m->DownButton();
  EXPECT_STREQ(up->name, "T3dMemoBtnUp");
  EXPECT_STREQ(down->name, "T3dMemoBtnDown");
  EXPECT_EQ(up->id, m->id + 1);
  EXPECT_EQ(down->id, m->id + 2);
  EXPECT_EQ(up->x, kX + kPaperWidth);
  EXPECT_EQ(up->y, kY);
  EXPECT_EQ(down->x, kX + kPaperWidth);
  EXPECT_EQ(down->y, kY + kStep + trackRows);
  // No lines: nothing to scroll.
  EXPECT_EQ(up->IsEnabled(), 0);
  EXPECT_EQ(down->IsEnabled(), 0);
}

TEST_F(Memos, ButtonsScrollTheTextHalfALineAtATimeBetweenItsEnds) {
  T3dMemo* m = Memo();
  ASSERT_NO_FATAL_FAILURE(Fill(m, 10, 3));
  EXPECT_EQ(m->stepCount, 12);  // 2 x 10 - 9 + 1
  const float pps = static_cast<float>(trackRows - kThumbRows) / 12.0f;
  EXPECT_FLOAT_EQ(m->pixelsPerStep, pps);
  const int top = InkTop();
  ASSERT_GT(top, 0);

  // Down to the end, one half line a click: the text rises by half a line each time.
  for (int s = 1; s <= 12; ++s) {
    EXPECT_EQ(Click(m->DownButton()), 1) << s;
    EXPECT_EQ(At(m), (Position{s / 2, s % 2 != 0 ? lh / 2 : 0})) << s;
    EXPECT_EQ(m->UpButton()->IsEnabled(), 1);
    EXPECT_EQ(m->DownButton()->IsEnabled(), s < 12 ? 1 : 0) << s;
    const int thumbY = s < 12 ? kStep + static_cast<int>(static_cast<float>(s) * pps) : kStep + trackRows - kThumbRows;
    EXPECT_EQ(m->thumbY, thumbY) << s;
    const int rise = (s / 2) * lh + (s % 2) * (lh / 2);
    if (top - rise >= kY + kMargin) {
      EXPECT_EQ(InkTop(), top - rise) << s;
    }
  }
  EXPECT_EQ(Click(m->DownButton()), 0);  // disabled at the end
  EXPECT_EQ(At(m), (Position{6, 0}));

  // And back up to the top.
  for (int s = 11; s >= 0; --s) {
    EXPECT_EQ(Click(m->UpButton()), 1) << s;
    EXPECT_EQ(m->ScrollPosition(), s);
  }
  EXPECT_EQ(At(m), (Position{0, 0}));
  EXPECT_EQ(m->UpButton()->IsEnabled(), 0);
  EXPECT_EQ(m->thumbY, kStep);
  EXPECT_EQ(InkTop(), top);
}

TEST_F(Memos, TrackPressJumpsThereAndTheThumbDragsTheText) {
  T3dMemo* m = Memo();
  ASSERT_NO_FATAL_FAILURE(Fill(m, 10));
  const float pps = m->pixelsPerStep;
  const int trackTop = kStep;
  // Rows below the memo's top, as the pointer's offset e from the track's top decides.
  const struct {
    int e;
    Position at;
  } presses[] = {
      {static_cast<int>(std::ceil(5 * pps)), {2, lh / 2}},     // g = 5
      {1, {0, 0}},                                              // below the first step: the top
      {static_cast<int>(std::ceil(8 * pps)), {4, 0}},          // g = 8
      {trackRows - 1, {6, 0}},                                  // past the last step: the end
  };
  for (const auto& p : presses) {
    const std::int32_t part = m->HitTestParts(m->x + m->barX + 3, m->y + trackTop + p.e);
    if (part == 1) continue;  // on the thumb, where a press does not jump
    ASSERT_EQ(part, 2) << p.e;
    EXPECT_EQ(BarDown(m, trackTop + p.e), 1) << p.e;
    EXPECT_TRUE(m->IsCaptured());
    EXPECT_EQ(At(m), p.at) << p.e;
    EXPECT_EQ(gRootControls.DispatchMouseUp(0, 0, 0), 1);  // the release ends it anywhere
    EXPECT_FALSE(m->IsCaptured());
  }

  // Grab the thumb (at the end now) and drag it up: the text follows the pointer.
  EXPECT_EQ(BarDown(m, m->thumbY + kThumbRows / 2), 1);
  EXPECT_EQ(At(m), (Position{6, 0}));
  EXPECT_EQ(gRootControls.DispatchMouseMove(500, kY + trackTop + static_cast<int>(std::ceil(3 * pps)), 0), 1);
  EXPECT_EQ(At(m), (Position{1, lh / 2}));
  EXPECT_EQ(gRootControls.DispatchMouseMove(500, 0, 0), 1);
  EXPECT_EQ(At(m), (Position{0, 0}));
  EXPECT_EQ(gRootControls.DispatchMouseUp(500, 0, 0), 1);
  // The strict edges of the parts.
  EXPECT_EQ(m->HitTestParts(m->x + m->barX, m->y + trackTop + 30), 0);
  EXPECT_EQ(m->HitTestParts(m->x + m->barX + kBarWidth, m->y + trackTop + 30), 0);
  EXPECT_EQ(m->HitTestParts(m->x + m->barX + 1, m->y + trackTop), 0);
  EXPECT_EQ(m->HitTestParts(m->x + m->barX + 1, m->y + trackTop + trackRows), 0);
}

TEST_F(Memos, TextThatAllFitsCannotBeScrolled) {
  for (int n : {0, 1, 4}) {
    gRootControls.Clear();
    T3dMemo* m = Memo();
    ASSERT_NO_FATAL_FAILURE(Fill(m, n));
    EXPECT_EQ(m->UpButton()->IsEnabled(), 0) << n;
    EXPECT_EQ(m->DownButton()->IsEnabled(), 0) << n;
    EXPECT_EQ(m->thumbY, kStep);
    m->ScrollToLine(2);
    m->ScrollToY(kY + kStep + trackRows - 2);
    EXPECT_EQ(BarDown(m, kStep + trackRows - 2), 1) << n;  // a press on the track still starts a drag
    gRootControls.DispatchMouseMove(kX, kY + paperHeight, 0);
    gRootControls.DispatchMouseUp(kX, kY + paperHeight, 0);
    EXPECT_EQ(At(m), (Position{0, 0})) << n;
  }
}

// A line before the first scrolled to rows that do not exist; and the text surface kept the old lines until the
// next repaint. Both are mended.
TEST_F(Memos, ScrollToLineShowsThatLineFirstWithinTheTextAndRepaints) {
  T3dMemo* m = Memo();
  ASSERT_NO_FATAL_FAILURE(Fill(m, 10, 3));
  const struct {
    std::int32_t line;
    Position at;
  } cases[] = {{2, {2, 0}}, {5, {5, 0}}, {6, {6, 0}}, {9, {6, 0}}, {40, {6, 0}}, {0, {0, 0}}, {-3, {0, 0}}};
  for (const auto& c : cases) {
    m->ScrollToLine(c.line);
    EXPECT_EQ(At(m), c.at) << c.line;
    // Line 3 sits in the text surface's row 3 - firstLine at once.
    const int row = 3 - m->firstLine;
    for (int r = 0; r < 6; ++r)
      EXPECT_EQ(RowColours(m, r, lh).empty(), r != row) << "line " << c.line << " row " << r;
  }
  m->ScrollToLine(4);
  EXPECT_EQ(m->UpButton()->IsEnabled(), 1);
  EXPECT_EQ(m->DownButton()->IsEnabled(), 1);
}

TEST_F(Memos, UpdateScrollRangeKeepsThePositionWithinTheNewText) {
  // The last position has the text's last line at the bottom edge: with an even number of visible half lines
  // that takes a half-line offset.
  const int evenMargin = kMargin + (lh + 3) / 4;
  for (int margin : {kMargin, evenMargin}) {
    gRootControls.Clear();
    T3dMemo* m = Memo(margin);
    const std::int32_t v = m->visibleHalfLines;
    ASSERT_EQ(v, static_cast<std::int32_t>(std::trunc(2.0 * (paperHeight - 2 * margin) / lh)) + 1);
    ASSERT_NO_FATAL_FAILURE(Fill(m, 12));
    m->ScrollToLine(12);
    EXPECT_EQ(At(m), (Position{12 - v / 2, v % 2 == 0 ? lh / 2 : 0})) << v;
    EXPECT_EQ(m->ScrollPosition(), m->stepCount) << v;
    ASSERT_NO_FATAL_FAILURE(Fill(m, 7));
    EXPECT_EQ(At(m), (Position{7 - v / 2, v % 2 == 0 ? lh / 2 : 0})) << v;
    EXPECT_EQ(m->DownButton()->IsEnabled(), 0);
    EXPECT_EQ(m->thumbY, kStep + trackRows - kThumbRows);
    ASSERT_NO_FATAL_FAILURE(Fill(m, 2));
    EXPECT_EQ(At(m), (Position{0, 0})) << v;
    EXPECT_EQ(m->UpButton()->IsEnabled(), 0);
    // Lines added at the top keep the position.
    ASSERT_NO_FATAL_FAILURE(Fill(m, 12));
    m->ScrollToLine(3);
    ASSERT_NO_FATAL_FAILURE(Fill(m, 20));
    EXPECT_EQ(At(m), (Position{3, 0})) << v;
  }
}

// SetEnabled (1) on a memo enables its buttons too, also the one that points past an end of the text; a click on
// it scrolled to a line before the first (or after the end). Such a click now stays within the text.
TEST_F(Memos, ButtonEnabledAgainWithItsMemoDoesNotScrollPastTheEnds) {
  T3dMemo* m = Memo();
  ASSERT_NO_FATAL_FAILURE(Fill(m, 10, 0));
  const int top = InkTop();
  m->SetEnabled(0);
  m->SetEnabled(1);
  ASSERT_EQ(m->UpButton()->IsEnabled(), 1);
  EXPECT_EQ(Click(m->UpButton()), 1);
  EXPECT_EQ(At(m), (Position{0, 0}));
  EXPECT_EQ(m->UpButton()->IsEnabled(), 0);
  EXPECT_EQ(m->thumbY, kStep);
  EXPECT_EQ(InkTop(), top);

  m->ScrollToLine(10);
  m->SetEnabled(0);
  m->SetEnabled(1);
  ASSERT_EQ(m->DownButton()->IsEnabled(), 1);
  EXPECT_EQ(Click(m->DownButton()), 1);
  EXPECT_EQ(At(m), (Position{6, 0}));
  EXPECT_EQ(m->DownButton()->IsEnabled(), 0);
}

TEST_F(Memos, DrawsBackgroundTextTrackThumbAndButtons) {
  T3dMemo* m = Memo();
  ASSERT_NO_FATAL_FAILURE(FillWords(m, 10));
  Click(m->DownButton());
  Click(m->DownButton());
  Click(m->DownButton());  // firstLine 1, half a line down
  const Picture screen = DrawRoot(kBack);
  const int barX = kX + kPaperWidth + kBarWidth / 2;
  EXPECT_EQ(screen.At(kX + 1, kY + 1), kPaper);  // the margin: paper only
  EXPECT_EQ(screen.At(kX + kPaperWidth - 1, kY + paperHeight - 1), kPaper);
  EXPECT_EQ(screen.At(barX, kY + 2), kFrameColour[0]);
  EXPECT_EQ(screen.At(barX, kY + kStep + trackRows + 2), kFrameColour[0]);
  EXPECT_EQ(screen.At(barX, kY + kStep), m->thumbY == kStep ? kThumb : kTrack);
  EXPECT_EQ(screen.At(barX, kY + m->thumbY), kThumb);
  EXPECT_EQ(screen.At(barX, kY + m->thumbY + kThumbRows - 1), kThumb);
  EXPECT_EQ(screen.At(barX, kY + m->thumbY + kThumbRows), kTrack);
  EXPECT_EQ(screen.At(kX + m->width, kY + 5), kBack);
  EXPECT_EQ(screen.At(kX + 5, kY + paperHeight), kBack);
  // Text only inside the margins: the text surface's rows from halfLineOffset on, ink in colour1.
  EXPECT_GT(CountNot(screen, kX + kMargin, kY + kMargin, kX + kPaperWidth, kY + paperHeight - kMargin, kPaper), 0);
  EXPECT_EQ(CountNot(screen, kX, kY, kX + kPaperWidth, kY + kMargin, kPaper), 0);
  EXPECT_EQ(CountNot(screen, kX, kY + paperHeight - kMargin, kX + kPaperWidth, kY + paperHeight, kPaper), 0);
  const Picture face = Pixels(m->surface);
  for (int y = 0; y < paperHeight - 2 * kMargin; ++y)
    for (int x = 0; x < kPaperWidth - kMargin; ++x) {
      const std::uint32_t v = face.At(x, y + m->halfLineOffset);
      EXPECT_EQ(screen.At(kX + kMargin + x, kY + kMargin + y), v == gKeyColorPixel ? kPaper : v) << x << "," << y;
      if (v != gKeyColorPixel) {
        ASSERT_EQ(v, Pixel(m->GetColour1()));
      }
    }
}

TEST_F(Memos, HidingEndsADragAndReleasesTheTextSurfaceAndPictures) {
  T3dListBox* list = List();
  ASSERT_NO_FATAL_FAILURE(FillWords(list, 10));
  ASSERT_EQ(BarDown(list, list->thumbY + 3), 1);
  list->SetVisible(0);
  EXPECT_FALSE(gRootControls.AnyCaptured());
  EXPECT_EQ(list->surface, nullptr);
  for (std::int32_t id : {list->imageId, list->barImageId, list->selectionImageId})
    EXPECT_EQ(gImageCache.Entry(id)->surface, nullptr) << id;
  EXPECT_EQ(list->UpButton()->IsVisible(), 0);
  EXPECT_EQ(CountNot(DrawRoot(kBack), 0, 0, 800, 600, kBack), 0);
  EXPECT_EQ(gRootControls.DispatchMouseMove(kX + 5, kY + 5, 1), 0);
  list->SetVisible(1);
  ASSERT_NE(list->surface, nullptr);
  for (std::int32_t id : {list->imageId, list->barImageId, list->selectionImageId})
    EXPECT_NE(gImageCache.Entry(id)->surface, nullptr) << id;
  EXPECT_FALSE(RowColours(list, 0, lh).empty());  // rendered again
  // A restore makes the text surface again and renders it.
  list->RestoreSurfaces(gDirectDraw);
  EXPECT_FALSE(RowColours(list, 1, lh).empty());
}

// A font the list does not hold made the row height 0 and divided by it; missing pictures gave negative parts.
TEST_F(Memos, MissingPicturesOrFontGiveAMemoThatDrawsAndTakesOnlyWhatIsThere) {
  const struct {
    const char* what;
    const char* background;
    const char* bar;
    std::int32_t font;
  } cases[] = {
      {"no pictures", "none.bmp", "none.bmp", FONT_SMALL},
      {"no font", "paper.bmp", "bar.bmp", 9},
      {"nothing", "none.bmp", "none.bmp", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gRootControls.Clear();
    auto* list = MakeTop<T3dListBox>(kX, kY, "List", c.background, c.bar, "up.bmp", "down.bmp", "none.bmp", c.font,
                                     kMargin, RecordSelection);
    EXPECT_GE(list->trackHeight, 0);
    EXPECT_GE(list->thumbHeight, 0);
    EXPECT_GE(list->visibleHalfLines, 1);
    ASSERT_NO_FATAL_FAILURE(FillWords(list, 10));
    for (int i = 0; i < 3; ++i) Click(list->DownButton());
    list->ScrollToLine(5);
    list->ScrollToY(kY + 20);
    gRootControls.DispatchMouseDown(kX + 20, kY + 20, 0);
    gRootControls.DispatchMouseUp(kX + 20, kY + 20, 0);
    const Picture screen = DrawRoot(kBack);
    // Right of where the buttons stand when the background is missing.
    EXPECT_EQ(CountNot(screen, kX + kBarWidth, kY, kX + kPaperWidth, kY + paperHeight,
                       c.background[0] == 'p' ? kPaper : kBack),
              0);
    EXPECT_GE(list->firstLine, 0);
  }
}

TEST_F(Memos, PressInTheTextAreaSelectsTheRowUnderIt) {
  T3dListBox* list = List();
  ASSERT_NO_FATAL_FAILURE(FillWords(list, 10));
  selections = 0;
  const int textTop = kY + kMargin;
  const struct {
    int scrollClicks;  // of the down button first
    int x, y;
    std::int32_t answer, selected;
    int calls;
  } cases[] = {
      {0, kX + 20, textTop + 2 * lh + 1, 1, 2, 1},
      {0, kX + 20, textTop + 2 * lh + 3, 1, 2, 0},   // the same row: taken, nothing called
      {0, kX + 20, textTop, 1, 0, 1},
      {0, kX + 20, textTop - 1, 0, 0, 0},            // the top margin
      {0, kX + kMargin - 1, textTop + 5, 0, 0, 0},   // the left margin
      {0, kX + kPaperWidth - kMargin, textTop + 5, 0, 0, 0},
      {1, kX + 20, textTop + 1, 1, 0, 0},            // half a line down: the top rows show the rest of row 0
      {1, kX + 20, textTop + lh - lh / 2, 1, 1, 1},
      {4, kX + 20, textTop + 1, 1, 2, 1},            // two lines down
      {5, kX + 20, textTop + lh - lh / 2 - 1, 1, 2, 0},
      {5, kX + 20, textTop + lh - lh / 2, 1, 3, 1},
      {0, kX + 20, kY + paperHeight - kMargin - 1, 1, 3, 0},
      {0, kX + 20, kY + paperHeight - kMargin - 1 - lh, 1, 2, 1},
  };
  for (const auto& c : cases) {
    list->ScrollToLine(0);
    for (int i = 0; i < c.scrollClicks; ++i) Click(list->DownButton());
    const int before = selections;
    EXPECT_EQ(gRootControls.DispatchMouseDown(c.x, c.y, 0), c.answer) << c.scrollClicks << "," << c.y;
    gRootControls.DispatchMouseUp(c.x, c.y, 0);
    EXPECT_EQ(list->selected, c.selected) << c.scrollClicks << "," << c.y;
    EXPECT_EQ(selections - before, c.calls) << c.scrollClicks << "," << c.y;
    if (c.calls > 0) {
      EXPECT_EQ(selectedSeen, c.selected);
    }
  }
  // The right button selects nothing.
  EXPECT_EQ(list->OnMouseDown(kX + 20, textTop + 1, 1), 0);
  EXPECT_EQ(list->selected, 2);
}

TEST_F(Memos, SelectionStaysOnARowAsTheLinesChange) {
  T3dListBox* list = List();
  EXPECT_EQ(list->selected, 0);
  selections = 0;
  ASSERT_NO_FATAL_FAILURE(FillWords(list, 0));
  EXPECT_EQ(list->selected, -1);
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(selectedSeen, -1);
  ASSERT_NO_FATAL_FAILURE(FillWords(list, 0));
  EXPECT_EQ(selections, 1);
  ASSERT_NO_FATAL_FAILURE(FillWords(list, 10));
  EXPECT_EQ(list->selected, 0);
  EXPECT_EQ(selections, 2);
  list->selected = 9;
  ASSERT_NO_FATAL_FAILURE(FillWords(list, 5));
  EXPECT_EQ(list->selected, 4);
  EXPECT_EQ(selections, 3);
  ASSERT_NO_FATAL_FAILURE(FillWords(list, 8));
  EXPECT_EQ(list->selected, 4);
  EXPECT_EQ(selections, 3);
}

TEST_F(Memos, RowsShowTheirColoursAndTheSelectedOneIsHighlightedOverTheBar) {
  T3dListBox* list = List();
  list->SetColour1(0x2040A0);
  list->SetColour2(0x208020);
  list->SetColour3(0x10C0F0);
  ASSERT_NO_FATAL_FAILURE(FillWords(list, 6));
  const std::uint32_t c1 = Pixel(0x2040A0), c2 = Pixel(0x208020), c3 = Pixel(0x10C0F0);
  const std::uint32_t lit1 = Pixel(0x7090F0);  // colour1 highlighted: half the largest channel added to each
  using Colours = std::vector<std::uint32_t>;
  const std::int32_t counters[] = {0, 0, 0, 5, 0};
  const struct {
    const char* what;
    std::int32_t limit;
    std::span<const std::int32_t> marks;
    std::int32_t selected;
    Colours rows[4];
  } cases[] = {
      {"no limit", 0, {}, 0, {{kSelection, lit1}, {c1}, {c1}, {c1}}},
      {"limit 2", 2, {}, 1, {{c1}, {kSelection, lit1}, {c2}, {c2}}},
      {"limit 2, row 3 marked", 2, counters, -1, {{c1}, {c1}, {c2}, {c3}}},
      {"marks without a limit", 0, counters, 2, {{c1}, {c1}, {kSelection, lit1}, {c1}}},
  };
  for (const auto& c : cases) {
    gListBoxRowCounters = c.marks;
    list->rowColourLimit = c.limit;
    list->selected = c.selected;
    list->Render();
    for (int r = 0; r < 4; ++r) {
      Colours want = c.rows[r];
      std::sort(want.begin(), want.end());
      EXPECT_EQ(RowColours(list, r, lh), want) << c.what << ", row " << r;
    }
  }
  gListBoxRowCounters = {};
  // The selection bar covers the text's width from the left, its row's height.
  list->selected = 1;
  list->Render();
  const Picture face = Pixels(list->surface);
  EXPECT_EQ(face.At(0, lh), kSelection);
  EXPECT_EQ(face.At(face.width - 1, 2 * lh - 1), kSelection);
  EXPECT_NE(face.At(0, 2 * lh), kSelection);
  EXPECT_NE(face.At(0, lh - 1), kSelection);
}

}  // namespace
