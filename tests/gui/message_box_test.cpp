// The message box: its parts built hidden at their places, Show centring the box and laying the chosen buttons out
// from the right with the caption and the text only when given, a click on a button closing it with that button's
// flag, the box taking every left press, release, move and key while shown, and the press that Show ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "gui/message_box.h"
#include "tests/gui/gui_fixture.h"

namespace {

using namespace plat;
using namespace guitest;
using displaytest::Picture;

// The box colour differs from the backdrop colour, so one sampled pixel tells whether the box was
// drawn there.
constexpr std::uint32_t kBoxColour = 0x00485868, kBack = 0x00101010;
constexpr int kBoxWidth = 320, kBoxHeight = 240;

// A button picture and its width in pixels. The five widths all differ, so a layout that measured
// the wrong button would miss the expected right edge.
struct ButtonFile {
  const char* file;
  int width;
};
constexpr ButtonFile kButtonFiles[] = {
    {"ok_btn.bmp", 40}, {"stoptime_btn.bmp", 50}, {"cancel_btn.bmp", 56}, {"atack_btn.bmp", 44},
    {"enterPort_btn.bmp", 60},
};

// Keeps the lines and arrays handed to the box alive for the whole test, and records what the
// close callback saw in static members, because a plain function pointer carries no fixture
// object.
class MessageBoxes : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    WriteFile("msgback.bmp", displaytest::BmpBytes(Picture(kBoxWidth, kBoxHeight, kBoxColour)));
    for (const ButtonFile& b : kButtonFiles) {
      // Three frames of 20 rows stacked in one sheet: y / 20 runs from 0 to 2 and picks each
      // frame's colour.
      Picture sheet(b.width, 60);
      for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) sheet.At(x, y) = kFrameColour[y / 20];
      WriteFile(b.file, displaytest::BmpBytes(sheet));
    }
    // The text paper is exactly four lines high, so the two or three lines of most tests fit and
    // the twelve of the caption test must scroll.
    const int lh = gFontList.GetCellHeight(FONT_SMALL);
    WriteFile("warea3.bmp", displaytest::BmpBytes(Picture(200, 4 * lh, 0x00F0E8D8)));
    // The bar picture holds the track and, below it, 16 rows of thumb. The track is the paper's
    // height less 10 rows for each step button: with a line height of 16 that is 64 - 20 = 44
    // rows, and the picture is 60 high.
    WriteFile("bar3.bmp", displaytest::BmpBytes(Picture(12, 4 * lh - 20 + 16, 0x00606060)));
    Picture step(12, 30);
    for (int y = 0; y < step.height; ++y)
      for (int x = 0; x < step.width; ++x) step.At(x, y) = kFrameColour[y / 10];
    WriteFile("up_btn.bmp", displaytest::BmpBytes(step));
    WriteFile("down_btn.bmp", displaytest::BmpBytes(step));
    // Statics outlive a test, so they are reset here. The -1 values mean that no callback has run,
    // which a result of 0 could not show.
    closes = 0;
    resultSeen = -1;
    visibleInCallback = -1;
    // Show releases a press at this position, so one left by an earlier test must not carry over.
    gMouseX = gMouseY = 0;
  }

  // Starts away from the centre, so Show has to move the box and its children before the position
  // checks can pass.
  T3dMessageBox* Box() { return MakeTop<T3dMessageBox>(10, 10, "MessageBox", "msgback.bmp", RecordClose); }
  // A TPtrArray of n lines whose strings live as long as the test.
  TPtrArray* Lines(int n, const std::string& word = "Line") {
    // Both containers are deques because pointers into them are handed out. Adding at the end of a
    // deque leaves existing elements in place, even short strings that keep their characters
    // inside the object. With n of 0 the result is an empty array, not null.
    arrays.emplace_back();
    for (int i = 0; i < n; ++i) {
      strings.push_back(word + " " + std::to_string(i));
      arrays.back().Add(strings.back().data());
    }
    return &arrays.back();
  }
  static T3dControl* Child(const T3dMessageBox* box, const char* name) { return box->children.FindByName(name); }
  // Presses and releases at the same point, 5 pixels inside the control, by way of the root list,
  // so capture and the box's own handling take part. Only the release's answer is returned.
  static std::int32_t Click(const T3dControl* c) {
    gRootControls.DispatchMouseDown(c->x + 5, c->y + 5, 0);
    return gRootControls.DispatchMouseUp(c->x + 5, c->y + 5, 0);
  }

  static inline int closes = 0;
  static inline std::int32_t resultSeen = -1, visibleInCallback = -1;
  // Reads the visibility during the callback; afterwards a test could no longer tell whether the
  // box was hidden before or after it.
  static void RecordClose(T3dControl* c) {
    ++closes;
    resultSeen = static_cast<T3dMessageBox*>(c)->result;
    visibleInCallback = c->IsVisible();
  }

  std::deque<std::string> strings;
  std::deque<TPtrArray> arrays;
};

