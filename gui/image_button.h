// T3dImageButton, T3dValueButton and T3dToggleButton: push buttons drawn from one cached picture of three frames
// stacked vertically (normal, pressed, hover-or-disabled), with an optional centred caption and a pixel-exact hit
// test on the rendered face.
//
// The level choice's step buttons are value buttons, the options screen's sound and music switches are toggle
// buttons, and the scroll bars build plain image buttons as their step buttons, watching for the click answer 2.
// A button whose picture cannot be had is 0 x 0: it has no surface, draws nothing and is never hit.
#pragma once

#include <cstdint>

#include "gui/control.h"

class T3dImageButton : public T3dControl {
 public:
  // The picture is found in gImageCache or loaded there; caption may be null (no text).
  T3dImageButton(plat::LPDIRECTDRAW7 display, std::int32_t x, std::int32_t y, const char* name, const char* caption,
                 std::int32_t font, const char* file, T3dCallback onPress, T3dCallback onClick);

  void Draw(plat::LPDIRECTDRAWSURFACE7 target) override;
  void Render() override;
  // A left press inside calls onPress and shows the pressed frame.
  std::int32_t OnMouseDown(std::int32_t x, std::int32_t y, std::int32_t button) override;
  // A left release ends the press; inside, it calls onClick and answers 2. The children are asked in every case.
  std::int32_t OnMouseUp(std::int32_t x, std::int32_t y, std::int32_t button) override;
  // A hovered button answers 0, so the move reaches the controls after it too.
  std::int32_t OnMouseMove(std::int32_t x, std::int32_t y, std::int32_t hoverTest) override;
  bool HitTest(std::int32_t x, std::int32_t y) override;

  // The frame Render copies: 0 normal, 1 pressed or on, 2 hovered or disabled.
  std::int32_t Frame() const;

  T3dCallback onPress = nullptr;
  T3dCallback onClick = nullptr;
  std::int32_t hover = 0;

 protected:
  // A pressed button goes back to its normal state.
  void CancelPress() override;
};

// An image button carrying a number for its owner (the toolkit never reads it).
class T3dValueButton : public T3dImageButton {
 public:
  T3dValueButton(plat::LPDIRECTDRAW7 display, std::int32_t x, std::int32_t y, const char* name, const char* caption,
                 std::int32_t font, const char* file, T3dCallback onPress, T3dCallback onClick, std::int32_t value);

  std::int32_t value;
};

// An on/off button: a press only captures, a release inside flips the state and then calls onClick.
class T3dToggleButton : public T3dImageButton {
 public:
  T3dToggleButton(plat::LPDIRECTDRAW7 display, std::int32_t x, std::int32_t y, const char* name, const char* caption,
                  std::int32_t font, const char* file, T3dCallback onPress, T3dCallback onClick);

  std::int32_t OnMouseDown(std::int32_t x, std::int32_t y, std::int32_t button) override;
  std::int32_t OnMouseUp(std::int32_t x, std::int32_t y, std::int32_t button) override;

 protected:
  // Keeps the setting.
  void CancelPress() override;
};
