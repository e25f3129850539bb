/*
 * Defines the shared globals and gives them their start-up values: the main menu with no level
 * loaded, no panel showing and no pause. Nothing here acts on them; the world rules, the play
 * frame and the shell do.
 */
#include "game/play_state.h"

std::uint32_t gNow = 0;
std::int32_t gCellSize = 40;
std::int32_t gScreen = SCREEN_MAIN_MENU;
std::int32_t gDifficulty = DIFFICULTY_HARD;
std::int32_t gFramePeriod = 30;

std::int32_t gLevelIndex = 0;
std::int32_t gLevelLoaded = 0;
// Starts at 1 although no level exists, because no load is running that keys would have to wait
// for.
std::int32_t gLevelLoadDone = 1;
std::int32_t gPaused = 0;
std::int32_t gLevelDoneState = LEVEL_PLAYING;
std::int32_t gEndLatch = 0;
std::int32_t gPanelKeyLock = 0;
std::int32_t gDiedOverlay = 0;
std::int32_t gControlsPanelShown = 0, gControlsPanelIn = 0;
std::int32_t gStartPanelShown = 0, gStartPanelIn = 0;
std::uint32_t gPanelStepTime = 0;
std::int32_t gHudShown = 0, gHudStep = 0;
std::int32_t gHudSlide = 0;
std::int32_t gPanelStep = 0;
std::int32_t gPanelY = -110;
std::int32_t gPointerShown = 0;
std::int32_t gNameEntryState = 0;
std::int32_t gTntKeyLatch = 0;
std::int32_t gDifficultyChooserPending = 0;

std::int32_t gCurrentWeapon = 0;
std::int32_t gWeaponPointerY = 0;

std::int32_t gBlockOriginX = 0, gBlockOriginY = 0;
std::int32_t gBlockScrollX = 0, gBlockScrollY = 0;
