// The mouse rules that the scroll bars and the memo share: a thumb over a track, between two step buttons that are
// the control's first two children.
//
// A left press on the thumb starts a drag; one on the track starts it too and jumps there at once; every move of a
// drag jumps to the pointer; the next left release anywhere ends the drag without telling the buttons; otherwise a
// click of a step button steps once. Each control says what a jump and a step do; these rules then repaint it.
// Bar is a control with lastMouseX, lastMouseY and HitTestParts (0 none, 1 thumb, 2 track).
#pragma once

#include <cstdint>

#include "display/mouse_cursor.h"
#include "gui/control.h"

// jump(x, y): the value or scroll position for the pointer at (x, y).
template <typename Bar, typename Jump>
std::int32_t BarMouseDown(Bar& bar, std::int32_t px, std::int32_t py, std::int32_t button, Jump jump) {
  bar.lastMouseX = px;
  bar.lastMouseY = py;
  if (const std::int32_t answer = bar.children.DispatchMouseDown(px, py, button)) return answer;
  if (button != 0 || bar.visible == 0 || bar.enabled == 0) return 0;
  switch (bar.HitTestParts(px, py)) {
    case 1:
      bar.captured = 1;
      return 1;
    case 2:
      bar.captured = 1;
      jump(px, py);
      bar.Render();
      gMouseCursor.SetShape(bar.cursorShape);
      return 1;
    default:
      return 0;
  }
}

// A drag follows the pointer; otherwise a visible, enabled bar under a free mouse takes the move. The buttons are
// always offered it.
template <typename Bar, typename Jump>
std::int32_t BarMouseMove(Bar& bar, std::int32_t px, std::int32_t py, std::int32_t hoverTest, Jump jump) {
  std::int32_t own = 0;
  if (bar.visible != 0 && bar.enabled != 0) {
    if (bar.captured != 0) {
      jump(px, py);
      bar.Render();
      gMouseCursor.SetShape(bar.cursorShape);
      own = 1;
    } else if (hoverTest == 1 && bar.HitTest(px, py)) {
      gMouseCursor.SetShape(bar.cursorShape);
      own = 1;
    }
  }
  bar.lastMouseX = px;
  bar.lastMouseY = py;
  return own | bar.children.DispatchMouseMove(px, py, hoverTest);
}

// stepBack() and stepForward(): one step towards the first or the second button's end. A release that only ends a
// button's press outside it answers 0.
template <typename Bar, typename StepBack, typename StepForward>
std::int32_t BarMouseUp(Bar& bar, std::int32_t px, std::int32_t py, std::int32_t button, StepBack stepBack,
                        StepForward stepForward) {
  bar.lastMouseX = px;
  bar.lastMouseY = py;
  if (button == 0 && bar.visible != 0 && bar.enabled != 0 && bar.captured != 0) {
    bar.captured = 0;
    return 1;
  }
  if (const std::int32_t answer = bar.children.Item(0)->OnMouseUp(px, py, button); answer & 2) {
    stepBack();
    bar.Render();
    return answer;
  }
  if (const std::int32_t answer = bar.children.Item(1)->OnMouseUp(px, py, button); answer & 2) {
    stepForward();
    bar.Render();
    return answer;
  }
  return 0;
}
