// Start-up and its failures, the logo, minimising and the return of a lost display, run as the player meets them.
#include <gtest/gtest.h>

#include "app/shell_state.h"
#include "display/image_cache.h"
#include "game/picture_tables.h"
#include "game/play_frame.h"
#include "game/play_state.h"
#include "gui/control.h"
#include "platform/display_hooks.h"
#include "platform/window.h"
#include "sound/shell_sound_flags.h"
#include "tests/play/game_run.h"

using namespace plat;
using playtest::GameRun;

namespace {

// The first frame builds the controls, so after two frames they exist and a picture has been
// presented since.
bool TwoFrames() { return headless::FramesPresented() >= 2; }

// Pixels that differ between two frames, outside the cursor's 40 x 40 square at (cx, cy).
int FrameDifference(const headless::Frame& a, const headless::Frame& b, int cx, int cy) {
  int n = 0;
  // Goes by the size of a, so b must be at least as large.
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (!(x >= cx && x < cx + 40 && y >= cy && y < cy + 40) && a.At(x, y) != b.At(x, y)) ++n;
  return n;
}

}  // namespace

TEST_F(GameRun, LogoStaysForItsTimeAfterTheFirstFrameThenGivesWayToTheMainMenu) {
  ASSERT_EQ(Start(), 0);
  EXPECT_EQ(gScreen, SCREEN_LOGO);
  EXPECT_EQ(gRootControls.Count(), 0);  // the first frame builds them
  ASSERT_TRUE(RunUntil(TwoFrames));
  EXPECT_EQ(gFirstFrame, 0);
  EXPECT_EQ(gRootControls.Count(), 57);  // every control of every screen
  // The logo alone: no control and no cursor over it.
  EXPECT_EQ(DifferingPixels(Frame("logo"), gScreenImages[9], 0, 0), 0);

  // The logo's time counts from gLogoStart and not from Start, so the duration is measured from
  // there.
  const DWORD logoStart = gLogoStart;
  // The limit lies above the logo's 8000 ms but well below the default 20000, so a logo that stays
  // too long fails here.
  ASSERT_TRUE(RunUntil([] { return gScreen == SCREEN_MAIN_MENU; }, 9000));
  const DWORD shown = headless::Now() - logoStart;
  EXPECT_GT(shown, 8000u);
  // Allows two frame periods and 2 ms for the loop to notice that the time is up; with a period of
  // 24 that is 8050 ms.
  EXPECT_LE(shown, 8000u + 2 * static_cast<DWORD>(gFramePeriod) + 2);
  EXPECT_EQ(gScreenImages[9], nullptr) << "the logo's picture goes with it";
  RunFor(100);
  const headless::Frame menu = Frame("main-menu");
  for (const char* name : {"Image01", "Image02", "Image03", "Image04", "Image05"}) {
    T3dControl* button = gRootControls.FindByName(name);
    ASSERT_TRUE(button->IsVisible()) << name;
    // Keyed pixels of the button's picture are left out, so background showing through its holes
    // does not count as a difference.
    EXPECT_EQ(DifferingPixels(menu, gImageCache.Get(button->imageId), button->x, button->y), 0) << name;
  }
}

TEST_F(GameRun, KeyOrClickOnTheLogoOpensTheMainMenuAtOnce) {
  struct Case {
    const char* what;
    bool click;
  };
  for (const Case& c : {Case{"key", false}, Case{"click", true}}) {
    SCOPED_TRACE(c.what);
    // Each case needs a logo of its own, so the run is ended and set up again. The first round
    // drops the SetUp the framework made, and the framework's TearDown closes the last one.
    TearDown();
    SetUp();
    ASSERT_EQ(Start(), 0);
    ASSERT_TRUE(RunUntil(TwoFrames));
    // Far short of the logo's 8000 ms, so only the input can have opened the menu.
    RunFor(500);
    if (c.click)
      Click(400, 300);
    else
      KeyDown('A');
    // The event falls due 2 ms after it was scheduled; for the key, the press alone has to be
    // enough, as it is never released.
    RunFor(10);
    EXPECT_EQ(gScreen, SCREEN_MAIN_MENU);
    EXPECT_EQ(gShowCursor, 1);
  }
}

TEST_F(GameRun, FolderWithoutPacksEndsAtOnceWithoutAMessage) {
  // Removed only now because SetUp itself asserts that standart.pak is there.
  for (const char* pack : {"standart.pak", "graph0.pak", "levels0.pak", "levels1.pak", "levels2.pak"})
    std::remove(folder().file(pack).c_str());
  // Start-up reports success even here; the end shows only once the message loop runs.
  EXPECT_EQ(Start(), 0);
  RunFor(100);
  EXPECT_TRUE(quit());
  EXPECT_EQ(exitCode(), 0);
  EXPECT_TRUE(headless::MessageBoxes().empty());
  EXPECT_EQ(headless::FramesPresented(), 0u);
}

