/*
 * Moves the game from one screen to another and holds the control names each screen shows.
 * SwitchScreen first works against the screen being left: it hides the controls, drops the old
 * pictures and picks the music while gScreen still names that screen. It then loads and shows the
 * new screen, and only after that overwrites gScreen and sets the cursor, cell size and level
 * state. Controls are reached by name through gRootControls, and a name without a control is
 * passed over.
 */
#include "app/screens.h"

#include <algorithm>
#include <cstdio>

#include "app/help_screen.h"
#include "app/level_choice.h"
#include "app/options.h"
#include "app/screen_drawing.h"
#include "app/shell_state.h"
#include "game/level.h"
#include "game/picture_tables.h"
#include "game/play_frame.h"
#include "game/level_view.h"
#include "game/panels.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "game/start_level.h"
#include "gui/control.h"
#include "gui/image_button.h"
#include "gui/scroll_bar.h"
#include "sound/sound_manager.h"

namespace {

// COLORREF keeps red in the lowest byte, so 0x1918DC is red DC, green 18, blue 19, a strong red,
// and 0xE17B2F is red 2F, green 7B, blue E1, a blue.
constexpr plat::COLORREF kNameColourLost = 0x1918DC;
constexpr plat::COLORREF kNameColourWon = 0xE17B2F;

// The controls every switch hides ("Edit01" is not among them: the game-over logic alone shows and hides it).
constexpr const char* kHiddenControls[] = {
    "SoundBtn",      "MusicBtn",       "GameSpeedMinus",  "GameSpeedPlus", "GameSpeed",  "MusicTxt",
    "SoundTxt",      "SoundMinus",     "SoundPlus",       "Sound",         "MusicMinus", "MusicPlus",
    "Music",         "LC00",           "LC01",            "LC02",          "exit_pan",   "ImageYes",
    "ImageNo",       "ImageMainMenu",  "ImageStart",      "ScrollBarHelp", "GOMainMenu", "GOMainMenuGood",
    "ImageMainMenuLC", "LevelPlus",    "LevelMinus",      "PackPlus",      "PackMinus",  "ExitYes",
    "ExitNo",        "Image01",        "Image02",         "Image03",       "Image04",    "Image05",
    "Label0",        "Label1",         "Label2",          "Label3",        "Label4",     "Label5",
    "Label6",        "Label7",         "Label8",          "Label9",        "Label10",    "Label11",
    "Label12",       "Label13",        "Label14",         "Label15",       "Label16",    "Label17",
    "Label18",       "Label19",
};

constexpr const char* kMainMenuControls[] = {"Image01", "Image02", "Image03", "Image04", "Image05"};
constexpr const char* kChooserControls[] = {"LC00", "LC01", "LC02"};
constexpr const char* kLevelChoiceControls[] = {"ImageStart", "ImageMainMenuLC", "LevelPlus",
                                                "LevelMinus", "PackPlus",        "PackMinus"};
constexpr const char* kOptionsControls[] = {"ImageMainMenu", "SoundBtn",   "MusicBtn",   "GameSpeed", "GameSpeedMinus",
                                            "GameSpeedPlus", "MusicTxt",   "SoundTxt",   "SoundMinus", "SoundPlus",
                                            "Sound",         "MusicMinus", "MusicPlus",  "Music"};
constexpr const char* kExitControls[] = {"ExitYes", "ExitNo"};
constexpr const char* kExitPanelControls[] = {"exit_pan", "ImageYes", "ImageNo"};

// Radio groups of the main menu and the options: nothing sets their sizes, so no control bears their names.
constexpr std::int32_t kMainMenuGroupSize = 0, kOptionsGroupSize = 0;
constexpr std::int32_t kMainMenuGroupValue = 0, kOptionsGroupValue = 0;

void SetVisible(const char* name, std::int32_t flag) {
  if (T3dControl* c = gRootControls.FindByName(name)) c->SetVisible(flag);
}

template <std::size_t N>
void ShowAll(const char* const (&names)[N]) {
  for (const char* name : names) SetVisible(name, 1);
}

// Makes two passes over the controls named prefix plus a number from 1, such as "Button0" and 3
// giving "Button03". The first turns those in state 1 back to 0, the second sets the one whose
// value is selected, so the old choice does not stay set beside the new. A size of 0 runs neither
// loop.
void SyncGroup(const char* prefix, std::int32_t size, std::int32_t selected) {
  char name[32];
  for (std::int32_t i = 1; i <= size; ++i) {
    std::snprintf(name, sizeof name, "%s%d", prefix, static_cast<int>(i));
    if (T3dControl* c = gRootControls.FindByName(name); c != nullptr && c->GetState() == 1) c->SetState(0);
  }
  for (std::int32_t i = 1; i <= size; ++i) {
    std::snprintf(name, sizeof name, "%s%d", prefix, static_cast<int>(i));
    auto* c = dynamic_cast<T3dValueButton*>(gRootControls.FindByName(name));
    if (c != nullptr && c->value == selected) c->SetState(1);
  }
}

// The music track of a screen change, or null when the change keeps the music.
const char* TrackFor(std::int32_t from, std::int32_t to) {
  // Only crossing the border of the play screen changes the track: going in picks it by
  // difficulty, coming out returns to back1.ogg. Menu to menu, and play to play, fall through to
  // null.
  if (from != SCREEN_PLAY && to == SCREEN_PLAY) {
    switch (gDifficulty) {
      case DIFFICULTY_HARD: return "back2.ogg";
      case DIFFICULTY_NORMAL: return "back3.ogg";
      case DIFFICULTY_EASY: return "back4.ogg";
      default: return nullptr;
    }
  }
  if (from == SCREEN_PLAY && to != SCREEN_PLAY) return "back1.ogg";
  return nullptr;
}

// The old sound is stopped before it is deleted, and gMusic takes the new pointer at once, null
// included, so it does not go on pointing at the deleted one. The volume option is a percentage:
// 70 becomes 0.7.
void ChangeMusic(const char* track) {
  if (gMusic != nullptr) {
    gMusic->Stop();
    DeleteSound(gMusic);
  }
  gMusic = GetSound(track, SOUND_GROUP_MUSIC);
  if (gMusic != nullptr) {
    gMusic->SetVolume(static_cast<float>(gOptions.musicVolume) / 100.0f);
    gMusic->Play(1);
  }
}

}  // namespace

