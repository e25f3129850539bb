// The control base and the control lists: dispatch and its answers through nested lists, the order in which a
// control and its children are offered presses, releases and moves, drawing order, search, the show, hide and
// enable rules over a subtree, the single keyboard focus, surface release and restore, and the press that hiding
// or disabling cancels.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/image_cache.h"
#include "gui/image_button.h"
#include "gui/image_panel.h"
#include "gui/label.h"
#include "gui/scroll_bar.h"
#include "platform/display_hooks.h"
#include "tests/gui/gui_fixture.h"

namespace {

using namespace plat;
using namespace guitest;
using Log = std::vector<std::string>;

class Controls : public GuiTest {};

// All six kinds of dispatch follow one rule: controls are asked in list order until one answers
// non-zero, and the list reduces that answer to 1. With answers {2, 0} the second control is never
// asked and the result is 1, not 2.
TEST_F(Controls, ListDispatchStopsAtTheFirstNonZeroAnswerAndAnswersOne) {
  const struct {
    std::vector<std::int32_t> answers;
    std::int32_t expected;
    std::size_t offered;
  } cases[] = {
      {{}, 0, 0}, {{0, 0, 0}, 0, 3}, {{0, 1, 0}, 1, 2}, {{2, 0}, 1, 1}, {{0, 3, 1}, 1, 2},
  };
  using Dispatch = std::function<std::int32_t(T3dControlList&)>;
  const Dispatch dispatches[] = {
      [](T3dControlList& l) { return l.DispatchMouseDown(5, 5, 0); },
      [](T3dControlList& l) { return l.DispatchMouseUp(5, 5, 0); },
      [](T3dControlList& l) { return l.DispatchMouseMove(5, 5, 1); },
      [](T3dControlList& l) { return l.DispatchKeyDown(VK_BACK); },
      [](T3dControlList& l) { return l.DispatchKeyUp(VK_BACK); },
      [](T3dControlList& l) { return l.DispatchChar('a'); },
  };
  for (const auto& c : cases) {
    for (const Dispatch& dispatch : dispatches) {
      Log log;
      T3dControlList list;
      // The probes own themselves through these pointers; the list gets bare ones. Being declared
      // later, the probes are destroyed before the list, so the list's teardown must not read its
      // entries.
      std::vector<std::unique_ptr<Probe>> probes;
      for (std::size_t i = 0; i < c.answers.size(); ++i) {
        probes.push_back(std::make_unique<Probe>(&log, std::to_string(i), c.answers[i]));
        list.Add(probes.back().get());
      }
      EXPECT_EQ(dispatch(list), c.expected) << testing::PrintToString(c.answers);
      // A probe logs one line each time it is offered an event, so the log's size is the number of
      // controls asked.
      EXPECT_EQ(log.size(), c.offered) << testing::PrintToString(c.answers);
    }
  }
}

// inner2 and last would also take the event, so their absence from the log shows that inner1's
// answer ends both the walk inside the group and the one over the root list. The root still
// answers 1 although inner1 answered 2.
TEST_F(Controls, NestedListsStopTheWholeWalkAtTheFirstControlThatTakesTheEvent) {
  Log log;
  auto* first = Own(std::make_unique<Probe>(&log, "first"));
  auto* group = Own(std::make_unique<T3dControl>());
  group->AddChild(new Probe(&log, "inner0"));
  group->AddChild(new Probe(&log, "inner1", 2));
  group->AddChild(new Probe(&log, "inner2", 1));
  auto* last = Own(std::make_unique<Probe>(&log, "last", 1));
  // The casts give the braced list a single element type; it could not be deduced from a mix of
  // Probe and T3dControl pointers.
  for (T3dControl* c : {static_cast<T3dControl*>(first), group, static_cast<T3dControl*>(last)}) gRootControls.Add(c);

  EXPECT_EQ(gRootControls.DispatchMouseDown(1, 1, 0), 1);
  EXPECT_EQ(log, (Log{"first down", "inner0 down", "inner1 down"}));
  log.clear();
  EXPECT_EQ(gRootControls.DispatchChar('x'), 1);
  EXPECT_EQ(log, (Log{"first char", "inner0 char", "inner1 char"}));
  EXPECT_EQ(group->children.Item(0)->parent, group);
}

// The handlers are called on the button itself and not through a list, because a list would reduce
// the answers to 0 or 1 and hide how the button combines its own with its child's.
TEST_F(Controls, PressesGoToChildrenFirstReleasesAndMovesToTheControlFirstAndAlwaysToChildren) {
  Log log;
  auto* button = Make<T3dImageButton>(10, 10, "Parent", nullptr, 0, "btn.bmp", OnPressed, OnClicked);
  auto* child = new Probe(&log, "child", 1);
  button->AddChild(child);

  // A press the child takes never reaches the button's own handler.
  EXPECT_EQ(button->OnMouseDown(20, 15, 0), 1);
  EXPECT_EQ(pressLog.count, 0);
  EXPECT_EQ(button->GetState(), 0);

  // With the child declining, the button takes the press; the release is the button's click ORed with the child's.
  child->answer = 0;
  EXPECT_EQ(button->OnMouseDown(20, 15, 0), 1);
  EXPECT_EQ(pressLog.count, 1);
  child->answer = 1;
  log.clear();
  // The child supplies only the 1 in this 3, so the bit worth 2 comes from the button. Unlike a
  // press, a release reaches the child even though the button has used it.
  EXPECT_EQ(button->OnMouseUp(20, 15, 0), 3);
  EXPECT_EQ(clickLog.count, 1);
  EXPECT_EQ(log, (Log{"child up"}));

  // A hovered button answers 0 itself and still asks its child.
  child->answer = 0;
  log.clear();
  EXPECT_EQ(button->OnMouseMove(20, 15, 1), 0);
  EXPECT_EQ(button->hover, 1);
  EXPECT_EQ(log, (Log{"child move"}));
}

// Two controls share the name Dup. The nested one wins because the whole subtree of group is
// searched before the next top-level control.
TEST_F(Controls, FindByNameSearchesDepthFirstAControlBeforeItsChildren) {
  EXPECT_EQ(gRootControls.FindByName("Dup"), nullptr);
  auto* group = MakeTop<T3dImageButton>(0, 0, nullptr, nullptr, 0, "btn.bmp", nullptr, nullptr);
  auto* inner = new T3dImageButton(gDirectDraw, 0, 0, "Dup", nullptr, 0, "btn.bmp", nullptr, nullptr);
  group->AddChild(inner);
  auto* top = MakeTop<T3dImageButton>(0, 0, "Dup", nullptr, 0, "btn.bmp", nullptr, nullptr);
  auto* other = MakeTop<T3dImageButton>(0, 0, "Other", nullptr, 0, "btn.bmp", nullptr, nullptr);

  // The search minds case, and a null name finds nothing even though group was itself created
  // without a name.
  const struct {
    const char* name;
    T3dControl* found;
  } cases[] = {{"Dup", inner}, {"Other", other}, {"dup", nullptr}, {"Missing", nullptr}, {nullptr, nullptr}};
  for (const auto& c : cases) EXPECT_EQ(gRootControls.FindByName(c.name), c.found) << (c.name ? c.name : "null");
  EXPECT_EQ(gRootControls.FindById(inner->id), inner);
  EXPECT_EQ(gRootControls.FindById(top->id), top);
  EXPECT_EQ(gRootControls.FindById(-5), nullptr);
  // Ids follow construction, the children of a composite after it.
  EXPECT_EQ(inner->id, group->id + 1);
  EXPECT_EQ(top->id, inner->id + 1);
}

// The list is offered events from the front and drawn from the back, so the control seen on top is
// also the first to be asked about a press.
TEST_F(Controls, DrawAllDrawsTheLastFirstSoTheFirstEndsOnTop) {
  Log log;
  for (const char* label : {"a", "b", "c"}) gRootControls.Add(Own(std::make_unique<Probe>(&log, label)));
  gRootControls.DrawAll(gBackBuffer);
  EXPECT_EQ(log, (Log{"c draw", "b draw", "a draw"}));

  gRootControls.Clear();
  auto* over = MakeTop<T3dImageButton>(100, 100, "Over", nullptr, 0, "btn.bmp", nullptr, nullptr);
  MakeTop<T3dImageButton>(100, 100, "Under", nullptr, 0, "btn.bmp", nullptr, nullptr);
  // Both buttons share one place and one picture; disabling the first gives it a different face,
  // so the pixel tells which was drawn last.
  over->SetEnabled(0);
  const displaytest::Picture screen = DrawRoot(0);
  // (120, 110) is 20 pixels into the face, on its solid part, while (101, 110) is one pixel in,
  // within the green edge.
  EXPECT_EQ(screen.At(120, 110), kFrameColour[2]);
  // The green holes of both faces let the background through.
  EXPECT_EQ(screen.At(101, 110), 0u);
}

TEST_F(Controls, AdditiveFaceIsOredOntoTheTargetAndSkipsTheKey) {
  auto* b = MakeTop<T3dImageButton>(100, 100, "Glow", nullptr, 0, "btn.bmp", nullptr, nullptr);
  b->SetAdditive(1);
  EXPECT_EQ(b->IsAdditive(), 1);
  // The background must not be black here: ORed onto zero, the face would look the same as one
  // copied plainly.
  constexpr std::uint32_t kBack = 0x00050A0F;
  const displaytest::Picture screen = DrawRoot(kBack);
  EXPECT_EQ(screen.At(120, 110), kFrameColour[0] | kBack);
  EXPECT_EQ(screen.At(101, 110), kBack);
}

// Three kinds of control share the subtree, so the rules are checked on a button with a cached
// picture, on a label hidden beforehand and on a field holding the focus.
TEST_F(Controls, HidingASubtreeReleasesItsSurfacesAndPicturesAndShowingMakesThemAgain) {
  auto* parent = MakeTop<T3dImageButton>(10, 10, "Parent", nullptr, 0, "btn.bmp", nullptr, nullptr);
  auto* label = new T3dLabel(gDirectDraw, 10, 40, 5, "Label", "abc", FONT_SMALL);
  auto* edit = new T3dEdit(gDirectDraw, 10, 70, 8, "Edit", "", FONT_SMALL, nullptr);
  parent->AddChild(label);
  parent->AddChild(edit);
  edit->SetFocus(1);
  // Hidden before the count is taken, so the label has no surface in live. That is why hiding the
  // parent frees three surfaces and showing everything ends at one more than live.
  label->SetVisible(0);
  ASSERT_NE(edit->surface, nullptr);
  const int live = test::LiveSurfaceCount();

  parent->SetVisible(0);
  for (T3dControl* c : {static_cast<T3dControl*>(parent), static_cast<T3dControl*>(label),
                        static_cast<T3dControl*>(edit)}) {
    EXPECT_EQ(c->IsVisible(), 0);
    EXPECT_EQ(c->surface, nullptr);
  }
  EXPECT_EQ(edit->HasFocus(), 0);
  EXPECT_EQ(gImageCache.Entry(parent->imageId)->surface, nullptr);
  EXPECT_EQ(test::LiveSurfaceCount(), live - 3);  // two own surfaces and the cached picture

  // A child cannot be shown under its hidden parent.
  edit->SetVisible(1);
  // The request is dropped, not remembered: the field stays hidden and gets no surface until its
  // parent is shown.
  EXPECT_EQ(edit->IsVisible(), 0);
  EXPECT_EQ(edit->surface, nullptr);

  // Showing the parent shows the whole subtree, the child hidden on its own included, and renders it.
  parent->SetVisible(1);
  for (T3dControl* c : {static_cast<T3dControl*>(parent), static_cast<T3dControl*>(label),
                        static_cast<T3dControl*>(edit)}) {
    EXPECT_EQ(c->IsVisible(), 1);
    EXPECT_NE(c->surface, nullptr);
  }
  EXPECT_NE(gImageCache.Entry(parent->imageId)->surface, nullptr);
  // Pixels reads the control's own surface, so (20, 5) is relative to the button and not to the
  // screen. The colour proves that the new surface was rendered and not merely created.
  EXPECT_EQ(Pixels(parent->surface).At(20, 5), kFrameColour[0]);
  EXPECT_GT(CountNot(Pixels(label->surface), 0, 0, label->width, label->height, gKeyColorPixel), 0);
  EXPECT_EQ(test::LiveSurfaceCount(), live + 1);  // the label's surface, released before the count was taken
}

// Visibility and having a surface are separate: a control can be visible without one, so drawing
// has to cope with a null surface.
TEST_F(Controls, WithoutADisplayOrASizeShowingMakesNoOwnSurface) {
  auto* nameless = MakeTop<T3dLabel>(0, 0, 3, "Unsized", "abc", 7);  // a font the list does not hold
  nameless->SetVisible(1);
  EXPECT_EQ(nameless->width, 0);
  EXPECT_EQ(nameless->surface, nullptr);

  auto* label = MakeTop<T3dLabel>(0, 0, 3, "Label", "abc", FONT_SMALL);
  label->SetVisible(0);
  LPDIRECTDRAW7 display = gDirectDraw;
  // The display is missing for this one call only and is put back before DrawRoot is used.
  gDirectDraw = nullptr;
  label->SetVisible(1);
  gDirectDraw = display;
  EXPECT_EQ(label->IsVisible(), 1);
  EXPECT_EQ(label->surface, nullptr);
  // Drawing without a surface draws nothing.
  EXPECT_EQ(CountNot(DrawRoot(0x00123456), 0, 0, 800, 600, 0x00123456), 0);
}

// The setting spreads down the whole subtree in both directions, but the focus does not come back
// with it: disabling takes it from edit, and enabling leaves it where it has gone since.
TEST_F(Controls, DisablingASubtreeClearsItsFocusAndEnablingUnderADisabledParentIsRefused) {
  auto* parent = MakeTop<T3dImageButton>(10, 10, "Parent", nullptr, 0, "btn.bmp", nullptr, nullptr);
  auto* edit = new T3dEdit(gDirectDraw, 10, 70, 8, "Edit", "", FONT_SMALL, nullptr);
  auto* button = new T3dImageButton(gDirectDraw, 60, 10, "Child", nullptr, 0, "btn.bmp", nullptr, nullptr);
  parent->AddChild(edit);
  parent->AddChild(button);
  auto* elsewhere = MakeTop<T3dEdit>(10, 200, 8, "Elsewhere", "", FONT_SMALL, nullptr);

  edit->SetFocus(1);
  parent->SetEnabled(0);
  EXPECT_EQ(edit->IsEnabled(), 0);
  EXPECT_EQ(button->IsEnabled(), 0);
  EXPECT_EQ(edit->HasFocus(), 0);
  EXPECT_EQ(Pixels(button->surface).At(20, 5), kFrameColour[2]);  // the disabled face, rendered at once

  // The parent is still disabled, so the call leaves the button as it was.
  button->SetEnabled(1);
  EXPECT_EQ(button->IsEnabled(), 0);

  // Enabling touches no focus, neither below nor elsewhere.
  elsewhere->SetFocus(1);
  parent->SetEnabled(1);
  EXPECT_EQ(button->IsEnabled(), 1);
  EXPECT_EQ(edit->IsEnabled(), 1);
  EXPECT_EQ(edit->HasFocus(), 0);
  EXPECT_EQ(elsewhere->HasFocus(), 1);
  EXPECT_EQ(Pixels(button->surface).At(20, 5), kFrameColour[0]);
}

// Taking the focus clears it from the other controls reachable from the root list, at whatever
// depth. A control outside that list is not found and keeps its own.
TEST_F(Controls, OnlyOneControlUnderTheRootListHoldsTheFocus) {
  auto* a = MakeTop<T3dEdit>(10, 10, 8, "A", "", FONT_SMALL, nullptr);
  auto* group = MakeTop<T3dImageButton>(300, 300, "Group", nullptr, 0, "btn.bmp", nullptr, nullptr);
  auto* nested = new T3dEdit(gDirectDraw, 10, 100, 8, "Nested", "", FONT_SMALL, nullptr);
  group->AddChild(nested);
  // Make, unlike MakeTop, does not put the control into the root list, so this field and a can
  // both hold the focus for a while.
  auto* outside = Make<T3dEdit>(10, 200, 8, "Outside", "", FONT_SMALL, nullptr);

  outside->SetFocus(1);
  a->SetFocus(1);
  EXPECT_EQ(outside->HasFocus(), 1);  // not under the root list
  nested->SetFocus(1);
  EXPECT_EQ(a->HasFocus(), 0);
  EXPECT_EQ(nested->HasFocus(), 1);

  // A press on a field moves the focus to it.
  EXPECT_EQ(gRootControls.DispatchMouseDown(a->x + 2, a->y + 2, 0), 1);
  EXPECT_EQ(a->HasFocus(), 1);
  EXPECT_EQ(nested->HasFocus(), 0);

  // Clearing a parent's focus clears it below; hiding takes it too.
  nested->SetFocus(1);
  // The group never had the focus itself; clearing it must still go down to its children.
  group->SetFocus(0);
  EXPECT_EQ(nested->HasFocus(), 0);
  a->SetFocus(1);
  a->SetVisible(0);
  EXPECT_EQ(a->HasFocus(), 0);
}

// The label was added first and lies over the button, so it is asked first. Its answer of 1 ends
// the walk, and the button below never learns of the move and stays unlit.
TEST_F(Controls, AVisibleEnabledLabelUnderTheMouseTakesTheMove) {
  auto* label = MakeTop<T3dLabel>(100, 100, 10, "Label", "text", FONT_SMALL);
  auto* under = MakeTop<T3dTwoImageButton>(100, 100, "Under", "two0.bmp", "two1.bmp", 1, nullptr, nullptr, nullptr);
  EXPECT_EQ(gRootControls.DispatchMouseMove(105, 105, 1), 1);
  EXPECT_EQ(under->lit, 0);
  // A press is not the label's: it goes on.
  EXPECT_EQ(label->OnMouseDown(105, 105, 0), 0);

  label->SetEnabled(0);
  // The disabled label lets the move pass. The button lights up yet answers 0, so a zero answer
  // does not mean that nothing reacted.
  EXPECT_EQ(gRootControls.DispatchMouseMove(105, 105, 1), 0);
  EXPECT_EQ(under->lit, 1);
}

// Models the loss of all surfaces: they are released together and made again with the display
// passed in. A hidden control is skipped.
TEST_F(Controls, ReleasedSurfacesComeBackRenderedOnlyForVisibleControls) {
  auto* button = MakeTop<T3dImageButton>(10, 10, "Button", nullptr, 0, "btn.bmp", nullptr, nullptr);
  auto* hidden = MakeTop<T3dLabel>(10, 50, 5, "Hidden", "abc", FONT_SMALL);
  hidden->SetVisible(0);
  gRootControls.ReleaseSurfacesAll();
  EXPECT_EQ(button->surface, nullptr);
  gRootControls.RestoreSurfacesAll(gDirectDraw);
  ASSERT_NE(button->surface, nullptr);
  EXPECT_EQ(Pixels(button->surface).At(20, 5), kFrameColour[0]);
  EXPECT_EQ(hidden->surface, nullptr);
}

// Children keep absolute screen positions, so a move has to add the same shift to each of them.
// The child starts 50 right of and 5 below its parent; moving by (5, -3) takes it from (60, 15) to
// (65, 12), and moving the parent to (0, 0) leaves it at (50, 5), the same distance away.
TEST_F(Controls, MoveByCarriesTheChildrenAlong) {
  auto* parent = MakeTop<T3dImageButton>(10, 10, "Parent", nullptr, 0, "btn.bmp", nullptr, nullptr);
  auto* child = new T3dImageButton(gDirectDraw, 60, 15, "Child", nullptr, 0, "btn.bmp", nullptr, nullptr);
  parent->AddChild(child);
  parent->MoveBy(5, -3);
  EXPECT_EQ(parent->x, 15);
  EXPECT_EQ(parent->y, 7);
  EXPECT_EQ(child->x, 65);
  EXPECT_EQ(child->y, 12);
  parent->MoveTo(0, 0);
  EXPECT_EQ(child->x, 50);
  EXPECT_EQ(child->y, 5);
}

// A press in progress when its control is hidden or disabled: before the mend it stayed captured for good, so
// every later move came with hoverTest 0 and the next release fired a click nobody made.
TEST_F(Controls, HidingOrDisablingCancelsAPressInProgress) {
  enum class Kind { Image, Value, ToggleOff, ToggleOn, TwoImage, ScrollThumb, NestedImage };
  const struct {
    const char* what;
    Kind kind;
    bool hide;  // else disable
  } cases[] = {
      {"image button hidden", Kind::Image, true},
      {"image button disabled", Kind::Image, false},
      {"value button hidden", Kind::Value, true},
      {"toggle button off hidden", Kind::ToggleOff, true},
      {"toggle button on disabled", Kind::ToggleOn, false},
      {"two-image button hidden", Kind::TwoImage, true},
      {"two-image button disabled", Kind::TwoImage, false},
      {"scroll bar thumb hidden", Kind::ScrollThumb, true},
      {"scroll bar thumb disabled", Kind::ScrollThumb, false},
      {"button under a hidden parent", Kind::NestedImage, true},
      {"button under a disabled parent", Kind::NestedImage, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gRootControls.Clear();
    // The click count is shared by all cases and has to start from zero in each.
    clickLog = {};
    // top is what gets hidden or disabled, pressed is what holds the press. They differ only in
    // the nested case, where the cancelling has to reach a child.
    T3dControl* top = nullptr;
    T3dControl* pressed = nullptr;
    int px = 120, py = 110;
    switch (c.kind) {
      case Kind::Image:
        top = pressed = MakeTop<T3dImageButton>(100, 100, "B", nullptr, 0, "btn.bmp", nullptr, OnClicked);
        break;
      case Kind::Value:
        top = pressed = MakeTop<T3dValueButton>(100, 100, "B", nullptr, 0, "btn.bmp", nullptr, OnClicked, 2);
        break;
      case Kind::ToggleOff:
      case Kind::ToggleOn:
        top = pressed = MakeTop<T3dToggleButton>(100, 100, "B", nullptr, 0, "btn.bmp", nullptr, OnClicked);
        // Set before the press, so that the state compared later is the toggle's own setting and
        // not an effect of the click.
        pressed->SetState(c.kind == Kind::ToggleOn ? 1 : 0);
        break;
      case Kind::TwoImage:
        top = pressed = MakeTop<T3dTwoImageButton>(100, 100, "B", "two0.bmp", "two1.bmp", 1, nullptr, OnClicked,
                                                   nullptr);
        px = 110;
        break;
      case Kind::ScrollThumb:
        top = pressed = MakeTop<T3dScrollBar2>(100, 100, "S", "track.bmp", "thumb.bmp", "step.bmp", "step.bmp", 10,
                                               nullptr);
        px = 108;
        // Goes past the step button at the start of the bar and five pixels on, where the thumb
        // lies.
        py = 100 + kStepLength + 5;
        break;
      case Kind::NestedImage:
        top = MakeTop<T3dImageButton>(300, 300, "Parent", nullptr, 0, "btn.bmp", nullptr, nullptr);
        pressed = new T3dImageButton(gDirectDraw, 100, 100, "B", nullptr, 0, "btn.bmp", nullptr, OnClicked);
        top->AddChild(pressed);
        break;
    }
    // Read before the press, because a press may change the state.
    const std::int32_t stateBefore = pressed->GetState();
    gRootControls.DispatchMouseMove(px, py, 1);
    ASSERT_EQ(gRootControls.DispatchMouseDown(px, py, 0), 1);
    // Without a captured press there would be nothing to cancel and the checks below would pass
    // for no reason, so the test stops here.
    ASSERT_TRUE(gRootControls.AnyCaptured());

    if (c.hide) {
      top->SetVisible(0);
      // Undone before the release, so the control could take part in a click again. Only the lost
      // capture keeps the release from counting as one.
      top->SetVisible(1);
    } else {
      top->SetEnabled(0);
      top->SetEnabled(1);
    }
    EXPECT_FALSE(gRootControls.AnyCaptured());
    EXPECT_EQ(pressed->GetState(), stateBefore);  // a pressed button is back to normal; a toggle keeps its setting
    // The cast picks out the kinds that have a hover flag; for the others it gives null and the
    // check is skipped.
    if (auto* b = dynamic_cast<T3dImageButton*>(pressed)) {
      EXPECT_EQ(b->hover, 0);
    }
    if (auto* b = dynamic_cast<T3dTwoImageButton*>(pressed)) {
      EXPECT_EQ(b->lit, 0);
    }

    // The release of the cancelled press clicks nothing; hover works again, and so does the next click.
    EXPECT_EQ(gRootControls.DispatchMouseUp(px, py, 0), 0);
    EXPECT_EQ(clickLog.count, 0);
    // Passes the hover argument as 0 while a press is captured and as 1 otherwise, so a capture
    // left behind would also keep the control from lighting up.
    gRootControls.DispatchMouseMove(px, py, gRootControls.AnyCaptured() ? 0 : 1);
    if (auto* b = dynamic_cast<T3dImageButton*>(pressed)) {
      // A toggle that is switched on has state 1 and shows no hover, so 0 is expected for it and 1
      // for the rest.
      EXPECT_EQ(b->hover, b->GetState() == 1 ? 0 : 1);
    }
    if (auto* b = dynamic_cast<T3dTwoImageButton*>(pressed)) {
      EXPECT_EQ(b->lit, 1);
    }
    // The scroll bar was created without OnClicked, so it has no click to count.
    if (c.kind != Kind::ScrollThumb) {
      gRootControls.DispatchMouseDown(px, py, 0);
      EXPECT_EQ(gRootControls.DispatchMouseUp(px, py, 0), 1);
      // Exactly one: the new click counts once and the cancelled press adds nothing.
      EXPECT_EQ(clickLog.count, 1);
    }
  }
}

}  // namespace
