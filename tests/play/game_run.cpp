/*
 * Runs the whole game inside the test process by scheduling input slightly ahead of a virtual
 * clock and then making passes of the message loop until that clock has moved on. SetUp has to
 * come before Start, because it resets the headless backend, fills the folder with packs and makes
 * it the working directory; TearDown gives the process its old directory and TMPDIR back. After a
 * pass reports the end of the loop, quit_ makes further runs return without a pass. The remaining
 * helpers read back pixels and files for the tests to compare.
 */
#include "tests/play/game_run.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/start_up.h"
#include "game/play_state.h"
#include "gui/control.h"
#include "platform/window.h"
#include "runtime/pak_archive.h"

namespace fs = std::filesystem;
using namespace plat;

namespace playtest {

namespace {

// Input goes this far ahead of the current virtual time, so that it arrives at a pass of the loop.
constexpr DWORD kInputLead = 2;
// Key and Click run the loop this long between down and up, so the key or button is held about 20
// ms of virtual time.
constexpr DWORD kKeyHold = 20;

// An empty QB_GAME_DIR counts as unset and falls back to the folder compiled in.
std::string GameFolder() {
  if (const char* dir = std::getenv("QB_GAME_DIR"); dir != nullptr && dir[0] != '\0') return dir;
  return QB_TEST_GAME_DIR;
}

}  // namespace

// A test may call TearDown and SetUp again to start afresh; dir_ is then still the same folder.
void GameRun::SetUp() {
  headless::Reset();
  // The packs' temporary copies go into the test's own folder, so a test sees what the game leaves behind.
  fs::create_directory(fs::path(dir_.path()) / "tmp");
  // Stays empty when TMPDIR was not set, which TearDown takes as the sign to unset it again.
  if (const char* old = std::getenv("TMPDIR")) previousTmp_ = old;
  setenv("TMPDIR", dir_.file("tmp").c_str(), 1);
  std::error_code ec;
  // With ec a missing folder gives an empty loop instead of an exception, and the assertion below
  // then names the folder.
  for (const auto& entry : fs::directory_iterator(GameFolder(), ec)) {
    const std::string ext = entry.path().extension().string();
    // Overwriting makes packs whole again on a second SetUp, after RemoveMember has changed the
    // copies.
    if (ext == ".pak" || ext == ".ttf") fs::copy_file(entry.path(), fs::path(dir_.path()) / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
  }
  ASSERT_TRUE(dir_.exists("standart.pak")) << "the built packs are missing from " << GameFolder();
  previousDir_ = fs::current_path().string();
  // Comes after the copying, since a relative game folder would point elsewhere from here.
  fs::current_path(dir_.path());
}

void GameRun::TearDown() {
  EndRun();
  std::error_code ec;
  fs::current_path(previousDir_, ec);
  if (previousTmp_.empty())
    unsetenv("TMPDIR");
  else
    setenv("TMPDIR", previousTmp_.c_str(), 1);
}

std::int32_t GameRun::Start() { return StartUp(nullptr, SW_SHOWDEFAULT); }

void GameRun::Pass() {
  if (!quit_ && !RunMessageLoopPass(exitCode_)) quit_ = true;
}

bool GameRun::RunFor(DWORD ms) {
  // The signed difference survives the wrap of the clock: from 0xFFFFFFF0 with 60 ms, end is 0x2C
  // and the difference starts at -60, where a plain comparison would stop at once.
  const DWORD end = headless::Now() + ms;
  while (!quit_ && static_cast<std::int32_t>(headless::Now() - end) < 0) Pass();
  return !quit_;
}

void GameRun::StartToMainMenu() {
  ASSERT_EQ(Start(), 0);
  ASSERT_TRUE(RunUntil([] { return headless::FramesPresented() >= 2; }));
  Key(VK_RETURN);
  ASSERT_TRUE(RunUntil([] { return gScreen == SCREEN_MAIN_MENU; }));
  Settle();
}

void GameRun::Schedule(headless::InputKind kind, int code, int x, int y) {
  headless::InputEvent e;
  e.at = headless::Now() + kInputLead;
  e.kind = kind;
  e.code = code;
  e.x = x;
  e.y = y;
  headless::Schedule(e);
}

void GameRun::KeyDown(int vk) { Schedule(headless::InputKind::KeyDown, vk); }
void GameRun::KeyUp(int vk) { Schedule(headless::InputKind::KeyUp, vk); }

void GameRun::Key(int vk) {
  KeyDown(vk);
  RunFor(kKeyHold);
  KeyUp(vk);
  // One ms more than the lead, so the clock gets past the time of the event just scheduled.
  RunFor(kInputLead + 1);
}

void GameRun::Type(const std::string& text) {
  for (char c : text) {
    // The cast keeps a byte above 127 from becoming a negative code.
    Schedule(headless::InputKind::Char, static_cast<unsigned char>(c));
    RunFor(kInputLead + 1);
  }
}

void GameRun::MoveMouse(int x, int y) {
  Schedule(headless::InputKind::MouseMove, 0, x, y);
  RunFor(kInputLead + 1);
}

void GameRun::Click(int x, int y) {
  MoveMouse(x, y);
  Schedule(headless::InputKind::LeftDown, 0, x, y);
  RunFor(kKeyHold);
  Schedule(headless::InputKind::LeftUp, 0, x, y);
  RunFor(kInputLead + 1);
}

void GameRun::ClickControl(const char* name) {
  T3dControl* c = gRootControls.FindByName(name);
  ASSERT_NE(c, nullptr) << name;
  ASSERT_TRUE(c->IsVisible()) << name;
  // The first pixel, from the middle outwards, that the control itself takes (pixel-exact buttons have holes).
  for (int r = 0; r < std::max(c->width, c->height); ++r) {
    // Every r scans its whole square, but the inner pixels have already been refused, so a hit
    // lies on the new outer ring. A 100 x 40 control at (10, 20) is tried first at (60, 40).
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx) {
        const int x = c->x + c->width / 2 + dx, y = c->y + c->height / 2 + dy;
        if (x < 0 || y < 0 || x >= 800 || y >= 600 || !c->HitTest(x, y)) continue;
        Click(x, y);
        return;
      }
    }
  }
  FAIL() << name << " takes no pixel";
}

