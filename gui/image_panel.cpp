/*
 * Draws pictures straight from the image cache by index and turns mouse messages into drags and
 * clicks. A left press that hits sets captured, moves act on it, and the left release clears it,
 * with the callbacks run along the way. The two-image button swaps the picture through ShownImage
 * and replaces the three mouse handlers, while drawing, sizing and the pixel test stay with the
 * panel.
 */
#include "gui/image_panel.h"

#include "display/image_cache.h"
#include "display/mouse_cursor.h"
#include "display/shell_globals.h"

using namespace plat;

T3dImagePanel::T3dImagePanel(LPDIRECTDRAW7 display, std::int32_t atX, std::int32_t atY, const char* controlName,
                             const char* file, std::int32_t canDrag, T3dCallback pressed, T3dCallback released,
                             T3dCallback moved)
    : draggable(canDrag), onPress(pressed), onRelease(released), onMove(moved) {
  captured = 0;
  x = atX;
  y = atY;
  name = controlName;
  imageId = FindOrLoadPicture(display, file);
  CachedPictureSize(imageId, width, height);
  SetText(file);
}

void T3dImagePanel::Draw(LPDIRECTDRAWSURFACE7 target) {
  if (visible == 0) return;
  // A lit picture is drawn at the size of the normal one, because the constructor takes width and
  // height from imageId.
  FaceBlit(target, gImageCache.Get(ShownImage()), x, y, width, height);
  children.DrawAll(target);
}

bool T3dImagePanel::HitTest(std::int32_t px, std::int32_t py) {
  // Tests imageId rather than ShownImage(), so the hit shape does not change when a button lights
  // up.
  return PixelHitTest(gImageCache.Get(imageId), px, py);
}

std::int32_t T3dImagePanel::OnMouseDown(std::int32_t px, std::int32_t py, std::int32_t button) {
  // Stored before any test, so the first move of a drag measures its step from the point of the
  // press.
  lastMouseX = px;
  lastMouseY = py;
  if (const std::int32_t answer = children.DispatchMouseDown(px, py, button)) return answer;
  if (draggable != 1 || button != 0 || visible == 0 || enabled == 0 || !HitTest(px, py)) return 0;
  captured = 1;
  if (onPress != nullptr) onPress(this);
  return 1;
}

std::int32_t T3dImagePanel::OnMouseUp(std::int32_t px, std::int32_t py, std::int32_t button) {
  if (draggable == 0) return children.DispatchMouseUp(px, py, button);
  lastMouseX = px;
  lastMouseY = py;
  std::int32_t own = 0;
  if (button == 0 && visible != 0 && enabled != 0 && captured != 0) {
    // Cleared before the callback, which therefore sees a panel that is no longer held.
    captured = 0;
    if (onRelease != nullptr) onRelease(this);
    own = 1;
  }
  // A bitwise or, so the children get the release even when the panel took it; answers 1 and 2
  // merge to 3.
  return own | children.DispatchMouseUp(px, py, button);
}

std::int32_t T3dImagePanel::OnMouseMove(std::int32_t px, std::int32_t py, std::int32_t hoverTest) {
  if (draggable == 0) return children.DispatchMouseMove(px, py, hoverTest);
  std::int32_t answer = 0;
  if (visible == 0 || enabled == 0) {
    answer = 0;
  } else if (captured != 0) {
    // With x 400, a last mouse x of 250 and px 350, newX is 500; a panel 200 wide on a 640 wide
    // screen is then held at 440.
    std::int32_t newX = x + (px - lastMouseX);
    std::int32_t newY = y + (py - lastMouseY);
    if (newX < 0)
      newX = 0;
    else if (newX + width > gScreenWidth)
      newX = gScreenWidth - width;
    if (newY < 0)
      newY = 0;
    else if (newY + height > gScreenHeight)
      newY = gScreenHeight - height;
    // The step left after clamping, here 40 and not 100, so the children keep their place on the
    // panel at the screen's edge.
    const std::int32_t dx = newX - x, dy = newY - y;
    x = newX;
    y = newY;
    children.MoveAllBy(dx, dy);
    if (onMove != nullptr) onMove(this);
    Render();
    gMouseCursor.SetShape(cursorShape);
    answer = 1;
  } else if (hoverTest == 1 && HitTest(px, py)) {
    gMouseCursor.SetShape(cursorShape);
    // The children see the hover too, but their answer is dropped: the panel under the mouse
    // answers 1 itself.
    children.DispatchMouseMove(px, py, hoverTest);
    answer = 1;
  } else {
    answer = children.DispatchMouseMove(px, py, hoverTest);
  }
  lastMouseX = px;
  lastMouseY = py;
  return answer;
}

