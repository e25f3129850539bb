/*
 * Paints a row of equal cells into the control's own surface and stretches that face onto the
 * screen. A new value repaints the surface through Render. The picture's size fixes the cell size
 * and, with the cell count, the bar's width, so the constructor must load the picture before it
 * makes the surface.
 */
#include "gui/cell_bar.h"

#include "display/image_cache.h"
#include "display/shell_globals.h"

using namespace plat;

T3dCellBar::T3dCellBar(LPDIRECTDRAW7 display, std::int32_t atX, std::int32_t atY, std::int32_t cells,
                       const char* controlName, const char* file) {
  name = controlName;
  y = atY;
  x = atX;
  cellImageId = FindOrLoadPicture(display, file);
  CachedPictureSize(cellImageId, cellWidth, cellHeight);
  // Fewer than one cell is an empty bar rather than a division by zero or a negative size.
  if (cells < 1) cells = 0;
  height = cellHeight;
  width = cells * cellWidth;
  MakeOwnSurface(display);
  value = 0;
  // With 20 cells each stands for 5 percent; without cells the divisor is still 100, so Render can
  // divide by it.
  percentPerCell = cells > 0 ? 100.0f / static_cast<float>(cells) : 100.0f;
  Render();
}

void T3dCellBar::SetValue(std::int32_t v) {
  value = v;
  Render();
}

void T3dCellBar::Render() {
  if (visible == 0 || surface == nullptr) return;
  DDBLTFX fx = {};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = gKeyColorPixel;
  surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  // With 10 cells a value of 45 gives 4.5, and the loop below runs for i = 0 to 4: five cells.
  const float n = static_cast<float>(value) / percentPerCell;
  if (!(n > 0.0f)) return;
  LPDIRECTDRAWSURFACE7 cell = gImageCache.Get(cellImageId);
  if (cell == nullptr || cellWidth <= 0) return;
  const RECT from = {0, 0, cellWidth, cellHeight};
  // A value above 100 asks for cells past the bar's end; counting them all would only spin on refused blits.
  for (std::int32_t i = 0; static_cast<float>(i) < n && i * cellWidth < width; ++i)
    surface->BltFast(static_cast<DWORD>(i * cellWidth), 0, cell, &from, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
}

void T3dCellBar::ReleasePictures() {
  T3dControl::ReleasePictures();
  // The base releases only imageId's picture; the cells come from an index of their own.
  gImageCache.Release(cellImageId);
}

void T3dCellBar::ReloadPictures() {
  T3dControl::ReloadPictures();
  gImageCache.Reload(gDirectDraw, cellImageId);
}

void T3dCellBar::Draw(LPDIRECTDRAWSURFACE7 target) {
  if (visible == 0) return;
  // Replaces surface while the display exists, so the pointer is tested only afterwards.
  SetVisible(1);
  if (target != nullptr && surface != nullptr) {
    // On a 1024 x 768 screen a bar at (400, 300) lands at (512, 384).
    const auto left = static_cast<LONG>(gScreenWidth * x / 800.0);
    const auto top = static_cast<LONG>(gScreenHeight * y / 600.0);
    const RECT to = {left, top, left + static_cast<LONG>(gScreenWidth * width / 800.0),
                     top + static_cast<LONG>(gScreenHeight * height / 600.0)};
    const RECT from = {0, 0, width, height};
    DDBLTFX fx = {};
    fx.dwSize = sizeof fx;
    fx.ddckSrcColorkey = colourKey;
    DWORD flags = DDBLT_KEYSRCOVERRIDE;
    if (additive != 0) {
      fx.dwROP = SRCPAINT;
      flags |= DDBLT_ROP;
    }
    target->Blt(&to, surface, &from, flags, &fx);
  }
  children.DrawAll(target);
}
