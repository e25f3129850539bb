// Test fixture for the play screen's drawing and flow: the world fixture's level, clock, random numbers and
// effects, on a headless display whose picture tables hold position sheets, in which every pixel names its sheet
// and its place there. A frame's pixel then tells which sheet and which source pixel a blit put there, so a test
// holds the drawing's geometry against its rules. Calls into the shell are recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "display/shell_globals.h"
#include "platform/ddraw.h"
#include "tests/game/world_fixture.h"
#include "tests/support/temp_dir.h"

namespace playtest {

// The colour the back buffer is cleared to before a frame; no sheet pixel and no colour key has it.
constexpr std::uint32_t kFloor = 0x00000101;

// Where a pixel of the back buffer came from.
struct Source {
  std::string sheet;  // the sheet's file name, or "floor", or "?" for a pixel of no sheet
  int x = 0, y = 0;
  bool operator==(const Source&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Source& s);

// The headless display as the shell opens it: the window, the display object, the flipping primary and the back
// buffer in the shell's globals.
struct Display {
  void Open();
  void Close();
  // Presents the back buffer and saves the frame as folder/frames/<name>.png.
  bool Save(const std::string& folder, const std::string& name);
  plat::LPDIRECTDRAWSURFACE7 primary = nullptr;
};

class PlayTest : public qbtest::WorldTest {
 public:
  // The shell's screen switches the play frame asked for; the switch also sets gScreen.
  static std::vector<std::int32_t> switches;

 protected:
  void SetUp() override;
  void TearDown() override;

  // Every picture table entry, sprite sheet and the work surface null (what they held is not released).
  static void ClearTables();
  // The back buffer cleared to kFloor.
  void ClearScreen();
  // What the back buffer shows at (x, y).
  Source At(int x, int y);
  // A position sheet made for the test (released at the end), with a source colour key.
  plat::LPDIRECTDRAWSURFACE7 MakeSheet(const std::string& name, int width, int height, plat::COLORREF key);
  // Sets the sheet's pixels inside the rectangle to the key colour value (keyed blits leave them out).
  void PunchKey(plat::LPDIRECTDRAWSURFACE7 sheet, const plat::RECT& area, std::uint32_t keyPixel);

  // One play frame on a cleared screen, then the clock moves on by kFrameMs.
  void PlayFrames(int count = 1);
  // Plays frames until the condition holds (at most limit frames); false when it never did.
  template <typename Condition>
  bool PlayUntil(Condition done, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      PlayFrames();
    }
    return done();
  }

  // Level files "1.gl_", "2.gl_" .. in the test's folder, for StartLevel, from text maps.
  void WriteLevel(std::int32_t index, const std::string& map);

  // The folder the test program started in, where saved frames go (frames/<name>.png).
  std::string testDir = std::filesystem::current_path().string();
  qbtest::TempDir dir;
  Display display;

 private:
  qbtest::ScopedCurrentDir inDir_{dir.path()};
  struct Sheet {
    std::uint32_t base;
    int width, height;
    std::string name;
  };
  std::vector<Sheet> sheets_;
  std::vector<plat::LPDIRECTDRAWSURFACE7> owned_;
  std::uint32_t nextBase_ = 0x00010000;
};

}  // namespace playtest
