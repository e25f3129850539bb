// The whole game on the headless backend, in a fresh folder holding a copy of the built packs and font files: a
// test starts it, lets virtual time run the message loop while scripted input arrives, and checks the game's state,
// its presented frames and the files it writes. Setting QB_PLAY_FRAMES to a folder keeps the frames a test names
// there as PNG files, to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ddraw.h"
#include "platform/headless.h"
#include "platform/win_types.h"
#include "tests/support/temp_dir.h"

namespace playtest {

class GameRun : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // StartUp's result.
  std::int32_t Start();
  // Runs the message loop until virtual time has moved on by ms (or the game has quit); false once it has quit.
  bool RunFor(plat::DWORD ms);
  // Runs until the condition holds, at most ms of virtual time; false when it never did.
  template <typename Condition>
  bool RunUntil(Condition condition, plat::DWORD ms = 20000) {
    const plat::DWORD end = plat::headless::Now() + ms;
    while (!condition()) {
      if (quit_ || static_cast<std::int32_t>(plat::headless::Now() - end) >= 0) return false;
      Pass();
    }
    return true;
  }
  // Starts the game and runs it past the logo onto the main menu (by a key).
  void StartToMainMenu();

  // Input a moment from now: a key pressed and released, characters typed, a left click at a point or on a
  // control (at a pixel the control takes), a close request as Alt+F4 gives it.
  void Key(int vk);
  void KeyDown(int vk);
  void KeyUp(int vk);
  void Type(const std::string& text);
  void Click(int x, int y);
  void ClickControl(const char* name);
  void MoveMouse(int x, int y);
  void Schedule(plat::headless::InputKind kind, int code = 0, int x = 0, int y = 0);
  // Delivers the input scheduled so far and lets the game answer it.
  void Settle() { RunFor(60); }

  // The last presented frame, kept as <name>.png when QB_PLAY_FRAMES is set.
  plat::headless::Frame Frame(const std::string& name = "");
  // How many pixels of the surface (or of its rows top..bottom) drawn at (atX, atY) differ from the frame's
  // pixels there, leaving out the surface's keyed pixels. -1 when the surface cannot be read.
  static int DifferingPixels(const plat::headless::Frame& frame, plat::LPDIRECTDRAWSURFACE7 surface, int atX,
                             int atY, int top = 0, int bottom = 1 << 20);

  bool quit() const { return quit_; }
  std::int32_t exitCode() const { return exitCode_; }
  const qbtest::TempDir& folder() const { return dir_; }
  // The files the game left in the temporary folder (its extracted copies).
  std::vector<std::string> TemporaryFiles() const;
  // The pack copy of the test's folder with a member taken out (the game's own pack writer).
  void RemoveMember(const std::string& pack, const std::string& member);

 private:
  void Pass();

  qbtest::TempDir dir_;
  std::string previousDir_;
  std::string previousTmp_;
  bool quit_ = false;
  std::int32_t exitCode_ = -1;
};

// Little-endian 32-bit integers of a saved file.
std::vector<std::int32_t> Ints(const std::string& bytes);

}  // namespace playtest
