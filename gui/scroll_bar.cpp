/*
 * Keeps an integer value and the pixel position of a thumb in step, with the same arithmetic for
 * both axes. Mouse events pass through the helpers of bar_mouse.h, which are given small functions
 * that call SetValueFromPos or step the value by one. Either way SetValue stores the number,
 * UpdateThumb clamps it and places the thumb, and only then does onChange run, so a listener reads
 * a value already in range. Positions along the bar count from its start, the first button
 * included.
 */
#include "gui/scroll_bar.h"

#include "display/image_cache.h"
#include "display/shell_globals.h"
#include "gui/bar_mouse.h"

using namespace plat;

// The track picture sets the bar's thickness, and the first button's length sets where the track
// begins. With buttons 16 long and a track of 100, the second button sits at 116 and the bar is
// 132 long.
T3dScrollBarBase::T3dScrollBarBase(LPDIRECTDRAW7 display, bool vertical, std::int32_t atX, std::int32_t atY,
                                   const char* controlName, const char* track, const char* thumb,
                                   const char* firstButton, const char* secondButton, std::int32_t maximum,
                                   T3dCallback changed, const char* firstName, const char* secondName)
    : vertical_(vertical) {
  x = atX;
  y = atY;
  name = controlName;

  std::int32_t w = 0, h = 0;
  imageId = FindOrLoadPicture(display, track);
  CachedPictureSize(imageId, w, h);
  trackLen = vertical_ ? h : w;
  (vertical_ ? width : height) = vertical_ ? w : h;

  thumbImageId = FindOrLoadPicture(display, thumb);
  CachedPictureSize(thumbImageId, w, h);
  thumbLen = vertical_ ? h : w;

  auto* first = new T3dImageButton(display, x, y, firstName, nullptr, 0, firstButton, nullptr, nullptr);
  buttonSize = LengthOf(*first);
  const std::int32_t secondAt = buttonSize + trackLen;
  auto* second = new T3dImageButton(display, vertical_ ? x : x + secondAt, vertical_ ? y + secondAt : y, secondName,
                                    nullptr, 0, secondButton, nullptr, nullptr);
  (vertical_ ? height : width) = trackLen + LengthOf(*first) + LengthOf(*second);
  AddChild(first);
  AddChild(second);

  // Both calls reach UpdateThumb, which needs the two children in place. onChange is assigned
  // after them, so the owner gets no callback from a bar still being built.
  SetMax(maximum);
  SetValue(0);
  onChange = changed;
  Render();
}

void T3dScrollBarBase::Render() {}

void T3dScrollBarBase::SetMax(std::int32_t n) {
  max = n;
  // A track of 100 with a thumb of 20 and a maximum of 8 gives 10 pixels per unit. The 1000 only
  // avoids a division by zero: with no range, neither UpdateThumb nor SetValueFromPos uses the
  // step.
  step = n <= 0 ? 1000.0f : static_cast<float>(trackLen - thumbLen) / static_cast<float>(n);
  UpdateThumb();
  if (onChange != nullptr) onChange(this);
}

void T3dScrollBarBase::SetValue(std::int32_t v) {
  value = v;
  UpdateThumb();
  if (onChange != nullptr) onChange(this);
}

// Starts with both buttons enabled and disables the one at whose end the value stands; with no
// range both are disabled.
void T3dScrollBarBase::UpdateThumb() {
  T3dImageButton* first = FirstButton();
  T3dImageButton* second = SecondButton();
  if (max <= 0) {
    value = 0;
    first->SetEnabled(0);
    second->SetEnabled(0);
    thumbPos = buttonSize;
    return;
  }
  first->SetEnabled(1);
  second->SetEnabled(1);
  if (value <= 0) {
    value = 0;
    first->SetEnabled(0);
    thumbPos = buttonSize;
  } else if (value >= max) {
    value = max;
    second->SetEnabled(0);
    // The end position comes from the lengths, not from value x step, so rounding cannot leave the
    // thumb short of the track's end.
    thumbPos = buttonSize + trackLen - thumbLen;
  } else {
    thumbPos = buttonSize + static_cast<std::int32_t>(static_cast<float>(value) * step);
  }
}

