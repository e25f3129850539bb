/*
 * Keeps the scroll position and the bar's value in step, whichever of them moves, and paints the
 * window from at most two neighbouring pages.
 */
#include "app/help_screen.h"

#include <cmath>

#include "display/shell_globals.h"
#include "game/picture_tables.h"
#include "gui/control.h"
#include "gui/scroll_bar.h"

std::int32_t gHelpScrollPos = 1;

namespace {

constexpr std::int32_t kPageWidth = 256, kPageHeight = 375;
constexpr std::int32_t kWindowX = 420, kWindowY = 100;
constexpr std::int32_t kStepPixels = 10;

T3dScrollBar2* HelpBar() { return dynamic_cast<T3dScrollBar2*>(gRootControls.FindByName("ScrollBarHelp")); }

void ShowPositionOnBar() {
  if (T3dScrollBar2* bar = HelpBar()) bar->SetValue(gHelpScrollPos - 1);
}

// Draws nothing for a page outside the table, which position 0 gives (page -1), nor for an empty
// slot or row range.
void DrawPageRows(std::int32_t page, std::int32_t top, std::int32_t bottom, std::int32_t y) {
  if (page < 0 || page >= kHelpPageCount || gHelpPages[page] == nullptr || bottom <= top) return;
  const plat::RECT source{0, top, kPageWidth, bottom};
  gBackBuffer->BltFast(kWindowX, static_cast<plat::DWORD>(y), gHelpPages[page], &source, plat::DDBLTFAST_SRCCOLORKEY);
}

}  // namespace

void HelpScrollUp() {
  if (gHelpScrollPos <= 1) return;
  --gHelpScrollPos;
  ShowPositionOnBar();
}

void HelpScrollDown() {
  if (gHelpScrollPos >= kHelpScrollMax + 1) return;
  ++gHelpScrollPos;
  ShowPositionOnBar();
}

void OnHelpScrollBarChange(T3dControl*) {
  if (T3dScrollBar2* bar = HelpBar()) gHelpScrollPos = bar->GetValue() + 1;
}

void DrawHelpStrip() {
  const std::int32_t p = (gHelpScrollPos - 1) * kStepPixels;
  const auto page = static_cast<std::int32_t>(std::floor((gHelpScrollPos - 1) * 10.0 / kPageHeight));
  // Position 39 gives p = 380, page 1, offset 5: rows 5 to 374 go to y 100, then rows 0 to 4 of
  // page 2 to y 470.
  const std::int32_t offset = p - page * kPageHeight;
  DrawPageRows(page, offset, kPageHeight, kWindowY);
  if (page < kHelpPageCount - 1) DrawPageRows(page + 1, 0, offset, kWindowY + kPageHeight - offset);
}
