// One frame as the shell composes it: a HUD-like row of numbers, text in both fonts and the cursor over them, on
// the back buffer, flipped and saved. Its sheets are drawn here: digits written with GDI, a cursor claw of pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "display/digit_number.h"
#include "display/font_list.h"
#include "display/mouse_cursor.h"
#include "display/shell_globals.h"
#include "display/surface_services.h"
#include "platform/headless.h"
#include "tests/display/display_fixture.h"

namespace {

using namespace plat;
using namespace displaytest;

constexpr std::uint32_t kGreenPixel = 0x0000FF00;
constexpr std::uint32_t kBluePixel = 0x000000FF;
constexpr std::uint32_t kBackground = 0x00101830;
constexpr COLORREF kTextColour = RGB(255, 230, 120);

class ComposedFrame : public DisplayTest {
 protected:
  // The four bands of digits on blue, each digit written centred in its cell; band 1 orange with its pad glyph.
  Picture DigitSheet() {
    LPDIRECTDRAWSURFACE7 s = MakeSurface(220, 114);
    Fill(s, kBluePixel);
    HDC dc = nullptr;
    EXPECT_EQ(s->GetDC(&dc), DD_OK);
    SetBkMode(dc, TRANSPARENT);
    const struct {
      int width, height, top, glyphs;
      COLORREF colour;
    } bands[] = {{20, 32, 0, 10, RGB(255, 250, 220)},
                 {20, 32, 32, 11, RGB(255, 140, 0)},
                 {16, 26, 64, 10, RGB(255, 250, 220)},
                 {14, 24, 90, 10, RGB(255, 250, 220)}};
    for (const auto& band : bands) {
      HFONT font = CreateFontA(-(band.height - 4), 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
      HGDIOBJ previous = SelectObject(dc, font);
      SetTextColor(dc, band.colour);
      for (int d = 0; d < band.glyphs; ++d) {
        const char digit = static_cast<char>('0' + d % 10);
        SIZE size = {};
        GetTextExtentPoint32A(dc, &digit, 1, &size);
        TextOutA(dc, d * band.width + (band.width - size.cx) / 2, band.top + (band.height - size.cy) / 2, &digit, 1);
      }
      SelectObject(dc, previous);
      DeleteObject(font);
    }
    s->ReleaseDC(dc);
    return Read(s);
  }

  // Nine frames of a claw pointing up-left on green, its colour cycling frame by frame.
  static Picture CursorSheet() {
    Picture p(360, 40, kGreenPixel);
    for (int frame = 0; frame < 9; ++frame)
      for (int y = 0; y < 28; ++y)
        for (int x = 0; x <= y / 2 + (y < 20 ? 0 : 20 - y); ++x) {
          const bool edge = x == 0 || x == y / 2 + (y < 20 ? 0 : 20 - y) || y == 27;
          p.At(frame * 40 + x, y) = edge ? 0x00202020u : 0x00E0A000u + static_cast<std::uint32_t>(frame * 0x10);
        }
    return p;
  }
};

TEST_F(ComposedFrame, NumbersTextAndCursorLandOnThePresentedFrame) {
  const Picture digits = DigitSheet();
  const Picture claw = CursorSheet();
  WriteFile("font1_0_small.bmp", BmpBytes(digits));
  WriteFile("m_01.bmp", BmpBytes(claw));
  gDigitSheet = Own(DDLoadBitmap(gDirectDraw, "font1_0_small.bmp"));
  ASSERT_NE(gDigitSheet, nullptr);
  SetSurfaceColorKey(gDigitSheet, 0x00FF0000);
  ASSERT_NO_FATAL_FAILURE(AddGameFonts());
  ASSERT_EQ(gMouseCursor.AddShape(gDirectDraw, "m_01.bmp", 40, 40, 8, 0, 0), CURSOR_SHAPE_NORMAL);
  gMouseCursor.SetShape(CURSOR_SHAPE_NORMAL);

  Fill(gBackBuffer, kBackground);
  DrawNumber(1234, 700, 10, DIGIT_STYLE_MEDIUM);
  DrawNumber(7, 300, 10, DIGIT_STYLE_BIG_PADDED);
  DrawNumber(45, 10, 10, DIGIT_STYLE_BIG);
  DrawNumber(987654, 700, 60, DIGIT_STYLE_SMALL);
  gFontList.DrawString(FONT_SMALL, 0, 1, HALIGN_CENTER, VALIGN_TOP, gBackBuffer, 400, 200, "Hall of fame",
                       kTextColour);
  gFontList.DrawString(FONT_LARGE, 1, 1, HALIGN_CENTER, VALIGN_TOP, gBackBuffer, 400, 250, "QUILLARBO", kTextColour);
  gFontList.DrawString(FONT_SMALL, 0, 0, HALIGN_CENTER, VALIGN_TOP, gBackBuffer, 400, 320, "disabled", kTextColour);
  gMouseCursor.Draw(gBackBuffer, 420, 255, headless::Now());
  gMouseCursor.Draw(gBackBuffer, 790, 590, headless::Now());
  const Picture composed = Read(gBackBuffer);
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);

  const headless::Frame frame = headless::LastFrame();
  ASSERT_EQ(frame.width, 800);
  EXPECT_EQ(frame.pixels, composed.pixels);
  ASSERT_TRUE(headless::SavePng(frame, dir.file("frame.png")));

  // The medium 1234: each digit's cell of the sheet where the rules put it.
  Picture expected(800, 600, kBackground);
  for (const auto& [digit, x] : {std::pair{4, 700}, std::pair{3, 683}, std::pair{2, 666}, std::pair{1, 649}})
    CopyKeyed(expected, digits, x, 10, RECT{digit * 16, 64, digit * 16 + 16, 90}, kBluePixel);
  for (int y = 10; y < 36; ++y)
    for (int x = 649; x < 716; ++x) EXPECT_EQ(frame.At(x, y), expected.At(x, y)) << x << "," << y;
  // The cursor (frame 1 after its shape change) lies over the large text, keyed: claw pixels on top, the text
  // showing through around it; at the corner only its top-left 10 x 10.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (const std::uint32_t v = claw.At(40 + x, y); v != kGreenPixel) {
        EXPECT_EQ(frame.At(420 + x, 255 + y), v);
        if (x < 10 && y < 10) {
          EXPECT_EQ(frame.At(790 + x, 590 + y), v);
        }
      }
  // Text pixels in the look's colours only.
  const std::uint32_t normal = 0x00FFE678, lit = 0x00FFFFF7, halved = 0x007F733C;
  int normalCount = 0, litCount = 0, halvedCount = 0;
  for (int y = 195; y < 350; ++y)
    for (int x = 0; x < 800; ++x) {
      const std::uint32_t v = frame.At(x, y);
      if (x >= 420 && x < 460 && y >= 255 && y < 295 && v != kBackground && v != lit) continue;  // the cursor
      normalCount += v == normal;
      litCount += v == lit;
      halvedCount += v == halved;
      EXPECT_TRUE(v == kBackground || v == normal || v == lit || v == halved) << x << "," << y;
    }
  EXPECT_GT(normalCount, 50);
  EXPECT_GT(litCount, 50);
  EXPECT_GT(halvedCount, 50);
}

}  // namespace
