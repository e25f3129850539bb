// State that the world rules share with the play frame, its HUD and panels, and the shell.
//
// These are the game's plain globals, kept here, below the shell, because the level loader and the goal check
// write them: the frame clock, the screen, the pause and panel flags, the level index and the level-load flags.
// The shell sets gNow once per frame and gScreen and gCellSize on every screen switch; the world reads them.
#pragma once

#include <array>
#include <cstdint>

// The frame clock: GetTickCount read once at the start of every frame. All world timing compares against it.
extern std::uint32_t gNow;
// Cell size in pixels: 40 in play, 20 in the level-choice preview.
extern std::int32_t gCellSize;

enum TScreenId : std::int32_t {
  SCREEN_MAIN_MENU = 0,
  SCREEN_PLAY = 1,
  SCREEN_LEVEL_CHOICE = 2,
  SCREEN_OPTIONS = 3,
  SCREEN_HALL_OF_FAME = 6,
  SCREEN_HELP = 7,
  SCREEN_LOGO = 8,
  SCREEN_EXIT = 10,
  SCREEN_GAME_OVER = 11,
};
extern std::int32_t gScreen;

// The difficulty is the number of the chosen level pack: it sets the hero's armour, whether weapons may be used
// and the score multiplier.
enum TDifficulty : std::int32_t { DIFFICULTY_HARD = 0, DIFFICULTY_NORMAL = 1, DIFFICULTY_EASY = 2 };
extern std::int32_t gDifficulty;
// Minimum ms between frames, 40 minus the game speed (30 until the options are read); a new hero's weapon
// cool-down follows it.
extern std::int32_t gFramePeriod;

enum TLevelDoneState : std::int32_t { LEVEL_PLAYING = 0, LEVEL_GOALS_MET = 1, LEVEL_DONE_PANEL = 2 };

constexpr std::int32_t gInitialLives = 10;

extern std::int32_t gLevelIndex;       // 0-based level of the current level pack
extern std::int32_t gLevelLoaded;      // a level has been loaded and may be shown and played
extern std::int32_t gLevelLoadDone;    // 1 except while StartLevel runs
extern std::int32_t gPaused;           // the world stands still; drawing and panels go on
extern std::int32_t gLevelDoneState;   // TLevelDoneState
extern std::int32_t gEndLatch;         // end-of-level latch: 0 idle, 1 armed, -1 spent
extern std::int32_t gPanelKeyLock;     // 0 idle, 1 locked, 2 released
extern std::int32_t gDiedOverlay;
extern std::int32_t gControlsPanelShown, gControlsPanelIn;
extern std::int32_t gStartPanelShown, gStartPanelIn;
extern std::uint32_t gPanelStepTime;
extern std::int32_t gHudShown, gHudStep;
extern std::int32_t gHudSlide;         // 1 sliding in, -1 sliding out, 0 still
extern std::int32_t gPanelStep;        // slide step of the message panels
extern std::int32_t gPanelY;           // y of the message panel; -300 after a death
extern std::int32_t gPointerShown;     // the arrow over the hero after the level-start panel
extern std::int32_t gNameEntryState;
extern std::int32_t gTntKeyLatch;      // the TNT key has acted and is not released yet
extern std::int32_t gDifficultyChooserPending;  // saved in the progress record's entry 15

// Weapon choice of Space (CHOICE_SHOT 0 .. CHOICE_BOTTLE 4) and the HUD rows the weapon arrow points at.
extern std::int32_t gCurrentWeapon;
struct TWeaponHudRow {
  std::int32_t x, y;
};
constexpr std::array<TWeaponHudRow, 5> gWeaponHudRows = {{{50, 21}, {50, 81}, {50, 140}, {50, 198}, {50, 257}}};
extern std::int32_t gWeaponPointerY;

// The block column and row at the view's edge: the view origin / 5.
extern std::int32_t gBlockOriginX, gBlockOriginY;
// Pixel offsets of the background blocks, kept by the hero's steps and never reset.
extern std::int32_t gBlockScrollX, gBlockScrollY;