T3dTwoImageButton::T3dTwoImageButton(LPDIRECTDRAW7 display, std::int32_t atX, std::int32_t atY,
                                     const char* controlName, const char* normalFile, const char* litFile,
                                     std::int32_t exact, T3dCallback pressed, T3dCallback clicked, T3dCallback moved)
    : T3dImagePanel(display, atX, atY, controlName, normalFile, 1, pressed, clicked, moved),
      pixelExact(exact),
      litImageId(FindOrLoadPicture(display, litFile)) {}

bool T3dTwoImageButton::HitTest(std::int32_t px, std::int32_t py) {
  return pixelExact == 1 ? T3dImagePanel::HitTest(px, py) : InRectangle(px, py);
}

void T3dTwoImageButton::ReleasePictures() {
  // The panel knows just imageId, so the lit picture has to be released here and reloaded in
  // ReloadPictures to match.
  T3dImagePanel::ReleasePictures();
  gImageCache.Release(litImageId);
}

void T3dTwoImageButton::ReloadPictures() {
  T3dImagePanel::ReloadPictures();
  gImageCache.Reload(gDirectDraw, litImageId);
}

void T3dTwoImageButton::CancelPress() {
  // Drops the press without calling onRelease, so a cancelled press is no click.
  captured = 0;
  lit = 0;
}

std::int32_t T3dTwoImageButton::OnMouseDown(std::int32_t px, std::int32_t py, std::int32_t button) {
  if (const std::int32_t answer = children.DispatchMouseDown(px, py, button)) return answer;
  if (button != 0 || visible == 0 || enabled == 0 || !HitTest(px, py)) return 0;
  if (onPress != nullptr) onPress(this);
  captured = 1;
  return 1;
}

std::int32_t T3dTwoImageButton::OnMouseUp(std::int32_t px, std::int32_t py, std::int32_t button) {
  std::int32_t own = 0;
  if (button == 0 && visible != 0 && enabled != 0 && captured != 0) {
    captured = 0;
    lit = 0;
    own = 1;
    // Outside, the button ends unlit with answer 1 and no click. Inside, lit is set before the
    // callback, so whatever the callback does to it stands.
    if (HitTest(px, py)) {
      lit = 1;
      if (onRelease != nullptr) onRelease(this);
      own = 2;
    }
  }
  return own | children.DispatchMouseUp(px, py, button);
}

std::int32_t T3dTwoImageButton::OnMouseMove(std::int32_t px, std::int32_t py, std::int32_t hoverTest) {
  // Worked out anew on every move, so a button the mouse has left goes dark without a separate
  // leave message.
  lit = 0;
  std::int32_t own = 0;
  if (visible != 0 && enabled != 0) {
    if (hoverTest == 1 && HitTest(px, py)) {
      lit = 1;
      gMouseCursor.SetShape(cursorShape);
    } else if (hoverTest == 0 && captured != 0) {
      // A held button stays lit without a hit test, even when the mouse has been dragged off it.
      lit = 1;
      gMouseCursor.SetShape(cursorShape);
      own = 1;
    }
  }
  return own | children.DispatchMouseMove(px, py, hoverTest);
}
