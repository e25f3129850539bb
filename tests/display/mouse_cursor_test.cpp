// The game's cursor: frames stepped by the frame clock, shape changes, frames laid out row by row, the cut at the
// screen's edges, and shapes whose sheet is missing or unusable.
#include <gtest/gtest.h>

#include <vector>

#include "display/image_cache.h"
#include "display/mouse_cursor.h"
#include "display/shell_globals.h"
#include "platform/headless.h"
#include "tests/display/display_fixture.h"

namespace {

using namespace plat;
using namespace displaytest;

// Checks the global cursor by drawing it on the back buffer at times the tests choose and
// comparing the whole screen with a picture composed in memory. SetUp registers two shapes from
// sheets of 40 by 40 frames and selects neither. SetShape picks a shape, and Draw both advances
// its animation and paints it, so a test has to count its draws as well as the time between them.
// The shapes' pictures live in the global image cache, which some tests inspect too.
constexpr std::uint32_t kGreenPixel = 0x0000FF00;
constexpr std::uint32_t kBackground = 0x00000080;

class MouseCursor : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    WriteFile("m_01.bmp", BmpBytes(normal));
    WriteFile("m_02.bmp", BmpBytes(pressed));
    // The shape constants serve as indices into the cursor's list, so the normal shape has to be
    // added first and the pressed one second.
    ASSERT_EQ(gMouseCursor.AddShape(gDirectDraw, "m_01.bmp", 40, 40, 8, 0, 0), CURSOR_SHAPE_NORMAL);
    ASSERT_EQ(gMouseCursor.AddShape(gDirectDraw, "m_02.bmp", 40, 40, 3, 0, 0), CURSOR_SHAPE_PRESSED);
    Fill(gBackBuffer, kBackground);
  }

  // Draws at (x, y) on a cleared back buffer and answers whether exactly `frame` of `sheet` landed there whole.
  bool DrawsFrame(const Picture& sheet, int frame, std::int32_t x, std::int32_t y, std::uint32_t now) {
    // Draw may step the animation before it paints, so `frame` is the one expected after that
    // step, and calling this twice can advance the cursor twice.
    Fill(gBackBuffer, kBackground);
    gMouseCursor.Draw(gBackBuffer, x, y, now);
    Picture expected(800, 600, kBackground);
    const int perRow = sheet.width / 40;
    // Column and row come from the remainder and the quotient. On a sheet 120 wide there are 3
    // frames a row, so frame 4 starts at left 4 % 3 * 40 = 40 and top 4 / 3 * 40 = 40.
    const LONG left = frame % perRow * 40, top = frame / perRow * 40;
    CopyKeyed(expected, sheet, x, y, RECT{left, top, left + 40, top + 40}, kGreenPixel);
    return Read(gBackBuffer) == expected;
  }

  const Picture normal = PositionSheet(360, 40, kGreenPixel);
  const Picture pressed = PositionSheet(160, 40, kGreenPixel);
  // Read once, so that every time in a test is a fixed offset from it.
  const std::uint32_t t0 = headless::Now();
};

TEST_F(MouseCursor, ShapesLoadTheirSheetsAsNewKeptEntries) {
  // The count is sheet width over frame width: 360 / 40 = 9 here and 160 / 40 = 4 below.
  EXPECT_EQ(gMouseCursor.Shape(0)->framesPerRow, 9);
  EXPECT_EQ(gMouseCursor.Shape(1)->framesPerRow, 4);
  EXPECT_EQ(gMouseCursor.AddShape(gDirectDraw, "m_01.bmp", 40, 40, 8, 0, 0), 2);
  ASSERT_EQ(gImageCache.Count(), 3);
  // The same file added again gets its own image entry; shapes do not share pictures.
  EXPECT_NE(gMouseCursor.Shape(2)->imageIndex, gMouseCursor.Shape(0)->imageIndex);
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(gImageCache.Entry(i)->keep, 1);
  // A new cursor shows nothing until a shape is selected.
  EXPECT_EQ(gMouseCursor.shape, -1);
  gMouseCursor.Draw(gBackBuffer, 100, 100, t0);
  EXPECT_EQ(Read(gBackBuffer), Picture(800, 600, kBackground));
}

