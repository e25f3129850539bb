/*
 * Paints a level back to front: background blocks, then cells, then the hero. The preview goes
 * through DrawBlocksAndCells, which limits the cells to a window around the level's origin, while
 * the magnifier picks the cells around a given one itself.
 */
#include "game/level_view.h"

#include <algorithm>
#include <cstdlib>

#include "game/level.h"
#include "game/play_state.h"

using namespace plat;

std::int32_t gPreviewX = 0, gPreviewY = 0;
std::int32_t gPreviewMouseX = 0, gPreviewMouseY = 0;
std::int32_t gMagnifierOn = 0;

// The second step keeps a negative index in range: -1 % 5 is -1, and (-1 + 5) % 5 gives 4.
std::int32_t LevelTheme() { return (gLevelIndex % 5 + 5) % 5; }

void DrawBlocksAndCells(TLevel& level, LPDIRECTDRAWSURFACE7 target) {
  for (std::int32_t bc = 0; bc < level.blockCols; ++bc) {
    for (std::int32_t br = 0; br < level.blockRows; ++br) {
      const std::size_t i = static_cast<std::size_t>(br) * level.blockCols + bc;
      if (i < level.blocks.size()) level.blocks[i].Draw(target, bc, br);
    }
  }
  // Two cells beyond the view on every side, for the objects and the scroll that reach into it.
  const std::int64_t firstCol = std::max<std::int64_t>(std::int64_t{level.originCol} - 2, 0);
  // The cut to the grid keeps the unchecked index into cells valid. The 64-bit sums cannot wrap
  // for large origins.
  const std::int64_t endCol = std::min<std::int64_t>(std::int64_t{level.originCol} + level.viewWidth + 1, level.width);
  const std::int64_t firstRow = std::max<std::int64_t>(std::int64_t{level.originRow} - 2, 0);
  const std::int64_t endRow =
      std::min<std::int64_t>(std::int64_t{level.originRow} + level.viewHeight + 1, level.height);
  for (std::int64_t c = firstCol; c < endCol; ++c) {
    for (std::int64_t r = firstRow; r < endRow; ++r)
      level.cells[static_cast<std::size_t>(r * level.width + c)].DrawInView(target);
  }
}

void TLevel::DrawPreview(LPDIRECTDRAWSURFACE7 target) {
  DrawBlocksAndCells(*this, target);
  if (heroDead == 0 && hero != nullptr) hero->Draw(target);
}

void TLevel::DrawMagnified(LPDIRECTDRAWSURFACE7 target, std::int32_t column, std::int32_t row) {
  // Whole blocks only: a last, partial block column or row shows no background.
  for (TBlock& b : blocks) {
    // At width 12, width / 5 is 2, so block columns 0 and 1 are drawn and the partial column 2 is
    // not.
    if (b.col < width / 5 && b.row < height / 5) b.DrawPreview(target);
  }
  for (std::int64_t c = std::int64_t{column} - 2; c <= std::int64_t{column} + 2; ++c) {
    for (std::int64_t r = std::int64_t{row} - 2; r <= std::int64_t{row} + 2; ++r) {
      // Near an edge fewer than 25 cells remain; around cell 0, 0 there are 9.
      if (c < 0 || r < 0 || c >= width || r >= height) continue;
      cells[static_cast<std::size_t>(r * width + c)].DrawInWindow(target, column, row);
    }
  }
  if (hero != nullptr && std::abs(std::int64_t{hero->col} - column) <= 2 &&
      std::abs(std::int64_t{hero->row} - row) <= 2)
    hero->DrawMagnified(target, column, row);
}
