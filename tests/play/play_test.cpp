// A new game from the main menu: the difficulty chooser, the level choice, a level played with its panels, the
// way back, the music that follows, game over with a name for the hall of fame, and the files written at exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <span>

#include "app/level_choice.h"
#include "app/options.h"
#include "app/shell_state.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/level_view.h"
#include "game/panels.h"
#include "game/play_frame.h"
#include "game/picture_tables.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "gui/control.h"
#include "platform/display_hooks.h"
#include "platform/window.h"
#include "runtime/pack_catalogue.h"
#include "sound/sound_manager.h"
#include "tests/play/game_run.h"

using namespace plat;
using playtest::GameRun;
using playtest::Ints;

namespace {

bool Visible(const char* name) {
  T3dControl* c = gRootControls.FindByName(name);
  return c != nullptr && c->IsVisible();
}

bool Resting() { return gLevelSlide == 0 && gPackSlide == 0 && gPreviewCapture == 0; }

// Pixels of the scratch surface's top-left 440 x 340 (the copy of the resting preview) that differ from the
// preview window of the frame; -1 when the surface cannot be read.
int ScratchDiffersFromWindow(const headless::Frame& frame) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  if (gScratchSurface == nullptr || FAILED(gScratchSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return -1;
  int differ = 0;
  for (int y = 0; y < 340; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(desc.lpSurface) +
                                                             static_cast<std::ptrdiff_t>(y) * desc.lPitch);
    for (int x = 0; x < 440; ++x)
      if ((row[x] & 0x00FFFFFFu) != frame.At(180 + x, 118 + y)) ++differ;
  }
  gScratchSurface->Unlock(nullptr);
  return differ;
}

std::string MusicKey() { return gMusic != nullptr ? gMusic->key : std::string(); }

class NewGame : public GameRun {
 protected:
  // From the main menu through the chooser (easy) onto the resting level choice.
  void ChooseEasy() {
    Key(VK_RETURN);
    ASSERT_TRUE(RunUntil([] { return gScreen == SCREEN_LEVEL_CHOICE && gLevelChoicePhase == 2; }));
    ASSERT_TRUE(RunUntil([] { return gChooserAnimating == 0; }));
    ClickControl("LC00");
    ASSERT_TRUE(RunUntil(Resting));
  }
  // Keys until the controls and level-start panels have gone and play runs.
  void PlayPastPanels() {
    ASSERT_TRUE(RunUntil([this] {
      if (gControlsPanelShown == 0 && gStartPanelShown == 0 && gPaused == 0) return true;
      Key(VK_SPACE);
      RunFor(100);
      return false;
    }));
  }
  // The cells from the hero to the nearest gold through grass and empty cells that nothing can fall into from
  // above, breadth first; empty when there is none.
  std::vector<std::pair<int, int>> PathToGold() const {
    const TLevel& level = *gLevel;
    auto kindAt = [&](int c, int r) {
      if (c < 0 || r < 0 || c >= level.width || r >= level.height) return static_cast<std::int32_t>(CELL_WALL);
      return level.cells[static_cast<std::size_t>(r * level.width + c)].kind;
    };
    auto safe = [&](int c, int r) {
      const std::int32_t above = kindAt(c, r - 1);
      return above != CELL_STONE && above != CELL_BOMB && above != CELL_GOLD && above != CELL_FALLING_BLOCK;
    };
    const std::pair<int, int> start{gHero->col, gHero->row};
    std::map<std::pair<int, int>, std::pair<int, int>> from{{start, start}};
    std::deque<std::pair<int, int>> open{start};
    while (!open.empty()) {
      const auto at = open.front();
      open.pop_front();
      for (const auto& [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const std::pair<int, int> next{at.first + dc, at.second + dr};
        if (from.count(next) != 0) continue;
        const std::int32_t kind = kindAt(next.first, next.second);
        if (kind == CELL_GOLD && safe(next.first, next.second)) {
          std::vector<std::pair<int, int>> path{next};
          for (auto p = at; p != start; p = from[p]) path.insert(path.begin(), p);
          return path;
        }
        if ((kind != CELL_GRASS && kind != CELL_EMPTY) || !safe(next.first, next.second)) continue;
        from[next] = at;
        open.push_back(next);
      }
    }
    return {};
  }
  void WalkPath(const std::vector<std::pair<int, int>>& path) {
    for (const auto& [c, r] : path) {
      const int key = c > gHero->col ? VK_RIGHT : c < gHero->col ? VK_LEFT : r > gHero->row ? VK_DOWN : VK_UP;
      WalkTo(key, c, r);
    }
  }
  // Holds an arrow until the hero has entered the cell, then lets go and waits for him to stand.
  void WalkTo(int key, int col, int row) {
    KeyDown(key);
    ASSERT_TRUE(RunUntil([&] { return gHero->col == col && gHero->row == row; }, 5000))
        << "at " << gHero->col << ", " << gHero->row;
    KeyUp(key);
    ASSERT_TRUE(RunUntil([] { return gHero->moving == 0; }, 2000));
  }
};

}  // namespace

TEST_F(NewGame, ChooserComesFirstThenTheLevelChoiceStepsThroughLevelsAndPacks) {
  StartToMainMenu();
  Key(VK_RETURN);
  ASSERT_TRUE(RunUntil([] { return gLevelChoicePhase == 2; }));
  EXPECT_TRUE(Visible("LC00"));
  EXPECT_FALSE(Visible("ImageStart"));
  Key(VK_RETURN);  // no start while the chooser is up
  EXPECT_EQ(gScreen, SCREEN_LEVEL_CHOICE);
  ASSERT_TRUE(RunUntil([] { return gChooserAnimating == 0; }));
  Frame("chooser");

  ClickControl("LC00");
  EXPECT_EQ(gDifficulty, DIFFICULTY_EASY);
  EXPECT_EQ(gLevelChoicePhase, 0);
  EXPECT_EQ(gDifficultyChooserPending, 0);
  EXPECT_TRUE(Visible("ImageStart"));
  EXPECT_EQ(gLevelPackNumber, 2);
  ASSERT_TRUE(RunUntil(Resting));
  Frame("level-choice");

  Key(VK_RIGHT);
  EXPECT_EQ(gLevelIndex, 1);
  EXPECT_EQ(gLevelSlide, 1);
  Key(VK_RIGHT);  // refused until the slide has ended and the preview was captured
  EXPECT_EQ(gLevelIndex, 1);
  RunFor(150);
  Frame("level-slide");
  ASSERT_TRUE(RunUntil(Resting));
  MoveMouse(700, 20);
  RunFor(100);
  Frame("locked-level");
  Key(VK_RETURN);  // level 2 is not unlocked yet: no start
  EXPECT_EQ(gScreen, SCREEN_LEVEL_CHOICE);
  Key(VK_NEXT);
  EXPECT_EQ(gLevelIndex, std::min(6, gPackLevelCount - 1)) << "five levels on";
  while (gLevelIndex < gPackLevelCount - 1) {
    ASSERT_TRUE(RunUntil(Resting));
    Key(VK_NEXT);
  }
  EXPECT_EQ(gLevelIndex, gPackLevelCount - 1) << "the pack's last level, not beyond";
  ASSERT_TRUE(RunUntil(Resting));
  Key(VK_RIGHT);
  EXPECT_EQ(gLevelIndex, gPackLevelCount - 1);
  Key(VK_END);  // down to the last unlocked level
  EXPECT_EQ(gLevelIndex, 0);
  EXPECT_EQ(gLevelSlide, 2);
  ASSERT_TRUE(RunUntil(Resting));

  Key(VK_UP);  // the harder pack
  EXPECT_EQ(gDifficulty, DIFFICULTY_NORMAL);
  EXPECT_EQ(gLevelPackNumber, 1);
  RunFor(200);
  Frame("pack-slide");
  ASSERT_TRUE(RunUntil(Resting));
  MoveMouse(400, 300);
  RunFor(100);
  EXPECT_EQ(gMagnifierOn, 1);
  EXPECT_EQ(gShowCursor, 0);
  Frame("magnifier");
  // At the window's far corner the frame picture is cut at the screen's right edge.
  MoveMouse(619, 457);
  RunFor(100);
  EXPECT_EQ(gMagnifierOn, 1);
  EXPECT_EQ(DifferingPixels(Frame(), gScreenImages[32], 619 - 114, 457 - 114), 0);
}

TEST_F(NewGame, LevelIsPlayedAndLeftWithTheMusicFollowing) {
  StartToMainMenu();
  EXPECT_EQ(MusicKey(), "back1.ogg");
  ChooseEasy();
  Key(VK_RETURN);
  ASSERT_EQ(gScreen, SCREEN_PLAY);
  EXPECT_EQ(gCellSize, 40);
  EXPECT_EQ(MusicKey(), "back4.ogg");
  EXPECT_EQ(gControlsPanelShown, 1) << "the first level of a new game shows the keys first";
  RunFor(1500);
  Frame("controls-panel");
  PlayPastPanels();
  RunFor(600);
  Frame("play");

  const std::int32_t startCol = gHero->col, startRow = gHero->row;
  WalkTo(VK_DOWN, startCol, startRow + 2);
  EXPECT_EQ(gLevel->cells[static_cast<std::size_t>((startRow + 1) * gLevel->width + startCol)].kind, CELL_EMPTY);

  Key(VK_ESCAPE);
  EXPECT_EQ(gExitPanelOpen, 1);
  EXPECT_EQ(gPaused, 1);
  EXPECT_EQ(gShowCursor, 1);
  ASSERT_TRUE(RunUntil([] { return gExitPanelIn == 0; }));
  Frame("leave-panel");
  Key(VK_RETURN);
  ASSERT_TRUE(RunUntil([] { return gScreen == SCREEN_LEVEL_CHOICE; }));
  EXPECT_EQ(MusicKey(), "back1.ogg");
  EXPECT_EQ(gCellSize, 20);
  EXPECT_EQ(gPreviewX, gPreviewHomeX);
  EXPECT_EQ(gProgress.lives, gInitialLives);

  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  Key(VK_RETURN);
  RunFor(200);
  ASSERT_TRUE(quit());
  const std::vector<std::int32_t> options = Ints(folder().read("opt.dat"));
  ASSERT_EQ(options.size(), 7u);
  EXPECT_EQ(options[6], DIFFICULTY_EASY);
  // The chooser is not offered again.
  TProgress saved;
  ASSERT_TRUE(saved.ReadScoreFile(std::span(reinterpret_cast<const std::uint8_t*>(folder().read("score.dat").data()),
                                            folder().read("score.dat").size())));
  EXPECT_EQ(saved.entries[kChooserEntry].score, 0);
}

TEST_F(NewGame, LosingEveryLifeEndsInTheNameEntryAndTheHallOfFame) {
  // An earlier run's hall of fame that a single nugget beats.
  TProgress weak;
  weak.SetDefaults();
  for (std::int32_t i = 0; i < kHallOfFameSize; ++i) weak.entries[i].score = 1;
  const std::vector<std::uint8_t> bytes = weak.ScoreFileBytes();
  folder().write("score.dat", std::string(bytes.begin(), bytes.end()));

  StartToMainMenu();
  ChooseEasy();
  Key(VK_RETURN);
  ASSERT_EQ(gScreen, SCREEN_PLAY);
  PlayPastPanels();
  const auto path = PathToGold();
  ASSERT_FALSE(path.empty());
  WalkPath(path);
  ASSERT_GT(gProgress.score, 0);
  const std::int32_t score = gProgress.score;

  // F9 gives up a life; after ten restarts no life is left for another.
  for (int life = 0; life < 11 && gScreen == SCREEN_PLAY; ++life) {
    SCOPED_TRACE(life);
    Key(VK_F9);
    ASSERT_TRUE(gHero->dead);
    ASSERT_TRUE(RunUntil([] {
      return gScreen == SCREEN_GAME_OVER || (gDiedPanelPhase == 2 && gPanelKeysEnabled == 1);
    }));
    if (gScreen == SCREEN_GAME_OVER) break;
    if (life == 0) Frame("died-panel");
    Key(VK_SPACE);
    ASSERT_TRUE(RunUntil([] { return gScreen == SCREEN_GAME_OVER || !gHero->dead; }));
    if (gScreen == SCREEN_PLAY) PlayPastPanels();
  }
  ASSERT_TRUE(RunUntil([] { return gScreen == SCREEN_GAME_OVER; }));
  EXPECT_EQ(gGameOverKind, GAMEOVER_LOST);
  EXPECT_EQ(gNameEntryState, 1);
  EXPECT_TRUE(Visible("Edit01"));
  EXPECT_TRUE(Visible("GOMainMenu"));
  EXPECT_EQ(gPendingScore, score);
  Type("Tester");
  RunFor(300);
  Frame("name-entry");
  Key(VK_RETURN);
  EXPECT_EQ(gScreen, SCREEN_MAIN_MENU);
  EXPECT_EQ(gGameOverKind, GAMEOVER_NONE);
  EXPECT_EQ(gNameEntryState, 2);
  EXPECT_FALSE(Visible("Edit01"));
  EXPECT_STREQ(gRootControls.FindByName("Label0")->GetText(), "Tester");

  TProgress saved;
  const std::string file = folder().read("score.dat");
  ASSERT_TRUE(saved.ReadScoreFile(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size())));
  EXPECT_EQ(saved.entries[0].Name(), "Tester");
  EXPECT_EQ(saved.entries[0].score, score);
}