TEST_F(MessageBoxes, BuildsItsPartsHiddenAtTheirPlaces) {
  T3dMessageBox* box = Box();
  EXPECT_EQ(box->width, kBoxWidth);
  EXPECT_EQ(box->height, kBoxHeight);
  EXPECT_EQ(box->draggable, 1);
  // Listed in the order of the box's children, since the loop compares by index. Places are
  // relative to the box's corner: ButtonOk stands at 10 + 230 = 240. Four buttons share one place
  // until Show lays them out.
  const struct {
    const char* name;
    std::int32_t flag;
    int x, y;
  } parts[] = {
      {"ButtonOk", 4, 230, 200},      {"ButtonOkPause", 8, 300, 200},     {"ButtonCancel", 64, 300, 200},
      {"ButtonAttack", 16, 300, 200}, {"ButtonEnter", 32, 300, 200},       {"MessageBoxCaption", 1, 6, 6},
      {"MessageBoxText01", 2, 49, 30},
  };
  ASSERT_EQ(box->children.Count(), 7);
  for (int i = 0; i < 7; ++i) {
    const T3dControl* c = box->children.Item(i);
    EXPECT_STREQ(c->name, parts[i].name);
    EXPECT_EQ(c->tag, parts[i].flag) << parts[i].name;
    EXPECT_EQ(c->x, 10 + parts[i].x) << parts[i].name;
    EXPECT_EQ(c->y, 10 + parts[i].y) << parts[i].name;
    EXPECT_EQ(c->IsVisible(), 0) << parts[i].name;
    EXPECT_EQ(c->parent, box);
  }
  EXPECT_EQ(box->Caption()->width, 40 * gFontList.Entry(0)->cellWidth);
  EXPECT_EQ(box->Caption()->GetColour1(), 0x141414u);
  EXPECT_EQ(box->Text()->GetColour1(), 0x0060C4u);
  EXPECT_EQ(box->IsVisible(), 0);
  EXPECT_EQ(box->result, 0);
  EXPECT_EQ(CountNot(DrawRoot(kBack), 0, 0, 800, 600, kBack), 0);
}

// The box lands at x 240, so the first right edge is 240 + 265 = 505. ButtonOk, 40 wide, then
// starts at 465; the next button ends 5 pixels before it at 460, and ButtonCancel, 56 wide, starts
// at 404. The order is fixed and does not follow the flag values: 64 comes before 16.
TEST_F(MessageBoxes, ShowCentresTheBoxAndLaysTheChosenButtonsOutFromTheRight) {
  const struct {
    std::int32_t flags;
    std::vector<const char*> rightToLeft;
  } cases[] = {
      {4 + 64, {"ButtonOk", "ButtonCancel"}},
      {4 + 8 + 16 + 32 + 64, {"ButtonOk", "ButtonOkPause", "ButtonCancel", "ButtonAttack", "ButtonEnter"}},
      {16, {"ButtonAttack"}},
      {32 + 8, {"ButtonOkPause", "ButtonEnter"}},
      {0, {}},
  };
  const char* buttons[] = {"ButtonOk", "ButtonOkPause", "ButtonCancel", "ButtonAttack", "ButtonEnter"};
  T3dMessageBox* box = Box();
  // One box serves all cases. The second shows all five buttons, so the later ones also prove that
  // Show hides those no longer chosen.
  for (const auto& c : cases) {
    box->Show("Caption", Lines(2), c.flags);
    EXPECT_EQ(box->IsVisible(), 1);
    EXPECT_EQ(box->x, (800 - kBoxWidth) / 2);
    EXPECT_EQ(box->y, (600 - kBoxHeight) / 2);
    int right = box->x + 265;
    for (const char* name : c.rightToLeft) {
      const T3dControl* b = Child(box, name);
      EXPECT_EQ(b->IsVisible(), 1) << c.flags << " " << name;
      EXPECT_EQ(b->x + b->width, right) << c.flags << " " << name;
      EXPECT_EQ(b->y, box->y + 200) << name;  // the children moved with the box
      right = b->x - 5;
    }
    for (const char* name : buttons) {
      const bool chosen = std::find(c.rightToLeft.begin(), c.rightToLeft.end(), name) != c.rightToLeft.end();
      EXPECT_EQ(Child(box, name)->IsVisible(), chosen ? 1 : 0) << c.flags << " " << name;
    }
    // No case passes flag 1 or 2, yet both parts appear: being given a caption and lines is what
    // shows them.
    EXPECT_EQ(box->Caption()->IsVisible(), 1);
    EXPECT_EQ(box->Text()->IsVisible(), 1);
  }
  // A second Show from the centre stays there.
  box->Show(nullptr, nullptr, 4);
  EXPECT_EQ(box->x, (800 - kBoxWidth) / 2);
  EXPECT_EQ(Child(box, "ButtonOk")->x, box->x + 265 - 40);
}

