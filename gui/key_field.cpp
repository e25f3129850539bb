/*
 * Turns a virtual-key code into a short name and shows it through the edit box's text and
 * rendering. SetKey stores the code, copies its name into the inherited buffer and renders; the
 * constructor and OnKeyDown both go through it. Focus and the caret phase come from the edit box
 * and decide whether the name or the waiting mark is drawn.
 */
#include "gui/key_field.h"

#include <cstdio>

#include "display/font_list.h"
#include "platform/window.h"

using namespace plat;

namespace {

struct NamedKey {
  std::uint16_t code;
  const char* name;
};

constexpr NamedKey kNamedKeys[] = {
    {8, "Back Space"},  {9, "Tab"},          {12, "Clear"},       {13, "Enter"},       {16, "Shift"},
    {17, "Control"},    {19, "Pause"},       {20, "Caps Lock"},   {27, "Escape"},      {32, "Space"},
    {33, "Page Up"},    {34, "Page Down"},   {35, "End"},         {36, "Home"},        {37, "Arrow Left"},
    {38, "Arrow Up"},   {39, "Arrow Right"}, {40, "Arrow Down"},  {41, "Select"},      {42, "Print"},
    {45, "Insert"},     {46, "Delete"},      {91, "Left Win"},    {92, "Right Win"},   {93, "Menu"},
    {106, "Numpad *"},  {107, "Numpad +"},   {108, "Separator"},  {109, "Numpad -"},   {110, "Numpad ."},
    {111, "Numpad /"},  {144, "Num Lock"},   {145, "Scroll Lock"}, {186, "Key ;"},     {187, "Key ="},
    {188, "Key ,"},     {189, "Key -"},      {190, "Key ."},      {191, "Key /"},      {192, "Key `"},
    {219, "Key ["},     {220, "Key |"},      {221, "Key ]"},      {222, "Key '"},
};

// At most 11 characters, so a name always fits the field's 12 bytes.
const char* KeyName(std::uint16_t code, char (&buffer)[12]) {
  // A name from the table is a constant and leaves buffer untouched; the computed names below live
  // in buffer, so the caller must use the result while buffer exists.
  for (const NamedKey& k : kNamedKeys)
    if (k.code == code) return k.name;
  // Offsets give the number: VK_NUMPAD7 less VK_NUMPAD0 is 7, and VK_F12 less VK_F1 plus 1 is 12.
  // Digit and letter keys have their character codes, so 65 gives "Key A".
  if (code >= VK_NUMPAD0 && code <= VK_NUMPAD9)
    std::snprintf(buffer, sizeof buffer, "Numpad %d", code - VK_NUMPAD0);
  else if (code >= VK_F1 && code <= VK_F12)
    std::snprintf(buffer, sizeof buffer, "F%d", code - VK_F1 + 1);
  else if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
    std::snprintf(buffer, sizeof buffer, "Key %c", static_cast<char>(code));
  else
    return "None";
  return buffer;
}

}  // namespace

T3dKeyField::T3dKeyField(LPDIRECTDRAW7 display, std::int32_t atX, std::int32_t atY, const char* controlName,
                         std::int32_t fontIndex, std::uint16_t code, T3dCallback changed)
    : T3dEdit(display, atX, atY, 12, controlName, nullptr, fontIndex, changed) {
  // The base constructors rendered an empty line, as virtual calls made there do not reach this
  // class.
  SetKey(code);
}

void T3dKeyField::UpdateKeyName() {
  char buffer[12];
  // The edit box copies the name into the buffer it owns.
  SetText(KeyName(key, buffer));
}

void T3dKeyField::SetKey(std::uint16_t code) {
  key = code;
  UpdateKeyName();
  Render();
}

void T3dKeyField::Render() {
  const char* shown = focus == 0 ? text : (caretOn != 0 ? "_" : "");
  RenderLine(shown, HALIGN_LEFT, 0);
}

bool T3dKeyField::HitTest(std::int32_t px, std::int32_t py) {
  // Integer division rounds down: a field 130 wide takes presses on its first 78 pixels.
  return px >= x && px < x + (3 * width) / 5 && py >= y && py < y + height;
}

std::int32_t T3dKeyField::OnKeyDown(std::uint16_t code) {
  if (visible == 0 || enabled == 0 || focus == 0) return 0;
  if (code == VK_ESCAPE || code == VK_PAUSE) return 0;
  // The new key is stored and the focus given up before onChange, so the callback finds the change
  // complete.
  SetKey(code);
  SetFocus(0);
  if (onChange != nullptr) onChange(this);
  return 1;
}

std::int32_t T3dKeyField::OnChar(char) { return 0; }