headless::Frame GameRun::Frame(const std::string& name) {
  headless::Frame frame = headless::LastFrame();
  const char* keep = std::getenv("QB_PLAY_FRAMES");
  if (!name.empty() && keep != nullptr && keep[0] != '\0') {
    // The test's name in front keeps equal frame names of different tests apart.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    headless::SavePng(frame, (fs::path(keep) / (test + "-" + name + ".png")).string());
  }
  return frame;
}

int GameRun::DifferingPixels(const headless::Frame& frame, LPDIRECTDRAWSURFACE7 surface, int atX, int atY, int top,
                             int bottom) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  if (surface == nullptr || FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return -1;
  DDCOLORKEY key{};
  const bool keyed = SUCCEEDED(surface->GetColorKey(DDCKEY_SRCBLT, &key));
  int differ = 0;
  // The default bottom of 1 << 20 is cut to the surface's height. Row 0 of the surface belongs at
  // atY whatever top is, so choosing rows does not shift the picture.
  for (int y = std::max(top, 0); y < std::min(bottom, static_cast<int>(desc.dwHeight)); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(desc.lpSurface) +
                                                             static_cast<std::ptrdiff_t>(y) * desc.lPitch);
    for (int x = 0; x < static_cast<int>(desc.dwWidth); ++x) {
      const int fx = atX + x, fy = atY + y;
      // Parts beyond the frame are not compared: with atX 505 in a frame 800 wide, columns from
      // 295 on are skipped.
      if (fx < 0 || fy < 0 || fx >= frame.width || fy >= frame.height) continue;
      if (keyed && row[x] == key.dwColorSpaceLowValue) continue;
      // The frame's pixels carry no top byte, so the surface's is masked off first.
      if ((row[x] & 0x00FFFFFFu) != frame.At(fx, fy)) ++differ;
    }
  }
  surface->Unlock(nullptr);
  return differ;
}

std::vector<std::string> GameRun::TemporaryFiles() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir_.file("tmp"), ec)) names.push_back(entry.path().filename());
  return names;
}

void GameRun::RemoveMember(const std::string& pack, const std::string& member) {
  TPakArchive archive(dir_.file(pack).c_str(), 0);
  ASSERT_GE(archive.Remove(member.c_str()), 0) << member << " in " << pack;
}

std::vector<std::int32_t> Ints(const std::string& bytes) {
  std::vector<std::int32_t> out;
  // One to three bytes left at the end are dropped; 28 bytes give 7 values, and the bytes 10 00 00
  // 00 (hex) give 16 on any host.
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    const auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + k])); };
    out.push_back(static_cast<std::int32_t>(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24));
  }
  return out;
}

}  // namespace playtest
