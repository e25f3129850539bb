// Image, value and toggle buttons: the frame each state shows, clicks as a press and a release over the same
// button, the pixel-exact hit test with its green holes and its caption, hover and hold answers, the toggle's flip
// before its callback, and a button whose picture is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gui/image_button.h"
#include "gui/image_panel.h"
#include "tests/gui/gui_fixture.h"

namespace {

using namespace plat;
using namespace guitest;

// The buttons under test sit at one fixed place, so the same few points serve as inside, hole and
// outside in each test. The points are in screen coordinates; subtracting kX and kY gives the
// pixel of the face.
class ImageButtons : public GuiTest {
 protected:
  // The frame the face shows, read from the own surface; -1 when it shows none of them.
  static int ShownFrame(const T3dImageButton* b) {
    // Samples one pixel at (20, 2), well right of the four green columns. A null surface reads as
    // an empty picture and has to be turned away before At is called. The sample only works for
    // buttons made from btn.bmp.
    const displaytest::Picture face = Pixels(b->surface);
    if (face.width == 0) return -1;
    for (int f = 0; f < 3; ++f)
      if (face.At(kButtonWidth / 2, 2) == kFrameColour[f]) return f;
    return -1;
  }
  static constexpr int kX = 100, kY = 100;
  static constexpr int kInX = kX + 20, kInY = kY + 10;      // on the face
  static constexpr int kHoleX = kX + 1, kHoleY = kY + 10;   // on a green hole
  static constexpr int kOutX = kX + 60, kOutY = kY + 10;    // beside the button
  static inline std::int32_t stateInCallback = -1;
  // Reads the state at the moment of the call, before logging it, so a test can tell whether the
  // button had already changed when its callback ran.
  static void RecordState(T3dControl* c) {
    stateInCallback = c->GetState();
    OnClicked(c);
  }
};

TEST_F(ImageButtons, FaceShowsTheFrameOfTheButtonsState) {
  auto* b = MakeTop<T3dImageButton>(kX, kY, "B", nullptr, 0, "btn.bmp", nullptr, nullptr);
  EXPECT_EQ(b->width, kButtonWidth);
  EXPECT_EQ(b->height, kButtonHeight);
  EXPECT_EQ(Pixels(b->surface).At(1, 5), kGreen);  // copied without key: the hole stays green, the face's key
  EXPECT_EQ(b->colourKey.dwColorSpaceLowValue, kGreen);

  // The steps run in order on one button, and each starts from what the last one left, so they
  // can't be reordered freely. Moves pass 1 while hovering and 0 while the press is held. Frame 2
  // serves both the hovered and the disabled look, and a held button keeps frame 1 even when the
  // pointer leaves it.
  const struct {
    const char* step;
    std::function<void()> act;
    int frame;
  } steps[] = {
      {"new", [] {}, 0},
      {"hovered", [&] { gRootControls.DispatchMouseMove(kInX, kInY, 1); }, 2},
      {"left", [&] { gRootControls.DispatchMouseMove(kOutX, kOutY, 1); }, 0},
      {"pressed", [&] { gRootControls.DispatchMouseDown(kInX, kInY, 0); }, 1},
      {"held outside", [&] { gRootControls.DispatchMouseMove(kOutX, kOutY, 0); }, 1},
      {"released", [&] { gRootControls.DispatchMouseUp(kOutX, kOutY, 0); }, 0},
      {"disabled", [&] { b->SetEnabled(0); }, 2},
      {"enabled", [&] { b->SetEnabled(1); }, 0},
      {"set pressed", [&] { b->SetState(1); }, 1},
  };
  for (const auto& s : steps) {
    s.act();
    EXPECT_EQ(ShownFrame(b), s.frame) << s.step;
  }
}

TEST_F(ImageButtons, ClickIsAPressAndAReleaseOverTheSameButton) {
  // The answer tells three outcomes apart: 2 for a completed click, 1 for a release that only ends
  // the press, and 0 when nothing was pressed. A release on a hole counts as outside, although it
  // lies within the button's rectangle.
  const struct {
    const char* where;
    int x, y;
    std::int32_t answer;
    int clicks;
  } cases[] = {
      {"inside", kInX, kInY, 2, 1},
      {"outside", kOutX, kOutY, 1, 0},
      {"on a hole", kHoleX, kHoleY, 1, 0},
  };
  for (const auto& c : cases) {
    // Clearing the logs for each case makes the counts absolute and leaves last null when no click
    // follows.
    pressLog = clickLog = {};
    auto* b = Make<T3dValueButton>(kX, kY, "LevelPlus", nullptr, 0, "btn.bmp", OnPressed, OnClicked, 2);
    EXPECT_EQ(b->OnMouseDown(kInX, kInY, 0), 1) << c.where;
    EXPECT_EQ(pressLog.count, 1);
    EXPECT_EQ(pressLog.last, b);
    EXPECT_TRUE(b->IsCaptured());
    EXPECT_EQ(b->OnMouseUp(c.x, c.y, 0), c.answer) << c.where;
    EXPECT_EQ(clickLog.count, c.clicks) << c.where;
    EXPECT_EQ(clickLog.last, c.clicks > 0 ? b : nullptr);
    EXPECT_EQ(b->GetState(), 0);
    EXPECT_FALSE(b->IsCaptured());
    // A second release finds nothing pressed.
    EXPECT_EQ(b->OnMouseUp(c.x, c.y, 0), 0);
  }
}

// The third argument is the mouse button: 1 here, against 0 in the presses that work. Both kinds
// must answer 0 and take no capture, so that the event stays free for other controls.
TEST_F(ImageButtons, RightButtonNeverChangesAButton) {
  auto* image = Make<T3dImageButton>(kX, kY, "I", nullptr, 0, "btn.bmp", OnPressed, OnClicked);
  auto* toggle = Make<T3dToggleButton>(kX, kY, "T", nullptr, 0, "btn.bmp", OnPressed, OnClicked);
  for (T3dImageButton* b : {image, static_cast<T3dImageButton*>(toggle)}) {
    EXPECT_EQ(b->OnMouseDown(kInX, kInY, 1), 0);
    EXPECT_EQ(b->OnMouseUp(kInX, kInY, 1), 0);
    EXPECT_EQ(b->GetState(), 0);
    EXPECT_FALSE(b->IsCaptured());
  }
  EXPECT_EQ(pressLog.count + clickLog.count, 0);
}

TEST_F(ImageButtons, PressOnAGreenHoleMissesAndGoesOnToTheNextControl) {
  auto* top = MakeTop<T3dImageButton>(kX, kY, "Top", nullptr, 0, "btn.bmp", OnPressed, nullptr);
  // Both controls lie at the same place, and Top is offered the press first. The hole at face
  // pixel (1, 10) is solid in two0.bmp, whose own hole is at the top right, so the press lands on
  // Below.
  auto* below = MakeTop<T3dTwoImageButton>(kX, kY, "Below", "two0.bmp", "two1.bmp", 0, nullptr, nullptr, nullptr);
  EXPECT_FALSE(top->HitTest(kHoleX, kHoleY));
  EXPECT_TRUE(top->HitTest(kInX, kInY));
  // Face column 40 is the first one past the 40 wide button, so the right edge is exclusive.
  EXPECT_FALSE(top->HitTest(kX + kButtonWidth, kInY));
  EXPECT_EQ(gRootControls.DispatchMouseDown(kHoleX, kHoleY, 0), 1);
  EXPECT_EQ(top->GetState(), 0);
  EXPECT_EQ(pressLog.count, 0);
  EXPECT_TRUE(below->IsCaptured());
}

TEST_F(ImageButtons, CaptionIsCentredAndItsPixelsBelongToTheButton) {
  // The sheet is green throughout and gives a 60 x 30 face, so whatever isn't green on it must
  // come from the caption.
  WriteFile("green.bmp", displaytest::BmpBytes(displaytest::Picture(60, 90, kGreen)));
  auto* b = Make<T3dImageButton>(kX, kY, "Caption", "I", FONT_SMALL, "green.bmp", nullptr, nullptr);
  const displaytest::Picture face = Pixels(b->surface);
  // The bounds start inside out, so right stays -1 if no caption pixel is found, and the check
  // below catches that before the centre is worked out.
  int left = face.width, right = -1, top = face.height, bottom = -1;
  for (int y = 0; y < face.height; ++y)
    for (int x = 0; x < face.width; ++x)
      if (face.At(x, y) != kGreen) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "no caption drawn";
  // The centre of a 60 x 30 face is (30, 15). The caption's middle may lie between 28 and 32
  // across, and between 10 and 20 down.
  EXPECT_NEAR((left + right) / 2.0, 30, 2);
  EXPECT_NEAR((top + bottom) / 2.0, 15, 5);
  // The face holds the caption: its pixels are the button's, the green around them is not.
  for (int y = 0; y < face.height; ++y)
    for (int x = 0; x < face.width; ++x) EXPECT_EQ(b->HitTest(kX + x, kY + y), face.At(x, y) != kGreen);

  // A null caption, or a font the list does not hold, draws no text.
  auto* none = Make<T3dImageButton>(kX, kY, "None", nullptr, FONT_SMALL, "green.bmp", nullptr, nullptr);
  auto* badFont = Make<T3dImageButton>(kX, kY, "BadFont", "I", 2, "green.bmp", nullptr, nullptr);
  for (const T3dImageButton* plain : {none, badFont})
    EXPECT_EQ(CountNot(Pixels(plain->surface), 0, 0, 60, 30, kGreen), 0) << plain->name;
}

TEST_F(ImageButtons, HoveredButtonsLetTheMoveGoOnAndHeldOnesAnswerByKind) {
  auto* first = MakeTop<T3dImageButton>(kX, kY, "First", nullptr, 0, "btn.bmp", nullptr, nullptr);
  auto* second = MakeTop<T3dImageButton>(kX, kY, "Second", nullptr, 0, "btn.bmp", nullptr, nullptr);
  // The first button answers 0 although it is now hovered, which is why the second one under the
  // same point sees the move too and both light up.
  EXPECT_EQ(gRootControls.DispatchMouseMove(kInX, kInY, 1), 0);
  EXPECT_EQ(first->hover, 1);
  EXPECT_EQ(second->hover, 1);

  // Each button is pressed and then dragged outside while held. An image button and a toggle that
  // is on keep frame 1 and answer 0; a toggle that is off shows frame 2 and answers 1.
  const struct {
    const char* kind;
    bool toggle;
    std::int32_t state;
    std::int32_t answer;
    int frame;
  } cases[] = {
      {"image button", false, 0, 0, 1},
      {"toggle button off", true, 0, 1, 2},
      {"toggle button on", true, 1, 0, 1},
  };
  for (const auto& c : cases) {
    T3dImageButton* b = c.toggle ? Make<T3dToggleButton>(kX, kY, "T", nullptr, 0, "btn.bmp", nullptr, nullptr)
                                 : Make<T3dImageButton>(kX, kY, "I", nullptr, 0, "btn.bmp", nullptr, nullptr);
    // The state is set before the press, because for a toggle it is the lasting setting that
    // decides the held look.
    b->SetState(c.state);
    ASSERT_EQ(b->OnMouseDown(kInX, kInY, 0), 1);
    EXPECT_EQ(b->OnMouseMove(kOutX, kOutY, 0), c.answer) << c.kind;
    EXPECT_EQ(ShownFrame(b), c.frame) << c.kind;
  }
}

TEST_F(ImageButtons, DisabledButtonIgnoresEverythingButPassesEventsToItsChildren) {
  std::vector<std::string> log;
  auto* b = Make<T3dImageButton>(kX, kY, "B", nullptr, 0, "btn.bmp", OnPressed, OnClicked);
  // The probe answers 0 at first, so the zeros below show that the button itself takes nothing,
  // while the log shows that the child was still asked.
  b->AddChild(new Probe(&log, "child"));
  b->SetEnabled(0);
  EXPECT_EQ(b->OnMouseDown(kInX, kInY, 0), 0);
  EXPECT_EQ(b->OnMouseMove(kInX, kInY, 1), 0);
  EXPECT_EQ(b->OnMouseUp(kInX, kInY, 0), 0);
  EXPECT_EQ(b->hover, 0);
  EXPECT_EQ(pressLog.count + clickLog.count, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"child down", "child move", "child up"}));
  // Once the child answers 1, the disabled button must hand that answer back to its caller.
  static_cast<Probe*>(b->children.Item(0))->answer = 1;
  EXPECT_EQ(b->OnMouseDown(kInX, kInY, 0), 1);
}

