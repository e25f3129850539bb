// One frame with the key field, the cell bar, the memo, the list box and the message box in their looks, drawn
// from the root list as the frame routine does, flipped and saved as a PNG (also into $QB_GUI_FRAME_DIR when that
// is set, to be looked at).
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <string>

#include "gui/cell_bar.h"
#include "gui/key_field.h"
#include "gui/label.h"
#include "gui/memo.h"
#include "gui/message_box.h"
#include "platform/headless.h"
#include "tests/gui/gui_fixture.h"

namespace {

using namespace plat;
using namespace guitest;
using displaytest::Picture;

constexpr std::uint32_t kBackground = 0x00182840;

// A rectangle of w x h with rounded corners (green outside them) and a rim; frames stacked vertically, one tone a
// frame.
Picture Rounded(int w, int h, int radius, std::initializer_list<std::uint32_t> tones, std::uint32_t rim = 0x00101010) {
  Picture p(w, h * static_cast<int>(tones.size()), kGreen);
  int f = 0;
  for (std::uint32_t tone : tones) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double cx = x < radius ? radius : (x >= w - radius ? w - radius : x + 0.5);
        const double cy = y < radius ? radius : (y >= h - radius ? h - radius : y + 0.5);
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = dx * dx + dy * dy;
        const double inner = radius > 2 ? (radius - 2.0) * (radius - 2.0) : 0;
        const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
        if (d <= inner && !(radius <= 2 && edge))
          p.At(x, f * h + y) = tone;
        else if (d < radius * radius || radius == 0)
          p.At(x, f * h + y) = rim;
      }
    ++f;
  }
  return p;
}

// An arrow button sheet: three frames of a square with a white triangle pointing up or down.
Picture Arrow(int size, bool up) {
  Picture p = Rounded(size, size, 3, {0x00406080, 0x00203048, 0x005080B0});
  for (int f = 0; f < 3; ++f)
    for (int y = 3; y < size - 3; ++y) {
      const int row = up ? y - 3 : size - 4 - y, half = row / 2;
      for (int x = size / 2 - half; x <= size / 2 + half; ++x) p.At(x, f * size + y) = 0x00F0F0F0;
    }
  return p;
}

// A bar picture: a track strip of trackRows, then a thumb of thumbRows.
Picture Bar(int w, int trackRows, int thumbRows) {
  Picture p(w, trackRows + thumbRows, 0x00303848);
  for (int y = 0; y < trackRows; ++y) p.At(w / 2, y) = 0x00607080;
  for (int y = trackRows; y < p.height; ++y)
    for (int x = 1; x < w - 1; ++x) p.At(x, y) = y == trackRows || y == p.height - 1 ? 0x00805010 : 0x00E0A030;
  return p;
}

class ExtrasPanel : public GuiTest {
 protected:
  void Write(const char* name, const Picture& p) { WriteFile(name, displaytest::BmpBytes(p)); }
  TPtrArray* Lines(std::initializer_list<const char*> texts) {
    arrays.emplace_back();
    for (const char* t : texts) arrays.back().Add(const_cast<char*>(t));
    return &arrays.back();
  }
  std::deque<TPtrArray> arrays;
};

