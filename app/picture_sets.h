// The shell's walks over the picture tables of game/picture_tables.h: the slot of a graphics-pack entry, and the
// refill of the graphics-pack pictures that the pack catalogue's gRefillGraphicsPackPictures hook asks for.
#pragma once

#include <cstdint>

#include "game/picture_tables.h"
#include "platform/ddraw.h"

inline plat::LPDIRECTDRAWSURFACE7& GraphicsPackSlot(const TGraphicsPackEntry& e) {
  return e.screenTable ? gScreenImages[e.entry] : gCellImages[e.entry];
}

inline bool IsGraphicsPackCellEntry(std::int32_t i) { return gCellImageInfo[i].load == TPictureLoad::GraphicsPack; }

// Cell pictures 0, 1, 2, 4, 5 and screen pictures 22, 23 refilled from the current archive into their surfaces.
void RefillGraphicsPackPictures();