TEST_F(NewGame, MusicSwitchedOffMakesNoMusicOnAnyScreen) {
  TOptions off;
  off.SetDefaults();
  off.musicOn = 0;
  const std::vector<std::uint8_t> bytes = off.FileBytes();
  folder().write("opt.dat", std::string(bytes.begin(), bytes.end()));
  StartToMainMenu();
  EXPECT_EQ(gMusic, nullptr);
  ChooseEasy();
  Key(VK_RETURN);
  ASSERT_EQ(gScreen, SCREEN_PLAY);
  EXPECT_EQ(gMusic, nullptr);
}

TEST_F(NewGame, LostDisplayOnTheLevelChoiceTakesTheRestingPreviewAgainNineFramesLater) {
  StartToMainMenu();
  ChooseEasy();
  MoveMouse(700, 20);  // the cursor away from the preview window
  test::LoseAllSurfaces();
  ASSERT_TRUE(RunUntil([] { return gRestoreCountdown == 1; }, 500));
  const std::size_t restoredAt = headless::FramesPresented();
  ASSERT_TRUE(RunUntil([] { return gRestoreCountdown == 0; }, 1000));
  EXPECT_EQ(headless::FramesPresented() - restoredAt, 9u);
  EXPECT_EQ(gScratchSurface->IsLost(), DD_OK);
  EXPECT_TRUE(Visible("ImageStart"));
  // The whole screen copied in puts its corner where the preview belongs: the preview is taken again, so that the
  // next step slides out the level shown.
  ASSERT_TRUE(RunUntil(Resting, 200));
  EXPECT_EQ(ScratchDiffersFromWindow(Frame()), 0);
  RunFor(100);
  Frame("after-restore");
}

