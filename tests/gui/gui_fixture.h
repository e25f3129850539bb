// The toolkit tests' world: the display tests' headless display and fonts, the shell's key pixel, and a few
// pictures written as BMP files into the test's folder: a three-frame button sheet with green holes, the two
// pictures of a two-image button, and the four pictures of a scroll bar on each axis. Controls made through the
// fixture are deleted at the end of the test and the root list is emptied.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display/font_list.h"
#include "display/shell_globals.h"
#include "gui/control.h"
#include "platform/window.h"
#include "tests/display/display_fixture.h"

namespace guitest {

// Pixel values (X8R8G8B8) of the test pictures.
constexpr std::uint32_t kGreen = 0x0000FF00;
// "btn.bmp": 40 x 60, three frames of 20 rows in these colours; the four left columns of every frame are green.
constexpr std::uint32_t kFrameColour[3] = {0x00A03030, 0x003030A0, 0x00A0A030};
constexpr int kButtonWidth = 40, kButtonHeight = 20, kButtonHole = 4;
// "two0.bmp" / "two1.bmp": 30 x 20; the normal picture's top-right 5 x 5 corner is green, the lit one has no hole.
constexpr std::uint32_t kNormalColour = 0x00806040, kLitColour = 0x00F0C080;
constexpr int kTwoWidth = 30, kTwoHeight = 20, kTwoHole = 5;
// Scroll bars: track 100 long, thumb 20 long, step buttons of 16 x 16 frames, 16 across.
constexpr std::uint32_t kTrackColour = 0x00404040, kThumbColour = 0x00C0C0C0;
constexpr int kTrackLength = 100, kThumbLength = 20, kBarThickness = 16, kStepLength = 16;

// A control class that records what it is offered and answers what it is told.
struct Probe : T3dControl {
  explicit Probe(std::vector<std::string>* log, std::string label, std::int32_t answer = 0)
      : answer(answer), log_(log), label_(std::move(label)) {}
  std::int32_t OnMouseDown(std::int32_t, std::int32_t, std::int32_t) override { return Note("down"); }
  std::int32_t OnMouseUp(std::int32_t, std::int32_t, std::int32_t) override { return Note("up"); }
  std::int32_t OnMouseMove(std::int32_t, std::int32_t, std::int32_t) override { return Note("move"); }
  std::int32_t OnKeyDown(std::uint16_t) override { return Note("key"); }
  std::int32_t OnKeyUp(std::uint16_t) override { return Note("keyup"); }
  std::int32_t OnChar(char) override { return Note("char"); }
  void Draw(plat::LPDIRECTDRAWSURFACE7) override { Note("draw"); }

  std::int32_t answer;  // to every event

 private:
  std::int32_t Note(const char* what) {
    if (log_ != nullptr) log_->push_back(label_ + " " + what);
    return answer;
  }
  std::vector<std::string>* log_;
  std::string label_;
};

// Counts the calls of a callback and keeps the control of the last one.
struct CallLog {
  int count = 0;
  T3dControl* last = nullptr;
};

class GuiTest : public displaytest::DisplayTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A control the test owns; made with gDirectDraw as the display object when the class takes one first.
  template <typename T, typename... Args>
  T* Make(Args&&... args) {
    auto control = std::make_unique<T>(gDirectDraw, std::forward<Args>(args)...);
    T* raw = control.get();
    owned_.push_back(std::move(control));
    return raw;
  }
  // Takes a control made by the test (without a display object, or a Probe).
  template <typename T>
  T* Own(std::unique_ptr<T> control) {
    T* raw = control.get();
    owned_.push_back(std::move(control));
    return raw;
  }
  // Also appended to gRootControls.
  template <typename T, typename... Args>
  T* MakeTop(Args&&... args) {
    T* control = Make<T>(std::forward<Args>(args)...);
    gRootControls.Add(control);
    return control;
  }

  // The surface's pixels (empty for a null surface).
  static displaytest::Picture Pixels(plat::LPDIRECTDRAWSURFACE7 surface) { return Read(surface); }
  // Pixels of the back buffer after filling it with colour and drawing the root list.
  displaytest::Picture DrawRoot(std::uint32_t background);
  // Pixels of a rectangle that are not `other`.
  static int CountNot(const displaytest::Picture& p, int x0, int y0, int x1, int y1, std::uint32_t other);

  static CallLog pressLog, clickLog, changeLog;
  static void OnPressed(T3dControl* c);
  static void OnClicked(T3dControl* c);
  static void OnChanged(T3dControl* c);

 private:
  std::vector<std::unique_ptr<T3dControl>> owned_;
};

}  // namespace guitest
