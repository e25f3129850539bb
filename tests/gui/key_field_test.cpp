// The key field: the name of each key code, the wait that a press on the left three fifths starts with its
// blinking "_", the next key other than Escape and Pause taken as the binding, characters never taken, and SetKey.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/key_field.h"
#include "platform/headless.h"
#include "tests/gui/gui_fixture.h"

namespace {

using namespace plat;
using namespace guitest;

class KeyFields : public GuiTest {
 protected:
  T3dKeyField* Field(std::uint16_t key = VK_SPACE) {
    return MakeTop<T3dKeyField>(200, 150, "KeyFire", FONT_SMALL, key, OnChanged);
  }
  static std::int32_t Press(T3dKeyField* f, int dx) { return gRootControls.DispatchMouseDown(f->x + dx, f->y + 2, 0); }
  // Pixels of the face that are not the key colour.
  static int Ink(const T3dControl* c) {
    const displaytest::Picture face = Pixels(c->surface);
    return CountNot(face, 0, 0, face.width, face.height, gKeyColorPixel);
  }
};

TEST_F(KeyFields, EveryCodeShowsItsName) {
  const struct {
    std::uint16_t code;
    const char* name;
  } cases[] = {
      {8, "Back Space"},   {9, "Tab"},          {13, "Enter"},        {19, "Pause"},      {27, "Escape"},
      {32, "Space"},       {37, "Arrow Left"},  {39, "Arrow Right"},  {46, "Delete"},     {48, "Key 0"},
      {57, "Key 9"},       {65, "Key A"},       {90, "Key Z"},        {91, "Left Win"},   {96, "Numpad 0"},
      {97, "Numpad 1"},    {105, "Numpad 9"},   {106, "Numpad *"},    {111, "Numpad /"},  {112, "F1"},
      {123, "F12"},        {145, "Scroll Lock"}, {186, "Key ;"},      {192, "Key `"},     {220, "Key |"},
      {222, "Key '"},      {0, "None"},         {7, "None"},          {47, "None"},       {58, "None"},
      {64, "None"},        {124, "None"},       {200, "None"},        {255, "None"},      {0xFFFF, "None"},
  };
  T3dKeyField* f = Field();
  EXPECT_EQ(f->capacity, 13);
  EXPECT_EQ(f->width, 13 * gFontList.Entry(FONT_SMALL)->cellWidth);
  for (const auto& c : cases) {
    f->SetKey(c.code);
    EXPECT_EQ(f->GetKey(), c.code);
    EXPECT_STREQ(f->GetText(), c.name) << c.code;
  }
  EXPECT_EQ(changeLog.count, 0);  // SetKey reports nothing
}

TEST_F(KeyFields, PressOnTheLeftThreeFifthsStartsTheWaitAndTheNextKeyBecomesTheBinding) {
  T3dKeyField* f = Field(VK_SPACE);
  const int named = Ink(f);
  ASSERT_GT(named, 0);
  EXPECT_EQ(Press(f, (3 * f->width) / 5), 0);
  EXPECT_EQ(f->HasFocus(), 0);
  EXPECT_EQ(f->OnKeyDown(VK_F5), 0);  // not waiting: refused
  EXPECT_EQ(Press(f, (3 * f->width) / 5 - 1), 1);
  ASSERT_EQ(f->HasFocus(), 1);

  // Waiting: the name is gone, and "_" blinks in its place by the edit box's timing.
  EXPECT_EQ(Ink(f), 0);
  headless::AdvanceTime(201);
  f->Draw(gBackBuffer);
  EXPECT_EQ(f->caretOn, 0);
  EXPECT_EQ(Ink(f), 0);
  headless::AdvanceTime(201);
  f->Draw(gBackBuffer);
  EXPECT_EQ(f->caretOn, 1);
  const int underscore = Ink(f);
  EXPECT_GT(underscore, 0);
  EXPECT_LT(underscore, named);

  // Escape and Pause pass by; characters are never taken.
  for (std::uint16_t key : {VK_ESCAPE, VK_PAUSE}) EXPECT_EQ(f->OnKeyDown(key), 0) << key;
  EXPECT_EQ(f->OnChar('a'), 0);
  EXPECT_EQ(f->HasFocus(), 1);
  EXPECT_EQ(f->GetKey(), VK_SPACE);
  EXPECT_EQ(changeLog.count, 0);

  EXPECT_EQ(gRootControls.DispatchKeyDown(VK_F5), 1);
  EXPECT_EQ(f->GetKey(), VK_F5);
  EXPECT_STREQ(f->GetText(), "F5");
  EXPECT_EQ(f->HasFocus(), 0);
  EXPECT_EQ(changeLog.count, 1);
  EXPECT_EQ(changeLog.last, f);
  EXPECT_GT(Ink(f), 0);
  // The wait is over: the next key goes on to the next control.
  EXPECT_EQ(f->OnKeyDown(VK_F6), 0);
  EXPECT_EQ(f->GetKey(), VK_F5);
}

TEST_F(KeyFields, CharacterAfterTheKeyGoesOnToTheNextControl) {
  std::vector<std::string> log;
  T3dKeyField* f = Field(VK_SPACE);
  gRootControls.Add(Own(std::make_unique<Probe>(&log, "next", 1)));
  ASSERT_EQ(Press(f, 2), 1);
  EXPECT_EQ(gRootControls.DispatchKeyDown('Q'), 1);
  EXPECT_EQ(gRootControls.DispatchChar('q'), 1);
  EXPECT_STREQ(f->GetText(), "Key Q");
  EXPECT_EQ(log, (std::vector<std::string>{"next char"}));
}

TEST_F(KeyFields, HidingDisablingOrAnotherFocusEndsTheWaitWithoutAChange) {
  T3dKeyField* f = Field(VK_LEFT);
  T3dKeyField* other = MakeTop<T3dKeyField>(200, 200, "KeyDig", FONT_SMALL, VK_DOWN, OnChanged);
  const struct {
    const char* how;
    void (*end)(T3dKeyField* f, T3dKeyField* other);
  } ways[] = {
      {"hidden", [](T3dKeyField* f, T3dKeyField*) { f->SetVisible(0), f->SetVisible(1); }},
      {"disabled", [](T3dKeyField* f, T3dKeyField*) { f->SetEnabled(0), f->SetEnabled(1); }},
      {"other field", [](T3dKeyField*, T3dKeyField* o) { Press(o, 2); }},
  };
  const int named = Ink(f);
  for (const auto& w : ways) {
    ASSERT_EQ(Press(f, 2), 1) << w.how;
    w.end(f, other);
    EXPECT_EQ(f->HasFocus(), 0) << w.how;
    EXPECT_EQ(Ink(f), named) << w.how;  // the name is back
    EXPECT_EQ(f->OnKeyDown(VK_RIGHT), 0) << w.how;
    EXPECT_EQ(f->GetKey(), VK_LEFT) << w.how;
    other->SetFocus(0);
  }
  EXPECT_EQ(changeLog.count, 0);
}

}  // namespace
