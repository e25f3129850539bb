// The picture tables: the closing panels release their pictures and nothing else, and the data the shell loads by
// agrees with itself (the graphics-pack fills against the entries' load moments, required entries with names).
#include "game/picture_tables.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/game/play_fixture.h"

namespace {

using namespace plat;
using playtest::PlayTest;

class PictureTables : public PlayTest {
 protected:
  // Every screen entry holds a surface of its own, released by the test or by the operation under test.
  void FillScreenTable() {
    ClearTables();
    for (LPDIRECTDRAWSURFACE7& s : gScreenImages) {
      DDSURFACEDESC2 desc = {};
      desc.dwSize = sizeof desc;
      desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
      desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
      desc.dwWidth = desc.dwHeight = 4;
      ASSERT_EQ(gDirectDraw->CreateSurface(&desc, &s, nullptr), DD_OK);
    }
  }
  std::set<int> Empty() const {
    std::set<int> empty;
    for (int i = 0; i < kScreenImageCount; ++i)
      if (gScreenImages[i] == nullptr) empty.insert(i);
    return empty;
  }
  void TearDown() override {
    for (LPDIRECTDRAWSURFACE7& s : gScreenImages)
      if (s != nullptr) s->Release();
    PlayTest::TearDown();
  }
};

TEST_F(PictureTables, AClosingPanelReleasesItsOwnPicturesOnly) {
  struct Case {
    int index;
    std::set<int> released;
  };
  const Case cases[] = {
      {13, {13, 14, 15, 16, 17}}, {2, {2}}, {5, {5}}, {18, {18}}, {10, {10}}, {6, {}}, {37, {}}, {-1, {}}, {50, {}}};
  for (const Case& c : cases) {
    FillScreenTable();
    ReleaseGamePanelImage(c.index);
    EXPECT_EQ(Empty(), c.released) << c.index;
    ReleaseGamePanelImage(c.index);  // an empty entry stays empty
    EXPECT_EQ(Empty(), c.released) << c.index;
    for (LPDIRECTDRAWSURFACE7& s : gScreenImages)
      if (s != nullptr) s->Release();
    ClearTables();
  }
  FillScreenTable();
  ReleaseGamePanelImages();
  EXPECT_EQ(Empty(), (std::set<int>{2, 3, 4, 5, 10, 13, 14, 15, 16, 17, 18}));
}

TEST(PictureTableData, GraphicsPackFillsAreTheEntriesLoadedFromAGraphicsPack) {
  std::set<std::pair<bool, int>> fills;
  for (const TGraphicsPackEntry& e : gGraphicsPackEntries) {
    fills.insert({e.screenTable, e.entry});
    ASSERT_GE(e.name, 0);
    ASSERT_LT(e.name, kGraphicsPackImageCount);
  }
  std::set<std::pair<bool, int>> loaded;
  for (int i = 0; i < kCellImageCount; ++i)
    if (gCellImageInfo[i].load == TPictureLoad::GraphicsPack) loaded.insert({false, i});
  for (int i = 0; i < kScreenImageCount; ++i) {
    if (gScreenImageInfo[i].load == TPictureLoad::GraphicsPack) loaded.insert({true, i});
    // What start-up requires it can name.
    if (gScreenImageInfo[i].required) {
      EXPECT_NE(gScreenImageNames[i], nullptr) << i;
    }
    if (gScreenImageInfo[i].load != TPictureLoad::Never) {
      EXPECT_NE(gScreenImageInfo[i].key, kNoColourKey) << i;
    }
  }
  EXPECT_EQ(fills, loaded);
  EXPECT_EQ(fills.size(), 8u);
}

}  // namespace
