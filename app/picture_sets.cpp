/*
 * Reloads graphics-pack bitmaps into their existing surfaces, so pointers held in both picture
 * tables stay valid; empty slots are skipped.
 */
#include "app/picture_sets.h"

#include "display/surface_services.h"

void RefillGraphicsPackPictures() {
  for (const TGraphicsPackEntry& e : gGraphicsPackEntries) {
    if (!e.screenTable && e.entry == kCellImageBackground) continue;  // the play background is not refilled here
    if (plat::LPDIRECTDRAWSURFACE7 s = GraphicsPackSlot(e)) ReloadBitmapSurface(s, gGraphicsPackImageNames[e.name]);
  }
}