TEST_F(GameRun, DisplayFailuresAreFatalWithTheirOwnTexts) {
  using test::DisplaySetupStep;
  struct Case {
    DisplaySetupStep step;
    const char* text;
  };
  const Case cases[] = {
      {DisplaySetupStep::DirectDrawCreateEx, "DirectDrawCreateEx FAILED"},
      {DisplaySetupStep::SetCooperativeLevel, "SetCooperativeLevel FAILED"},
      {DisplaySetupStep::SetDisplayMode, "SetDisplayMode FAILED"},
      {DisplaySetupStep::CreatePrimarySurface, "CreateSurface FAILED"},
      {DisplaySetupStep::GetAttachedSurface, "GetAttachedSurface FAILED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TearDown();
    SetUp();
    test::FailDisplaySetupStep(c.step, DDERR_GENERIC);
    EXPECT_EQ(Start(), DDERR_GENERIC);
    // Comes before the first ASSERT, which could otherwise leave the test with the failure still
    // armed for the tests after it.
    test::ResetDisplayHooks();
    // One message exactly, and an ASSERT because the lines below index the list.
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(headless::MessageBoxes()[0].text, c.text);
    EXPECT_EQ(headless::MessageBoxes()[0].caption, "Quillarbo v.1.0");
    EXPECT_FALSE(IsWindow(gHwnd));
    // The later steps fail when surfaces may already exist, so this checks that start-up gives
    // them back.
    EXPECT_EQ(test::LiveSurfaceCount(), 0);
  }
}

TEST_F(GameRun, MissingRequiredPictureStopsStartUpBeforeAnyControlOrSound) {
  struct Case {
    // A picture held by several packs has to go from each of them, or start-up could still find it
    // in another; hence the four entries for pack1.bmp.
    std::vector<std::pair<const char*, const char*>> removed;  // pack, member
    const char* text;
  };
  const Case cases[] = {
      {{{"standart.pak", "all.bmp"}}, "DDLoadBitmap1 FAILED"},
      {{{"standart.pak", "font1_0_small.bmp"}}, "DDLoadBitmap Font FAILED"},
      {{{"standart.pak", "tmp.bmp"}}, "sys 34"},
      {{{"standart.pak", "pack1.bmp"},
        {"levels0.pak", "pack1.bmp"},
        {"levels1.pak", "pack1.bmp"},
        {"levels2.pak", "pack1.bmp"}},
       "sys 26"},
      {{{"standart.pak", "points04.bmp"}}, "DDLoadBitmap exppoints FAILED"},
      {{{"standart.pak", "10kill.bmp"}}, "DDLoadBitmap addweapon FAILED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TearDown();
    SetUp();
    // SetUp has just copied whole packs again, so only this case's pictures are missing.
    for (const auto& [pack, member] : c.removed) RemoveMember(pack, member);
    // The result is not looked at: this kind of failure is judged by the message, the end of the
    // loop and exit code 0.
    Start();
    RunFor(200);
    EXPECT_TRUE(quit());
    EXPECT_EQ(exitCode(), 0);
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(headless::MessageBoxes()[0].text, c.text);
    EXPECT_EQ(test::LiveSurfaceCount(), 0);
    EXPECT_EQ(gRootControls.Count(), 0);
    EXPECT_EQ(gSoundReady, 0);
  }
}

TEST_F(GameRun, MinimisedGameRunsNoFramesUntilRestored) {
  StartToMainMenu();
  const std::size_t frames = headless::FramesPresented();
  const std::uint32_t now = gNow;
  Schedule(headless::InputKind::Minimize);
  RunFor(5);
  EXPECT_EQ(gAppActive, 0);
  const std::size_t atMinimise = headless::FramesPresented();
  // The request arrives 2 ms from now, so one frame may still be presented before it takes effect.
  EXPECT_LE(atMinimise - frames, 1u);
  // A restore 2 s later, which the idle loop waits for.
  headless::InputEvent restore;
  restore.at = headless::Now() + 2000;
  restore.kind = headless::InputKind::Restore;
  headless::Schedule(restore);
  // Stops about 10 ms before the restore falls due, so the game is still minimised for the checks
  // below.
  RunFor(1990);
  EXPECT_EQ(headless::FramesPresented(), atMinimise);
  // Nearly 2 s of virtual time have passed, yet the game's own clock may have moved by 100 ms at
  // most.
  EXPECT_LE(gNow - now, 100u);
  RunFor(200);
  EXPECT_EQ(gAppActive, 1);
  EXPECT_GT(headless::FramesPresented(), atMinimise + 3);
}

TEST_F(GameRun, LostDisplayComesBackWithEveryPictureAndControl) {
  StartToMainMenu();
  // The same point goes to FrameDifference below, which leaves out the cursor's square there.
  MoveMouse(780, 580);
  RunFor(100);
  const headless::Frame before = Frame("before-loss");
  test::LoseAllSurfaces();
  RunFor(300);
  const headless::Frame after = Frame("after-restore");
  EXPECT_EQ(FrameDifference(before, after, 780, 580), 0);
  EXPECT_TRUE(gRootControls.FindByName("Image01")->IsVisible());
}

TEST_F(GameRun, FramesKeepComingWhereverTheTickCountStandsAndAcrossItsWrap) {
  // Started past half the clock's range (a machine up for weeks), and just before the count wraps to 0.
  for (const DWORD start : {0x80000100u, 0xFFFFF000u}) {
    SCOPED_TRACE(start);
    TearDown();
    SetUp();
    // Unsigned subtraction gives the step that lands exactly on start, wherever the clock stands
    // now.
    headless::AdvanceTime(start - headless::Now());
    ASSERT_EQ(Start(), 0);
    ASSERT_TRUE(RunUntil(TwoFrames));
    // From 0xFFFFF000 the wrap is 4096 ms away, so these 6000 ms carry the game across it before
    // frames are counted.
    RunFor(6000);
    const std::size_t frames = headless::FramesPresented();
    RunFor(1000);
    // Allows each frame its period and 2 ms more; with a period of 24 at least 38 frames must come
    // in the second.
    EXPECT_GE(headless::FramesPresented() - frames, 1000u / (static_cast<DWORD>(gFramePeriod) + 2));
  }
}
