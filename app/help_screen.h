// The help screen: eight pages of 256 x 375 pixels read as one strip through a fixed window, scrolled ten pixels
// a step with Up and Down or with the scroll bar "ScrollBarHelp" beside it.
#pragma once

#include <cstdint>

class T3dControl;

// 1..250 on the help screen: the strip is shown from row (gHelpScrollPos - 1) x 10. 0 after the screen is left.
extern std::int32_t gHelpScrollPos;
constexpr std::int32_t kHelpScrollMax = 249;  // the bar's largest value, gHelpScrollPos - 1

void HelpScrollUp();
void HelpScrollDown();
// The bar's change callback: the position follows the bar's value.
void OnHelpScrollBarChange(T3dControl* bar);
// The help case of DrawScreen, after the background.
void DrawHelpStrip();
