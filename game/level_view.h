// The level drawn three ways: the play view (cell size 40, drawn by the play frame), the level choice's preview
// (cell size 20, TLevel::DrawPreview) and its magnifier (the 5 x 5 cells around the mouse at cell size 40,
// TLevel::DrawMagnified), with the level choice's state that this drawing reads.
//
// The level choice (in the shell) writes the preview origin, the mouse position and the magnifier switch; the
// cells, blocks and hero read them when they draw at cell size 20 or into the magnifier.
#pragma once

#include <cstdint>

#include "platform/ddraw.h"

class TLevel;

// Where the view's first cell is drawn: 0, 0 in play; the level choice moves it (home 220, 158).
extern std::int32_t gPreviewX, gPreviewY;
// The mouse over the level choice, as the window procedure last saw it there.
extern std::int32_t gPreviewMouseX, gPreviewMouseY;
// 1 while the level choice draws the magnifier.
extern std::int32_t gMagnifierOn;

// The preview window: the pure green window of the level choice's picture.
struct TPreviewRect {
  std::int32_t left, top, width, height;
};
inline constexpr TPreviewRect gPreviewRect = {180, 118, 440, 340};

// The theme of the current level: its pictures' row, 0..4.
std::int32_t LevelTheme();

// The drawing passes the play frame and the preview share: every background block, block column by block column,
// then the cells of the drawing window (two cells beyond the view on every side, cut to the grid), column by
// column.
void DrawBlocksAndCells(TLevel& level, plat::LPDIRECTDRAWSURFACE7 target);
