// One frame with a control of every kind in each of its looks, drawn from the root list as the frame routine
// does, flipped and saved as a PNG (also into $QB_GUI_FRAME_DIR when that is set, to be looked at).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gui/image_button.h"
#include "gui/image_panel.h"
#include "gui/label.h"
#include "gui/scroll_bar.h"
#include "platform/headless.h"
#include "tests/gui/gui_fixture.h"

namespace {

using namespace plat;
using namespace guitest;
using displaytest::Picture;

constexpr std::uint32_t kBackground = 0x00182840;

// A pill of w x h on green with a dark rim, one tone a frame; frames stacked vertically.
Picture Pill(int w, int h, std::initializer_list<std::uint32_t> tones) {
  Picture p(w, h * static_cast<int>(tones.size()), kGreen);
  int f = 0;
  for (std::uint32_t tone : tones) {
    const double r = h / 2.0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double cx = x < r ? r : (x >= w - r ? w - r : x + 0.5), dx = x + 0.5 - cx, dy = y + 0.5 - r;
        const double d = dx * dx + dy * dy;
        if (d < (r - 2) * (r - 2))
          p.At(x, f * h + y) = tone;
        else if (d < r * r)
          p.At(x, f * h + y) = 0x00101010;
      }
    ++f;
  }
  return p;
}

class ControlPanel : public GuiTest {};

