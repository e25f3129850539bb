// The handlers of the menus: the main menu's five buttons, the exit screen's answer, the main-menu buttons of the
// other screens, the in-game leave panel's answer, and the commit of a hall-of-fame name.
//
// Each is a click callback of a control (it ignores the control) or is called with no control by the window
// procedure for the key that stands in for the button. Every one plays the click before it changes the screen.
#pragma once

class T3dControl;

void OnNewGameClick(T3dControl* control = nullptr);
void OnOptionsClick(T3dControl* control = nullptr);
void OnHallOfFameClick(T3dControl* control = nullptr);
void OnHelpClick(T3dControl* control = nullptr);
void OnExitClick(T3dControl* control = nullptr);
// Posts the close request; the shutdown follows from the window procedure.
void OnExitYesClick(T3dControl* control = nullptr);
void OnExitNoClick(T3dControl* control = nullptr);
// Commits a name being entered on the game-over screen, then back to the main menu.
void OnMainMenuClick(T3dControl* control = nullptr);
void OnExitPanelYesClick(T3dControl* control = nullptr);
void OnExitPanelNoClick(T3dControl* control = nullptr);
// The name of "Edit01" ("Player" when empty) into the hall of fame with the pending score; once per game over.
void CommitHallOfFameName();

// The click sound of every menu: "menu01", once, under the effect rule.
void PlayClick();