TEST_F(MessageBoxes, CaptionAndTextShowOnlyWhenGivenAndASecondShowReplacesThem) {
  T3dMessageBox* box = Box();
  box->Show(nullptr, nullptr, 4);
  EXPECT_EQ(box->Caption()->IsVisible(), 0);
  EXPECT_EQ(box->Text()->IsVisible(), 0);
  // An array without lines counts as no text, just like null.
  box->Show(nullptr, Lines(0), 4);
  EXPECT_EQ(box->Text()->IsVisible(), 0);

  const char caption[] = "Grib says";
  box->Show(caption, Lines(12, "First"), 4);
  // This compares addresses, not characters: the caption keeps the caller's pointer, so the
  // caller's string must live as long as it is shown.
  EXPECT_EQ(box->Caption()->GetText(), caption);
  T3dMemo* text = box->Text();
  ASSERT_EQ(text->lines.Count(), 12);
  EXPECT_EQ(std::string(static_cast<const char*>(text->lines.Get(0))), "First 0");
  EXPECT_EQ(text->DownButton()->IsEnabled(), 1);
  const Picture screen = DrawRoot(kBack);
  EXPECT_EQ(screen.At(box->x + 2, box->y + 2), kBoxColour);
  EXPECT_GT(CountNot(screen, text->x, text->y, text->x + text->backgroundWidth, text->y + text->height, 0x00F0E8D8), 0);

  // Scrolled half a line down, then shown again with other lines: the new text starts at its top. (The half line
  // used to stay, cutting the new first line in half.)
  Click(text->DownButton());
  ASSERT_NE(text->halfLineOffset, 0);
  EXPECT_EQ(box->IsVisible(), 1);  // the memo's click does not close the box
  box->Show("Again", Lines(3, "Second"), 4);
  EXPECT_EQ(text->lines.Count(), 3);
  EXPECT_EQ(std::string(static_cast<const char*>(text->lines.Get(2))), "Second 2");
  EXPECT_EQ(text->firstLine, 0);
  EXPECT_EQ(text->halfLineOffset, 0);
  EXPECT_STREQ(box->Caption()->GetText(), "Again");
}

TEST_F(MessageBoxes, ClickOnAShownButtonClosesTheBoxWithItsFlag) {
  T3dMessageBox* box = Box();
  const struct {
    const char* button;
    std::int32_t flag;
  } cases[] = {{"ButtonCancel", 64}, {"ButtonOk", 4}, {"ButtonEnter", 32}};
  for (const auto& c : cases) {
    closes = 0;
    box->Show("Leave?", nullptr, 4 + 32 + 64);
    EXPECT_EQ(Click(Child(box, c.button)), 1) << c.button;
    EXPECT_EQ(closes, 1) << c.button;
    EXPECT_EQ(resultSeen, c.flag);
    EXPECT_EQ(visibleInCallback, 1);  // hidden only after the callback
    EXPECT_EQ(box->result, c.flag);
    EXPECT_EQ(box->IsVisible(), 0);
    EXPECT_EQ(Child(box, c.button)->IsVisible(), 0);
    EXPECT_FALSE(gRootControls.AnyCaptured());
  }
  // The release itself answers the flag of the closing button.
  box->Show(nullptr, nullptr, 64);
  const T3dControl* cancel = Child(box, "ButtonCancel");
  // Called on the box directly, because the root's dispatch answers 1 for a closing click, as the
  // loop above checks, and would hide the flag.
  box->OnMouseDown(cancel->x + 5, cancel->y + 5, 0);
  EXPECT_EQ(box->OnMouseUp(cancel->x + 5, cancel->y + 5, 0), 64);
}