void HideAllControls() {
  for (const char* name : kHiddenControls) SetVisible(name, 0);
}

// Shows controls but hides none, so HideAllControls has to run first, as it does in SwitchScreen.
// Play and logo reach the default and show nothing here.
void ShowScreenControls(std::int32_t screen) {
  switch (screen) {
    case SCREEN_MAIN_MENU: ShowAll(kMainMenuControls); break;
    case SCREEN_LEVEL_CHOICE:
      if (gLevelChoicePhase == 2)
        ShowAll(kChooserControls);
      else
        ShowAll(kLevelChoiceControls);
      break;
    case SCREEN_OPTIONS: ShowAll(kOptionsControls); break;
    case SCREEN_HALL_OF_FAME:
      SetVisible("ImageMainMenu", 1);
      // kHiddenControls lists Label0 to Label19, enough for a kHallOfFameSize of 10; a larger size
      // needs its extra labels added there, or they stay visible on the next screen.
      for (std::int32_t i = 0; i < 2 * kHallOfFameSize; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Label%d", static_cast<int>(i));
        SetVisible(name, 1);
      }
      break;
    case SCREEN_HELP:
      if (auto* bar = dynamic_cast<T3dScrollBar2*>(gRootControls.FindByName("ScrollBarHelp"))) {
        bar->SetValue(gHelpScrollPos - 1);
        bar->SetVisible(1);
      }
      SetVisible("ImageMainMenu", 1);
      break;
    case SCREEN_EXIT: ShowAll(kExitControls); break;
    case SCREEN_GAME_OVER: {
      T3dControl* edit = gRootControls.FindByName("Edit01");
      if (gGameOverKind == GAMEOVER_LOST) {
        SetVisible("GOMainMenu", 1);
        if (edit != nullptr) edit->SetColour1(kNameColourLost);
      } else if (gGameOverKind == GAMEOVER_WON) {
        SetVisible("GOMainMenuGood", 1);
        if (edit != nullptr) edit->SetColour1(kNameColourWon);
      }
      break;
    }
    default: break;
  }
}

