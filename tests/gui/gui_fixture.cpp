/*
 * Gives each toolkit test a fresh display, a set of small pictures on disk and empty callback
 * logs. SetUp brings up the base display first, because the key pixel is matched against the back
 * buffer, and then writes the pictures that controls load by name. The callbacks are static and
 * write to static logs, so a count would carry over into the next test if SetUp did not clear it.
 * DrawRoot and CountNot turn what the controls drew into pixels a test can compare.
 */
#include "tests/gui/gui_fixture.h"

#include "display/surface_services.h"

using namespace plat;
using namespace displaytest;

// The shell's key pixel, which these tests define as the shell does.
DWORD gKeyColorPixel = 0;

namespace guitest {

CallLog GuiTest::pressLog, GuiTest::clickLog, GuiTest::changeLog;

void GuiTest::OnPressed(T3dControl* c) { pressLog = {pressLog.count + 1, c}; }
void GuiTest::OnClicked(T3dControl* c) { clickLog = {clickLog.count + 1, c}; }
void GuiTest::OnChanged(T3dControl* c) { changeLog = {changeLog.count + 1, c}; }

void GuiTest::SetUp() {
  DisplayTest::SetUp();
  ASSERT_NO_FATAL_FAILURE(AddGameFonts());
  gKeyColorPixel = MatchSurfaceColor(gBackBuffer, kControlKeyColour);
  pressLog = clickLog = changeLog = {};

  // Integer division picks the frame: row 25 / 20 gives frame 1, and columns 0 to 3 stay green in
  // every frame.
  Picture sheet(kButtonWidth, 3 * kButtonHeight);
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x) sheet.At(x, y) = x < kButtonHole ? kGreen : kFrameColour[y / kButtonHeight];
  WriteFile("btn.bmp", BmpBytes(sheet));

  // The hole covers columns 25 to 29 of rows 0 to 4.
  Picture normal(kTwoWidth, kTwoHeight, kNormalColour);
  for (int y = 0; y < kTwoHole; ++y)
    for (int x = kTwoWidth - kTwoHole; x < kTwoWidth; ++x) normal.At(x, y) = kGreen;
  WriteFile("two0.bmp", BmpBytes(normal));
  WriteFile("two1.bmp", BmpBytes(Picture(kTwoWidth, kTwoHeight, kLitColour)));

  WriteFile("track.bmp", BmpBytes(Picture(kBarThickness, kTrackLength, kTrackColour)));
  WriteFile("thumb.bmp", BmpBytes(Picture(kBarThickness, kThumbLength, kThumbColour)));
  WriteFile("htrack.bmp", BmpBytes(Picture(kTrackLength, kBarThickness, kTrackColour)));
  WriteFile("hthumb.bmp", BmpBytes(Picture(kThumbLength, kBarThickness, kThumbColour)));
  Picture step(kStepLength, 3 * kStepLength);
  for (int y = 0; y < step.height; ++y)
    for (int x = 0; x < step.width; ++x) step.At(x, y) = kFrameColour[y / kStepLength];
  WriteFile("step.bmp", BmpBytes(step));
}

void GuiTest::TearDown() {
  // The root list holds plain pointers to controls that owned_ deletes, so it is emptied first.
  // The display goes last, after the controls that hold surfaces made with it.
  gRootControls.Clear();
  owned_.clear();
  DisplayTest::TearDown();
}

Picture GuiTest::DrawRoot(std::uint32_t background) {
  Fill(gBackBuffer, background);
  gRootControls.DrawAll(gBackBuffer);
  return Read(gBackBuffer);
}

int GuiTest::CountNot(const Picture& p, int x0, int y0, int x1, int y1, std::uint32_t other) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += p.At(x, y) != other ? 1 : 0;
  return n;
}

}  // namespace guitest
