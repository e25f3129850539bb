// T3dImagePanel and T3dTwoImageButton: controls drawn straight from the image cache every frame, with no surface of
// their own, so screen code may move them by writing x or y.
//
// The image panel shows one picture with a pixel-exact hit test and, when draggable, follows the left mouse button
// inside the screen, its children moving with it. The two-image button, built on it, is the button of every menu
// and dialog: a normal and a lit picture, lit while the mouse is over it or holds it, with press and click
// callbacks. A control whose (normal) picture cannot be had is 0 x 0: it draws nothing and is never hit.
#pragma once

#include <cstdint>

#include "gui/control.h"

class T3dImagePanel : public T3dControl {
 public:
  // text is set to the file name; the callbacks may be null.
  T3dImagePanel(plat::LPDIRECTDRAW7 display, std::int32_t x, std::int32_t y, const char* name, const char* file,
                std::int32_t draggable, T3dCallback onPress, T3dCallback onRelease, T3dCallback onMove);

  void Draw(plat::LPDIRECTDRAWSURFACE7 target) override;
  // A left press inside starts a drag (draggable panels only).
  std::int32_t OnMouseDown(std::int32_t x, std::int32_t y, std::int32_t button) override;
  // A left release anywhere ends the drag.
  std::int32_t OnMouseUp(std::int32_t x, std::int32_t y, std::int32_t button) override;
  // While dragging, moves the panel and its children by the mouse's step, kept inside the screen.
  std::int32_t OnMouseMove(std::int32_t x, std::int32_t y, std::int32_t hoverTest) override;
  // The rectangle, then the cached picture's pixel: pure green is a miss.
  bool HitTest(std::int32_t x, std::int32_t y) override;

  std::int32_t draggable;
  std::int32_t lastMouseX = 0;
  std::int32_t lastMouseY = 0;
  T3dCallback onPress;
  T3dCallback onRelease;  // a two-image button's click callback
  T3dCallback onMove;

 protected:
  // The cache index of the picture drawn now.
  virtual std::int32_t ShownImage() const { return imageId; }
  // Drawn from the cache: showing makes no surface (hiding releases the picture, showing loads it again).
  void MakeShownSurface(plat::LPDIRECTDRAW7) override {}
};

class T3dTwoImageButton : public T3dImagePanel {
 public:
  // Both pictures are found in gImageCache or loaded there; the size is that of the normal picture.
  T3dTwoImageButton(plat::LPDIRECTDRAW7 display, std::int32_t x, std::int32_t y, const char* name,
                    const char* normalFile, const char* litFile, std::int32_t pixelExact, T3dCallback onPress,
                    T3dCallback onClick, T3dCallback onMove);

  std::int32_t OnMouseDown(std::int32_t x, std::int32_t y, std::int32_t button) override;
  // A release inside after a press calls onClick, answers 2 and leaves the button lit.
  std::int32_t OnMouseUp(std::int32_t x, std::int32_t y, std::int32_t button) override;
  // Lit while hovered (answer 0) or held (answer 1).
  std::int32_t OnMouseMove(std::int32_t x, std::int32_t y, std::int32_t hoverTest) override;
  // The panel's test on the normal picture when pixelExact, else the rectangle.
  bool HitTest(std::int32_t x, std::int32_t y) override;

  std::int32_t pixelExact;
  std::int32_t lit = 0;
  std::int32_t litImageId;

 protected:
  std::int32_t ShownImage() const override { return lit != 0 ? litImageId : imageId; }
  void ReleasePictures() override;
  void ReloadPictures() override;
  void CancelPress() override;
};
