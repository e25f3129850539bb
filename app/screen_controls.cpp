/*
 * Creates the controls of all screens in one pass and leaves them hidden in gRootControls. Small
 * helpers each build one kind of button, hide it and append it, so the order of the calls in
 * BuildScreenControls decides which control gets the mouse first and which lies on top. The
 * options' switch states and the corners of the chooser and the leave panel are read during the
 * build, so gOptions, gChooserX, gChooserY, gPanelX and gPanelY must hold their values beforehand.
 */
#include "app/screen_controls.h"

#include "app/help_screen.h"
#include "app/level_choice.h"
#include "app/menu_handlers.h"
#include "app/options.h"
#include "display/font_list.h"
#include "display/shell_globals.h"
#include "game/panels.h"
#include "game/play_state.h"
#include "gui/control.h"
#include "gui/image_button.h"
#include "gui/image_panel.h"
#include "gui/label.h"
#include "gui/scroll_bar.h"

namespace {

// A COLORREF stores blue, green, red from the high byte down: 0x3CAFD2 is red 210, green 175, blue
// 60, and 0x1918DC is red 220, green 24, blue 25.
constexpr plat::COLORREF kHallOfFameColour = 0x3CAFD2;
constexpr plat::COLORREF kNameColour = 0x1918DC;
constexpr std::int32_t kHallOfFameLeft = 425, kHallOfFameRight = 425 + 210;
constexpr std::int32_t kHallOfFameTop = 115, kHallOfFameRow = 36;
// The font index the button captions are given; their captions are empty, so it never draws.
constexpr std::int32_t kNoCaptionFont = 2;

constexpr const char* kLabelNames[20] = {"Label0",  "Label1",  "Label2",  "Label3",  "Label4",
                                         "Label5",  "Label6",  "Label7",  "Label8",  "Label9",
                                         "Label10", "Label11", "Label12", "Label13", "Label14",
                                         "Label15", "Label16", "Label17", "Label18", "Label19"};

T3dControl* Append(T3dControl* control) {
  gRootControls.Add(control);
  return control;
}

// Hiding comes before appending, so a control is never in the list while still visible.
T3dControl* Hidden(T3dControl* control) {
  control->SetVisible(0);
  return Append(control);
}

// A pixel-exact two-image button with only a click callback, the button of every menu.
void Button(std::int32_t x, std::int32_t y, const char* name, const char* normal, const char* lit,
            T3dCallback onClick) {
  Hidden(new T3dTwoImageButton(gDirectDraw, x, y, name, normal, lit, 1, nullptr, onClick, nullptr));
}

void StepButton(std::int32_t x, std::int32_t y, const char* name, const char* file, T3dCallback onClick,
                std::int32_t value) {
  Hidden(new T3dValueButton(gDirectDraw, x, y, name, "", kNoCaptionFont, file, nullptr, onClick, value));
}

// A switch: hidden first, then set from the options.
void Switch(std::int32_t x, std::int32_t y, const char* name, T3dCallback onClick, std::int32_t on) {
  auto* button = new T3dToggleButton(gDirectDraw, x, y, name, nullptr, kNoCaptionFont, "soundon.bmp", nullptr,
                                     onClick);
  button->SetVisible(0);
  // The click handlers take exactly 1 as on, so any other nonzero option value is folded to 1
  // here.
  button->SetState(on != 0 ? 1 : 0);
  Append(button);
}

}  // namespace