TEST_F(MouseCursor, FrameStepsOnlyWhenMoreThan100MsHavePassed) {
  gMouseCursor.SetShape(CURSOR_SHAPE_NORMAL);
  // The shape change set the tick to 0, so the first draw already steps.
  EXPECT_TRUE(DrawsFrame(normal, 1, 100, 100, t0));
  // Exactly 100 ms is not enough; the step comes at 101.
  EXPECT_TRUE(DrawsFrame(normal, 1, 100, 100, t0 + 100));
  EXPECT_TRUE(DrawsFrame(normal, 2, 100, 100, t0 + 101));
  EXPECT_EQ(gMouseCursor.lastTick, t0 + 101);
}

TEST_F(MouseCursor, NormalShapeCyclesThroughItsNineFramesEveryFifthFrameAt25Ms) {
  gMouseCursor.SetShape(CURSOR_SHAPE_NORMAL);
  std::vector<int> frames;
  for (int n = 0; n < 46; ++n) {
    // Four draws after a step only 100 ms have passed, so the step waits for the fifth, at 125 ms.
    // Over 46 draws that gives steps at n = 0, 5, up to 45, ten in all.
    gMouseCursor.Draw(gBackBuffer, 0, 0, t0 + 25 * n);
    if (n % 5 == 0) {
      frames.push_back(gMouseCursor.frame);
    } else {
      EXPECT_EQ(gMouseCursor.frame, frames.back()) << n;
    }
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 0, 1}));
}

TEST_F(MouseCursor, OnlyAnotherShapeRestartsTheAnimation) {
  gMouseCursor.SetShape(CURSOR_SHAPE_NORMAL);
  // The draws fall at 0, 101 and 202 ms and each one steps, which leaves frame 3 and a last tick
  // of t0 + 202.
  for (int n = 0; n < 3; ++n) gMouseCursor.Draw(gBackBuffer, 0, 0, t0 + 101 * n);
  EXPECT_EQ(gMouseCursor.frame, 3);
  gMouseCursor.SetShape(CURSOR_SHAPE_NORMAL);
  EXPECT_EQ(gMouseCursor.frame, 3);
  EXPECT_EQ(gMouseCursor.lastTick, t0 + 202);

  gMouseCursor.SetShape(CURSOR_SHAPE_PRESSED);
  EXPECT_EQ(gMouseCursor.frame, 0);
  EXPECT_EQ(gMouseCursor.lastTick, 0u);
  // Only 1 ms has passed since the last draw, yet the frame steps, because the change of shape put
  // the tick back to 0.
  EXPECT_TRUE(DrawsFrame(pressed, 1, 300, 200, t0 + 203));
  for (int n = 1; n <= 3; ++n) gMouseCursor.Draw(gBackBuffer, 0, 0, t0 + 203 + 101 * n);
  EXPECT_EQ(gMouseCursor.frame, 0);  // four frames: 1, 2, 3, then back to 0
}

TEST_F(MouseCursor, AnimationRunsOnAcrossTheClocksWrap) {
  gMouseCursor.SetShape(CURSOR_SHAPE_NORMAL);
  gMouseCursor.Draw(gBackBuffer, 0, 0, 0xFFFFFFF0u);
  EXPECT_EQ(gMouseCursor.frame, 1);
  // The elapsed time has to be an unsigned difference: 0x54 - 0xFFFFFFF0 wraps to 0x64, which is
  // 100, so there is no step yet. Comparing the raw ticks would see time running backwards.
  gMouseCursor.Draw(gBackBuffer, 0, 0, 0x00000054u);  // 100 ms later
  EXPECT_EQ(gMouseCursor.frame, 1);
  gMouseCursor.Draw(gBackBuffer, 0, 0, 0x00000055u);
  EXPECT_EQ(gMouseCursor.frame, 2);
}

TEST_F(MouseCursor, FramesAreNumberedRowByRowOnTheSheet) {
  const Picture grid = PositionSheet(120, 80, kGreenPixel);  // three frames a row, two rows
  WriteFile("grid.bmp", BmpBytes(grid));
  // The 5 is the index of the last frame, not the number of frames: the sheet holds six, 0 to 5.
  const std::int32_t shape = gMouseCursor.AddShape(gDirectDraw, "grid.bmp", 40, 40, 5, 0, 0);
  gMouseCursor.SetShape(shape);
  for (int frame = 1; frame <= 5; ++frame) EXPECT_TRUE(DrawsFrame(grid, frame, 200, 100, t0 + 101 * frame)) << frame;
  // The sixth step passes the last frame and returns to frame 0.
  EXPECT_TRUE(DrawsFrame(grid, 0, 200, 100, t0 + 606));
}