TEST_F(ImageButtons, ToggleFlipsOnAReleaseInsideBeforeItsCallback) {
  auto* t = Make<T3dToggleButton>(kX, kY, "SoundBtn", nullptr, 2, "btn.bmp", OnPressed, RecordState);
  // One toggle goes through all the cases. The release outside answers 1 and leaves the setting at
  // 1. State 5 shows that any nonzero setting counts as on and flips to 0, where flipping just the
  // lowest bit would give 4.
  const struct {
    std::int32_t before;
    int releaseX;
    std::int32_t answer;
    std::int32_t after;
  } cases[] = {{0, kInX, 2, 1}, {1, kInX, 2, 0}, {1, kOutX, 1, 1}, {5, kInX, 2, 0}};
  for (const auto& c : cases) {
    clickLog = {};
    // -1 is no toggle state, so finding it afterwards proves that the callback did not run, as in
    // the release outside.
    stateInCallback = -1;
    t->SetState(c.before);
    ASSERT_EQ(t->OnMouseDown(kInX, kInY, 0), 1);
    EXPECT_EQ(t->GetState(), c.before);  // a press does not change the setting
    EXPECT_EQ(t->OnMouseUp(c.releaseX, kInY, 0), c.answer);
    EXPECT_EQ(t->GetState(), c.after);
    EXPECT_EQ(stateInCallback, c.answer == 2 ? c.after : -1);
    EXPECT_EQ(ShownFrame(t), c.after == 1 ? 1 : 0);
  }
}

