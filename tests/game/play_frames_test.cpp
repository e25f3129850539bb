// Frames of the play screen and of the level choice's preview drawn from the sample packs of the built game
// folder, saved as PNG files (frames/ beside the test program's folder) to be looked at: a level in play with its
// HUD, the same under the leave-level panel, and the preview with the magnifier. Skipped when the packs have not
// been built.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "display/surface_services.h"
#include "game/hero_keys.h"
#include "game/level.h"
#include "game/level_view.h"
#include "game/panels.h"
#include "game/picture_tables.h"
#include "game/play_frame.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "game/start_level.h"
#include "runtime/pack_catalogue.h"
#include "tests/game/play_fixture.h"

namespace {

using namespace plat;
using playtest::PlayTest;

const std::string kGameDir = QB_TEST_GAME_DIR;

class SamplePacks : public PlayTest {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kGameDir + "/standart.pak")) GTEST_SKIP() << "the sample packs are not built";
    PlayTest::SetUp();
    ClearTables();
    std::filesystem::create_directory(dir.file("tmp"));
    const char* old = std::getenv("TMPDIR");
    if (old != nullptr) oldTmpdir_ = old;
    ::setenv("TMPDIR", dir.file("tmp").c_str(), 1);
    inGame_ = std::make_unique<qbtest::ScopedCurrentDir>(kGameDir);
    ASSERT_EQ(ScanPacks(), 1);
    LoadTables();
  }
  void TearDown() override {
    if (!inGame_) return;
    for (LPDIRECTDRAWSURFACE7 s : loaded_) s->Release();
    loaded_.clear();
    if (gCurrentPak) gCurrentPak->DeleteTempFiles();
    if (gStandardPak) gStandardPak->DeleteTempFiles();
    ClearPackCatalogue();
    inGame_.reset();
    if (oldTmpdir_.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", oldTmpdir_.c_str(), 1);
    PlayTest::TearDown();
  }

  void Load(LPDIRECTDRAWSURFACE7& slot, const char* name, COLORREF key) {
    slot = DDLoadBitmap(gDirectDraw, name);
    ASSERT_NE(slot, nullptr) << name;
    loaded_.push_back(slot);
    if (key != kNoColourKey) SetSurfaceColorKey(slot, key);
  }
  // The pictures the shell would hold on the play screen and the level choice, keyed as their tables say.
  void LoadTables() {
    SwitchToStandardPack();
    for (const TSpriteSheet& s : gSpriteSheets) Load(*s.surface, s.name, s.key);
    for (int i = 0; i < kCellImageCount; ++i)
      if (gCellImageInfo[i].load == TPictureLoad::StartUp)
        Load(gCellImages[i], gCellImageNames[i], gCellImageInfo[i].key);
    for (int i = 0; i < kScreenImageCount; ++i) {
      const TPictureInfo& info = gScreenImageInfo[i];
      const bool wanted =
          info.load == TPictureLoad::StartUp ||
          (info.load == TPictureLoad::Screen && (info.screen == SCREEN_PLAY || info.screen == SCREEN_LEVEL_CHOICE));
      if (wanted) Load(gScreenImages[i], gScreenImageNames[i], info.key);
    }
    for (int i = 0; i < kPointsImageCount; ++i) Load(gPointsImages[i], gPointsImageNames[i], kKeyBlack);
    for (int i = 0; i < kAddWeaponImageCount; ++i)
      Load(gAddWeaponImages[i], gAddWeaponImageNames[i], i == kKilledWeaponImage ? kKeyBlack : kKeyGreen);
    Load(gScratchSurface, "chback.bmp", kKeyBlack);
    SwitchToGraphicsPack();
    for (const TGraphicsPackEntry& e : gGraphicsPackEntries) {
      LPDIRECTDRAWSURFACE7& slot = e.screenTable ? gScreenImages[e.entry] : gCellImages[e.entry];
      Load(slot, gGraphicsPackImageNames[e.name], kKeyGreen);
    }
  }
  // The frame routine's clear: the top-left pixel of "all.bmp" over the whole screen.
  void ClearToBackground() {
    const RECT screen = {0, 0, 800, 600}, one = {0, 0, 1, 1};
    ASSERT_EQ(gBackBuffer->Blt(&screen, gAllBmp, &one, 0, nullptr), DD_OK);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      ClearToBackground();
      gLevel->PlayFrame(nullptr, gBackBuffer);
      ReleaseRetiredLevels();
      gNow += kFrameMs;
    }
  }
  // The level pack of the difficulty becomes the chosen one.
  void ChoosePack(std::int32_t difficulty) {
    for (std::int32_t i = 0; i < gPackList.Count(); ++i) {
      const auto* info = static_cast<const TPackInfo*>(gPackList.Get(i));
      if (info->kind == PACK_LEVELS && info->packNumber == difficulty) gLevelPackIndex = i;
    }
    gDifficulty = difficulty;
  }
  // How many pixels of the rectangle differ from the clear colour.
  int Drawn(int x0, int y0, int x1, int y1) {
    const playtest::Source background = At(799, 599);
    int n = 0;
    for (int y = y0; y < y1; y += 4)
      for (int x = x0; x < x1; x += 4) n += At(x, y) == background ? 0 : 1;
    return n;
  }

 private:
  std::unique_ptr<qbtest::ScopedCurrentDir> inGame_;
  std::vector<LPDIRECTDRAWSURFACE7> loaded_;
  std::string oldTmpdir_;
};

