// One background block: 5 x 5 cells of the coarse layer that scrolls behind the cells. The level owns the block
// grid (row by row); its kind, from the level file, picks the block's picture (4: picture 0 with watching eyes).
// The block drawing reads these fields; the world only sets them.
#pragma once

#include <cstdint>

struct TBlock {
  std::int32_t col = 0, row = 0;          // coordinates in the block grid
  std::int32_t viewCol = 0, viewRow = 0;  // the same minus gBlockOriginX / gBlockOriginY
  std::int32_t kind = 0;
};
