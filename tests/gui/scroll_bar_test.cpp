// Both scroll bars, each case on both axes: geometry from the pictures, the value range and its clamping, the step
// buttons, a press on the track and dragging, the strict edges of the parts, drawing, hiding, and missing pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display/image_cache.h"
#include "gui/scroll_bar.h"
#include "tests/gui/gui_fixture.h"

namespace {

using namespace plat;
using namespace guitest;

struct Axis {
  const char* name;
  bool vertical;
  int x, y;
};

class ScrollBars : public GuiTest, public testing::WithParamInterface<Axis> {
 protected:
  T3dScrollBarBase* Bar(std::int32_t max, bool missingPictures = false) {
    const Axis& a = GetParam();
    if (missingPictures) {
      return a.vertical ? static_cast<T3dScrollBarBase*>(MakeTop<T3dScrollBar2>(
                              a.x, a.y, "Gone", "no_track.bmp", "no_thumb.bmp", "no_up.bmp", "no_down.bmp", max,
                              RecordValue))
                        : MakeTop<T3dScrollBar>(a.x, a.y, "Gone", "no_track.bmp", "no_thumb.bmp", "no_up.bmp",
                                                "no_down.bmp", max, RecordValue);
    }
    return a.vertical ? static_cast<T3dScrollBarBase*>(MakeTop<T3dScrollBar2>(
                            a.x, a.y, "ScrollBarHelp", "track.bmp", "thumb.bmp", "step.bmp", "step.bmp", max,
                            RecordValue))
                      : MakeTop<T3dScrollBar>(a.x, a.y, "ScrollBarHelp", "htrack.bmp", "hthumb.bmp", "step.bmp",
                                              "step.bmp", max, RecordValue);
  }
  // A screen point `along` pixels along the axis and `across` pixels across it from the bar's origin.
  static int X(int along, int across) { return GetParam().x + (GetParam().vertical ? across : along); }
  static int Y(int along, int across) { return GetParam().y + (GetParam().vertical ? along : across); }
  static std::int32_t Down(int along, int across = 8) { return gRootControls.DispatchMouseDown(X(along, across), Y(along, across), 0); }
  static std::int32_t Up(int along, int across = 8) { return gRootControls.DispatchMouseUp(X(along, across), Y(along, across), 0); }
  static std::int32_t Move(int along, int across = 8) {
    return gRootControls.DispatchMouseMove(X(along, across), Y(along, across), gRootControls.AnyCaptured() ? 0 : 1);
  }
  // A click as the window procedure delivers it.
  static std::int32_t Click(int along) {
    Down(along);
    return Up(along);
  }

