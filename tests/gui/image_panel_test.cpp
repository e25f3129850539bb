// The image panel and the two-image button: the lit rule through hover, hold, click and release outside, drawing
// the lit or the normal picture at the control's current place, the hit test on the normal picture, pictures
// released by hiding, the dragged panel kept on the screen with its children, and a missing picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/image_cache.h"
#include "gui/image_panel.h"
#include "tests/gui/gui_fixture.h"

namespace {

using namespace plat;
using namespace guitest;

class ImagePanels : public GuiTest {
 protected:
  static constexpr int kX = 200, kY = 150;
  static constexpr int kInX = kX + 10, kInY = kY + 10;
  static constexpr int kHoleX = kX + kTwoWidth - 2, kHoleY = kY + 2;
  static constexpr int kOutX = kX + 100, kOutY = kY + 100;
  static constexpr std::uint32_t kBack = 0x00102030;

  T3dTwoImageButton* Button(std::int32_t pixelExact = 1, int x = kX, int y = kY) {
    return MakeTop<T3dTwoImageButton>(x, y, "Two", "two0.bmp", "two1.bmp", pixelExact, OnPressed, OnClicked,
                                      nullptr);
  }
};

TEST_F(ImagePanels, TwoImageButtonIsLitWhileHoveredOrHeldAndClicksOnAReleaseOverIt) {
  auto* b = Button();
  EXPECT_EQ(b->width, kTwoWidth);
  EXPECT_EQ(b->height, kTwoHeight);
  EXPECT_STREQ(b->GetText(), "two0.bmp");
  enum Event { Move, Down, RightDown, Up };
  const struct {
    const char* step;
    Event event;
    int x, y;
    std::int32_t hoverTest;
    std::int32_t answer;
    std::int32_t lit;
    int clicks;
  } steps[] = {
      {"hover", Move, kInX, kInY, 1, 0, 1, 0},
      {"press", Down, kInX, kInY, 0, 1, 1, 0},
      {"held outside", Move, kOutX, kOutY, 0, 1, 1, 0},
      {"release outside", Up, kOutX, kOutY, 0, 1, 0, 0},
      {"away", Move, kOutX, kOutY, 1, 0, 0, 0},
      {"press again", Down, kInX, kInY, 0, 1, 0, 0},
      {"release inside", Up, kInX, kInY, 0, 2, 1, 1},
      {"follow-up move", Move, kInX, kInY, 1, 0, 1, 1},
      {"leave", Move, kOutX, kOutY, 1, 0, 0, 1},
      {"right press", RightDown, kInX, kInY, 0, 0, 0, 1},
  };
  for (const auto& s : steps) {
    std::int32_t answer = 0;
    if (s.event == Move) answer = b->OnMouseMove(s.x, s.y, s.hoverTest);
    if (s.event == Down || s.event == RightDown) answer = b->OnMouseDown(s.x, s.y, s.event == Down ? 0 : 1);
    if (s.event == Up) answer = b->OnMouseUp(s.x, s.y, 0);
    EXPECT_EQ(answer, s.answer) << s.step;
    EXPECT_EQ(b->lit, s.lit) << s.step;
    EXPECT_EQ(clickLog.count, s.clicks) << s.step;
  }
  EXPECT_EQ(pressLog.count, 2);
  EXPECT_EQ(clickLog.last, b);
}

TEST_F(ImagePanels, DrawsTheLitOrNormalPictureWhereItsPositionSaysNow) {
  auto* b = Button();
  displaytest::Picture screen = DrawRoot(kBack);
  EXPECT_EQ(screen.At(kInX, kInY), kNormalColour);
  EXPECT_EQ(screen.At(kHoleX, kHoleY), kBack);
  b->OnMouseMove(kInX, kInY, 1);
  screen = DrawRoot(kBack);
  EXPECT_EQ(screen.At(kInX, kInY), kLitColour);
  EXPECT_EQ(screen.At(kHoleX, kHoleY), kLitColour);

  // Screen code writes y and renders; the picture and the hit test follow.
  b->y = kY + 200;
  b->Render();
  screen = DrawRoot(kBack);
  EXPECT_EQ(screen.At(kInX, kInY), kBack);
  EXPECT_EQ(screen.At(kInX, kInY + 200), kLitColour);
  EXPECT_TRUE(b->HitTest(kInX, kInY + 200));
  EXPECT_FALSE(b->HitTest(kInX, kInY));

  // Fast blits never clip: a button partly off the screen draws nothing.
  b->y = -5;
  EXPECT_EQ(CountNot(DrawRoot(kBack), 0, 0, 800, 600, kBack), 0);
}

TEST_F(ImagePanels, PixelExactHitTestLooksAtTheNormalPictureEvenWhileLit) {
  auto* exact = Button(1);
  auto* whole = Button(0, kX, kY + 100);
  exact->lit = 1;
  EXPECT_TRUE(exact->HitTest(kInX, kInY));
  EXPECT_FALSE(exact->HitTest(kHoleX, kHoleY));
  EXPECT_FALSE(exact->HitTest(kX + kTwoWidth, kInY));
  EXPECT_TRUE(whole->HitTest(kHoleX, kHoleY + 100));
  EXPECT_FALSE(whole->HitTest(kX + kTwoWidth, kY + 100));
  // Two overlapping buttons are both lit by one move, since a lit button lets the move go on.
  auto* twin = Button(1);
  EXPECT_EQ(gRootControls.DispatchMouseMove(kInX, kInY, 1), 0);
  EXPECT_EQ(exact->lit, 1);
  EXPECT_EQ(twin->lit, 1);
}

TEST_F(ImagePanels, HidingReleasesBothPicturesAndAVisibleUserLoadsThemAgainWhenDrawn) {
  auto* hidden = Button();
  auto* shown = Button(1, kX, kY + 100);
  ASSERT_EQ(hidden->imageId, shown->imageId);
  hidden->SetVisible(0);
  EXPECT_EQ(gImageCache.Entry(hidden->imageId)->surface, nullptr);
  EXPECT_EQ(gImageCache.Entry(hidden->litImageId)->surface, nullptr);
  const displaytest::Picture screen = DrawRoot(kBack);
  EXPECT_EQ(screen.At(kInX, kInY + 100), kNormalColour);
  EXPECT_EQ(screen.At(kInX, kInY), kBack);
  EXPECT_NE(gImageCache.Entry(shown->imageId)->surface, nullptr);

  gImageCache.Release(hidden->litImageId);
  hidden->SetVisible(1);
  EXPECT_NE(gImageCache.Entry(hidden->litImageId)->surface, nullptr);
}

TEST_F(ImagePanels, DraggedPanelStaysOnTheScreenAndCarriesItsChildren) {
  struct Counts {
    int press = 0, move = 0, release = 0;
  };
  static Counts counts;
  counts = {};
  auto* panel = MakeTop<T3dImagePanel>(
      kX, kY, "Panel", "two1.bmp", 1, [](T3dControl*) { ++counts.press; }, [](T3dControl*) { ++counts.release; },
      [](T3dControl*) { ++counts.move; });
  auto* child = new T3dTwoImageButton(gDirectDraw, kX + 40, kY + 5, "Child", "two0.bmp", "two1.bmp", 1, nullptr,
                                      nullptr, nullptr);
  panel->AddChild(child);

  ASSERT_EQ(gRootControls.DispatchMouseDown(kInX, kInY, 0), 1);
  EXPECT_EQ(counts.press, 1);
  const struct {
    int toX, toY;
    int panelX, panelY;
  } moves[] = {
      {kInX + 30, kInY - 20, kX + 30, kY - 20},
      {kInX - 1000, kInY + 2000, 0, 600 - kTwoHeight},
      {kInX + 1000, kInY - 2000, 800 - kTwoWidth, 0},
  };
  for (const auto& m : moves) {
    EXPECT_EQ(gRootControls.DispatchMouseMove(m.toX, m.toY, 0), 1);
    EXPECT_EQ(panel->x, m.panelX);
    EXPECT_EQ(panel->y, m.panelY);
    EXPECT_EQ(child->x - panel->x, 40);
    EXPECT_EQ(child->y - panel->y, 5);
  }
  EXPECT_EQ(counts.move, 3);
  // The drag ends wherever the release is.
  EXPECT_EQ(gRootControls.DispatchMouseUp(5, 5, 0), 1);
  EXPECT_EQ(counts.release, 1);
  EXPECT_FALSE(panel->IsCaptured());

  // A panel that is not draggable only passes the mouse to its children.
  panel->draggable = 0;
  EXPECT_EQ(panel->OnMouseDown(panel->x + 5, panel->y + 5, 0), 0);
  EXPECT_EQ(panel->OnMouseDown(child->x + 5, child->y + 5, 0), 1);
  EXPECT_TRUE(child->IsCaptured());
  EXPECT_EQ(counts.press, 1);
}

// A picture missing at construction gave a size read from a null surface; it now gives an empty control.
TEST_F(ImagePanels, MissingPictureGivesAnEmptyControlThatDrawsAndTakesNothing) {
  auto* missing = MakeTop<T3dTwoImageButton>(kX, kY, "Gone", "gone0.bmp", "gone1.bmp", 1, OnPressed, OnClicked,
                                             nullptr);
  auto* panel = MakeTop<T3dImagePanel>(kX, kY, "GonePanel", "gone.bmp", 1, OnPressed, nullptr, nullptr);
  for (T3dControl* c : {static_cast<T3dControl*>(missing), static_cast<T3dControl*>(panel)}) {
    EXPECT_EQ(c->width, 0);
    EXPECT_EQ(c->height, 0);
    EXPECT_FALSE(c->HitTest(kX, kY));
  }
  EXPECT_EQ(gRootControls.DispatchMouseDown(kX, kY, 0), 0);
  EXPECT_EQ(pressLog.count, 0);
  EXPECT_EQ(CountNot(DrawRoot(kBack), 0, 0, 800, 600, kBack), 0);

  // Only the lit picture missing: the button works and draws nothing while lit.
  gRootControls.Clear();
  auto* halfLit = MakeTop<T3dTwoImageButton>(kX, kY, "Half", "two0.bmp", "gone1.bmp", 1, nullptr, OnClicked,
                                             nullptr);
  halfLit->OnMouseMove(kInX, kInY, 1);
  EXPECT_EQ(CountNot(DrawRoot(kBack), 0, 0, 800, 600, kBack), 0);
  halfLit->OnMouseDown(kInX, kInY, 0);
  EXPECT_EQ(halfLit->OnMouseUp(kInX, kInY, 0), 2);
}

}  // namespace