TEST_F(MessageBoxes, PressOnAButtonReleasedOutsideItKeepsTheBoxOpen) {
  T3dMessageBox* box = Box();
  box->Show(nullptr, nullptr, 4);
  const T3dControl* ok = Child(box, "ButtonOk");
  EXPECT_EQ(box->OnMouseDown(ok->x + 5, ok->y + 5, 0), 1);
  // The box still takes the release, but 20 pixels left of the button it counts as no click, so
  // the result stays 0.
  EXPECT_EQ(box->OnMouseUp(ok->x - 20, ok->y + 5, 0), 1);
  EXPECT_EQ(box->IsVisible(), 1);
  EXPECT_EQ(box->result, 0);
  EXPECT_EQ(closes, 0);
  // A hidden button cannot close it either.
  const T3dControl* cancel = Child(box, "ButtonCancel");
  // The answer 1 comes from the box, which takes the press wherever it falls, not from the hidden
  // button.
  EXPECT_EQ(Click(cancel), 1);
  EXPECT_EQ(box->IsVisible(), 1);
}

TEST_F(MessageBoxes, WhileShownTheBoxTakesEveryLeftPressReleaseMoveAndKey) {
  std::vector<std::string> log;
  T3dMessageBox* box = Box();
  gRootControls.Add(Own(std::make_unique<Probe>(&log, "below", 1)));
  // A braced list is evaluated from left to right, so the six events go out in the written order.
  // The point 5,5 lies outside the centred box.
  const auto offerAll = [&] {
    return std::vector<std::int32_t>{
        gRootControls.DispatchMouseDown(5, 5, 0), gRootControls.DispatchMouseUp(5, 5, 0),
        gRootControls.DispatchMouseMove(5, 5, 1), gRootControls.DispatchKeyDown(VK_RETURN),
        gRootControls.DispatchKeyUp(VK_RETURN),   gRootControls.DispatchChar('y')};
  };
  box->Show("Modal", Lines(3), 4);
  EXPECT_EQ(log, (std::vector<std::string>{"below up"}));  // Show's release, while the box was still hidden
  log.clear();
  EXPECT_EQ(offerAll(), (std::vector<std::int32_t>{1, 1, 1, 1, 1, 1}));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(box->OnMouseDown(5, 5, 1), 0);  // the right button is not the box's
  EXPECT_EQ(box->OnKeyDown(VK_ESCAPE), 1);

  // Never dragged: a press on the background and a move leave it in place.
  const int x = box->x;
  gRootControls.DispatchMouseDown(box->x + 150, box->y + 100, 0);
  // The box reports itself draggable, so only this press and move show that it stays put.
  gRootControls.DispatchMouseMove(box->x + 50, box->y + 50, gRootControls.AnyCaptured() ? 0 : 1);
  gRootControls.DispatchMouseUp(box->x + 50, box->y + 50, 0);
  EXPECT_EQ(box->x, x);

  for (const char* how : {"disabled", "hidden"}) {
    log.clear();
    if (std::string(how) == "disabled")
      box->SetEnabled(0);
    else
      box->SetVisible(0);
    // Direct calls show that the box itself declines; offerAll then shows that all six events
    // reach the control below.
    EXPECT_EQ(box->OnMouseDown(5, 5, 0), 0) << how;
    EXPECT_EQ(box->OnMouseMove(5, 5, 1), 0) << how;
    EXPECT_EQ(box->OnKeyDown(VK_RETURN), 0) << how;
    EXPECT_EQ(box->OnChar('y'), 0) << how;
    offerAll();
    EXPECT_EQ(log.size(), 6u) << how;
  }
}

TEST_F(MessageBoxes, ShowEndsAPressInProgressWhereTheMouseIs) {
  T3dMessageBox* box = Box();
  auto* held = MakeTop<T3dImageButton>(600, 500, "Held", nullptr, 0, "btn.bmp", nullptr, OnClicked);
  ASSERT_EQ(gRootControls.DispatchMouseDown(620, 510, 0), 1);
  ASSERT_TRUE(held->IsCaptured());
  // Only the stored position changes and no move is dispatched. A release sent to the old press
  // point would count as a click, so the zero count below proves that Show uses the current
  // position.
  gMouseX = 700;  // the mouse has left the button
  gMouseY = 590;
  box->Show("Stop", nullptr, 4);
  EXPECT_FALSE(held->IsCaptured());
  EXPECT_EQ(held->GetState(), 0);
  EXPECT_EQ(clickLog.count, 0);
}

}  // namespace