  static inline int changes = 0;
  static inline std::int32_t valueSeen = -1;
  static void RecordValue(T3dControl* c) {
    ++changes;
    valueSeen = static_cast<T3dScrollBarBase*>(c)->GetValue();
  }
  static constexpr int kTrackStart = kStepLength, kTrackEnd = kStepLength + kTrackLength;
  static constexpr int kSecondButton = kTrackEnd;
};

TEST_P(ScrollBars, GeometryComesFromThePictures) {
  changes = 0;
  T3dScrollBarBase* bar = Bar(80);
  EXPECT_EQ(changes, 0);  // construction calls nobody
  EXPECT_EQ(bar->buttonSize, kStepLength);
  EXPECT_EQ(bar->trackLen, kTrackLength);
  EXPECT_EQ(bar->thumbLen, kThumbLength);
  EXPECT_FLOAT_EQ(bar->step, 1.0f);
  const int along = kTrackLength + 2 * kStepLength;
  EXPECT_EQ(GetParam().vertical ? bar->height : bar->width, along);
  EXPECT_EQ(GetParam().vertical ? bar->width : bar->height, kBarThickness);
  T3dImageButton* first = bar->FirstButton();
  T3dImageButton* second = bar->SecondButton();
  EXPECT_EQ(first->x, X(0, 0));
  EXPECT_EQ(first->y, Y(0, 0));
  EXPECT_EQ(second->x, X(kSecondButton, 0));
  EXPECT_EQ(second->y, Y(kSecondButton, 0));
  const std::string prefix = GetParam().vertical ? "T3dScrollBar2" : "T3dScrollBar";
  EXPECT_EQ(std::string(first->name), prefix + "BtnLeft");
  EXPECT_EQ(std::string(second->name), prefix + "BtnRight");
  EXPECT_EQ(first->id, bar->id + 1);
  EXPECT_EQ(second->id, bar->id + 2);
  EXPECT_EQ(second->parent, bar);
}

TEST_P(ScrollBars, SetValueClampsToTheRangeAndReportsEveryCall) {
  T3dScrollBarBase* bar = Bar(80);
  const struct {
    std::int32_t set, stored, thumbPos;
    std::int32_t firstEnabled, secondEnabled;
  } cases[] = {
      {-5, 0, kTrackStart, 0, 1}, {0, 0, kTrackStart, 0, 1},   {40, 40, kTrackStart + 40, 1, 1},
      {40, 40, kTrackStart + 40, 1, 1}, {80, 80, kTrackEnd - kThumbLength, 1, 0}, {500, 80, kTrackEnd - kThumbLength, 1, 0},
  };
  for (const auto& c : cases) {
    changes = 0;
    bar->SetValue(c.set);
    EXPECT_EQ(bar->GetValue(), c.stored) << c.set;
    EXPECT_EQ(changes, 1) << c.set;
    EXPECT_EQ(valueSeen, c.stored) << c.set;
    EXPECT_EQ(bar->thumbPos, c.thumbPos) << c.set;
    EXPECT_EQ(bar->FirstButton()->IsEnabled(), c.firstEnabled) << c.set;
    EXPECT_EQ(bar->SecondButton()->IsEnabled(), c.secondEnabled) << c.set;
  }
  // At the maximum the thumb's far end touches the track's far end, whatever the step works out to.
  for (std::int32_t max : {249, 7, 1, 3000}) {
    bar->SetMax(max);
    EXPECT_EQ(bar->GetMax(), max);
    bar->SetValue(max);
    EXPECT_EQ(bar->thumbPos + bar->thumbLen, kTrackEnd) << max;
    bar->SetValue(max - 1);
    EXPECT_LE(bar->thumbPos + bar->thumbLen, kTrackEnd) << max;
  }
}

TEST_P(ScrollBars, MaximumOfZeroOrLessDisablesTheBarsMovement) {
  T3dScrollBarBase* bar = Bar(80);
  bar->SetValue(30);
  for (std::int32_t max : {0, -3}) {
    changes = 0;
    bar->SetMax(max);
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(bar->step, 1000.0f);
    EXPECT_EQ(bar->GetValue(), 0);
    EXPECT_EQ(bar->thumbPos, kTrackStart);
    EXPECT_EQ(bar->FirstButton()->IsEnabled(), 0);
    EXPECT_EQ(bar->SecondButton()->IsEnabled(), 0);
    // A press on the track starts a drag that moves nothing.
    EXPECT_EQ(Down(kTrackStart + 60), 1);
    EXPECT_EQ(Move(kTrackStart + 90), 1);
    EXPECT_EQ(Up(kTrackStart + 90), 1);
    EXPECT_EQ(bar->GetValue(), 0);
    EXPECT_EQ(Click(kSecondButton + 5), 0);
    EXPECT_EQ(bar->GetValue(), 0);
  }
}

TEST_P(ScrollBars, StepButtonClicksMoveTheValueByOneWithinTheRange) {
  T3dScrollBarBase* bar = Bar(249);
  changes = 0;
  EXPECT_EQ(Click(5), 0);  // the first button is disabled at 0
  EXPECT_EQ(bar->GetValue(), 0);
  EXPECT_EQ(changes, 0);

  bar->SetValue(10);
  changes = 0;
  EXPECT_EQ(Click(5), 1);
  EXPECT_EQ(bar->GetValue(), 9);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(valueSeen, 9);

  bar->SetValue(248);
  EXPECT_EQ(Click(kSecondButton + 5), 1);
  EXPECT_EQ(bar->GetValue(), 249);
  EXPECT_EQ(bar->SecondButton()->IsEnabled(), 0);
  changes = 0;
  EXPECT_EQ(Click(kSecondButton + 5), 0);
  EXPECT_EQ(bar->GetValue(), 249);
  EXPECT_EQ(changes, 0);

  // A release that only ends a step button's press outside it answers 0 and moves nothing.
  EXPECT_EQ(Down(5), 1);
  EXPECT_TRUE(gRootControls.AnyCaptured());
  EXPECT_EQ(Up(kTrackStart + 50, 40), 0);
  EXPECT_FALSE(gRootControls.AnyCaptured());
  EXPECT_EQ(bar->GetValue(), 249);
}

TEST_P(ScrollBars, PressOnTheTrackMovesTheThumbsLeadingEdgeThereAndDrags) {
  T3dScrollBarBase* bar = Bar(80);
  changes = 0;
  EXPECT_EQ(Down(kTrackStart + 40), 1);
  EXPECT_EQ(bar->GetValue(), 40);
  EXPECT_EQ(bar->thumbPos, kTrackStart + 40);
  EXPECT_EQ(changes, 1);
  const struct {
    int along, across;
    std::int32_t value;
  } drags[] = {{kTrackStart + 70, 8, 70},
               {kTrackStart + 70, 300, 70},  // far beside the bar: only the position along counts
               {kTrackEnd + 50, 8, 80},
               {-40, 8, 0},
               {kTrackStart + 12, -9, 12}};
  for (const auto& d : drags) {
    EXPECT_EQ(Move(d.along, d.across), 1);
    EXPECT_EQ(bar->GetValue(), d.value) << d.along << "," << d.across;
  }
  // The release ends the drag wherever it is, and the step buttons do not see it.
  EXPECT_EQ(Up(kSecondButton + 5, 8), 1);
  EXPECT_FALSE(bar->IsCaptured());
  EXPECT_EQ(bar->GetValue(), 12);

  // Grabbing the thumb starts a drag without moving the value.
  EXPECT_EQ(Down(kTrackStart + 12 + 5), 1);
  EXPECT_EQ(bar->GetValue(), 12);
  EXPECT_TRUE(bar->IsCaptured());
  EXPECT_EQ(Move(kTrackStart + 30), 1);
  EXPECT_EQ(bar->GetValue(), 30);
  Up(0);
}

TEST_P(ScrollBars, PartsAreTestedStrictlyAtEveryEdge) {
  T3dScrollBarBase* bar = Bar(80);
  const struct {
    int along, across;
    std::int32_t part;
  } cases[] = {
      {kTrackStart, 8, 0},        // the first pixel of both thumb and track
      {kTrackStart + 1, 8, 1},    {kTrackStart + kThumbLength - 1, 8, 1},
      {kTrackStart + kThumbLength, 8, 2},  // the thumb's end belongs to the track
      {kTrackEnd - 1, 8, 2},      {kTrackEnd, 8, 0},
      {50, 0, 0},                 // the first pixel across
      {50, 1, 2},                 {50, kBarThickness - 1, 2}, {50, kBarThickness, 0},
      {5, 8, 0},                  // a step button is no part of the bar itself
  };
  for (const auto& c : cases)
    EXPECT_EQ(bar->HitTestParts(X(c.along, c.across), Y(c.along, c.across)), c.part) << c.along << "," << c.across;
  // A press there that no step button takes does nothing.
  EXPECT_EQ(Down(kTrackStart, 8), 0);
  EXPECT_EQ(Down(50, 0), 0);
  EXPECT_FALSE(gRootControls.AnyCaptured());
  EXPECT_EQ(bar->GetValue(), 0);
}

TEST_P(ScrollBars, DrawsTrackThumbAndStepButtonsAndHidingReleasesItsPictures) {
  T3dScrollBarBase* bar = Bar(80);
  bar->SetValue(40);
  constexpr std::uint32_t kBack = 0x00204060;
  displaytest::Picture screen = DrawRoot(kBack);
  const struct {
    int along;
    std::uint32_t pixel;
  } samples[] = {
      {5, kFrameColour[0]},  {kTrackStart + 2, kTrackColour}, {kTrackStart + 39, kTrackColour},
      {kTrackStart + 40, kThumbColour}, {kTrackStart + 59, kThumbColour}, {kTrackStart + 60, kTrackColour},
      {kSecondButton + 5, kFrameColour[0]},
  };
  for (const auto& s : samples) EXPECT_EQ(screen.At(X(s.along, 0), Y(s.along, 0)), s.pixel) << s.along;
  EXPECT_EQ(screen.At(X(-1, 0), Y(-1, 0)), kBack);

  bar->SetVisible(0);
  EXPECT_EQ(gImageCache.Entry(bar->imageId)->surface, nullptr);
  EXPECT_EQ(gImageCache.Entry(bar->thumbImageId)->surface, nullptr);
  EXPECT_EQ(bar->FirstButton()->IsVisible(), 0);
  EXPECT_EQ(CountNot(DrawRoot(kBack), 0, 0, 800, 600, kBack), 0);
  bar->SetVisible(1);
  EXPECT_NE(gImageCache.Entry(bar->thumbImageId)->surface, nullptr);
  EXPECT_NE(bar->SecondButton()->surface, nullptr);
  screen = DrawRoot(kBack);
  EXPECT_EQ(screen.At(X(kTrackStart + 45, 0), Y(kTrackStart + 45, 0)), kThumbColour);
}

// Missing pictures were read as sizes from null surfaces; they now count as 0 long and the step stays finite.
TEST_P(ScrollBars, MissingPicturesGiveZeroLengthsAndAFiniteStep) {
  T3dScrollBarBase* bar = Bar(10, true);
  EXPECT_EQ(bar->trackLen, 0);
  EXPECT_EQ(bar->thumbLen, 0);
  EXPECT_EQ(bar->buttonSize, 0);
  EXPECT_EQ(bar->width, 0);
  EXPECT_EQ(bar->height, 0);
  EXPECT_TRUE(std::isfinite(bar->step));
  for (std::int32_t v : {0, 5, 10, 99}) {
    bar->SetValue(v);
    EXPECT_EQ(bar->thumbPos, 0) << v;
  }
  bar->SetValueFromPos(GetParam().vertical ? GetParam().y + 3 : GetParam().x + 3);
  EXPECT_EQ(bar->GetValue(), 10);
  EXPECT_EQ(Down(0, 0), 0);
  EXPECT_EQ(Up(0, 0), 0);
  bar->Draw(gBackBuffer);
}

INSTANTIATE_TEST_SUITE_P(BothAxes, ScrollBars,
                         testing::Values(Axis{"Vertical", true, 700, 80}, Axis{"Horizontal", false, 300, 500}),
                         [](const testing::TestParamInfo<Axis>& info) { return std::string(info.param.name); });

}  // namespace
