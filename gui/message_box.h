// T3dMessageBox: a modal dialog on a background picture with a caption line, a scrolling text (a memo) and up to
// five buttons, laid out from right to left. Each Show picks the parts by flag bits; a click on one of its buttons
// records that button's flag in `result`, calls onClose and hides the box.
//
// While shown it takes every left press and release, every mouse move and every key offered to it, so its owner
// puts it first in gRootControls. No screen of the game builds one. Each child carries its flag in `tag`.
#pragma once

#include <cstdint>

#include "gui/image_panel.h"
#include "gui/label.h"
#include "gui/memo.h"
#include "runtime/ptr_array.h"

// The flags of Show: the caption, the text and the buttons.
constexpr std::int32_t kMessageBoxCaption = 1;
constexpr std::int32_t kMessageBoxText = 2;
constexpr std::int32_t kMessageBoxOk = 4;
constexpr std::int32_t kMessageBoxOkPause = 8;
constexpr std::int32_t kMessageBoxAttack = 16;
constexpr std::int32_t kMessageBoxEnter = 32;
constexpr std::int32_t kMessageBoxCancel = 64;

class T3dMessageBox : public T3dImagePanel {
 public:
  // Builds the seven children at their places relative to (x, y) and starts hidden.
  T3dMessageBox(plat::LPDIRECTDRAW7 display, std::int32_t x, std::int32_t y, const char* name,
                const char* background, T3dCallback onClose);

  // Ends any press in progress under gRootControls, centres the box on the screen, shows it with the buttons of
  // flags (the first at the right) and, when given, the caption and the lines (pointers that stay the caller's).
  void Show(const char* caption, const TPtrArray* lines, std::int32_t flags);

  // Children first; then every left press is taken while shown.
  std::int32_t OnMouseDown(std::int32_t x, std::int32_t y, std::int32_t button) override;
  // A click on a button closes the box; every left release is taken while shown.
  std::int32_t OnMouseUp(std::int32_t x, std::int32_t y, std::int32_t button) override;
  // Every move is taken while shown; the box is never dragged.
  std::int32_t OnMouseMove(std::int32_t x, std::int32_t y, std::int32_t hoverTest) override;
  // Keys are taken while shown and go to no child.
  std::int32_t OnKeyDown(std::uint16_t key) override;
  std::int32_t OnKeyUp(std::uint16_t key) override;
  std::int32_t OnChar(char character) override;

  T3dLabel* Caption() const { return static_cast<T3dLabel*>(children.Item(5)); }
  T3dMemo* Text() const { return static_cast<T3dMemo*>(children.Item(6)); }

  T3dCallback onClose;
  std::int32_t result = 0;  // the flag of the button that closed the box; 0 while none has

 private:
  std::int32_t TakesInput() const { return visible != 0 && enabled != 0 ? 1 : 0; }
};

// The last mouse position the window saw; the shell keeps it.
extern std::int32_t gMouseX, gMouseY;
