// The menus, the options, the help and the hall of fame, and the ways out of the game with their saved files.
#include <gtest/gtest.h>

#include "app/help_screen.h"
#include "app/options.h"
#include "app/shell_state.h"
#include "game/picture_tables.h"
#include "game/play_frame.h"
#include "game/play_state.h"
#include "game/shell_hooks.h"
#include "gui/control.h"
#include "gui/scroll_bar.h"
#include "platform/window.h"
#include "sound/shell_sound_flags.h"
#include "tests/play/game_run.h"

using namespace plat;
using playtest::GameRun;
using playtest::Ints;

// The cases share one run of the game, so each one relies on the Escape of the case before having
// led back to the main menu.
TEST_F(GameRun, MainMenuButtonsAndKeysOpenTheirScreensAndEscapeComesBack) {
  StartToMainMenu();
  struct Case {
    const char* button;  // or null for the key
    int key;
    std::int32_t screen;
    const char* shown;  // a control of that screen
  };
  const Case cases[] = {
      {"Image02", 0, SCREEN_OPTIONS, "SoundBtn"},     {"Image03", 0, SCREEN_HALL_OF_FAME, "Label19"},
      {"Image04", 0, SCREEN_HELP, "ScrollBarHelp"},   {"Image05", 0, SCREEN_EXIT, "ExitYes"},
      {nullptr, VK_F1, SCREEN_HELP, "ImageMainMenu"}, {nullptr, VK_ESCAPE, SCREEN_EXIT, "ExitNo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button != nullptr ? c.button : "key");
    if (c.button != nullptr)
      ClickControl(c.button);
    else
      Key(c.key);
    Settle();
    EXPECT_EQ(gScreen, c.screen);
    EXPECT_TRUE(gRootControls.FindByName(c.shown)->IsVisible());
    // Image01 belongs to the main menu, so its visibility tells whether the menu is up.
    EXPECT_FALSE(gRootControls.FindByName("Image01")->IsVisible());
    // The help and exit screens each come up twice, and their second frame goes to the same file
    // name as the first.
    Frame(std::string("screen-") + std::to_string(c.screen));
    Key(VK_ESCAPE);
    Settle();
    EXPECT_EQ(gScreen, SCREEN_MAIN_MENU);
    EXPECT_TRUE(gRootControls.FindByName("Image01")->IsVisible());
  }
}

// The folder starts without a score.dat, so the labels show the game's default table.
TEST_F(GameRun, HallOfFameShowsTheRecordOnItsLabels) {
  StartToMainMenu();
  ClickControl("Image03");
  Settle();
  ASSERT_EQ(gScreen, SCREEN_HALL_OF_FAME);
  EXPECT_STREQ(gRootControls.FindByName("Label0")->GetText(), "McGrib");
  EXPECT_STREQ(gRootControls.FindByName("Label10")->GetText(), "20000");
  Frame("hall-of-fame");
}

TEST_F(GameRun, OptionButtonsStepTheirValuesWithinTheirLimits) {
  StartToMainMenu();
  ClickControl("Image02");
  Settle();
  ASSERT_EQ(gScreen, SCREEN_OPTIONS);
  struct Case {
    const char* button;
    int presses;
    std::int32_t* value;
    std::int32_t expected;
  };
  // The order matters, since each case goes on from the value the one before left. The effects
  // figures fit a step of 8: from 70, five presses reach 30 and the other three change nothing;
  // then eight presses reach 94, and a ninth would pass 100. The music figures fit a step of 11
  // between 4 and 92 in the same way.
  const Case cases[] = {
      {"SoundMinus", 8, &gOptions.effectsVolume, 30}, {"SoundPlus", 9, &gOptions.effectsVolume, 94},
      {"MusicMinus", 7, &gOptions.musicVolume, 4},    {"MusicPlus", 9, &gOptions.musicVolume, 92},
      {"GameSpeedPlus", 5, &gOptions.gameSpeed, 19},  {"GameSpeedMinus", 12, &gOptions.gameSpeed, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    for (int i = 0; i < c.presses; ++i) ClickControl(c.button);
    EXPECT_EQ(*c.value, c.expected);
  }
  // The last case left the speed at 10. Here and at speed 16, where the next test expects 24, the
  // period is 40 minus the speed.
  EXPECT_EQ(gFramePeriod, 30);
  Frame("options");

  // Switched off, the effects volume stays where it is.
  ClickControl("SoundBtn");
  EXPECT_EQ(gEffectsOn, 0);
  EXPECT_EQ(gOptions.effectsOn, 0);
  ClickControl("SoundMinus");
  EXPECT_EQ(gOptions.effectsVolume, 94);
  ClickControl("SoundBtn");
  EXPECT_EQ(gEffectsOn, 1);
}

TEST_F(GameRun, OptionsChosenAreWrittenAtExitAndReadAtTheNextStart) {
  StartToMainMenu();
  ClickControl("Image02");
  Settle();
  ClickControl("GameSpeedPlus");
  ClickControl("SoundMinus");
  ClickControl("MusicBtn");
  EXPECT_EQ(gMusicOn, 0);
  Key(VK_ESCAPE);
  Settle();
  ClickControl("Image05");
  Settle();
  ClickControl("ExitYes");
  // The answer only ends the message loop in a later pass, so the loop has to run on before quit()
  // is checked.
  RunFor(200);
  ASSERT_TRUE(quit());
  EXPECT_EQ(exitCode(), 0);
  // The 16 and the 62 are the game speed and the effects volume, each one press from its default;
  // the second start below reads them back.
  EXPECT_EQ(Ints(folder().read("opt.dat")), (std::vector<std::int32_t>{0, 1, 16, 62, 70, 0, 0}));
  EXPECT_TRUE(TemporaryFiles().empty());

  const std::string saved = folder().read("opt.dat");
  TearDown();
  SetUp();
  // Has to be written before Start, as the checks after it run without a pass of the loop:
  // start-up itself must have applied the file.
  folder().write("opt.dat", saved);
  ASSERT_EQ(Start(), 0);
  EXPECT_EQ(gOptions.gameSpeed, 16);
  EXPECT_EQ(gFramePeriod, 24);
  EXPECT_EQ(gMusicOn, 0);
  EXPECT_EQ(gOptions.effectsVolume, 62);
}

TEST_F(GameRun, CloseRequestOnAnyScreenWritesTheSavedFiles) {
  StartToMainMenu();
  ClickControl("Image04");
  Settle();
  ASSERT_EQ(gScreen, SCREEN_HELP);
  // Closes straight from the help screen, without going through the exit question.
  Schedule(headless::InputKind::Close);
  RunFor(100);
  ASSERT_TRUE(quit());
  EXPECT_EQ(exitCode(), 0);
  for (const char* name : {"score.dat", "opt.dat", "li.dat"}) EXPECT_TRUE(folder().exists(name)) << name;
  // Twenty values mean a file of at least 80 bytes, since Ints drops an incomplete last one.
  EXPECT_EQ(Ints(folder().read("li.dat")).size(), 20u);
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(GameRun, HelpScrollsTenPixelsAStepAndOpensAtTheTopAgain) {
  StartToMainMenu();
  ClickControl("Image04");
  Settle();
  ASSERT_EQ(gHelpScrollPos, 1);
  for (int i = 0; i < 38; ++i) Key(VK_DOWN);
  // The position counts from 1 and the bar from 0, so 38 steps give 39 here and 38 on the bar.
  EXPECT_EQ(gHelpScrollPos, 39);
  auto* bar = dynamic_cast<T3dScrollBar2*>(gRootControls.FindByName("ScrollBarHelp"));
  EXPECT_EQ(bar->GetValue(), 38);
  MoveMouse(10, 590);  // the cursor away from the strip
  RunFor(60);
  // Strip row 380 on: the second page from its row 5, then the first 5 rows of the third below it.
  const headless::Frame shown = Frame("help-39");
  // Position 39 hides 38 * 10 = 380 rows, which is the first page of 375 and 5 rows of the second.
  // Placing page two at 100 - 5 puts its row 5 at y 100; its 370 remaining rows end at y 469, so
  // page three starts at 470.
  EXPECT_EQ(DifferingPixels(shown, gHelpPages[1], 420, 100 - 5, 5, 375), 0);
  EXPECT_EQ(DifferingPixels(shown, gHelpPages[2], 420, 100 + 370, 0, 5), 0);
  // Setting the bar moves the game's scroll position too, and Down at the end must leave it there.
  bar->SetValue(kHelpScrollMax);
  EXPECT_EQ(gHelpScrollPos, 250);
  Key(VK_DOWN);
  EXPECT_EQ(gHelpScrollPos, 250);
  Key(VK_ESCAPE);
  ClickControl("Image04");
  Settle();
  EXPECT_EQ(gHelpScrollPos, 1);
  EXPECT_EQ(bar->GetValue(), 0);
}

TEST_F(GameRun, GameOverScreenTakesThePicturesAndButtonOfItsEnding) {
  StartToMainMenu();
  struct Case {
    std::int32_t kind;
    std::int32_t background, other;  // the picture loaded and the one of the other ending
    const char* button;
    // COLORREF has red in its lowest byte: 0x1918DC is red 220, green 24, blue 25, and 0xE17B2F is
    // red 47, green 123, blue 225.
    COLORREF nameColour;
  };
  const Case cases[] = {
      {GAMEOVER_LOST, 40, 44, "GOMainMenu", 0x1918DC},
      {GAMEOVER_WON, 44, 40, "GOMainMenuGood", 0xE17B2F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Set before the switch, because the switch chooses the pictures and the button by it.
    gGameOverKind = c.kind;
    ShellSwitchScreen(SCREEN_GAME_OVER);  // as the play frame leaves for it
    EXPECT_EQ(gScreen, SCREEN_GAME_OVER);
    EXPECT_NE(gScreenImages[c.background], nullptr);
    EXPECT_NE(gScreenImages[43], nullptr);
    // In the second case this is the picture the first case had loaded, so it also shows that
    // leaving the screen released it.
    EXPECT_EQ(gScreenImages[c.other], nullptr);
    EXPECT_TRUE(gRootControls.FindByName(c.button)->IsVisible());
    EXPECT_EQ(gRootControls.FindByName("Edit01")->GetColour1(), c.nameColour);
    // Parks the cursor in the far corner, outside the rows 0 to 379 compared below.
    MoveMouse(799, 599);
    RunFor(100);
    // The picture above the buttons and the name band.
    EXPECT_EQ(DifferingPixels(Frame(c.button), gScreenImages[c.background], 0, 0, 0, 380), 0);
    // Left without a name entry: no entry is added, and the ending is forgotten.
    Key(VK_ESCAPE);
    // No Settle is needed: Key runs the loop for over 20 ms after the press, and the screen must
    // have changed by then.
    EXPECT_EQ(gScreen, SCREEN_MAIN_MENU);
    EXPECT_EQ(gGameOverKind, GAMEOVER_NONE);
    EXPECT_EQ(gScreenImages[43], nullptr);
    EXPECT_STREQ(gRootControls.FindByName("Label0")->GetText(), "McGrib");
  }
}