TEST_F(NewGame, LeavePanelIsHurriedByAClickAndAnsweredNoByEscapeOrItsButton) {
  StartToMainMenu();
  ChooseEasy();
  Key(VK_RETURN);
  PlayPastPanels();
  ASSERT_TRUE(RunUntil([] { return gHudSlide == 0; }));
  Key(VK_INSERT);
  EXPECT_EQ(gHudShown, 0);
  EXPECT_EQ(gHudSlide, -1);
  ASSERT_TRUE(RunUntil([] { return gHudSlide == 0; }));
  Key(VK_INSERT);
  EXPECT_EQ(gHudShown, 1);

  struct Case {
    const char* answer;
    bool button;
  };
  for (const Case& c : {Case{"Esc", false}, Case{"ImageNo", true}}) {
    SCOPED_TRACE(c.answer);
    Key(VK_ESCAPE);
    ASSERT_EQ(gExitPanelOpen, 1);
    EXPECT_TRUE(Visible("ImageNo"));
    Click(100, 500);  // while it falls in: straight to its resting place
    EXPECT_EQ(gExitPanelIn, 0);
    EXPECT_EQ(gPanelY, kPanelRestY);
    RunFor(200);
    if (c.button)
      ClickControl("ImageNo");
    else
      Key(VK_ESCAPE);
    EXPECT_EQ(gExitAnswer, 0);
    EXPECT_EQ(gExitPanelOut, 1);
    ASSERT_TRUE(RunUntil([] { return gExitPanelOpen == 0; }));
    EXPECT_EQ(gScreen, SCREEN_PLAY);
    EXPECT_EQ(gPaused, 0);
    EXPECT_EQ(gShowCursor, 0);
    EXPECT_FALSE(Visible("exit_pan"));
  }
}
