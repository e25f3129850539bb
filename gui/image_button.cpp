/*
 * Draws buttons from a picture of three frames stacked one above the other and turns a press and
 * its release into callbacks. The mouse handlers change state, hover and captured; Frame picks a
 * frame from the flags, and Render paints it with the caption into the own surface. Draw and
 * HitTest then use that surface, so clicks follow the painted shape. The toggle button keeps state
 * as its on or off setting and tracks the press by captured alone.
 */
#include "gui/image_button.h"

#include "display/font_list.h"
#include "display/image_cache.h"
#include "display/mouse_cursor.h"

using namespace plat;

T3dImageButton::T3dImageButton(LPDIRECTDRAW7 display, std::int32_t atX, std::int32_t atY, const char* controlName,
                               const char* caption, std::int32_t fontIndex, const char* file, T3dCallback pressed,
                               T3dCallback clicked) {
  x = atX;
  y = atY;
  SetState(0);
  name = controlName;
  SetFont(fontIndex);
  imageId = FindOrLoadPicture(display, file);
  std::int32_t pictureHeight = 0;
  CachedPictureSize(imageId, width, pictureHeight);
  // A picture 90 pixels high gives a button 30 high. This must precede MakeOwnSurface, which takes
  // its size from width and height.
  height = pictureHeight / 3;
  MakeOwnSurface(display);
  onPress = pressed;
  onClick = clicked;
  hover = 0;
  // Last, because its Render is the first here to find a surface and so needs the other settings
  // in place.
  SetText(caption);
}

std::int32_t T3dImageButton::Frame() const {
  // Tested first, so a disabled button shows frame 2 even when state is 1.
  if (enabled == 0) return 2;
  if (state == 1) return 1;
  return hover != 0 ? 2 : 0;
}

void T3dImageButton::Draw(LPDIRECTDRAWSURFACE7 target) {
  if (visible == 0) return;
  FaceBlit(target, surface, x, y, width, height);
  children.DrawAll(target);
}

void T3dImageButton::Render() {
  if (visible == 0 || surface == nullptr) return;
  if (LPDIRECTDRAWSURFACE7 picture = gImageCache.Get(imageId)) {
    const LONG top = Frame() * height;
    const RECT frame = {0, top, width, top + height};
    // Unkeyed, so the picture's green becomes the face's transparent pixels.
    surface->BltFast(0, 0, picture, &frame, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
  }
  gFontList.DrawString(font, state, enabled, HALIGN_CENTER, VALIGN_MIDDLE, surface, width / 2, height / 2, text,
                       colour1);
}

bool T3dImageButton::HitTest(std::int32_t px, std::int32_t py) { return PixelHitTest(surface, px, py); }

std::int32_t T3dImageButton::OnMouseDown(std::int32_t px, std::int32_t py, std::int32_t button) {
  if (const std::int32_t answer = children.DispatchMouseDown(px, py, button)) return answer;
  if (button != 0 || visible == 0 || enabled == 0 || !HitTest(px, py)) return 0;
  hover = 0;
  // Runs while state is not yet set by this press. The control is used after it returns, so the
  // callback must not delete it.
  if (onPress != nullptr) onPress(this);
  SetState(1);
  captured = 1;
  return 1;
}

std::int32_t T3dImageButton::OnMouseUp(std::int32_t px, std::int32_t py, std::int32_t button) {
  std::int32_t own = 0;
  if (button == 0 && visible != 0 && enabled != 0 && state == 1) {
    own = 1;
    SetState(0);
    captured = 0;
    // A release outside ends the press without a click and answers 1. state and the face are
    // already reset when onClick runs.
    if (HitTest(px, py)) {
      hover = 0;
      if (onClick != nullptr) onClick(this);
      own = 2;
    }
  }
  return own | children.DispatchMouseUp(px, py, button);
}

std::int32_t T3dImageButton::OnMouseMove(std::int32_t px, std::int32_t py, std::int32_t hoverTest) {
  hover = 0;
  std::int32_t own = 0;
  if (state != 1 && visible != 0 && enabled != 0) {
    if (hoverTest == 1 && HitTest(px, py)) {
      // own stays 0 here, so a list goes on and later buttons can drop their hover.
      hover = 1;
      gMouseCursor.SetShape(cursorShape);
    } else if (hoverTest == 0 && captured != 0) {
      // Pressing a toggle button leaves state as it was, so one that is off gets here during its
      // press.
      hover = 1;
      gMouseCursor.SetShape(cursorShape);
      own = 1;
    }
  }
  Render();
  return own | children.DispatchMouseMove(px, py, hoverTest);
}

void T3dImageButton::CancelPress() {
  captured = 0;
  hover = 0;
  // Written directly, since SetVisible and SetEnabled render after this call.
  if (state == 1) state = 0;
}

T3dValueButton::T3dValueButton(LPDIRECTDRAW7 display, std::int32_t atX, std::int32_t atY, const char* controlName,
                               const char* caption, std::int32_t fontIndex, const char* file, T3dCallback pressed,
                               T3dCallback clicked, std::int32_t number)
    : T3dImageButton(display, atX, atY, controlName, caption, fontIndex, file, pressed, clicked), value(number) {}

T3dToggleButton::T3dToggleButton(LPDIRECTDRAW7 display, std::int32_t atX, std::int32_t atY, const char* controlName,
                                 const char* caption, std::int32_t fontIndex, const char* file, T3dCallback pressed,
                                 T3dCallback clicked)
    : T3dImageButton(display, atX, atY, controlName, caption, fontIndex, file, pressed, clicked) {}

std::int32_t T3dToggleButton::OnMouseDown(std::int32_t px, std::int32_t py, std::int32_t button) {
  if (const std::int32_t answer = children.DispatchMouseDown(px, py, button)) return answer;
  if (button != 0 || visible == 0 || enabled == 0 || !HitTest(px, py)) return 0;
  if (onPress != nullptr) onPress(this);
  captured = 1;
  return 1;
}

std::int32_t T3dToggleButton::OnMouseUp(std::int32_t px, std::int32_t py, std::int32_t button) {
  std::int32_t own = 0;
  if (button == 0 && visible != 0 && enabled != 0 && captured != 0) {
    captured = 0;
    own = 1;
    if (HitTest(px, py)) {
      // Flipped before onClick, so the callback reads the new setting; a release outside leaves it
      // as it was.
      SetState(state == 0 ? 1 : 0);
      if (onClick != nullptr) onClick(this);
      own = 2;
    }
  }
  return own | children.DispatchMouseUp(px, py, button);
}

// Leaves state alone, unlike the base version, so hiding or disabling does not switch the button
// off.
void T3dToggleButton::CancelPress() {
  captured = 0;
  hover = 0;
}