void BuildScreenControls() {
  for (std::int32_t column = 0; column < 2; ++column) {
    for (std::int32_t i = 0; i < 10; ++i) {
      const std::int32_t x = column == 0 ? kHallOfFameLeft : kHallOfFameRight;
      // Column 0 takes names 0 to 9 and column 1 names 10 to 19. For column 1 and i = 3 the label
      // is "Label13" at x = 635, y = 115 + 36 * 3 = 223.
      auto* label = new T3dLabel(gDirectDraw, x, kHallOfFameTop + kHallOfFameRow * i, 20,
                                 kLabelNames[10 * column + i], "1", FONT_SMALL);
      label->SetColour1(kHallOfFameColour);
      Hidden(label);
    }
  }
  // CommitHallOfFameName finds this control by the name "Edit01", so the two must change together.
  // It starts with empty text, which the commit replaces by "Player" if nothing is typed.
  auto* edit = new T3dEdit(gDirectDraw, 406, 413, 12, "Edit01", "", FONT_LARGE, nullptr);
  edit->SetColour1(kNameColour);
  Hidden(edit);

  // Each switch shares its position with the text picture after it. Being appended first, the
  // switch is offered the mouse first and is drawn over the text, which has no callback.
  Switch(386, 180, "SoundBtn", OnSoundBtnClick, gOptions.effectsOn);
  Button(386, 180, "SoundTxt", "soundtxt0.bmp", "soundtxt1.bmp", nullptr);
  Switch(386, 321, "MusicBtn", OnMusicBtnClick, gOptions.musicOn);
  Button(386, 321, "MusicTxt", "musictxt0.bmp", "musictxt1.bmp", nullptr);

  StepButton(90, 225, "LevelMinus", "btn_left.bmp", OnLevelMinusClick, 1);
  StepButton(640, 225, "LevelPlus", "btn_right.bmp", OnLevelPlusClick, 2);
  StepButton(337, 28, "PackMinus", "btn_up.bmp", OnPackMinusClick, 1);
  StepButton(337, 478, "PackPlus", "btn_down.bmp", OnPackPlusClick, 2);

  // The options' value rows share one origin: minus buttons at 582, plus 69 to the right, captions 118 or 134 to
  // the left; each row 69 below its caption, rows 2 x 69 + 3 and + 2 apart.
  Button(582, 152, "GameSpeedMinus", "gsminus0.bmp", "gsminus1.bmp", OnGameSpeedMinusClick);
  Button(651, 152, "GameSpeedPlus", "gsplus0.bmp", "gsplus1.bmp", OnGameSpeedPlusClick);
  // The caption heights 83, 224 and 364 are also the heights DrawOptionBars uses for its bars, so
  // a row moved here has to be moved there too.
  Button(464, 83, "GameSpeed", "gsup0.bmp", "gsup1.bmp", nullptr);
  Button(582, 293, "SoundMinus", "gsminus0.bmp", "gsminus1.bmp", OnSoundMinusClick);
  Button(651, 293, "SoundPlus", "gsplus0.bmp", "gsplus1.bmp", OnSoundPlusClick);
  Button(448, 224, "Sound", "svolup0.bmp", "svolup1.bmp", nullptr);
  Button(582, 433, "MusicMinus", "gsminus0.bmp", "gsminus1.bmp", OnMusicMinusClick);
  Button(651, 433, "MusicPlus", "gsplus0.bmp", "gsplus1.bmp", OnMusicPlusClick);
  Button(448, 364, "Music", "mvolup0.bmp", "mvolup1.bmp", nullptr);

  Button(171, 224, "ExitYes", "exityes0.bmp", "exityes1.bmp", OnExitYesClick);
  Button(582, 224, "ExitNo", "exitno0.bmp", "exitno1.bmp", OnExitNoClick);
  // Both game-over buttons share the handler that commits a name still being entered before it
  // leaves.
  Button(30, 450, "GOMainMenu", "gomm0.bmp", "gomm1.bmp", OnMainMenuClick);
  Button(12, 444, "GOMainMenuGood", "gogmm0.bmp", "gogmm1.bmp", OnMainMenuClick);

  Button(35, 425, "Image01", "newgame0.bmp", "newgame1.bmp", OnNewGameClick);
  Button(212, 425, "Image02", "options0.bmp", "options1.bmp", OnOptionsClick);
  Button(350, 425, "Image03", "halloffame0.bmp", "halloffame1.bmp", OnHallOfFameClick);
  Button(525, 425, "Image04", "mainhelp0.bmp", "mainhelp1.bmp", OnHelpClick);
  Button(657, 425, "Image05", "exit0.bmp", "exit1.bmp", OnExitClick);

  Button(20, 467, "ImageMainMenuLC", "mainmenu0.bmp", "mainmenu1.bmp", OnMainMenuClick);
  Button(661, 440, "ImageStart", "nglc0.bmp", "nglc1.bmp", OnStartClick);
  // Button takes its coordinates by value, so a later change of gChooserX or gChooserY does not
  // move these three by itself.
  Button(gChooserX + 29, gChooserY + 8, "LC00", "lc00.bmp", "lc01.bmp", OnLC00Click);
  Button(gChooserX + 29, gChooserY + 121, "LC01", "lc10.bmp", "lc11.bmp", OnLC01Click);
  Button(gChooserX + 29, gChooserY + 230, "LC02", "lc20.bmp", "lc21.bmp", OnLC02Click);

  // The same bitmap serves both states and there is no callback: the panel picture does not change
  // under the mouse and a click on it triggers no action.
  Button(gPanelX + 188, gPanelY, "exit_pan", "exit_pan.bmp", "exit_pan.bmp", nullptr);
  Button(gPanelX + 188, gPanelY + 163, "ImageYes", "yes0.bmp", "yes1.bmp", OnExitPanelYesClick);
  Button(gPanelX + 188, gPanelY + 197, "ImageNo", "no0.bmp", "no1.bmp", OnExitPanelNoClick);
  Button(51, 386, "ImageMainMenu", "mainmenu0.bmp", "mainmenu1.bmp", OnMainMenuClick);

  // Coming last, the scroll bar is offered the mouse after the controls above and is drawn beneath
  // them.
  Hidden(new T3dScrollBar2(gDirectDraw, 700, 80, "ScrollBarHelp", "sb_scroll_.bmp", "sb_point_.bmp", "sb_up_.bmp",
                           "sb_down_.bmp", kHelpScrollMax, OnHelpScrollBarChange));
}