TEST_F(ExtrasPanel, KeyFieldsCellBarsMemoListBoxAndMessageBoxDrawTheirLooksOnOneFrame) {
  const int lh = gFontList.GetCellHeight(FONT_SMALL);
  Write("gem.bmp", Rounded(14, 20, 5, {0x0040C0E0}, 0x00206070));
  Write("paper.bmp", Rounded(200, 5 * lh + 8, 6, {0x00E8DCC0}, 0x00604830));
  Write("bar.bmp", Bar(14, 5 * lh + 8 - 28, 20));
  Write("up.bmp", Arrow(14, true));
  Write("down.bmp", Arrow(14, false));
  Write("sel.bmp", Rounded(200, lh, 2, {0x00F8E070}, 0x00F8E070));
  Write("msgback.bmp", Rounded(320, 240, 10, {0x00485868}, 0x00C0C8D0));
  Write("warea3.bmp", Rounded(200, 4 * lh, 4, {0x00F0E8D8}, 0x00806040));
  Write("bar3.bmp", Bar(12, 4 * lh - 24, 16));
  Write("up_btn.bmp", Arrow(12, true));
  Write("down_btn.bmp", Arrow(12, false));
  Write("ok_btn.bmp", Rounded(60, 26, 8, {0x0040A040, 0x00207020, 0x0060D060}));
  Write("cancel_btn.bmp", Rounded(72, 26, 8, {0x00A04040, 0x00702020, 0x00D06060}));
  for (const char* unused : {"stoptime_btn.bmp", "atack_btn.bmp", "enterPort_btn.bmp"})
    Write(unused, Rounded(50, 26, 8, {0x00808080, 0x00606060, 0x00A0A0A0}));

  // The message box first in the list, as its owner puts it, so it lies on top.
  auto* box = MakeTop<T3dMessageBox>(0, 0, "MessageBox", "msgback.bmp", nullptr);

  // Key fields: two bindings, one waiting for its key with the "_" shown.
  MakeTop<T3dLabel>(20, 20, 12, "Fire", "Fire", FONT_SMALL)->SetColour1(0xC0C0C0);
  MakeTop<T3dLabel>(20, 50, 12, "Dig", "Dig", FONT_SMALL)->SetColour1(0xC0C0C0);
  auto* fire = MakeTop<T3dKeyField>(100, 20, "KeyFire", FONT_SMALL, VK_F1, nullptr);
  auto* dig = MakeTop<T3dKeyField>(100, 50, "KeyDig", FONT_SMALL, VK_DOWN, nullptr);
  for (T3dKeyField* f : {fire, dig}) f->SetColour1(0x40E0FF);
  dig->OnMouseDown(dig->x + 2, dig->y + 2, 0);
  headless::AdvanceTime(201);
  dig->Draw(gBackBuffer);
  headless::AdvanceTime(201);  // the next draw shows "_"

  // Cell bars at the values of the rounding rule.
  const std::int32_t values[] = {0, 30, 31, 75, 100};
  for (int i = 0; i < 5; ++i) MakeTop<T3dCellBar>(20, 100 + 30 * i, 10, "Energy", "gem.bmp")->SetValue(values[i]);

  // A memo scrolled half a line, and a list box with a selected row and coloured rows.
  auto* memo = MakeTop<T3dMemo>(580, 20, "Memo", "paper.bmp", "bar.bmp", "up.bmp", "down.bmp", FONT_SMALL, 4);
  memo->SetColour1(0x204060);
  for (const char* line : {"The Grib digs", "through clay;", "stones fall,", "gold shines.", "Mind the rocks,",
                           "mind the mines,", "wake no one."})
    memo->lines.Add(const_cast<char*>(line));
  memo->UpdateScrollRange();
  memo->OnMouseDown(memo->x + memo->barX + 5, memo->DownButton()->y + 5, 0);
  memo->OnMouseUp(memo->x + memo->barX + 5, memo->DownButton()->y + 5, 0);
  ASSERT_NE(memo->halfLineOffset, 0);

  auto* list = MakeTop<T3dListBox>(580, 330, "Levels", "paper.bmp", "bar.bmp", "up.bmp", "down.bmp", "sel.bmp",
                                   FONT_SMALL, 4, nullptr);
  list->SetColour1(0x204060);
  list->SetColour2(0x808080);
  list->SetColour3(0x20A020);
  static const char* levels[] = {"Level 1", "Level 2", "Level 3", "Level 4", "Level 5",
                                 "Level 6", "Level 7", "Level 8", "Level 9", "Level 10"};
  for (const char* l : levels) list->lines.Add(const_cast<char*>(l));
  const std::int32_t done[] = {3, 1};
  gListBoxRowCounters = done;
  list->rowColourLimit = 4;
  list->UpdateScrollRange();
  list->OnMouseDown(list->x + 20, list->y + 4 + 2 * lh + 2, 0);
  ASSERT_EQ(list->selected, 2);

  box->Show("Leave the level?", Lines({"Your gold stays,", "the level", "starts anew."}), 4 + 64);

  const Picture composed = DrawRoot(kBackground);
  gListBoxRowCounters = {};
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  const headless::Frame frame = headless::LastFrame();
  EXPECT_EQ(frame.pixels, composed.pixels);
  ASSERT_TRUE(headless::SavePng(frame, dir.file("extras.png")));
  if (const char* out = std::getenv("QB_GUI_FRAME_DIR")) headless::SavePng(frame, std::string(out) + "/extras.png");

  // A few looks the frame must show.
  EXPECT_EQ(dig->caretOn, 1);
  EXPECT_GT(CountNot(composed, fire->x, fire->y, fire->x + fire->width, fire->y + fire->height, kBackground), 0);
  EXPECT_EQ(frame.At(20 + 3 * 14 + 7, 100 + 30 * 2 + 10), 0x0040C0E0u);  // 31 fills a fourth cell
  EXPECT_EQ(frame.At(20 + 3 * 14 + 7, 100 + 30 * 1 + 10), kBackground);   // 30 does not
  EXPECT_EQ(frame.At(box->x + 20, box->y + 100), 0x00485868u);
  EXPECT_EQ(frame.At(list->x + 150, list->y + 4 + 2 * lh + 1), 0x00F8E070u);  // the selection bar
}

}  // namespace
