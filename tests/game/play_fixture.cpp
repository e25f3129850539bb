/*
 * Sets up the play screen for a test and reads its drawing back. SetUp resets the play globals,
 * installs the screen-switch recorder, opens the display and fills picture slots with sheets whose
 * pixels carry consecutive numbers. PlayFrames draws into the back buffer, and At turns a pixel's
 * number back into a sheet and a position. The display must be open before a sheet is made, since
 * surfaces come from gDirectDraw; TearDown releases the sheets before it closes the display.
 */
#include "tests/game/play_fixture.h"

#include <ostream>

#include "display/shell_globals.h"
#include "game/eyes.h"
#include "game/hero_keys.h"
#include "game/hud.h"
#include "game/level_file.h"
#include "game/level_view.h"
#include "game/panels.h"
#include "game/picture_tables.h"
#include "game/play_frame.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "game/shell_hooks.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "runtime/pack_catalogue.h"
#include "tests/support/full_screen_display.h"

using namespace plat;

// The shell's display globals, which these tests play the shell for.
HWND gHwnd = nullptr;
LPDIRECTDRAW7 gDirectDraw = nullptr;
LPDIRECTDRAWSURFACE7 gBackBuffer = nullptr;

namespace playtest {

// Static so that RecordSwitch, a plain function without a fixture object, can reach it. It
// therefore outlives a test, and SetUp empties it.
std::vector<std::int32_t> PlayTest::switches;

namespace {

void RecordSwitch(std::int32_t screen) {
  PlayTest::switches.push_back(screen);
  gScreen = screen;
}

// X8R8G8B8 of a GDI colour 0x00BBGGRR.
std::uint32_t PixelOf(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

// The play screen's state as a program start leaves it.
void ResetPlayState() {
  gPanelY = -110;
  gPanelStep = gPanelHolding = gPanelHoldCount = 0;
  gPanelStepTime = 0;
  gPanelBlink = 1;
  gPanelBlinkTime = 0;
  // Starts at 1, unlike the lock below: a test that ends while a panel has the keys locked would
  // otherwise leave them disabled for the next one.
  gPanelKeysEnabled = 1;
  gPanelKeyLock = gPanelKeyLockTime = 0;
  gControlsPanelShown = gControlsPanelIn = gControlsPanelOut = 0;
  gStartPanelShown = gStartPanelIn = gStartPanelOut = 0;
  gDiedPanelPhase = gDiedPanelOut = 0;
  gLevelDonePanelPhase = gLevelDonePanelOut = 0;
  gExitPanelOpen = gExitPanelIn = gExitPanelOut = gExitAnswer = 0;
  gHudShown = gHudSlide = gHudStep = gHudStepTime = 0;
  gWeaponPointerY = gWeaponPointerTime = gWeaponPointerWeapon = gWeaponGearFrame = 0;
  gCurrentWeapon = 0;
  gPointerShown = gPointerFrame = gPointerFrameTime = 0;
  gEndLatch = gEndLatchTime = 0;
  gDiedOverlay = 0;
  gGameOverKind = GAMEOVER_NONE;
  gNameEntryState = gPendingScore = 0;
  gShowCursor = 0;
  gThrowFrameTime = 0;
  gHitFlashStart = gHitFlashBlink = gHitFlashBlinkTime = 0;
  gPreviewX = gPreviewY = gPreviewMouseX = gPreviewMouseY = gMagnifierOn = 0;
  gBlockOriginX = gBlockOriginY = gBlockScrollX = gBlockScrollY = 0;
  gEyeLidFrame = gEyeLidMode = 0;
  gEyeSlowActive = gEyeSlowTime = gEyeQuickActive = gEyeQuickTime = 0;
  gEyeSlowInterval = 7000;
  gEyeQuickInterval = 2000;
  gMoveDirection = gKeyLeftHeld = gKeyUpHeld = gKeyRightHeld = gKeyDownHeld = 0;
  // With 0, finishing level index 29 wins the run, as it does with a count of 30. A smaller count
  // left behind would end the run earlier.
  gPackLevelCount = 0;
}

}  // namespace

// The slots own nothing here: sheets from MakeSheet are released through owned_. A test that puts
// its own surfaces into slots must release them before this call, or it loses the pointers.
void PlayTest::ClearTables() {
  for (LPDIRECTDRAWSURFACE7* s : {&gAllBmp, &gHeroSheet, &gExplosionSheet, &gDigitSheet, &gScratchSurface})
    *s = nullptr;
  for (auto& s : gCellImages) s = nullptr;
  for (auto& s : gScreenImages) s = nullptr;
  for (auto& s : gPointsImages) s = nullptr;
  for (auto& s : gAddWeaponImages) s = nullptr;
  for (auto& s : gHelpPages) s = nullptr;
}

std::ostream& operator<<(std::ostream& out, const Source& s) {
  return out << s.sheet << " (" << s.x << ", " << s.y << ")";
}

void Display::Open() {
  headless::Reset();
  qbtest::OpenFullScreenDisplay(primary);
}

// Surfaces go first, then the display object that made them, then the window. The null checks let
// it run after an Open that got only part of the way, and a second call does nothing.
void Display::Close() {
  if (gBackBuffer != nullptr) gBackBuffer->Release();
  if (primary != nullptr) primary->Release();
  if (gDirectDraw != nullptr) gDirectDraw->Release();
  gBackBuffer = primary = nullptr;
  gDirectDraw = nullptr;
  if (gHwnd != nullptr) DestroyWindow(gHwnd);
  gHwnd = nullptr;
}

bool Display::Save(const std::string& folder, const std::string& name) {
  // Flip has to come before LastFrame, as it is what presents the back buffer. Without a display
  // or a presented frame the result is false and no folder is created.
  if (primary == nullptr || primary->Flip(nullptr, 0) != DD_OK || !headless::HasFrame()) return false;
  std::filesystem::create_directories(folder + "/frames");
  return headless::SavePng(headless::LastFrame(), folder + "/frames/" + name + ".png");
}

void PlayTest::SetUp() {
  WorldTest::SetUp();
  ResetPlayState();
  ClearTables();
  switches.clear();
  SetShellHooks({&RecordSwitch});
  // A fatal failure inside Open only leaves Open; this check also ends SetUp, before MakeSheet
  // would use a null gDirectDraw.
  ASSERT_NO_FATAL_FAILURE(display.Open());

  // Sheets of the sizes of the shipped pictures, keyed as the shell keys them.
  struct Entry {
    LPDIRECTDRAWSURFACE7* slot;
    const char* name;
    int width, height;
    COLORREF key;
  };
  // The order fixes the numbering: all.bmp has 256 pixels and takes 0x10000 to 0x100FF, so h1.bmp
  // starts at 0x10100. Slots not listed, such as gCellImages[4], stay null. The sheets total about
  // 4.4 million pixels, so the numbers fit the 24 colour bits.
  const Entry entries[] = {
      {&gAllBmp, "all.bmp", 16, 16, kKeyBlack},
      {&gHeroSheet, "h1.bmp", 560, 360, kKeyBlack},
      {&gExplosionSheet, "exp.bmp", 480, 80, kKeyBlack},
      {&gDigitSheet, "font1_0_small.bmp", 220, 114, kKeyBlue},
      {&gScratchSurface, "scratch", 800, 600, kKeyBlack},
      {&gCellImages[0], "grass.bmp", 240, 200, kKeyGreen},
      {&gCellImages[1], "stone.bmp", 440, 240, kKeyGreen},
      {&gCellImages[2], "wall01.bmp", 440, 40, kKeyGreen},
      {&gCellImages[3], "gold.bmp", 800, 40, kKeyBlack},
      {&gCellImages[5], "block.bmp", 240, 200, kKeyGreen},
      {&gCellImages[6], "enemy1.bmp", 640, 600, kKeyGreen},
      {&gCellImages[7], "bomb.bmp", 400, 40, kKeyBlack},
      {&gCellImages[8], "mine.bmp", 280, 40, kKeyBlack},
      {&gCellImages[9], "projectile.bmp", 640, 160, kKeyBlack},
      {&gCellImages[10], "heart.bmp", 80, 40, kKeyBlack},
      {&gCellImages[11], "enemy2.bmp", 400, 240, kKeyBlack},
      {&gCellImages[14], "sh.bmp", 160, 120, kKeyBlack},
      {&gCellImages[16], "tnt.bmp", 240, 40, kKeyBlack},
      {&gCellImages[18], "enemy4.bmp", 240, 320, kKeyGreen},
      {&gCellImages[19], "grenade.bmp", 480, 40, kKeyBlack},
      {&gCellImages[20], "charge.bmp", 640, 160, kKeyBlack},
      {&gCellImages[21], "backgr.jpg", 800, 600, kKeyGreen},
      {&gCellImages[23], "h1_.bmp", 560, 360, kKeyBlack},
      {&gCellImages[24], "enemy1_.bmp", 640, 280, kKeyGreen},
      {&gCellImages[25], "backgr_.jpg", 800, 400, kKeyBlack},
      {&gScreenImages[0], "pan1.bmp", 104, 342, kKeyCyan},
      {&gScreenImages[1], "pan2.bmp", 245, 399, kKeyCyan},
      {&gScreenImages[19], "fone.bmp", 20, 20, kKeyGreen},
      {&gScreenImages[20], "pan3.bmp", 237, 188, kKeyCyan},
      {&gScreenImages[21], "message.bmp", 644, 560, kKeyGreen},
      {&gScreenImages[22], "smallback20.bmp", 460, 200, kKeyGreen},
      {&gScreenImages[23], "backgrsmall.bmp", 500, 100, kKeyGreen},
      {&gScreenImages[35], "curr_weap.bmp", 238, 198, kKeyBlue},
      {&gScreenImages[37], "pointer2.bmp", 600, 200, kKeyGreen},
      {&gScreenImages[41], "eyes.bmp", 251, 219, kKeyGreen},
      {&gScreenImages[45], "controls.bmp", 493, 424, kKeyGreen},
      {&gScreenImages[47], "h1__.bmp", 560, 360, kKeyBlack},
      {&gPointsImages[0], "points01.bmp", 640, 80, kKeyBlack},
      {&gAddWeaponImages[3], "10shots.bmp", 120, 40, kKeyGreen},
      {&gAddWeaponImages[7], "10kill.bmp", 640, 40, kKeyBlack},
  };
  for (const Entry& e : entries) *e.slot = MakeSheet(e.name, e.width, e.height, e.key);
}

void PlayTest::TearDown() {
  ResetPlayState();  // the next suite's tests find the globals as a program start leaves them
  SetShellHooks({});
  // Done before the releases, so that no slot is left pointing to a surface that is gone.
  ClearTables();
  for (LPDIRECTDRAWSURFACE7 s : owned_) s->Release();
  owned_.clear();
  display.Close();
  ClearPackCatalogue();
  WorldTest::TearDown();
}

LPDIRECTDRAWSURFACE7 PlayTest::MakeSheet(const std::string& name, int width, int height, COLORREF key) {
  DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  LPDIRECTDRAWSURFACE7 s = nullptr;
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; hence the
  // separate null check.
  EXPECT_EQ(gDirectDraw->CreateSurface(&desc, &s, nullptr), DD_OK);
  if (s == nullptr) return nullptr;
  // Recorded before the pixels are written, so TearDown releases the surface even if a later step
  // fails.
  owned_.push_back(s);
  const Sheet sheet{nextBase_, width, height, name};
  nextBase_ += static_cast<std::uint32_t>(width * height);
  sheets_.push_back(sheet);
  DDSURFACEDESC2 lock = {};
  lock.dwSize = sizeof lock;
  EXPECT_EQ(s->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr), DD_OK);
  for (int y = 0; y < height; ++y) {
    // lPitch counts bytes and may be larger than four times the width, so the row address is
    // worked out in bytes.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(lock.lpSurface) +
                                                 static_cast<std::ptrdiff_t>(y) * lock.lPitch);
    for (int x = 0; x < width; ++x) row[x] = sheet.base + static_cast<std::uint32_t>(y * width + x);
  }
  s->Unlock(nullptr);
  const DDCOLORKEY ck = {PixelOf(key), PixelOf(key)};
  s->SetColorKey(DDCKEY_SRCBLT, &ck);
  return s;
}

