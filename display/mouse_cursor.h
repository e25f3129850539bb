// TMouseCursor: the game's own animated mouse cursor (the system cursor is hidden over the window).
//
// Each shape is an animation on a frame sheet in gImageCache, frames numbered row by row. The frame routine draws
// gMouseCursor last, on the back buffer at the mouse position with the frame clock, on the screens that show it;
// the window procedure selects the pressed shape while a button is held, the controls select theirs while the
// mouse is over them. A frame steps when more than 100 ms have passed since the last step (unsigned difference),
// and the frame is cut where it leaves the screen.
#pragma once

#include <cstdint>

#include "platform/ddraw.h"
#include "runtime/ptr_array.h"

constexpr std::int32_t CURSOR_SHAPE_NORMAL = 0;   // "m_01.bmp", 40 x 40 frames, last frame 8
constexpr std::int32_t CURSOR_SHAPE_PRESSED = 1;  // "m_02.bmp", 40 x 40 frames, last frame 3

struct TCursorShape {
  std::int32_t frameWidth = 0;
  std::int32_t frameHeight = 0;
  std::int32_t framesPerRow = 0;  // sheet width / frameWidth; 0 when the sheet was missing or too narrow
  std::int32_t lastFrame = 0;     // 0 for a still cursor
  std::int32_t hotX = 0;          // the pixel of the frame that lies on the mouse position
  std::int32_t hotY = 0;
  std::int32_t imageIndex = -1;   // the frame sheet in gImageCache
};

class TMouseCursor {
 public:
  TMouseCursor() = default;
  ~TMouseCursor();
  TMouseCursor(const TMouseCursor&) = delete;
  TMouseCursor& operator=(const TMouseCursor&) = delete;

  // Loads the sheet into gImageCache as a new entry kept over restores and appends the shape. -1 for a frame size
  // that is not positive, or when no list can take it.
  std::int32_t AddShape(plat::LPDIRECTDRAW7 display, const char* sheetName, std::int32_t frameWidth,
                        std::int32_t frameHeight, std::int32_t lastFrame, std::int32_t hotX, std::int32_t hotY);
  // Another shape restarts at frame 0 (and steps at the next Draw); the current one runs on.
  void SetShape(std::int32_t index);
  // Steps the animation by now and draws the frame at (x, y) on target with the sheet's key, cut to the screen.
  // Nothing without a current shape or its sheet, or when the frame lies wholly off the screen.
  void Draw(plat::LPDIRECTDRAWSURFACE7 target, std::int32_t x, std::int32_t y, std::uint32_t now);
  // Deletes every shape; the current shape index stays.
  void Clear();

  TCursorShape* Shape(std::int32_t index) const { return static_cast<TCursorShape*>(shapes.Get(index)); }

  std::int32_t shape = -1;  // -1: none, nothing is drawn
  std::int32_t frame = 0;
  std::uint32_t lastTick = 0;  // clock time of the last step; 0 after a shape change
  TPtrArray shapes;            // of TCursorShape, owned
};

extern TMouseCursor gMouseCursor;