// Runs on entering the main menu and the level choice but not on entering play, so lives, score
// and weapon stock set up before that switch carry into the game.
void ResetRun() {
  gProgress.lives = gInitialLives;
  gProgress.score = 0;
  std::copy(gDefaultWeaponStock.begin(), gDefaultWeaponStock.end(), gProgress.weaponStock);
  gLevelLoaded = 0;
}

void SwitchScreen(std::int32_t screen) {
  if (gFirstFrame == 1) return;
  HideAllControls();
  // gScreen still names the screen being left. Switching to the same screen releases its pictures
  // and loads them again.
  ReleaseScreenImages(gScreen);
  if (gMusicOn == 1)
    if (const char* track = TrackFor(gScreen, screen)) ChangeMusic(track);
  LoadScreenImages(screen);
  ShowScreenControls(screen);

  switch (screen) {
    case SCREEN_MAIN_MENU:
      gShowCursor = 1;
      gScreen = SCREEN_MAIN_MENU;
      ResetRun();
      break;
    case SCREEN_PLAY:
      // The offset, the cell size of 40 and gScreen are set before StartLevel, so the level starts
      // with the play layout in place; the level choice does the same with cells of 20.
      gPreviewX = gPreviewY = 0;
      gCellSize = 40;
      gShowCursor = 0;
      gScreen = SCREEN_PLAY;
      StartLevel(gLevelIndex);
      break;
    case SCREEN_LEVEL_CHOICE: {
      ReleaseGamePanelImages();
      gShowCursor = 1;
      // Has to be read before gScreen is overwritten below; it decides whether gPreviewCapture
      // becomes 1 or -1.
      const bool fromMainMenu = gScreen == SCREEN_MAIN_MENU;
      ResetRun();
      gScreen = SCREEN_LEVEL_CHOICE;
      gPreviewX = gPreviewHomeX;
      gPreviewY = gPreviewHomeY;
      gCellSize = 20;
      StartLevel(gLevelIndex);
      gPreviewCapture = fromMainMenu ? 1 : -1;
      break;
    }
    case SCREEN_OPTIONS:
      gShowCursor = 1;
      gScreen = SCREEN_OPTIONS;
      SyncRadioGroups();
      break;
    case SCREEN_HALL_OF_FAME:
    case SCREEN_HELP:
    case SCREEN_EXIT:
    case SCREEN_GAME_OVER:
      gShowCursor = 1;
      gScreen = screen;
      break;
    case SCREEN_LOGO:
      gShowCursor = 0;
      gScreen = SCREEN_LOGO;
      break;
    default: break;
  }
}

// The gPaused set here is what LeavePanelEscape tests, so the next Esc answers No instead of
// calling the panel in again.
void ShowExitPanel(std::int32_t mode) {
  if (mode != 1) return;
  gShowCursor = 1;
  gPaused = 1;
  gExitPanelOpen = 1;
  gPanelHoldCount = 0;
  ShowAll(kExitPanelControls);
  SyncRadioGroups();
}

void SyncRadioGroups() {
  if (gScreen == SCREEN_MAIN_MENU) SyncGroup("Button0", kMainMenuGroupSize, kMainMenuGroupValue);
  if (gScreen == SCREEN_OPTIONS) SyncGroup("OptButton0", kOptionsGroupSize, kOptionsGroupValue);
}
