/*
 * Plays the menu click, then passes the action on as a call to SwitchScreen, a posted window
 * message or flags for the leave panel.
 */
#include "app/menu_handlers.h"

#include "app/screens.h"
#include "display/shell_globals.h"
#include "game/play_frame.h"
#include "game/panels.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "gui/control.h"
#include "platform/window.h"
#include "sound/effect_table.h"

void PlayClick() { PlaySoundEffect(gSfxMenu01); }

namespace {

void ClickThenSwitch(std::int32_t screen) {
  PlayClick();
  SwitchScreen(screen);
}

}  // namespace

void OnNewGameClick(T3dControl*) { ClickThenSwitch(SCREEN_LEVEL_CHOICE); }
void OnOptionsClick(T3dControl*) { ClickThenSwitch(SCREEN_OPTIONS); }
void OnHallOfFameClick(T3dControl*) { ClickThenSwitch(SCREEN_HALL_OF_FAME); }
void OnHelpClick(T3dControl*) { ClickThenSwitch(SCREEN_HELP); }
void OnExitClick(T3dControl*) { ClickThenSwitch(SCREEN_EXIT); }
void OnExitNoClick(T3dControl*) { ClickThenSwitch(SCREEN_MAIN_MENU); }

void OnExitYesClick(T3dControl*) {
  PlayClick();
  // Posting only queues the message, so this handler returns before the window procedure sees the
  // close request.
  plat::PostMessageA(gHwnd, plat::WM_CLOSE, 0, 0);
}

void OnMainMenuClick(T3dControl*) {
  PlayClick();
  // This runs before the switch, while gScreen still reads game over. The commit moves
  // gNameEntryState from 1 to 2, so a second call cannot add the score again.
  if (gScreen == SCREEN_GAME_OVER && gNameEntryState == 1) CommitHallOfFameName();
  SwitchScreen(SCREEN_MAIN_MENU);
  gGameOverKind = GAMEOVER_NONE;
}

void OnExitPanelYesClick(T3dControl*) {
  PlayClick();
  gExitPanelOut = 1;
  gExitAnswer = 1;
}

void OnExitPanelNoClick(T3dControl*) {
  PlayClick();
  gExitAnswer = 0;
  gExitPanelOut = 1;
}

void CommitHallOfFameName() {
  gPaused = 1;
  T3dControl* edit = gRootControls.FindByName("Edit01");
  const char* typed = edit != nullptr ? edit->GetText() : nullptr;
  // A missing edit, null text and an empty string all fall back to "Player".
  const char* name = typed != nullptr && typed[0] != '\0' ? typed : "Player";
  gProgress.AddEntry(gPendingScore, name);
  if (edit != nullptr) edit->SetVisible(0);
  gNameEntryState = 2;
}