TEST_F(MouseCursor, FrameIsCutWhereItLeavesTheScreen) {
  struct Case {
    std::int32_t x, y, hotX, hotY;
    RECT drawn;  // on the screen; empty when nothing shows
  };
  // The frame's corner is the position minus the hot spot. At (10, 10) with hot spot (20, 30) it
  // is (-10, -20), so 30 by 20 pixels remain on the screen. The last three cases lie just outside
  // an edge and leave an empty rectangle.
  const Case cases[] = {
      {400, 300, 0, 0, {400, 300, 440, 340}}, {790, 590, 0, 0, {790, 590, 800, 600}},
      {-5, 0, 0, 0, {0, 0, 35, 40}},          {0, -39, 0, 0, {0, 0, 40, 1}},
      {10, 10, 20, 30, {0, 0, 30, 20}},       {780, 0, -20, 0, {800, 0, 800, 40}},
      {-40, 0, 0, 0, {0, 0, 0, 40}},          {100, 600, 0, 0, {100, 600, 140, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " hot " << c.hotX << "," << c.hotY);
    gMouseCursor.Clear();
    // With 0 as the last frame, each step returns to frame 0, so the expected pixels come from the
    // sheet's first frame in every case.
    gMouseCursor.AddShape(gDirectDraw, "m_01.bmp", 40, 40, 0, c.hotX, c.hotY);
    gMouseCursor.shape = 0;
    Fill(gBackBuffer, kBackground);
    gMouseCursor.Draw(gBackBuffer, c.x, c.y, t0);
    Picture expected(800, 600, kBackground);
    if (c.drawn.right > c.drawn.left && c.drawn.bottom > c.drawn.top) {
      // What is cut off on the screen must be skipped on the sheet as well. At x = -5 the source
      // starts at 0 - (-5) = 5, so columns 5 to 39 land on screen columns 0 to 34.
      const LONG left = c.drawn.left - (c.x - c.hotX), top = c.drawn.top - (c.y - c.hotY);
      CopyKeyed(expected, normal, c.drawn.left, c.drawn.top,
                RECT{left, top, left + c.drawn.right - c.drawn.left, top + c.drawn.bottom - c.drawn.top}, kGreenPixel);
    }
    EXPECT_EQ(Read(gBackBuffer), expected);
  }
}

TEST_F(MouseCursor, ShapeWithoutAUsableSheetOrFrameSizeDrawsNothing) {
  WriteFile("narrow.bmp", BmpBytes(PositionSheet(30, 40, kGreenPixel)));
  const std::int32_t entries = gImageCache.Count();
  for (const auto& [w, h] : {std::pair{0, 40}, std::pair{40, 0}, std::pair{-40, 40}})
    EXPECT_EQ(gMouseCursor.AddShape(gDirectDraw, "m_01.bmp", w, h, 8, 0, 0), -1);
  // A frame size that is zero or negative is refused without leaving an image entry behind.
  EXPECT_EQ(gImageCache.Count(), entries);

  const std::int32_t missing = gMouseCursor.AddShape(gDirectDraw, "missing.bmp", 40, 40, 8, 0, 0);
  const std::int32_t narrow = gMouseCursor.AddShape(gDirectDraw, "narrow.bmp", 40, 40, 8, 0, 0);
  ASSERT_GE(missing, 0);
  ASSERT_GE(narrow, 0);
  // A sheet 30 wide holds no whole frame of 40, so 30 / 40 gives 0. The shape is still added, and
  // drawing it must not divide by that count.
  EXPECT_EQ(gMouseCursor.Shape(narrow)->framesPerRow, 0);
  const Picture blank(800, 600, kBackground);
  // The list holds shapes 0 to 3 at this point, so 17 selects one that does not exist.
  for (const std::int32_t shape : {missing, narrow, 17}) {
    gMouseCursor.SetShape(shape);
    gMouseCursor.Draw(gBackBuffer, 100, 100, t0);
    EXPECT_EQ(Read(gBackBuffer), blank) << shape;
  }
  // Between a restore's Clear and the shapes added again, the selected shape has nothing to draw.
  gMouseCursor.SetShape(CURSOR_SHAPE_NORMAL);
  gMouseCursor.Clear();
  gMouseCursor.Draw(gBackBuffer, 100, 100, t0);
  EXPECT_EQ(Read(gBackBuffer), blank);
  // Clear drops the shapes but not the selection, so the index means the same shape again once
  // they are added back in the same order.
  EXPECT_EQ(gMouseCursor.shape, CURSOR_SHAPE_NORMAL);
}

}  // namespace
