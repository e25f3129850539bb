// T3dScrollBar2 (vertical) and T3dScrollBar (horizontal): an integer value from 0 to a maximum shown as a thumb on a
// track between two step buttons.
//
// The help screen's "ScrollBarHelp" is a vertical bar. The value changes by dragging the thumb, by a press on the
// track (the thumb's leading edge jumps to the pointer), by a click of a step button (one unit) or by SetValue; every
// SetValue and SetMax calls onChange. The two classes differ only in the axis: T3dScrollBarBase holds their rules,
// with "along" meaning y and height for the vertical bar and x and width for the horizontal one. A missing picture
// counts as 0 long, so the bar still has a finite step.
#pragma once

#include <cstdint>

#include "gui/control.h"
#include "gui/image_button.h"

class T3dScrollBarBase : public T3dControl {
 public:
  void Draw(plat::LPDIRECTDRAWSURFACE7 target) override;
  void Render() override;
  // A left press on the thumb starts a drag; on the track it also moves the thumb to the pointer.
  std::int32_t OnMouseDown(std::int32_t x, std::int32_t y, std::int32_t button) override;
  // Ends a drag; otherwise a click of a step button moves the value by one.
  std::int32_t OnMouseUp(std::int32_t x, std::int32_t y, std::int32_t button) override;
  std::int32_t OnMouseMove(std::int32_t x, std::int32_t y, std::int32_t hoverTest) override;
  // The step buttons' surfaces; the bar keeps none of its own.
  void RestoreSurfaces(plat::LPDIRECTDRAW7 display) override;

  // Clamps the value to 0..max, enables the step buttons that can still move it, places the thumb.
  virtual void UpdateThumb();
  // 0 none, 1 thumb, 2 track (tests are strict at every edge).
  virtual std::int32_t HitTestParts(std::int32_t x, std::int32_t y);
  // The value whose thumb's leading edge lies at the pointer's coordinate along the axis.
  virtual void SetValueFromPos(std::int32_t pos);
  virtual std::int32_t GetValue() { return value; }
  // Stores, clamps and calls onChange, also when nothing changed.
  virtual void SetValue(std::int32_t v);
  virtual std::int32_t GetMax() { return max; }
  virtual void SetMax(std::int32_t n);

  T3dImageButton* FirstButton() const { return static_cast<T3dImageButton*>(children.Item(0)); }
  T3dImageButton* SecondButton() const { return static_cast<T3dImageButton*>(children.Item(1)); }

  T3dCallback onChange = nullptr;
  std::int32_t lastMouseX = 0;
  std::int32_t lastMouseY = 0;
  std::int32_t buttonSize = 0;  // the first step button's length along the axis
  std::int32_t thumbPos = 0;    // from the bar's start to the thumb's leading edge
  std::int32_t trackLen = 0;
  std::int32_t thumbLen = 0;
  float step = 0;  // pixels of thumb travel per unit of value
  std::int32_t thumbImageId = -1;
  std::int32_t max = 0;
  std::int32_t value = 0;

 protected:
  // Drawn from the cache: showing makes no surface. Hiding releases the track and thumb pictures in the cache,
  // showing loads them again.
  void MakeShownSurface(plat::LPDIRECTDRAW7) override {}
  void ReleasePictures() override;
  void ReloadPictures() override;

  T3dScrollBarBase(plat::LPDIRECTDRAW7 display, bool vertical, std::int32_t x, std::int32_t y, const char* name,
                   const char* track, const char* thumb, const char* firstButton, const char* secondButton,
                   std::int32_t max, T3dCallback onChange, const char* firstName, const char* secondName);

 private:
  std::int32_t Along(std::int32_t px, std::int32_t py) const { return vertical_ ? py : px; }
  std::int32_t Start() const { return vertical_ ? y : x; }
  std::int32_t LengthOf(const T3dControl& c) const { return vertical_ ? c.height : c.width; }

  bool vertical_;
};

class T3dScrollBar2 : public T3dScrollBarBase {
 public:
  T3dScrollBar2(plat::LPDIRECTDRAW7 display, std::int32_t x, std::int32_t y, const char* name, const char* track,
                const char* thumb, const char* upButton, const char* downButton, std::int32_t max,
                T3dCallback onChange);
};

class T3dScrollBar : public T3dScrollBarBase {
 public:
  T3dScrollBar(plat::LPDIRECTDRAW7 display, std::int32_t x, std::int32_t y, const char* name, const char* track,
               const char* thumb, const char* leftButton, const char* rightButton, std::int32_t max,
               T3dCallback onChange);
};