TEST_F(ControlPanel, EveryKindOfControlDrawsItsLookOnOneFrame) {
  WriteFile("pill.bmp", displaytest::BmpBytes(Pill(120, 36, {0x004A7FC0, 0x00204A80, 0x0078B0F0})));
  WriteFile("switch.bmp", displaytest::BmpBytes(Pill(60, 30, {0x00803030, 0x0030A040, 0x00C06060})));
  WriteFile("menu0.bmp", displaytest::BmpBytes(Pill(160, 40, {0x00705020})));
  WriteFile("menu1.bmp", displaytest::BmpBytes(Pill(160, 40, {0x00F0B040})));
  WriteFile("board.bmp", displaytest::BmpBytes(Picture(260, 90, 0x00304858)));

  // Image buttons in each look: normal, hovered, pressed, disabled; a value button and two toggles.
  auto* normal = MakeTop<T3dImageButton>(20, 20, "Normal", "Play", FONT_SMALL, "pill.bmp", nullptr, nullptr);
  auto* hovered = MakeTop<T3dImageButton>(150, 20, "Hovered", "Hover", FONT_SMALL, "pill.bmp", nullptr, nullptr);
  auto* pressed = MakeTop<T3dImageButton>(280, 20, "Pressed", "Press", FONT_SMALL, "pill.bmp", nullptr, nullptr);
  auto* disabled = MakeTop<T3dImageButton>(410, 20, "Disabled", "Off", FONT_SMALL, "pill.bmp", nullptr, nullptr);
  MakeTop<T3dValueButton>(540, 20, "LevelPlus", "+1", FONT_LARGE, "pill.bmp", nullptr, nullptr, 2);
  auto* on = MakeTop<T3dToggleButton>(20, 80, "SoundBtn", nullptr, 2, "switch.bmp", nullptr, nullptr);
  MakeTop<T3dToggleButton>(90, 80, "MusicBtn", nullptr, 2, "switch.bmp", nullptr, nullptr);
  on->SetState(1);
  hovered->OnMouseMove(hovered->x + 60, hovered->y + 18, 1);
  pressed->OnMouseDown(pressed->x + 60, pressed->y + 18, 0);
  disabled->SetEnabled(0);

  // Two-image buttons, one lit; a panel with a label riding on it.
  auto* lit = MakeTop<T3dTwoImageButton>(180, 80, "Lit", "menu0.bmp", "menu1.bmp", 1, nullptr, nullptr, nullptr);
  MakeTop<T3dTwoImageButton>(360, 80, "Plain", "menu0.bmp", "menu1.bmp", 1, nullptr, nullptr, nullptr);
  lit->OnMouseMove(lit->x + 80, lit->y + 20, 1);
  auto* board = MakeTop<T3dImagePanel>(20, 140, "Board", "board.bmp", 1, nullptr, nullptr, nullptr);
  auto* riding = new T3dLabel(gDirectDraw, 30, 150, 14, "OnBoard", "on the panel", FONT_SMALL);
  riding->SetColour1(0x40E0FF);
  board->AddChild(riding);

  // Labels: the hall of fame's colours, a right-aligned column, one cut at the right edge.
  const char* names[] = {"McGrib", "de Grib", "O'Grib"};
  const char* scores[] = {"20000", "15734", "10550"};
  for (int i = 0; i < 3; ++i) {
    auto* name = MakeTop<T3dLabel>(320, 150 + 36 * i, 20, "Name", names[i], FONT_SMALL);
    auto* score = MakeTop<T3dRightLabel>(620, 150 + 36 * i, 10, "Score", scores[i], FONT_SMALL);
    for (T3dControl* c : {static_cast<T3dControl*>(name), static_cast<T3dControl*>(score)})
      c->SetColour1(i == 0 ? 0x1414E6 : 0x3CAFD2);
  }
  MakeTop<T3dLabel>(720, 270, 12, "Cut", "cut at the edge", FONT_SMALL)->SetColour1(0xFFFFFF);
  MakeTop<T3dLabel>(20, 560, 20, "Bottom", "cut at the bottom", FONT_LARGE)->SetColour1(0xFFFFFF);

  // The name field with its caret, and both scroll bars.
  auto* edit = MakeTop<T3dEdit>(20, 270, 12, "Edit01", "Grib", FONT_LARGE, nullptr);
  edit->SetColour1(0x1918DC);
  edit->OnMouseDown(edit->x + 4, edit->y + 4, 0);
  headless::AdvanceTime(201);
  edit->Draw(gBackBuffer);  // the first blink
  headless::AdvanceTime(201);
  auto* vertical = MakeTop<T3dScrollBar2>(760, 20, "ScrollBarHelp", "track.bmp", "thumb.bmp", "step.bmp", "step.bmp",
                                          249, nullptr);
  vertical->SetValue(100);
  auto* horizontal = MakeTop<T3dScrollBar>(20, 380, "Horizontal", "htrack.bmp", "hthumb.bmp", "step.bmp", "step.bmp",
                                           10, nullptr);
  horizontal->SetValue(10);

  const Picture composed = DrawRoot(kBackground);
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  const headless::Frame frame = headless::LastFrame();
  EXPECT_EQ(frame.pixels, composed.pixels);
  ASSERT_TRUE(headless::SavePng(frame, dir.file("controls.png")));
  if (const char* out = std::getenv("QB_GUI_FRAME_DIR")) headless::SavePng(frame, std::string(out) + "/controls.png");

  // A few looks the frame must show.
  EXPECT_EQ(frame.At(normal->x + 10, normal->y + 18), 0x004A7FC0u);
  EXPECT_EQ(frame.At(hovered->x + 10, hovered->y + 18), 0x0078B0F0u);
  EXPECT_EQ(frame.At(pressed->x + 10, pressed->y + 18), 0x00204A80u);
  EXPECT_EQ(frame.At(disabled->x + 10, disabled->y + 18), 0x0078B0F0u);
  EXPECT_EQ(frame.At(on->x + 10, on->y + 15), 0x0030A040u);
  EXPECT_EQ(frame.At(lit->x + 10, lit->y + 20), 0x00F0B040u);
  EXPECT_EQ(frame.At(normal->x, normal->y), kBackground);  // a pill's green corner
  EXPECT_EQ(edit->caretOn, 1);
  EXPECT_GT(CountNot(composed, 780, 270, 800, 300, kBackground), 0);
  EXPECT_GT(CountNot(composed, 20, 560, 400, 600, kBackground), 0);
}

}  // namespace
