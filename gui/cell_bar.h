// T3dCellBar: a value from 0 to 100 shown as a row of equal cells, each a copy of one small picture, filled from
// the left. Its place and size are given for an 800 x 600 screen and scaled to the screen's size when it is drawn.
//
// No screen of the game builds one. It renders into its own green-keyed surface; drawing shows it again every frame
// (recreating its surface and reloading its picture) before the stretched blit. A missing picture or a count below
// one cell gives an empty bar.
#pragma once

#include <cstdint>

#include "gui/control.h"

class T3dCellBar : public T3dControl {
 public:
  // The picture is found in gImageCache or loaded there; width = cells x its width, height = its height.
  T3dCellBar(plat::LPDIRECTDRAW7 display, std::int32_t x, std::int32_t y, std::int32_t cells, const char* name,
             const char* file);

  void Draw(plat::LPDIRECTDRAWSURFACE7 target) override;
  // value / percentPerCell cells, rounded up; never more than the bar holds.
  void Render() override;
  // 0 to 100; stored as given.
  void SetValue(std::int32_t v);

  std::int32_t cellImageId = -1;
  std::int32_t value = 0;
  float percentPerCell = 100.0f;
  std::int32_t cellWidth = 0;
  std::int32_t cellHeight = 0;

 protected:
  // Hiding also releases the cell picture in the cache, showing loads it again.
  void ReleasePictures() override;
  void ReloadPictures() override;
};
