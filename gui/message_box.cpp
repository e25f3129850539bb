/*
 * Carries one flag bit from table to answer: the constructor copies it from kButtons into a
 * child's `tag`, Show tests it to choose the visible children, and OnMouseUp hands it back as
 * `result`. Show first settles the position, then the buttons, then the contents, since the layout
 * starts from the box's new x. The input handlers answer nonzero while the box is visible and
 * enabled, which is how it holds the input as a modal dialog.
 */
#include "gui/message_box.h"

#include "display/mouse_cursor.h"
#include "display/shell_globals.h"
#include "gui/image_button.h"

using namespace plat;

// Stand-ins for programs built without the shell; the shell's own definitions take their place.
[[gnu::weak]] std::int32_t gMouseX = 0;
[[gnu::weak]] std::int32_t gMouseY = 0;

namespace {

struct ButtonPlace {
  std::int32_t flag;
  const char* name;
  std::int32_t x, y;
  const char* file;
};

// Table order is child order. Caption() and Text() read children 5 and 6, so a row added or
// removed here shifts both. Show also places the buttons in this order and replaces the x given
// here for each one it shows.
constexpr ButtonPlace kButtons[] = {
    {kMessageBoxOk, "ButtonOk", 230, 200, "ok_btn.bmp"},
    {kMessageBoxOkPause, "ButtonOkPause", 300, 200, "stoptime_btn.bmp"},
    {kMessageBoxCancel, "ButtonCancel", 300, 200, "cancel_btn.bmp"},
    {kMessageBoxAttack, "ButtonAttack", 300, 200, "atack_btn.bmp"},
    {kMessageBoxEnter, "ButtonEnter", 300, 200, "enterPort_btn.bmp"},
};

// The running x of the layout starts here, relative to the box; each button shown goes 5 pixels left of the last.
constexpr std::int32_t kButtonsRight = 270;
constexpr std::int32_t kButtonGap = 5;

}  // namespace

T3dMessageBox::T3dMessageBox(LPDIRECTDRAW7 display, std::int32_t atX, std::int32_t atY, const char* controlName,
                             const char* background, T3dCallback closed)
    : T3dImagePanel(display, atX, atY, controlName, background, 1, nullptr, nullptr, nullptr), onClose(closed) {
  result = 0;
  for (const ButtonPlace& b : kButtons) {
    auto* button = new T3dImageButton(display, x + b.x, y + b.y, b.name, nullptr, 0, b.file, nullptr, nullptr);
    button->tag = b.flag;
    AddChild(button);
  }
  auto* caption = new T3dLabel(display, x + 6, y + 6, 40, "MessageBoxCaption", nullptr, 0);
  caption->tag = kMessageBoxCaption;
  caption->SetColour1(0x141414);
  AddChild(caption);
  auto* text = new T3dMemo(display, x + 49, y + 30, "MessageBoxText01", "warea3.bmp", "bar3.bmp", "up_btn.bmp",
                           "down_btn.bmp", 0, 0);
  text->tag = kMessageBoxText;
  text->SetColour1(0x0060C4);
  AddChild(text);
  SetVisible(0);
}

void T3dMessageBox::Show(const char* caption, const TPtrArray* lines, std::int32_t flags) {
  // The release goes out before the box moves or appears, so it is handled with the controls as
  // they stood when the button went down.
  gRootControls.DispatchMouseUp(gMouseX, gMouseY, 0);
  MoveBy((gScreenWidth - width) / 2 - x, (gScreenHeight - height) / 2 - y);
  SetEnabled(1);
  SetVisible(1);
  const bool withLines = lines != nullptr && lines->Count() > 0;
  // The arguments set their own bits, so a caller need only pass the button flags.
  if (caption != nullptr) flags |= kMessageBoxCaption;
  if (withLines) flags |= kMessageBoxText;

  std::int32_t runningX = x + kButtonsRight;
  for (std::int32_t i = 0; i < children.Count(); ++i) {
    T3dControl* child = children.Item(i);
    if ((flags & child->tag) == 0) {
      child->SetVisible(0);
      continue;
    }
    child->SetVisible(1);
    if (child->tag != kMessageBoxCaption && child->tag != kMessageBoxText) {
      // With buttons 60 wide the first lands at x + 205 and the next at x + 140; a hidden button
      // takes no room.
      runningX -= child->width + kButtonGap;
      child->x = runningX;
    }
  }

  if (caption != nullptr) Caption()->SetText(caption);
  if (withLines) {
    T3dMemo* text = Text();
    // Only pointers are copied, so the caller's strings must live as long as the memo may draw
    // them.
    text->lines.Clear();
    for (std::int32_t i = 0; i < lines->Count(); ++i) text->lines.Add(lines->Get(i));
    // From the top: a half-line offset left by the last text would cut the new first line in half.
    text->firstLine = 0;
    text->halfLineOffset = 0;
    text->UpdateScrollRange();
  }
}

std::int32_t T3dMessageBox::OnMouseDown(std::int32_t px, std::int32_t py, std::int32_t button) {
  lastMouseX = px;
  lastMouseY = py;
  if (const std::int32_t answer = children.DispatchMouseDown(px, py, button)) return answer;
  return button == 0 ? TakesInput() : 0;
}

std::int32_t T3dMessageBox::OnMouseUp(std::int32_t px, std::int32_t py, std::int32_t button) {
  lastMouseX = px;
  lastMouseY = py;
  result = 0;
  T3dControl* text = Text();
  for (std::int32_t i = 0; i < children.Count(); ++i) {
    T3dControl* child = children.Item(i);
    // The memo has scroll buttons of its own, so its answer is never taken as a choice that closes
    // the box.
    if (child->OnMouseUp(px, py, button) == 2 && child != text) {
      result = child->tag;
      break;
    }
  }
  if (result != 0) {
    // The callback runs while the box is still visible and `result` is set. It must not delete the
    // box, and a Show made inside it is undone by the hide that follows.
    if (onClose != nullptr) onClose(this);
    SetVisible(0);
  }
  if (button != 0 || visible == 0) return result;
  return enabled != 0 ? (result | 1) : result;
}

std::int32_t T3dMessageBox::OnMouseMove(std::int32_t px, std::int32_t py, std::int32_t hoverTest) {
  std::int32_t answer = 0;
  if (TakesInput() != 0) {
    // The box's own cursor is set first, so a child under the pointer can still replace it.
    gMouseCursor.SetShape(cursorShape);
    children.DispatchMouseMove(px, py, hoverTest);
    answer = 1;
  }
  lastMouseX = px;
  lastMouseY = py;
  return answer;
}

std::int32_t T3dMessageBox::OnKeyDown(std::uint16_t) { return TakesInput(); }

std::int32_t T3dMessageBox::OnKeyUp(std::uint16_t) { return TakesInput(); }

std::int32_t T3dMessageBox::OnChar(char) { return TakesInput(); }
