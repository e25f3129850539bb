// EndRun: the end of the process for the long-lived objects, so that tests and the start-up benchmark can start
// the game again in the same process.
#include "app/help_screen.h"
#include "app/level_choice.h"
#include "app/options.h"
#include "app/shell_state.h"
#include "app/start_up.h"
#include "display/font_list.h"
#include "display/image_cache.h"
#include "display/mouse_cursor.h"
#include "display/shell_globals.h"
#include "game/hero_keys.h"
#include "game/hud.h"
#include "game/level.h"
#include "game/level_view.h"
#include "game/panels.h"
#include "game/play_frame.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "game/unlocked_levels.h"
#include "gui/control.h"
#include "runtime/pack_catalogue.h"
#include "sound/effect_table.h"
#include "sound/shell_sound_flags.h"
#include "sound/sound_effects.h"
#include "sound/sound_manager.h"

void EndRun() {
  // What a run that ended without its close (a fatal error, a test) still holds.
  ReleaseAll();
  ShutdownSoundManager();
  gSoundEffects.UnloadAll();
  ReleaseEffectsSound();

  gRootControls.DeleteAll();
  gFontList.Clear();
  gMouseCursor.Clear();
  gMouseCursor.shape = -1;
  gMouseCursor.frame = 0;
  gMouseCursor.lastTick = 0;
  gImageCache.Clear();
  SetCurrentLevel(nullptr);
  ReleaseRetiredLevels();
  ClearPackCatalogue();

  gHwnd = nullptr;
  gHInstance = nullptr;
  gAppActive = 0;
  gKeyColorPixel = 0;
  gSoundReady = 0;
  gEffectsOn = 1;
  gMusicOn = 1;
  gFirstFrame = 1;
  gLastFrameTime = 0;
  gLogoStart = 0;
  gRestoreCountdown = 0;
  gChooserCaptured = 0;
  gMouseX = gMouseY = 0;
  gOptions = TOptions{};
  gHelpScrollPos = 1;
  gLevelSlide = gPackSlide = gPreviewCapture = gSlideKind = 0;
  gSlideStart = 0;
  gLevelChoicePhase = 1;
  gChooserAnimating = 0;
  gChooserX = 275;
  gChooserY = 135;
  gSignBackward = 0;

  // The game's state that a start and a first frame set, and the play state the shell's input rules read, so that a
  // run that ended in the middle of a level leaves no panel or name entry behind for the next.
  gProgress = TProgress{};
  gUnlockedLevels = TUnlockedLevels{};
  gScreen = SCREEN_MAIN_MENU;
  gLevelIndex = 0;
  gDifficulty = DIFFICULTY_HARD;
  gLevelLoaded = 0;
  gFramePeriod = 30;
  gCellSize = 40;
  gNow = 0;
  gPaused = 0;
  gControlsPanelShown = gControlsPanelIn = gControlsPanelOut = 0;
  gStartPanelShown = gStartPanelIn = gStartPanelOut = 0;
  gDiedPanelPhase = gDiedPanelOut = 0;
  gLevelDonePanelPhase = gLevelDonePanelOut = 0;
  gExitPanelOpen = gExitPanelIn = gExitPanelOut = gExitAnswer = 0;
  gPanelStep = gPanelHolding = gPanelHoldCount = 0;
  gPanelKeysEnabled = 1;
  gNameEntryState = 0;
  gGameOverKind = GAMEOVER_NONE;
  gPendingScore = 0;
  gShowCursor = 0;
  gPreviewX = gPreviewY = 0;
  gPreviewMouseX = gPreviewMouseY = 0;
  gMagnifierOn = 0;
  gPointerFrame = gPointerFrameTime = 0;
  gKeyLeftHeld = gKeyUpHeld = gKeyRightHeld = gKeyDownHeld = 0;
  gTntKeyLatch = 0;
  gCurrentWeapon = 0;
}
