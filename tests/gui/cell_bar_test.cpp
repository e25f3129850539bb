// The cell bar: how many cells a value fills, values past either end, the bar drawn at its place scaled to the
// screen with its green holes transparent, hiding and showing, and an empty bar from a missing picture or no cells.
#include <gtest/gtest.h>

#include <climits>

#include "display/image_cache.h"
#include "display/shell_globals.h"
#include "gui/cell_bar.h"
#include "tests/gui/gui_fixture.h"

namespace {

using namespace plat;
using namespace guitest;

constexpr std::uint32_t kCellColour = 0x00C05030, kBack = 0x00203040;
constexpr int kCellWidth = 10, kCellHeight = 8, kCellHole = 2;  // the two left columns of a cell are green

class CellBars : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    displaytest::Picture cell(kCellWidth, kCellHeight, kCellColour);
    for (int y = 0; y < kCellHeight; ++y)
      for (int x = 0; x < kCellHole; ++x) cell.At(x, y) = kGreen;
    WriteFile("cell.bmp", displaytest::BmpBytes(cell));
  }
  void TearDown() override {
    gScreenWidth = 800;
    gScreenHeight = 600;
    GuiTest::TearDown();
  }
  T3dCellBar* Bar(std::int32_t cells, int x = 100, int y = 200, const char* file = "cell.bmp") {
    return MakeTop<T3dCellBar>(x, y, cells, "Energy", file);
  }
  // The cells the face shows, counted from the left; -1 when a cell is missing before a drawn one.
  static int CellsShown(const T3dCellBar* bar) {
    const displaytest::Picture face = Pixels(bar->surface);
    int shown = 0;
    for (int i = 0; i * kCellWidth < face.width; ++i) {
      const bool drawn = face.At(i * kCellWidth + kCellWidth / 2, kCellHeight / 2) == kCellColour;
      if (drawn && shown != i) return -1;
      shown += drawn ? 1 : 0;
    }
    return shown;
  }
};

TEST_F(CellBars, ValueFillsCellsFromTheLeftRoundedUp) {
  const struct {
    std::int32_t cells, value;
    int shown;
  } cases[] = {
      {10, 0, 0},  {10, 1, 1},  {10, 30, 3},  {10, 31, 4},  {10, 99, 10}, {10, 100, 10},
      {3, 1, 1},   {3, 33, 1},  {3, 34, 2},   {3, 66, 2},   {3, 67, 3},   {3, 100, 3},
      {1, 1, 1},   {7, 50, 4},  {10, -5, 0},  {10, 101, 10}, {10, 1000, 10}, {10, INT_MAX, 10},
  };
  for (const auto& c : cases) {
    T3dCellBar* bar = Bar(c.cells);
    EXPECT_EQ(bar->width, c.cells * kCellWidth);
    EXPECT_EQ(bar->height, kCellHeight);
    EXPECT_FLOAT_EQ(bar->percentPerCell, 100.0f / static_cast<float>(c.cells));
    EXPECT_EQ(CellsShown(bar), 0);
    bar->SetValue(c.value);  // renders at once
    EXPECT_EQ(bar->value, c.value);
    EXPECT_EQ(CellsShown(bar), c.shown) << c.cells << " cells, value " << c.value;
    // The green columns of each cell stay the face's transparent pixels.
    EXPECT_EQ(Pixels(bar->surface).At(0, 0), gKeyColorPixel);
  }
}

TEST_F(CellBars, DrawnAtItsPlaceScaledToTheScreenWithItsHolesTransparent) {
  const struct {
    std::int32_t screenW, screenH;
    int left, top, scale2;  // scale2: the drawn size in halves of the bar's own
  } screens[] = {{800, 600, 100, 200, 2}, {400, 300, 50, 100, 1}};
  for (const auto& s : screens) {
    gRootControls.Clear();
    gScreenWidth = s.screenW;
    gScreenHeight = s.screenH;
    T3dCellBar* bar = Bar(5, 100, 200);
    bar->SetValue(60);  // three cells
    const displaytest::Picture screen = DrawRoot(kBack);
    const int w = bar->width * s.scale2 / 2, h = bar->height * s.scale2 / 2;
    EXPECT_EQ(CountNot(screen, 0, 0, 800, s.top, kBack), 0) << s.screenW;
    EXPECT_EQ(CountNot(screen, 0, s.top + h, 800, 600, kBack), 0) << s.screenW;
    EXPECT_EQ(CountNot(screen, 0, 0, s.left, 600, kBack), 0) << s.screenW;
    EXPECT_EQ(CountNot(screen, s.left + w, 0, 800, 600, kBack), 0) << s.screenW;
    const int cellW = kCellWidth * s.scale2 / 2, mid = s.top + h / 2;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(screen.At(s.left + i * cellW + cellW - 1, mid), i < 3 ? kCellColour : kBack) << s.screenW << " " << i;
      EXPECT_EQ(screen.At(s.left + i * cellW, mid), kBack) << "hole of cell " << i;
    }
  }
}

TEST_F(CellBars, HidingReleasesSurfaceAndPictureAndDrawingShowsTheValueAgain) {
  T3dCellBar* bar = Bar(4);
  bar->SetValue(50);
  bar->SetVisible(0);
  EXPECT_EQ(bar->surface, nullptr);
  EXPECT_EQ(gImageCache.Entry(bar->cellImageId)->surface, nullptr);
  EXPECT_EQ(CountNot(DrawRoot(kBack), 0, 0, 800, 600, kBack), 0);
  bar->SetVisible(1);
  EXPECT_NE(gImageCache.Entry(bar->cellImageId)->surface, nullptr);
  EXPECT_EQ(CellsShown(bar), 2);

  // Drawing shows the bar again first, so a face whose picture was released meanwhile comes back whole.
  gImageCache.Release(bar->cellImageId);
  const displaytest::Picture screen = DrawRoot(kBack);
  EXPECT_EQ(screen.At(bar->x + kCellWidth + kCellWidth - 1, bar->y + 2), kCellColour);
  EXPECT_EQ(CellsShown(bar), 2);
}

// Zero or negative cells divided 100 by zero and gave a negative size; they now give an empty bar, as does a
// missing picture.
TEST_F(CellBars, MissingPictureOrNoCellsGiveAnEmptyBar) {
  const struct {
    std::int32_t cells;
    const char* file;
  } cases[] = {{0, "cell.bmp"}, {-3, "cell.bmp"}, {5, "no_cell.bmp"}};
  for (const auto& c : cases) {
    gRootControls.Clear();
    T3dCellBar* bar = Bar(c.cells, 100, 200, c.file);
    EXPECT_EQ(bar->width, 0) << c.cells << " " << c.file;
    EXPECT_EQ(bar->surface, nullptr);
    bar->SetValue(100);
    EXPECT_EQ(CountNot(DrawRoot(kBack), 0, 0, 800, 600, kBack), 0);
    EXPECT_EQ(gRootControls.DispatchMouseDown(bar->x, bar->y, 0), 0);
  }
}

}  // namespace
