/*
 * Draws an animated cursor from frame sheets held in gImageCache. AddShape loads a sheet and works
 * out its frame grid, SetShape picks a shape, and Draw advances the frame by the clock and copies
 * the visible part. The shapes belong to this class, but their sheets stay with the cache, which
 * may reload them between two draws.
 */
#include "display/mouse_cursor.h"

#include <algorithm>

#include "display/image_cache.h"
#include "display/shell_globals.h"

using namespace plat;

TMouseCursor gMouseCursor;

namespace {

constexpr std::uint32_t kFrameStepMs = 100;

}  // namespace

TMouseCursor::~TMouseCursor() { Clear(); }

std::int32_t TMouseCursor::AddShape(LPDIRECTDRAW7 display, const char* sheetName, std::int32_t frameWidth,
                                    std::int32_t frameHeight, std::int32_t lastFrame, std::int32_t hotX,
                                    std::int32_t hotY) {
  // The width divides the sheet width below, so zero must be refused.
  if (frameWidth <= 0 || frameHeight <= 0) return -1;
  auto* s = new TCursorShape;
  s->frameWidth = frameWidth;
  s->frameHeight = frameHeight;
  s->lastFrame = lastFrame;
  s->hotX = hotX;
  s->hotY = hotY;
  s->imageIndex = gImageCache.Load(display, sheetName, 1);
  if (LPDIRECTDRAWSURFACE7 sheet = gImageCache.Get(s->imageIndex)) {
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    // Whole frames only: a sheet 100 wide with frames of 40 gives 2. The value stays 0 without a
    // sheet, and Draw then shows nothing.
    if (SUCCEEDED(sheet->GetSurfaceDesc(&desc))) s->framesPerRow = static_cast<std::int32_t>(desc.dwWidth) / frameWidth;
  }
  const std::int32_t index = shapes.Add(s);
  if (index < 0) delete s;
  return index;
}

void TMouseCursor::SetShape(std::int32_t index) {
  // Selecting the current shape again, even at each mouse move, must not restart its animation.
  if (index == shape) return;
  shape = index;
  frame = 0;
  lastTick = 0;
}

void TMouseCursor::Draw(LPDIRECTDRAWSURFACE7 target, std::int32_t x, std::int32_t y, std::uint32_t now) {
  if (shape < 0 || target == nullptr) return;
  const TCursorShape* s = Shape(shape);
  if (s == nullptr || s->framesPerRow <= 0) return;
  LPDIRECTDRAWSURFACE7 sheet = gImageCache.Get(s->imageIndex);
  if (sheet == nullptr) return;

  // One step at most per call, however long the gap. lastFrame is included: with 8 the frames run
  // 0 to 8, nine in all.
  if (s->lastFrame != 0 && now - lastTick > kFrameStepMs) {
    if (++frame > s->lastFrame) frame = 0;
    lastTick = now;
  }

  // In 64 bits: a hot spot far off the frame must not overflow the edges.
  const std::int64_t left = std::int64_t{x} - s->hotX, top = std::int64_t{y} - s->hotY;
  const std::int64_t right = left + s->frameWidth, bottom = top + s->frameHeight;
  const std::int64_t drawLeft = std::max<std::int64_t>(0, left), drawTop = std::max<std::int64_t>(0, top);
  const std::int64_t drawRight = std::min<std::int64_t>(gScreenWidth, right);
  const std::int64_t drawBottom = std::min<std::int64_t>(gScreenHeight, bottom);
  if (drawRight <= drawLeft || drawBottom <= drawTop) return;

  // Frame 5 on a sheet with 4 per row is column 1, row 1; with 40 x 40 frames its cell starts at
  // (40, 40).
  const std::int64_t cellX = std::int64_t{frame % s->framesPerRow} * s->frameWidth;
  const std::int64_t cellY = std::int64_t{frame / s->framesPerRow} * s->frameHeight;
  // BltFast does not clip, so the source is cut by the same amount as the target. With x 5, hotX
  // 20 and width 40, left is -15, and drawing starts at screen column 0 from column 15 of the
  // frame.
  const RECT source = {static_cast<LONG>(cellX + (drawLeft - left)), static_cast<LONG>(cellY + (drawTop - top)),
                       static_cast<LONG>(cellX + (drawRight - left)), static_cast<LONG>(cellY + (drawBottom - top))};
  target->BltFast(static_cast<DWORD>(drawLeft), static_cast<DWORD>(drawTop), sheet, &source,
                  DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
}

void TMouseCursor::Clear() {
  for (std::int32_t i = 0; i < shapes.Count(); ++i) delete Shape(i);
  shapes.Clear();
}