// The right and bottom edges are excluded: {0, 0, 20, 20} covers a whole 20 by 20 sheet. The area
// is not clipped and must lie within the sheet. keyPixel is a surface pixel value, not a COLORREF,
// so green is 0x0000FF00.
void PlayTest::PunchKey(LPDIRECTDRAWSURFACE7 sheet, const RECT& area, std::uint32_t keyPixel) {
  DDSURFACEDESC2 lock = {};
  lock.dwSize = sizeof lock;
  ASSERT_EQ(sheet->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr), DD_OK);
  for (LONG y = area.top; y < area.bottom; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(lock.lpSurface) +
                                                 static_cast<std::ptrdiff_t>(y) * lock.lPitch);
    for (LONG x = area.left; x < area.right; ++x) row[x] = keyPixel;
  }
  sheet->Unlock(nullptr);
}

void PlayTest::ClearScreen() {
  DDBLTFX fx = {};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = kFloor;
  ASSERT_EQ(gBackBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
}

// Hides the At of WorldTest, which takes a column and row and gives a cell. Example: 0x10330 lies
// 560 past the start of h1.bmp, which is 560 wide, so it reads as h1.bmp (0, 1).
Source PlayTest::At(int x, int y) {
  DDSURFACEDESC2 lock = {};
  lock.dwSize = sizeof lock;
  const RECT one = {x, y, x + 1, y + 1};
  if (gBackBuffer->Lock(&one, &lock, DDLOCK_WAIT, nullptr) != DD_OK) return {"?", x, y};
  const std::uint32_t v = *static_cast<const std::uint32_t*>(lock.lpSurface);
  gBackBuffer->Unlock(&one);
  if (v == kFloor) return {"floor", 0, 0};
  for (const Sheet& s : sheets_) {
    if (v >= s.base && v < s.base + static_cast<std::uint32_t>(s.width * s.height)) {
      const int offset = static_cast<int>(v - s.base);
      return {s.name, offset % s.width, offset / s.width};
    }
  }
  // The raw pixel value goes into x, so that a failure message shows which colour was found.
  return {"?", static_cast<int>(v), 0};
}

void PlayTest::PlayFrames(int count) {
  for (int i = 0; i < count; ++i) {
    // Cleared before the frame and not after it, so the last frame stays readable by At.
    ClearScreen();
    if (gLevel == nullptr) return;
    gLevel->PlayFrame(nullptr, gBackBuffer);
    // A frame can replace gLevel while PlayFrame of the old level is still running, so old levels
    // are released only after the call returns. A test must not follow a pointer to a replaced
    // level.
    ReleaseRetiredLevels();
    // The clock moves after the frame, so the last frame played saw gNow - kFrameMs.
    gNow += kFrameMs;
  }
}

void PlayTest::WriteLevel(std::int32_t index, const std::string& map) {
  // A bare map gets the "map" line it lacks; text that has one, such as a map after goal lines, is
  // passed as it is.
  const TLevelParseResult parsed = ParseLevelText(map.find("map\n") == std::string::npos ? "map\n" + map : map);
  ASSERT_TRUE(parsed.level.has_value()) << parsed.error;
  const std::vector<std::uint8_t> bytes = SerializeLevelFile(*parsed.level);
  // Indices count from 0 and file names from 1: index 1 is written as "2.gl_". Building the string
  // from the byte range keeps zero bytes.
  dir.write(std::to_string(index + 1) + ".gl_", std::string(bytes.begin(), bytes.end()));
}

}  // namespace playtest
