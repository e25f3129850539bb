/*
 * Turns window messages into game input and drives the window's end. Keys and left clicks follow
 * one order of precedence: the panels behind gControlsPanelShown and gStartPanelShown, then name
 * entry (keys only), then the current screen. Within play, the dead hero, the finished level and
 * the leave panel come before the field itself. KeyDown's answer tells WndProc whether the default
 * procedure also gets the key. Mouse messages store gMouseX and gMouseY and go to gRootControls
 * before that order is applied.
 */
#include "app/window_proc.h"

#include "app/help_screen.h"
#include "app/level_choice.h"
#include "app/menu_handlers.h"
#include "app/screens.h"
#include "app/shell_state.h"
#include "app/start_up.h"
#include "display/mouse_cursor.h"
#include "game/cell.h"
#include "game/hero.h"
#include "game/hero_keys.h"
#include "game/hud.h"
#include "game/level.h"
#include "game/level_view.h"
#include "game/panels.h"
#include "game/play_state.h"
#include "gui/control.h"

using namespace plat;

std::int32_t gMouseX = 0, gMouseY = 0;

namespace {

bool HeroDead() { return gHero != nullptr && gHero->dead != 0; }
bool LevelDone() { return gLevel != nullptr && gLevel->levelDone == 1; }

// Esc at the leave panel: during play it calls the panel in; once the panel's opening has paused the game it
// answers No and sends the panel out. The click follows either way.
void LeavePanelEscape() {
  if (gPaused == 0) {
    gExitPanelIn = 1;
    gExitPanelOut = 0;
  } else {
    gExitAnswer = 0;
    gExitPanelIn = 0;
    gExitPanelOut = 1;
  }
  PlayClick();
}

// The play rules. True when the default window procedure follows.
bool PlayKeyDown(WPARAM key) {
  if (HeroDead()) {
    HurryDiedPanel();
    return true;
  }
  if (LevelDone()) {
    // Until gPanelKeysEnabled is 1 the key is swallowed, so keys still being pressed from play do
    // not hurry the panel.
    if (gPanelKeysEnabled == 1) HurryLevelDonePanel();
    return false;
  }
  if (gExitPanelOpen == 1) {
    // While it slides a key moves it on; waiting, it takes its answer from Enter or Esc (or its buttons).
    if (gExitPanelIn == 1 || gExitPanelOut == 1) {
      HurryExitPanel();
    } else if (key == VK_RETURN) {
      PlayClick();
      gExitAnswer = 1;
      gExitPanelIn = 0;
      gExitPanelOut = 1;
    } else if (key == VK_ESCAPE) {
      LeavePanelEscape();
    }
    return false;
  }
  switch (key) {
    case VK_LEFT: ArrowKeyDown(DIR_LEFT); break;
    case VK_UP: ArrowKeyDown(DIR_UP); break;
    case VK_RIGHT: ArrowKeyDown(DIR_RIGHT); break;
    case VK_DOWN: ArrowKeyDown(DIR_DOWN); break;
    case VK_TAB: NextWeaponKeyDown(); break;
    case VK_SPACE: CurrentWeaponKeyDown(); break;
    case VK_F1: WeaponKeyDown(CELL_SHOT); break;
    case VK_F2: WeaponKeyDown(CELL_GRENADE); break;
    case VK_F3: WeaponKeyDown(CELL_MINE); break;
    case VK_F4: WeaponKeyDown(CELL_TNT); break;
    case VK_F5: WeaponKeyDown(WEAPON_BOTTLE); break;
    case VK_F9: GiveUpKeyDown(); break;
    case VK_INSERT: ToggleHud(); break;
    case VK_ESCAPE:
      // Esc is ignored while the panel is marked as sliding. LeavePanelEscape has to run before
      // ShowExitPanel: it chooses by gPaused, which ShowExitPanel sets to 1, so in the other order
      // the first Esc would answer No at once.
      if (gExitPanelIn != 0 || gExitPanelOut != 0) break;
      LeavePanelEscape();
      ShowExitPanel(1);
      break;
    default: break;
  }
  return false;
}

void LevelChoiceKeyDown(WPARAM key) {
  if (key == VK_RETURN) {
    if (gLevelChoicePhase != 2 && gDifficultyChooserPending != 1) OnStartClick();
    return;
  }
  if (key == VK_ESCAPE) {
    OnMainMenuClick();
    return;
  }
  // Stepping waits until the level load is done; keys pressed meanwhile are dropped, not queued.
  // VK_PRIOR is Page Up and goes back five levels, VK_NEXT is Page Down and goes on five.
  if (gLevelLoadDone != 1) return;
  switch (key) {
    case VK_PRIOR: StepLevelDown(5); break;
    case VK_NEXT: StepLevelUp(5); break;
    case VK_LEFT: StepLevelDown(1); break;
    case VK_RIGHT: StepLevelUp(1); break;
    case VK_HOME: GoToFirstLevel(); break;
    case VK_END: GoToLastUnlockedLevel(); break;
    case VK_UP: OnPackMinusClick(); break;
    case VK_DOWN: OnPackPlusClick(); break;
    default: break;
  }
}

void ClickToMainMenu() {
  PlayClick();
  SwitchScreen(SCREEN_MAIN_MENU);
}

// The keys of each screen. True when the default window procedure follows.
bool KeyDown(WPARAM key) {
  if (gControlsPanelShown == 1) {
    HurryControlsPanel();
    return true;
  }
  if (gStartPanelShown == 1) {
    HurryStartPanel();
    return true;
  }
  // While a name is being entered the controls get the key and the screen rules for Esc or F1 do
  // not apply. Enter leads to the main menu only when DispatchKeyDown returned 0.
  if (gNameEntryState == 1) {
    if (gRootControls.DispatchKeyDown(static_cast<std::uint16_t>(key)) == 0 && key == VK_RETURN) OnMainMenuClick();
    return false;
  }
  switch (gScreen) {
    case SCREEN_PLAY: return PlayKeyDown(key);
    case SCREEN_MAIN_MENU:
      if (key == VK_RETURN) OnNewGameClick();
      if (key == VK_ESCAPE) OnExitClick();
      if (key == VK_F1) OnHelpClick();
      break;
    case SCREEN_LEVEL_CHOICE: LevelChoiceKeyDown(key); break;
    case SCREEN_OPTIONS:
    case SCREEN_HALL_OF_FAME:
      if (key == VK_ESCAPE) ClickToMainMenu();
      break;
    case SCREEN_HELP:
      if (key == VK_ESCAPE) ClickToMainMenu();
      if (key == VK_UP) HelpScrollUp();
      if (key == VK_DOWN) HelpScrollDown();
      break;
    case SCREEN_LOGO: SwitchScreen(SCREEN_MAIN_MENU); break;
    case SCREEN_EXIT:
      if (key == VK_RETURN) OnExitYesClick();
      if (key == VK_ESCAPE) OnMainMenuClick();
      break;
    case SCREEN_GAME_OVER:
      if (key == VK_ESCAPE) OnMainMenuClick();
      break;
    default: break;
  }
  return false;
}

// No screen or panel is tested here: a key pressed during play and let go after a panel or another
// screen came up still reaches its release handler.
void KeyUp(WPARAM key) {
  switch (key) {
    case VK_LEFT: ArrowKeyUp(DIR_LEFT); break;
    case VK_UP: ArrowKeyUp(DIR_UP); break;
    case VK_RIGHT: ArrowKeyUp(DIR_RIGHT); break;
    case VK_DOWN: ArrowKeyUp(DIR_DOWN); break;
    case VK_SPACE: CurrentWeaponKeyUp(); break;
    case VK_F4: TntKeyUp(); break;
    default: break;
  }
}

// Runs after gRootControls has had the same click, so a button's handler has already done its
// work. Unlike a key, a click calls HurryExitPanel even while the panel stands waiting for an
// answer.
void LeftClick() {
  if (gControlsPanelShown == 1) {
    HurryControlsPanel();
  } else if (gStartPanelShown == 1) {
    HurryStartPanel();
  } else if (gScreen == SCREEN_LOGO) {
    SwitchScreen(SCREEN_MAIN_MENU);
  } else if (gScreen == SCREEN_PLAY) {
    if (HeroDead()) {
      HurryDiedPanel();
    } else if (LevelDone()) {
      if (gPanelKeysEnabled == 1) HurryLevelDonePanel();
    } else if (gExitPanelOpen == 1) {
      HurryExitPanel();
    }
  }
}

// x is in the low word and y in the high one: 0x00C80064 gives x 100 and y 200.
void TakePosition(LPARAM lParam) {
  gMouseX = LOWORD(static_cast<std::uintptr_t>(lParam));
  gMouseY = HIWORD(static_cast<std::uintptr_t>(lParam));
}

std::int32_t HoverTest(bool captured) { return captured ? 0 : 1; }

}  // namespace

LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The high word is the minimised flag. The low word, active or not, is ignored, so a window
    // that only lost the focus goes on running frames.
    case WM_ACTIVATE: gAppActive = HIWORD(wParam) == 0 ? 1 : 0; return 0;
    // Hides the system cursor; returning 1 without the default procedure keeps the window class's
    // arrow from being put back.
    case WM_SETCURSOR: SetCursor(nullptr); return 1;
    case WM_CLOSE:
      RunCloseSequence();
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_DESTROY:
      ReleaseAll();
      PostQuitMessage(0);
      return 0;
    case WM_KEYDOWN:
      if (KeyDown(wParam)) return DefWindowProcA(hwnd, message, wParam, lParam);
      return 0;
    case WM_KEYUP: KeyUp(wParam); return 0;
    case WM_CHAR:
      if (gNameEntryState == 1 && gRootControls.DispatchChar(static_cast<char>(wParam & 0xFF)) == 0 && wParam == 13)
        OnMainMenuClick();
      return 0;
    case WM_MOUSEMOVE:
      TakePosition(lParam);
      // The preview's mouse position is updated only when DispatchMouseMove returned 0, so a move
      // that a control took does not reach it.
      if (gRootControls.DispatchMouseMove(gMouseX, gMouseY, HoverTest(gRootControls.AnyCaptured())) == 0 &&
          gScreen == SCREEN_LEVEL_CHOICE) {
        gPreviewMouseX = gMouseX;
        gPreviewMouseY = gMouseY;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      gMouseCursor.SetShape(CURSOR_SHAPE_PRESSED);
      TakePosition(lParam);
      gRootControls.DispatchMouseDown(gMouseX, gMouseY, message == WM_LBUTTONDOWN ? 0 : 1);
      if (message == WM_LBUTTONDOWN) LeftClick();
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      gMouseCursor.SetShape(CURSOR_SHAPE_NORMAL);
      TakePosition(lParam);
      // When the release changed the capture, a move is sent at the same point, so that hover is
      // worked out anew without waiting for the mouse to move.
      const bool before = gRootControls.AnyCaptured();
      gRootControls.DispatchMouseUp(gMouseX, gMouseY, message == WM_LBUTTONUP ? 0 : 1);
      const bool after = gRootControls.AnyCaptured();
      if (before != after) gRootControls.DispatchMouseMove(gMouseX, gMouseY, HoverTest(after));
      return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}
