// Labels and the edit box: sizes from the font cell, left and right alignment, setters that repaint at once, the
// cut at the screen's edges, and the edit box's typing, Backspace, length limit, owned buffer, focus and caret.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gui/label.h"
#include "platform/headless.h"
#include "tests/gui/gui_fixture.h"

namespace {

using namespace plat;
using namespace guitest;

class Labels : public GuiTest {
 protected:
  struct Ink {
    int count = 0, left = 1 << 20, right = -1;
  };
  // The pixels of a face that are not the key colour.
  static Ink InkOf(const T3dControl* c) {
    Ink ink;
    const displaytest::Picture face = Pixels(c->surface);
    for (int y = 0; y < face.height; ++y)
      for (int x = 0; x < face.width; ++x)
        if (face.At(x, y) != gKeyColorPixel) {
          ++ink.count;
          ink.left = std::min(ink.left, x);
          ink.right = std::max(ink.right, x);
        }
    return ink;
  }
  static bool AllInkIs(const T3dControl* c, std::uint32_t pixel) {
    const displaytest::Picture face = Pixels(c->surface);
    return std::all_of(face.pixels.begin(), face.pixels.end(),
                       [&](std::uint32_t v) { return v == gKeyColorPixel || v == pixel; });
  }
  static std::int32_t Cell(std::int32_t font) { return gFontList.Entry(font)->cellWidth; }
  static constexpr std::uint32_t kBack = 0x00101010;
};

// Length 0 with a null text, and a font the list does not hold, used to crash; they now give sizes like "".
TEST_F(Labels, SizeComesFromTheLengthAndTheFontsCell) {
  const struct {
    std::int32_t length;
    const char* text;
    std::int32_t font;
    std::int32_t cells;  // -1: no cell at all
  } cases[] = {
      {20, "1", FONT_SMALL, 20}, {0, "abcd", FONT_SMALL, 5}, {0, nullptr, FONT_SMALL, 1},
      {5, nullptr, FONT_LARGE, 5}, {3, "abc", 9, -1},        {0, nullptr, -1, -1},
  };
  for (const auto& c : cases) {
    auto* label = Make<T3dLabel>(10, 10, c.length, "L", c.text, c.font);
    const TFontEntry* entry = gFontList.Entry(c.font);
    if (c.cells < 0) {
      EXPECT_EQ(label->width, 0) << c.font;
      EXPECT_EQ(label->height, 0);
      EXPECT_EQ(label->surface, nullptr);
      label->Draw(gBackBuffer);
      continue;
    }
    EXPECT_EQ(label->width, c.cells * entry->cellWidth) << (c.text ? c.text : "null");
    EXPECT_EQ(label->height, entry->cellHeight);
    ASSERT_NE(label->surface, nullptr);
    EXPECT_EQ(label->colourKey.dwColorSpaceLowValue, gKeyColorPixel);
  }
  EXPECT_GT(Cell(FONT_LARGE), Cell(FONT_SMALL));
}

TEST_F(Labels, LeftLabelWritesFromItsLeftEdgeAndRightLabelUpToItsRightEdge) {
  auto* left = Make<T3dLabel>(100, 10, 10, "Left", "Wa", FONT_SMALL);
  auto* right = Make<T3dRightLabel>(500, 10, 10, "Right", "Wa", FONT_SMALL);
  EXPECT_EQ(right->x, 500 - right->width);
  const Ink l = InkOf(left), r = InkOf(right);
  ASSERT_GT(l.count, 0);
  EXPECT_EQ(l.count, r.count);
  EXPECT_LE(l.left, 2);
  EXPECT_LT(l.right, left->width / 2);
  EXPECT_GE(r.right, right->width - 3);
  EXPECT_GT(r.left, right->width / 2);
}

TEST_F(Labels, EverySetterRepaintsTheFaceAtOnce) {
  auto* label = Make<T3dLabel>(10, 10, 10, "Label0", "Grib", FONT_SMALL);
  EXPECT_TRUE(AllInkIs(label, 0x00969696));
  label->SetColour1(0x3CAFD2);  // GDI blue, green, red
  EXPECT_TRUE(AllInkIs(label, 0x00D2AF3C));
  label->SetState(1);  // highlighted: half the largest channel added to each
  EXPECT_TRUE(AllInkIs(label, 0x00FFFFA5));
  label->SetState(0);
  label->SetEnabled(0);  // disabled: every channel halved
  EXPECT_TRUE(AllInkIs(label, 0x0069571E));
  label->SetEnabled(1);
  const int grib = InkOf(label).count;
  char longer[] = "Gribberg";
  label->SetText(longer);
  EXPECT_GT(InkOf(label).count, grib);
  label->SetText(nullptr);
  EXPECT_EQ(InkOf(label).count, 0);
}

TEST_F(Labels, LabelsAreCutAtTheScreensRightAndBottomEdges) {
  const struct {
    int x, y;
  } places[] = {{800 - 7, 100}, {100, 600 - 12}, {800 - 9, 600 - 14}};
  for (const auto& p : places) {
    gRootControls.Clear();
    auto* label = MakeTop<T3dLabel>(p.x, p.y, 3, "Edge", "WWW", FONT_SMALL);
    ASSERT_TRUE(label->x + label->width > 800 || label->y + label->height > 600);
    const displaytest::Picture face = Pixels(label->surface);
    const displaytest::Picture screen = DrawRoot(kBack);
    int drawn = 0;
    for (int y = p.y; y < std::min(600, p.y + label->height); ++y)
      for (int x = p.x; x < std::min(800, p.x + label->width); ++x) {
        const std::uint32_t v = face.At(x - p.x, y - p.y);
        EXPECT_EQ(screen.At(x, y), v == gKeyColorPixel ? kBack : v) << x << "," << y;
        drawn += v != gKeyColorPixel ? 1 : 0;
      }
    EXPECT_GT(drawn, 0) << p.x << "," << p.y;
  }
  // Wholly off the screen: nothing.
  gRootControls.Clear();
  MakeTop<T3dLabel>(800, 100, 3, "Off", "WWW", FONT_SMALL);
  EXPECT_EQ(CountNot(DrawRoot(kBack), 0, 0, 800, 600, kBack), 0);
}

TEST_F(Labels, LabelOfLengthZeroKeepsTheWidthOfItsFirstTextAndTakesNoPress) {
  auto* label = MakeTop<T3dLabel>(10, 10, 0, "Short", "ab", FONT_SMALL);
  EXPECT_EQ(label->width, 3 * Cell(FONT_SMALL));
  label->SetText("abcdefghijkl");
  EXPECT_EQ(label->width, 3 * Cell(FONT_SMALL));
  const displaytest::Picture screen = DrawRoot(kBack);
  EXPECT_EQ(CountNot(screen, 10 + label->width, 0, 800, 600, kBack), 0);
  EXPECT_GT(CountNot(screen, 10, 10, 10 + label->width, 10 + label->height, kBack), 0);
  EXPECT_EQ(label->OnMouseDown(12, 12, 0), 0);
}

class EditBox : public Labels {
 protected:
  T3dEdit* Field(std::int32_t max = 12, const char* initial = "") {
    auto* edit = MakeTop<T3dEdit>(406, 413, max, "Edit01", initial, FONT_LARGE, OnChanged);
    return edit;
  }
  static void Focus(T3dEdit* e) { ASSERT_EQ(e->OnMouseDown(e->x + 2, e->y + 2, 0), 1); }
  static void Type(T3dEdit* e, const std::string& s) {
    for (char ch : s) e->OnChar(ch);
  }
};

TEST_F(EditBox, TypingFillsTheFieldUpToItsMaximumAndBackspaceTakesTheLastCharacter) {
  auto* e = Field();
  EXPECT_EQ(e->capacity, 13);
  EXPECT_EQ(e->width, 13 * Cell(FONT_LARGE));
  ASSERT_NO_FATAL_FAILURE(Focus(e));
  Type(e, "Chi Ngi Grib");
  EXPECT_STREQ(e->GetText(), "Chi Ngi Grib");
  EXPECT_EQ(changeLog.count, 12);
  EXPECT_EQ(changeLog.last, e);
  EXPECT_EQ(e->OnChar('X'), 1);  // swallowed
  EXPECT_STREQ(e->GetText(), "Chi Ngi Grib");
  EXPECT_EQ(changeLog.count, 12);

  EXPECT_EQ(e->OnKeyDown(VK_BACK), 1);
  EXPECT_STREQ(e->GetText(), "Chi Ngi Gri");
  EXPECT_EQ(changeLog.count, 13);
  for (int i = 0; i < 11; ++i) e->OnKeyDown(VK_BACK);
  EXPECT_STREQ(e->GetText(), "");
  EXPECT_EQ(changeLog.count, 24);
  EXPECT_EQ(e->OnKeyDown(VK_BACK), 1);  // empty: taken, nothing called
  EXPECT_EQ(changeLog.count, 24);
  for (std::uint16_t key : {VK_RETURN, VK_ESCAPE, VK_LEFT, VK_DELETE}) EXPECT_EQ(e->OnKeyDown(key), 0) << key;
}

// The character test took the code as a signed 8-bit value, which depends on the platform's char; the
// conversion is explicit now.
TEST_F(EditBox, OnlyPrintableAsciiIsAccepted) {
  const struct {
    int code;
    std::int32_t answer;
  } cases[] = {{32, 1}, {'a', 1}, {126, 1}, {31, 0}, {8, 0}, {13, 0}, {127, 0}, {128, 0}, {200, 0}, {255, 0}};
  auto* e = Field();
  ASSERT_NO_FATAL_FAILURE(Focus(e));
  std::string expected;
  for (const auto& c : cases) {
    EXPECT_EQ(e->OnChar(static_cast<char>(c.code)), c.answer) << c.code;
    if (c.answer == 1) expected += static_cast<char>(c.code);
  }
  EXPECT_EQ(std::string(e->GetText()), expected);
}

TEST_F(EditBox, WithoutTheFocusTheFieldRefusesKeysAndCharacters) {
  auto* e = Field(12, "ab");
  EXPECT_EQ(e->OnChar('x'), 0);
  EXPECT_EQ(e->OnKeyDown(VK_BACK), 0);
  // A press on the right quarter does not give the focus; a press on the left part does.
  const int rightQuarter = e->x + (3 * e->width) / 4;
  EXPECT_EQ(gRootControls.DispatchMouseDown(rightQuarter, e->y + 2, 0), 0);
  EXPECT_EQ(e->HasFocus(), 0);
  EXPECT_EQ(gRootControls.DispatchMouseDown(rightQuarter - 1, e->y + 2, 0), 1);
  EXPECT_EQ(e->HasFocus(), 1);
  // Through the root list, as the window procedure passes them while a name is entered.
  EXPECT_EQ(gRootControls.DispatchChar('c'), 1);
  EXPECT_EQ(gRootControls.DispatchKeyDown(VK_RETURN), 0);
  EXPECT_STREQ(e->GetText(), "abc");
  e->SetEnabled(0);
  e->SetEnabled(1);
  EXPECT_EQ(e->OnChar('x'), 0);
  EXPECT_STREQ(e->GetText(), "abc");
}

// An initial text longer than the maximum overran the buffer, and SetText handed the field a string it later
// wrote into and freed; the field now copies into its own buffer, cut to its capacity.
TEST_F(EditBox, TheFieldCopiesEveryTextIntoItsOwnBufferCutToItsCapacity) {
  auto* e = Field(4, "Gribberg");
  EXPECT_STREQ(e->GetText(), "Grib");
  char outside[] = "McGribson";
  e->SetText(outside);
  EXPECT_STREQ(e->GetText(), "McGr");
  EXPECT_NE(e->GetText(), outside);
  outside[0] = 'X';
  EXPECT_STREQ(e->GetText(), "McGr");
  ASSERT_NO_FATAL_FAILURE(Focus(e));
  EXPECT_EQ(e->OnKeyDown(VK_BACK), 1);
  Type(e, "ab");
  EXPECT_STREQ(e->GetText(), "McGa");
  EXPECT_STREQ(outside, "XcGribson");
  e->SetText(nullptr);
  EXPECT_STREQ(e->GetText(), "");
  EXPECT_EQ(Field(3, nullptr)->GetText()[0], '\0');
  // A full field's caret still fits: the string with it is built apart from the buffer.
  Type(e, "abcd");
  e->caretOn = 1;
  e->Render();
  EXPECT_STREQ(e->GetText(), "abcd");
}

TEST_F(EditBox, CaretBlinksByTheTickCountOnlyWhileTheFieldHasTheFocus) {
  auto* e = Field(12, "AB");
  const int plain = InkOf(e).count;
  ASSERT_NO_FATAL_FAILURE(Focus(e));
  EXPECT_EQ(e->caretOn, 1);
  EXPECT_EQ(e->caretTime, headless::Now());

  // Each phase lasts while no more than 200 ms have passed since the last flip.
  std::int32_t phase = e->caretOn;
  for (int flip = 0; flip < 4; ++flip) {
    headless::AdvanceTime(200);
    e->Draw(gBackBuffer);
    EXPECT_EQ(e->caretOn, phase) << flip;
    headless::AdvanceTime(1);
    e->Draw(gBackBuffer);
    phase = phase != 0 ? 0 : 1;
    EXPECT_EQ(e->caretOn, phase) << flip;
    EXPECT_EQ(e->caretTime, headless::Now());
    EXPECT_EQ(InkOf(e).count > plain, phase == 1) << flip;
  }

  // Without the focus the caret stands still and is not drawn, whatever its phase.
  e->caretOn = 1;
  e->SetFocus(0);
  EXPECT_EQ(InkOf(e).count, plain);
  headless::AdvanceTime(1000);
  e->Draw(gBackBuffer);
  EXPECT_EQ(e->caretOn, 1);
  EXPECT_EQ(InkOf(e).count, plain);
}

}  // namespace