void T3dScrollBarBase::SetValueFromPos(std::int32_t pos) {
  if (max < 1) return;
  // The offset counts from the start of the track. With a step of 10 and a maximum of 8, offset 9
  // gives 0, 25 gives 2, and 80 or more gives 8. The division is reached only with a positive
  // step, so a step of 0 does no harm.
  const float offset = static_cast<float>(pos - Start() - buttonSize);
  if (offset < step)
    SetValue(0);
  else if (static_cast<float>(max) * step > offset)
    SetValue(static_cast<std::int32_t>(offset / step));
  else
    SetValue(max);
}

std::int32_t T3dScrollBarBase::HitTestParts(std::int32_t px, std::int32_t py) {
  const bool across = vertical_ ? (px > x && px < x + width) : (py > y && py < y + height);
  if (!across) return 0;
  const std::int32_t a = Along(px, py), s = Start();
  // The thumb lies over the track, so it has to be tested first.
  if (a > s + thumbPos && a < s + thumbPos + thumbLen) return 1;
  if (a > s + buttonSize && a < s + buttonSize + trackLen) return 2;
  return 0;
}

std::int32_t T3dScrollBarBase::OnMouseDown(std::int32_t px, std::int32_t py, std::int32_t button) {
  return BarMouseDown(*this, px, py, button,
                      [this](std::int32_t atX, std::int32_t atY) { SetValueFromPos(Along(atX, atY)); });
}

std::int32_t T3dScrollBarBase::OnMouseMove(std::int32_t px, std::int32_t py, std::int32_t hoverTest) {
  return BarMouseMove(*this, px, py, hoverTest,
                      [this](std::int32_t atX, std::int32_t atY) { SetValueFromPos(Along(atX, atY)); });
}

std::int32_t T3dScrollBarBase::OnMouseUp(std::int32_t px, std::int32_t py, std::int32_t button) {
  // The first function serves the lower end, the second the upper. Their range tests keep a click
  // at either end from calling onChange.
  return BarMouseUp(
      *this, px, py, button,
      [this] {
        if (value > 0) SetValue(value - 1);
      },
      [this] {
        if (value < max) SetValue(value + 1);
      });
}

void T3dScrollBarBase::RestoreSurfaces(LPDIRECTDRAW7 display) {
  children.RestoreSurfacesAll(display);
  Render();
}

void T3dScrollBarBase::ReleasePictures() {
  T3dControl::ReleasePictures();
  // The thumb's picture id belongs to this class, so the base class cannot release it;
  // ReloadPictures mirrors this.
  gImageCache.Release(thumbImageId);
}

void T3dScrollBarBase::ReloadPictures() {
  T3dControl::ReloadPictures();
  gImageCache.Reload(gDirectDraw, thumbImageId);
}

void T3dScrollBarBase::Draw(LPDIRECTDRAWSURFACE7 target) {
  if (visible == 0) return;
  const std::int32_t trackAt = Start() + buttonSize, thumbAt = Start() + thumbPos;
  if (vertical_) {
    FaceBlit(target, gImageCache.Get(imageId), x, trackAt, width, trackLen);
    // The thumb is drawn as thick as the track, whatever its own picture measures.
    FaceBlit(target, gImageCache.Get(thumbImageId), x, thumbAt, width, thumbLen);
  } else {
    FaceBlit(target, gImageCache.Get(imageId), trackAt, y, trackLen, height);
    FaceBlit(target, gImageCache.Get(thumbImageId), thumbAt, y, thumbLen, height);
  }
  children.DrawAll(target);
}

// The vertical bar's up and down buttons carry names ending in Left and Right, which matters when
// looking them up by name.
T3dScrollBar2::T3dScrollBar2(LPDIRECTDRAW7 display, std::int32_t atX, std::int32_t atY, const char* controlName,
                             const char* track, const char* thumb, const char* upButton, const char* downButton,
                             std::int32_t maximum, T3dCallback changed)
    : T3dScrollBarBase(display, true, atX, atY, controlName, track, thumb, upButton, downButton, maximum, changed,
                       "T3dScrollBar2BtnLeft", "T3dScrollBar2BtnRight") {}

T3dScrollBar::T3dScrollBar(LPDIRECTDRAW7 display, std::int32_t atX, std::int32_t atY, const char* controlName,
                           const char* track, const char* thumb, const char* leftButton, const char* rightButton,
                           std::int32_t maximum, T3dCallback changed)
    : T3dScrollBarBase(display, false, atX, atY, controlName, track, thumb, leftButton, rightButton, maximum, changed,
                       "T3dScrollBarBtnLeft", "T3dScrollBarBtnRight") {}
