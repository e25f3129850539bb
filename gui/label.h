// T3dLabel, T3dRightLabel and T3dEdit: one line of text in a font of gFontList, rendered into the control's own
// green-keyed surface and cut at the screen's right and bottom edges when drawn.
//
// The hall of fame shows its names and scores on twenty labels; the game-over screen takes the player's name in the
// edit box "Edit01". A label keeps the caller's text pointer. The edit box owns its text: a buffer of maximum + 1
// bytes that SetText copies into; it takes printable characters and Backspace while it has the keyboard focus,
// which a left press on its left three quarters gives it, and blinks a caret "|" by the tick count.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/control.h"

class T3dLabel : public T3dControl {
 public:
  // width = length x the font's cell width (length 0: the text's length + 1, a null text counting as ""), height
  // = the cell height; a font the list does not hold gives an empty cell and no surface.
  T3dLabel(plat::LPDIRECTDRAW7 display, std::int32_t x, std::int32_t y, std::int32_t length, const char* name,
           const char* text, std::int32_t font);

  void Draw(plat::LPDIRECTDRAWSURFACE7 target) override;
  // Text left-aligned at (0, 0).
  void Render() override;

 protected:
  // Fills the own surface with the key colour and writes the line at (anchorX, 0) with hAlign.
  void RenderLine(const char* line, std::int32_t hAlign, std::int32_t anchorX);
};

// x given to the constructor is the right edge; the text is right-aligned.
class T3dRightLabel : public T3dLabel {
 public:
  T3dRightLabel(plat::LPDIRECTDRAW7 display, std::int32_t x, std::int32_t y, std::int32_t length, const char* name,
                const char* text, std::int32_t font);

  void Render() override;
};

class T3dEdit : public T3dLabel {
 public:
  // The initial text (null: empty) is cut to maxLength characters.
  T3dEdit(plat::LPDIRECTDRAW7 display, std::int32_t x, std::int32_t y, std::int32_t maxLength, const char* name,
          const char* initialText, std::int32_t font, T3dCallback onChange);

  // Blinks the caret first: it flips when more than 200 ms of the tick count have passed since the last flip.
  void Draw(plat::LPDIRECTDRAWSURFACE7 target) override;
  // The text, and the caret while focused in its visible phase.
  void Render() override;
  // A left press inside takes the keyboard focus.
  std::int32_t OnMouseDown(std::int32_t x, std::int32_t y, std::int32_t button) override;
  // Backspace; every other key answers 0.
  std::int32_t OnKeyDown(std::uint16_t key) override;
  // Codes 32..126 are appended; a full field swallows them (answer 1, no change).
  std::int32_t OnChar(char character) override;
  // The left three quarters of the rectangle.
  bool HitTest(std::int32_t x, std::int32_t y) override;
  // Copies value (null: "") into the field's own buffer, cut to its capacity.
  void SetText(const char* value) override;

  std::int32_t caretOn = 0;
  std::uint32_t caretTime = 0;
  T3dCallback onChange;
  std::int32_t capacity;  // buffer bytes: the maximum length + 1

 private:
  bool TakesInput() const { return visible != 0 && enabled != 0 && focus != 0; }

  std::unique_ptr<char[]> buffer_;
};