TEST_F(ImageButtons, FramesOfAPictureWhoseHeightIsNoMultipleOfThreeAreRoundedDown) {
  // The sheet has 23 rows, and 23 / 3 gives frames of 7, with two white rows left over at the
  // bottom.
  displaytest::Picture sheet(10, 3 * 7 + 2);
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < 10; ++x) sheet.At(x, y) = y < 21 ? kFrameColour[y / 7] : 0x00FFFFFF;
  WriteFile("odd.bmp", displaytest::BmpBytes(sheet));
  auto* b = Make<T3dImageButton>(0, 0, "Odd", nullptr, 0, "odd.bmp", nullptr, nullptr);
  EXPECT_EQ(b->height, 7);
  b->SetState(1);
  const displaytest::Picture face = Pixels(b->surface);
  // Frame 1 must be rows 7 to 13 of the sheet. With frames of 8 it would be rows 8 to 15, and the
  // last two would show the third colour.
  for (int y = 0; y < 7; ++y) EXPECT_EQ(face.At(5, y), kFrameColour[1]) << y;
}

// A button whose picture is missing took its size from a null surface; it is now an empty button.
TEST_F(ImageButtons, MissingPictureGivesAnEmptyButtonThatDrawsAndTakesNothing) {
  T3dImageButton* buttons[] = {
      MakeTop<T3dImageButton>(kX, kY, "I", "text", FONT_SMALL, "missing.bmp", OnPressed, OnClicked),
      MakeTop<T3dValueButton>(kX, kY, "V", nullptr, 0, "missing.bmp", OnPressed, OnClicked, 1),
      MakeTop<T3dToggleButton>(kX, kY, "T", nullptr, 0, "missing.bmp", OnPressed, OnClicked),
  };
  for (T3dImageButton* b : buttons) {
    EXPECT_EQ(b->width, 0);
    EXPECT_EQ(b->height, 0);
    EXPECT_EQ(b->surface, nullptr);
    EXPECT_FALSE(b->HitTest(kX, kY));
    // Hiding and showing the button must cope with the missing picture too and leave the surface
    // null.
    b->SetVisible(0);
    b->SetVisible(1);
    EXPECT_EQ(b->surface, nullptr);
  }
  // All three buttons are in the root list at this point, so an answer of 0 means that each of
  // them let the event pass.
  EXPECT_EQ(gRootControls.DispatchMouseDown(kX, kY, 0), 0);
  EXPECT_EQ(gRootControls.DispatchMouseUp(kX, kY, 0), 0);
  EXPECT_EQ(pressLog.count + clickLog.count, 0);
  // The first button has a caption, so an untouched background also shows that no text is drawn
  // without a face to carry it.
  EXPECT_EQ(CountNot(DrawRoot(0x00123456), 0, 0, 800, 600, 0x00123456), 0);
}

}  // namespace
