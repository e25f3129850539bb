/*
 * Defines the picture surface tables, which start out null, and releases the panel entries of
 * gScreenImages singly or all together.
 */
#include "game/picture_tables.h"

using namespace plat;

LPDIRECTDRAWSURFACE7 gAllBmp = nullptr;
LPDIRECTDRAWSURFACE7 gHeroSheet = nullptr;
LPDIRECTDRAWSURFACE7 gExplosionSheet = nullptr;
LPDIRECTDRAWSURFACE7 gDigitSheet = nullptr;
LPDIRECTDRAWSURFACE7 gScratchSurface = nullptr;

LPDIRECTDRAWSURFACE7 gCellImages[kCellImageCount] = {};
LPDIRECTDRAWSURFACE7 gScreenImages[kScreenImageCount] = {};
LPDIRECTDRAWSURFACE7 gPointsImages[kPointsImageCount] = {};
LPDIRECTDRAWSURFACE7 gAddWeaponImages[kAddWeaponImageCount] = {};
LPDIRECTDRAWSURFACE7 gHelpPages[kHelpPageCount] = {};

namespace {

// Clearing the entry after Release lets the same index be released again without effect; index
// must be within 0 to 49, as it is not checked.
void ReleaseScreenEntry(std::int32_t index) {
  LPDIRECTDRAWSURFACE7& entry = gScreenImages[index];
  if (entry == nullptr) return;
  entry->Release();
  entry = nullptr;
}

}  // namespace

void ReleaseGamePanelImage(std::int32_t index) {
  switch (index) {
    // Only 13 frees the group: 14 to 17 passed alone reach the default and release nothing.
    case 13:
      for (std::int32_t i = 13; i <= 17; ++i) ReleaseScreenEntry(i);
      break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 10:
    case 18: ReleaseScreenEntry(index); break;
    default: break;
  }
}

void ReleaseGamePanelImages() {
  for (std::int32_t i : {2, 3, 4, 5, 10, 13, 14, 15, 16, 17, 18}) ReleaseScreenEntry(i);
}