TEST_F(SamplePacks, APlayFrameWithTheHudAndTheLeavePanel) {
  ChoosePack(DIFFICULTY_NORMAL);
  gScreen = SCREEN_PLAY;
  gProgress.lives = 4;
  gProgress.score = 1234;
  gProgress.weaponStock[STOCK_SHOT] = 7;
  gProgress.weaponStock[STOCK_GRENADE] = 12;
  gCurrentWeapon = CHOICE_GRENADE;
  ASSERT_EQ(StartLevel(1), 1);
  Frames(10);
  ASSERT_TRUE(display.Save(testDir, "play_level_start_panel"));
  HurryStartPanel();
  Frames(1);
  HurryStartPanel();
  Frames(60);  // the panel drops out, the HUD slides in
  ASSERT_EQ(gStartPanelShown, 0);
  ASSERT_EQ(gHudStep, 0);
  Frames(1);
  EXPECT_GT(Drawn(0, 0, 104, 342), 100);    // the weapon column
  EXPECT_GT(Drawn(563, 0, 800, 188), 100);  // the goals box
  ASSERT_TRUE(display.Save(testDir, "play_view_hud"));

  // Esc in play: the leave panel slides in over the dimmed view and rests.
  gShowCursor = gPaused = gExitPanelOpen = gExitPanelIn = 1;
  gPanelHoldCount = 0;
  Frames(60);
  ASSERT_EQ(gPanelY, kPanelRestY);
  ASSERT_TRUE(display.Save(testDir, "play_view_leave_panel"));
}

TEST_F(SamplePacks, ThePreviewWithTheMagnifier) {
  ChoosePack(DIFFICULTY_EASY);
  gScreen = SCREEN_LEVEL_CHOICE;
  gCellSize = 20;
  ASSERT_EQ(StartLevel(0), 1);
  gPreviewX = 220;
  gPreviewY = 158;
  gPreviewMouseX = 400;
  gPreviewMouseY = 290;
  gMagnifierOn = 1;
  for (int i = 0; i < 3; ++i) {
    ClearToBackground();
    gLevel->DrawPreview(gBackBuffer);
    // The level choice's frame over the preview, then its magnifier: the cells around the mouse at twice the size
    // under the lens.
    gBackBuffer->BltFast(0, 0, gScreenImages[29], nullptr, DDBLTFAST_SRCCOLORKEY);
    const TLevel& l = *gLevel;
    const std::int32_t column = (gPreviewMouseX - 180) / 20 + l.originCol - 2;
    const std::int32_t row = (gPreviewMouseY - 118) / 20 + l.originRow - 2;
    gCellSize = 40;
    gLevel->DrawMagnified(gBackBuffer, column, row);
    gCellSize = 20;
    const RECT lens = {0, 0, 305, 238};
    gBackBuffer->BltFast(static_cast<DWORD>(gPreviewMouseX - 114), static_cast<DWORD>(gPreviewMouseY - 114),
                         gScreenImages[32], &lens, DDBLTFAST_SRCCOLORKEY);
    gNow += kFrameMs;
  }
  EXPECT_GT(Drawn(180, 118, 620, 458), 1000);
  ASSERT_TRUE(display.Save(testDir, "level_choice_magnifier"));
}

}  // namespace
