// One background block: 5 x 5 cells of the coarse layer that scrolls behind the cells. The level owns the block
// grid (row by row); its kind, from the level file, picks the block's picture (4: picture 0 with watching eyes).
// The block drawing reads these fields; the world only sets them.
#pragma once

#include <cstdint>

namespace plat {
struct IDirectDrawSurface7;
}

struct TBlock {
  std::int32_t col = 0, row = 0;          // coordinates in the block grid
  std::int32_t viewCol = 0, viewRow = 0;  // the same minus gBlockOriginX / gBlockOriginY
  std::int32_t kind = 0;

  // Drawing (block_draw.cpp): in the play view or the preview as the block at (blockCol, blockRow); into the
  // magnifier around the mouse; and the block's picture with the source rectangle (before the theme's offset) at
  // (x, y), with the eyes over a block of kind 4 in play.
  void Draw(plat::IDirectDrawSurface7* target, std::int32_t blockCol, std::int32_t blockRow);
  void DrawPreview(plat::IDirectDrawSurface7* target);
  void Blit(std::int64_t x, std::int64_t y, std::int64_t left, std::int64_t top, std::int64_t right,
            std::int64_t bottom, plat::IDirectDrawSurface7* target);
};
