// The display tests' world: a headless display with its flipping primary and back buffer in the shell's globals,
// a fresh current folder and temporary folder, packs built there with the pack writer, and pictures whose every
// pixel tells where on its sheet it came from, so a whole surface can be held against the copies it should hold.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ddraw.h"
#include "tests/support/temp_dir.h"

namespace displaytest {

// Pixels as 0x00RRGGBB (also the X8R8G8B8 surface value), top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  Picture() = default;
  Picture(int w, int h, std::uint32_t fill = 0) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
  std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool operator==(const Picture&) const = default;
};

// Every pixel names its own position: red x & 255, green y, blue 0x40 + (x >> 8) (heights below 256). No pixel is
// pure green or pure blue. Pixels where (x + y) % 7 == 0 get `key` instead, so keyed copies show.
Picture PositionSheet(int width, int height, std::uint32_t key);
// A 24-bit BMP file of the picture.
std::string BmpBytes(const Picture& picture);
// A JPEG file of a smooth picture.
std::string JpegBytes(int width, int height);

// What a keyed fast copy of source's rectangle to (x, y) leaves on target.
void CopyKeyed(Picture& target, const Picture& source, int x, int y, const plat::RECT& from, std::uint32_t key);

class DisplayTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file in the current folder.
  void WriteFile(const std::string& name, const std::string& bytes) const;
  // A pack in the current folder made with the pack writer from (member name, bytes) pairs.
  struct Member {
    std::string name;
    std::string bytes;
  };
  void MakePack(const std::string& pack, const std::vector<Member>& members) const;
  // gStandardPak and gCurrentPak as archives on packs of the current folder.
  void UseStandardPak(const std::string& pack) const;
  void UseCurrentPak(const std::string& pack) const;
  // The names in the temporary folder.
  std::vector<std::string> TempFiles() const;

  // The screen's dots per inch read from the back buffer and the game's two fonts added as the first frame does
  // (on this machine both faces are the default face, at their two sizes).
  void AddGameFonts();

  // An off-screen surface released at the end of the test (32-bit, or 5-6-5).
  plat::LPDIRECTDRAWSURFACE7 MakeSurface(int width, int height, bool rgb565 = false);
  // Takes a surface made elsewhere, to be released at the end of the test.
  plat::LPDIRECTDRAWSURFACE7 Own(plat::LPDIRECTDRAWSURFACE7 surface);
  static Picture Read(plat::LPDIRECTDRAWSURFACE7 surface);
  static void Fill(plat::LPDIRECTDRAWSURFACE7 surface, std::uint32_t pixel);

  qbtest::TempDir dir;
  plat::LPDIRECTDRAWSURFACE7 primary = nullptr;

 private:
  qbtest::ScopedCurrentDir enter_{dir.path()};
  std::vector<plat::LPDIRECTDRAWSURFACE7> owned_;
  std::optional<qbtest::ScopedEnv> tmpdir_;
};

}  // namespace displaytest
