// T3dKeyField: a key-binding field. It shows the name of one Windows virtual key; a left press on its left three
// fifths gives it the keyboard focus, and the next key pressed (any but Escape and Pause) becomes its key, ends the
// wait and is reported through onChange.
//
// Built on the edit box, whose focus and caret timing it keeps: while it waits, a blinking "_" stands in place of
// the name. It owns the text buffer that holds the name. No screen of the game builds one; the window procedure
// passes keys to controls only while a name is entered.
#pragma once

#include <cstdint>

#include "gui/label.h"

class T3dKeyField : public T3dEdit {
 public:
  // A field of 13 font cells (an edit box of maximum length 12) showing the name of key.
  T3dKeyField(plat::LPDIRECTDRAW7 display, std::int32_t x, std::int32_t y, const char* name, std::int32_t font,
              std::uint16_t key, T3dCallback onChange);

  // The name, or while focused the blinking "_".
  void Render() override;
  // While focused, any key but Escape and Pause becomes the binding, gives the focus up and calls onChange.
  std::int32_t OnKeyDown(std::uint16_t key) override;
  // Characters are never taken, so the character that follows a key goes on to the next control.
  std::int32_t OnChar(char character) override;
  // The left three fifths of the rectangle.
  bool HitTest(std::int32_t x, std::int32_t y) override;

  // Puts the name of key into the field's text: "Enter", "Arrow Left", "Numpad 7", "F12", "Key A" ..., "None" for
  // a code without a name.
  virtual void UpdateKeyName();
  virtual std::uint16_t GetKey() { return key; }
  // Changes the binding without calling onChange.
  virtual void SetKey(std::uint16_t code);

  std::uint16_t key = 0;  // virtual-key code of the binding
};
