/*
 * Renders one line of text into a surface when the text or caret changes, and copies that surface
 * to the target on each draw. All three controls share RenderLine and differ in the string,
 * alignment and anchor they pass. The edit box adds a private buffer: OnChar and OnKeyDown change
 * it in place, pass it to SetText and then report through onChange, while Draw drives the caret.
 */
#include "gui/label.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "display/font_list.h"
#include "display/shell_globals.h"
#include "platform/system.h"
#include "platform/window.h"

using namespace plat;

namespace {

constexpr std::uint32_t kCaretPeriod = 200;  // ms

}  // namespace

T3dLabel::T3dLabel(LPDIRECTDRAW7 display, std::int32_t atX, std::int32_t atY, std::int32_t length,
                   const char* controlName, const char* line, std::int32_t fontIndex) {
  // The order matters: the size needs the font entry, the surface needs the size, and Render does
  // nothing without a surface. With length 0, "Hello" takes 6 cells, so 60 pixels in a font with
  // cells 10 wide.
  x = atX;
  y = atY;
  name = controlName;
  SetFont(fontIndex);
  SetText(line);
  if (length == 0) length = static_cast<std::int32_t>(std::strlen(line != nullptr ? line : "")) + 1;
  const TFontEntry* entry = gFontList.Entry(fontIndex);
  width = entry != nullptr ? length * entry->cellWidth : 0;
  height = entry != nullptr ? entry->cellHeight : 0;
  MakeOwnSurface(display);
  Render();
}

void T3dLabel::RenderLine(const char* line, std::int32_t hAlign, std::int32_t anchorX) {
  if (visible == 0 || surface == nullptr) return;
  DDBLTFX fx = {};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = gKeyColorPixel;
  // Wipes the previous line, which would otherwise show through the new one.
  surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  gFontList.DrawString(font, state, enabled, hAlign, VALIGN_TOP, surface, anchorX, 0, line, colour1);
}

void T3dLabel::Render() { RenderLine(text, HALIGN_LEFT, 0); }

void T3dLabel::Draw(LPDIRECTDRAWSURFACE7 target) {
  if (visible == 0) return;
  // At x 600 on a 640 wide screen, a label 100 wide is copied 40 wide.
  const std::int32_t w = x + width > gScreenWidth ? gScreenWidth - x : width;
  const std::int32_t h = y + height > gScreenHeight ? gScreenHeight - y : height;
  FaceBlit(target, surface, x, y, w, h);
  children.DrawAll(target);
}

T3dRightLabel::T3dRightLabel(LPDIRECTDRAW7 display, std::int32_t atX, std::int32_t atY, std::int32_t length,
                             const char* controlName, const char* line, std::int32_t fontIndex)
    : T3dLabel(display, atX, atY, length, controlName, line, fontIndex) {
  // The base used x as the left edge; a right edge of 300 and a width of 120 put it at 180.
  x -= width;
  // The base constructor rendered with the label's alignment.
  Render();
}

void T3dRightLabel::Render() { RenderLine(text, HALIGN_RIGHT, width); }

T3dEdit::T3dEdit(LPDIRECTDRAW7 display, std::int32_t atX, std::int32_t atY, std::int32_t maxLength,
                 const char* controlName, const char* initialText, std::int32_t fontIndex, T3dCallback changed)
    : T3dLabel(display, atX, atY, maxLength + 1, controlName, nullptr, fontIndex),
      onChange(changed),
      capacity(std::max(maxLength + 1, 1)),
      buffer_(new char[static_cast<std::size_t>(capacity)]()) {
  // The base got a null text because buffer_ did not exist yet. capacity is declared before
  // buffer_, so it is set when the allocation reads it, and it is at least 1 to hold the
  // terminator.
  SetText(initialText);
  caretOn = 0;
}

void T3dEdit::SetText(const char* value) {
  // OnChar and OnKeyDown pass the buffer itself, already edited, so there is nothing to copy.
  // memmove also copes with a value that points inside the buffer.
  if (value != buffer_.get()) {
    const std::size_t room = static_cast<std::size_t>(capacity) - 1;
    const std::size_t n = value != nullptr ? std::min(std::strlen(value), room) : 0;
    if (n > 0) std::memmove(buffer_.get(), value, n);
    buffer_[n] = '\0';
  }
  T3dControl::SetText(buffer_.get());
}

void T3dEdit::Render() {
  // A copy takes the caret, so "|" never enters the text that onChange readers see.
  std::string line = text != nullptr ? text : "";
  if (focus != 0 && caretOn != 0) line += '|';
  RenderLine(line.c_str(), HALIGN_LEFT, 0);
}

void T3dEdit::Draw(LPDIRECTDRAWSURFACE7 target) {
  if (focus != 0) {
    const std::uint32_t now = GetTickCount();
    // Unsigned subtraction keeps working when the tick count wraps: 0x100 less 0xFFFFFFF0 is 272,
    // which is past the period. Rendering here puts the new phase into this same draw.
    if (now - caretTime > kCaretPeriod) {
      caretOn = caretOn != 0 ? 0 : 1;
      Render();
      caretTime = now;
    }
  }
  T3dLabel::Draw(target);
}

bool T3dEdit::HitTest(std::int32_t px, std::int32_t py) {
  return px >= x && px < x + (3 * width) / 4 && py >= y && py < y + height;
}

std::int32_t T3dEdit::OnMouseDown(std::int32_t px, std::int32_t py, std::int32_t button) {
  if (const std::int32_t answer = children.DispatchMouseDown(px, py, button)) return answer;
  if (button != 0 || visible == 0 || enabled == 0 || !HitTest(px, py)) return 0;
  SetFocus(1);
  // Starts in the visible phase with a whole period ahead.
  caretOn = 1;
  caretTime = GetTickCount();
  return 1;
}

std::int32_t T3dEdit::OnChar(char character) {
  if (!TakesInput()) return 0;
  // As unsigned on every platform, so that codes 128..255 are refused wherever char is signed or not.
  const auto code = static_cast<unsigned char>(character);
  if (code < 32 || code > 126) return 0;
  const std::size_t length = std::strlen(buffer_.get());
  // One byte stays for the terminator: with capacity 13, the field is full at 12 characters.
  if (length + 1 >= static_cast<std::size_t>(capacity)) return 1;
  buffer_[length] = static_cast<char>(code);
  buffer_[length + 1] = '\0';
  SetText(buffer_.get());
  if (onChange != nullptr) onChange(this);
  return 1;
}

std::int32_t T3dEdit::OnKeyDown(std::uint16_t key) {
  if (!TakesInput() || key != VK_BACK) return 0;
  const std::size_t length = std::strlen(buffer_.get());
  // Backspace in an empty field is still taken, but onChange is not called as nothing changed.
  if (length == 0) return 1;
  buffer_[length - 1] = '\0';
  SetText(buffer_.get());
  if (onChange != nullptr) onChange(this);
  return 1;
}
