/*
 * Takes the program from launch to its message loop and back down. StartUp connects the lower
 * layers to the shell, makes the window, finds the packs, sets up the display, loads, checks and
 * keys the pictures, then reads the options and opens the sound device. RunMessageLoopPass
 * dispatches messages or runs frames until the quit message. Two ways lead out: WM_CLOSE runs
 * RunCloseSequence, which saves, while FatalError saves nothing. Both come to ReleaseAll, which
 * takes a null gDirectDraw to mean that nothing is left to release.
 */
#include "app/start_up.h"

#include <cstdio>

#include "app/frame.h"
#include "app/options.h"
#include "app/picture_sets.h"
#include "app/screens.h"
#include "app/shell_state.h"
#include "app/window_proc.h"
#include "display/shell_globals.h"
#include "display/surface_services.h"
#include "display/image_cache.h"
#include "game/picture_tables.h"
#include "game/play_frame.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "game/shell_hooks.h"
#include "game/unlocked_levels.h"
#include "gui/control.h"
#include "platform/gdi.h"
#include "runtime/pack_catalogue.h"
#include "sound/effect_table.h"
#include "sound/game_effect_port.h"
#include "sound/shell_sound_flags.h"
#include "sound/sound_effects.h"
#include "sound/sound_manager.h"

using namespace plat;

HWND gHwnd = nullptr;
HINSTANCE gHInstance = nullptr;
std::int32_t gAppActive = 0;
LPDIRECTDRAW7 gDirectDraw = nullptr;
LPDIRECTDRAWSURFACE7 gPrimarySurface = nullptr;
LPDIRECTDRAWSURFACE7 gBackBuffer = nullptr;
// SetUpDisplay asks for 800 by 600 in its own call, so this size and that mode have to be changed
// together.
std::int32_t gScreenWidth = 800;
std::int32_t gScreenHeight = 600;
DWORD gKeyColorPixel = 0;
std::int32_t gSoundReady = 0;
std::int32_t gEffectsOn = 1;
std::int32_t gMusicOn = 1;

namespace {

constexpr const char* kFontFiles[2] = {"Grf01z_c.ttf", "Grf02z_c.ttf"};
constexpr WORD kIconResource = 101;
constexpr std::size_t kFatalTextLength = 128;  // with its NUL

void Release(LPDIRECTDRAWSURFACE7& surface) {
  if (surface != nullptr) surface->Release();
  surface = nullptr;
}

template <std::size_t N>
void ReleaseTable(LPDIRECTDRAWSURFACE7 (&table)[N]) {
  for (LPDIRECTDRAWSURFACE7& s : table) Release(s);
}

// Overwrites the slot without releasing what it held; a slot that may be filled goes through
// Release first, as in the pack loop.
void LoadInto(LPDIRECTDRAWSURFACE7& slot, const char* name) { slot = DDLoadBitmap(gDirectDraw, name); }

void Key(LPDIRECTDRAWSURFACE7 surface, COLORREF colour) {
  if (surface != nullptr) SetSurfaceColorKey(surface, colour);
}

// Step 6: the exclusive full-screen display with its flipping primary and back buffer. False after a fatal
// error, whose HRESULT is then in result; when ready, result holds the first flip's result, which later picture
// failures pass on.
bool SetUpDisplay(HWND window, HRESULT& result) {
  HRESULT hr = DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&gDirectDraw), IID_IDirectDraw7, nullptr);
  auto fatal = [&](const char* text) {
    result = FatalError(window, hr, "%s", text);
    return false;
  };
  if (FAILED(hr)) return fatal("DirectDrawCreateEx FAILED");
  hr = gDirectDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
  if (FAILED(hr)) return fatal("SetCooperativeLevel FAILED");
  hr = gDirectDraw->SetDisplayMode(800, 600, 32, 0, 0);
  if (FAILED(hr)) return fatal("SetDisplayMode FAILED");
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  desc.dwBackBufferCount = 1;
  hr = gDirectDraw->CreateSurface(&desc, &gPrimarySurface, nullptr);
  if (FAILED(hr)) return fatal("CreateSurface FAILED");
  DDSCAPS2 caps{};
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  hr = gPrimarySurface->GetAttachedSurface(&caps, &gBackBuffer);
  if (FAILED(hr)) return fatal("GetAttachedSurface FAILED");
  // A new surface holds undefined pixels; blackening the back buffer first makes the flip show a
  // black screen.
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = 0;
  gBackBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  result = gPrimarySurface->Flip(nullptr, 0);
  return true;
}

// Step 7: the sprite sheets and every picture start-up loads; the graphics packs one after the other, so the last
// one's tiles stay.
void LoadStartUpPictures() {
  // The standard pack is made current before the sheets and the shared pictures, and the level
  // pack only at the end, for the one pack picture loaded after it.
  SwitchToStandardPack();
  for (const TSpriteSheet& sheet : gSpriteSheets) LoadInto(*sheet.surface, sheet.name);

  // Every cell entry keyed black at once; the few green ones get their key after.
  for (std::int32_t i = 0; i < kCellImageCount; ++i) {
    if (IsGraphicsPackCellEntry(i)) continue;
    LoadInto(gCellImages[i], gCellImageNames[i]);
    Key(gCellImages[i], kKeyBlack);
  }
  for (std::int32_t i = 0; i < kCellImageCount; ++i)
    if (!IsGraphicsPackCellEntry(i) && gCellImageInfo[i].key == kKeyGreen) Key(gCellImages[i], kKeyGreen);
  for (std::int32_t i = 0; i < kScreenImageCount; ++i)
    if (gScreenImageInfo[i].load == TPictureLoad::StartUp) LoadInto(gScreenImages[i], gScreenImageNames[i]);
  for (std::int32_t i = 0; i < kPointsImageCount; ++i) LoadInto(gPointsImages[i], gPointsImageNames[i]);
  for (std::int32_t i = 0; i < kAddWeaponImageCount; ++i) LoadInto(gAddWeaponImages[i], gAddWeaponImageNames[i]);

  for (std::int32_t p = 0; p < gGraphicsPackCount; ++p) {
    const auto* info = static_cast<const TPackInfo*>(gPackList.Get(gGraphicsPacks[p].packIndex));
    if (info == nullptr) continue;
    if (gCurrentPak) gCurrentPak->DeleteTempFiles();
    // The old archive is dropped before the next is built; assigning alone would construct the new
    // one while the old still existed. Its DeleteTempFiles has to come before this, while there is
    // still an object to call.
    gCurrentPak.reset();
    gCurrentPak = std::make_unique<TPakArchive>(info->fileName.c_str(), 0);
    gCurrentPakPath = info->fileName;
    for (const TGraphicsPackEntry& e : gGraphicsPackEntries) {
      LPDIRECTDRAWSURFACE7& slot = GraphicsPackSlot(e);
      // The packs fill the same slots: with three packs a slot is loaded three times, and without
      // this release the first two surfaces would be lost.
      Release(slot);
      LoadInto(slot, gGraphicsPackImageNames[e.name]);
      Key(slot, kKeyGreen);
    }
    gCurrentPak->DeleteTempFiles();
  }

  OnGraphicsPackChanged();
  SwitchToLevelPack();
  LoadInto(gScreenImages[kScreenImagePackPicture], gScreenImageNames[kScreenImagePackPicture]);
}

// Step 8: the required pictures in this order; the first one missing is fatal. False then.
bool CheckStartUpPictures(HWND window, HRESULT result) {
  // When this returns false, FatalError has already released the display and destroyed the window,
  // so the caller must return without touching a surface. The HRESULT passed on is the first
  // flip's, not a reason for the missing picture.
  auto fatal = [&](const char* text) {
    FatalError(window, result, "%s", text);
    return false;
  };
  for (const TSpriteSheet& sheet : gSpriteSheets)
    if (*sheet.surface == nullptr) return fatal(sheet.fatalText);
  for (std::int32_t i = 0; i < kScreenImageCount; ++i) {
    if (!gScreenImageInfo[i].required || gScreenImages[i] != nullptr) continue;
    FatalError(window, result, "sys %d", static_cast<int>(i));
    return false;
  }
  for (LPDIRECTDRAWSURFACE7 s : gPointsImages)
    if (s == nullptr) return fatal(kPointsFatalText);
  for (LPDIRECTDRAWSURFACE7 s : gAddWeaponImages)
    if (s == nullptr) return fatal(kAddWeaponFatalText);
  return true;
}

// Step 9.
void SetStartUpColourKeys() {
  for (const TSpriteSheet& sheet : gSpriteSheets) Key(*sheet.surface, sheet.key);
  // The required screen entries: black first, then the ones with another key (cyan, blue, green) again.
  for (std::int32_t i = 0; i < kScreenImageCount; ++i)
    if (gScreenImageInfo[i].required) Key(gScreenImages[i], kKeyBlack);
  for (std::int32_t i = 0; i < kScreenImageCount; ++i)
    if (gScreenImageInfo[i].required && gScreenImageInfo[i].key != kKeyBlack)
      Key(gScreenImages[i], gScreenImageInfo[i].key);
  for (LPDIRECTDRAWSURFACE7 s : gPointsImages) Key(s, kKeyBlack);
  for (std::int32_t i = 0; i < kAddWeaponImageCount; ++i)
    Key(gAddWeaponImages[i], i == kKilledWeaponImage ? kKeyBlack : kKeyGreen);
  Key(gBackBuffer, kKeyBlack);
}

}  // namespace

// The order matters. The text is built first, then ReleaseAll gives up the exclusive full-screen
// display so that the message box can be seen. DestroyWindow sends WM_DESTROY, whose handler calls
// ReleaseAll again, now without effect since gDirectDraw is null, and posts the quit message.
HRESULT FatalError(HWND window, HRESULT result, const char* format, ...) {
  char text[kFatalTextLength];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  ReleaseAll();
  MessageBoxA(window, text, kGameCaption, MB_OK);
  DestroyWindow(window);
  return result;
}

// Can run twice, since the null test ends the second call. Surfaces go before the DirectDraw
// object that made them, and the effects before their device. After a set-up that stopped half way
// the unfilled slots are null and are passed over.
void ReleaseAll() {
  if (gDirectDraw == nullptr) return;
  Release(gPrimarySurface);
  gBackBuffer = nullptr;  // went with the primary
  Release(gAllBmp);
  Release(gHeroSheet);
  Release(gDigitSheet);
  Release(gExplosionSheet);
  Release(gScratchSurface);
  ReleaseTable(gCellImages);
  ReleaseTable(gScreenImages);
  ReleaseTable(gPointsImages);
  ReleaseTable(gAddWeaponImages);
  ReleaseTable(gHelpPages);
  gImageCache.ReleaseAll();
  gSoundEffects.ReleaseAll();
  ReleaseEffectsSound();
  gDirectDraw->Release();
  gDirectDraw = nullptr;
}

std::int32_t StartUp(HINSTANCE instance, std::int32_t showCommand) {
  // The seams through which the layers below reach the shell.
  InstallGameEffectPort();
  TShellHooks hooks;
  hooks.switchScreen = SwitchScreen;
  SetShellHooks(hooks);
  gRefillGraphicsPackPictures = RefillGraphicsPackPictures;

  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WndProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kIconResource));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszMenuName = kWindowClassName;
  wc.lpszClassName = kWindowClassName;
  RegisterClassA(&wc);

  HWND window = CreateWindowExA(WS_EX_APPWINDOW, kWindowClassName, kGameCaption, WS_POPUP, 0, 0, gScreenWidth,
                                gScreenHeight, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  gHwnd = window;
  gHInstance = instance;
  for (const char* font : kFontFiles) AddFontResourceA(font);

  // Without packs the window goes before it was ever shown. DestroyWindow leads to WM_DESTROY and
  // its quit message, so although 0 is returned, WinMain's loop ends at its first pass.
  if (ScanPacks() == 0) {
    DestroyWindow(window);
    return 0;
  }

  ShowWindow(window, showCommand);
  UpdateWindow(window);
  SetFocus(window);

  HRESULT result = 0;
  if (!SetUpDisplay(window, result)) return result;
  LoadStartUpPictures();
  // After a fatal error the window is gone and its quit message waits, so the loop ends at its first pass even
  // when the result passed on is 0.
  if (!CheckStartUpPictures(window, result)) return result;
  SetStartUpColourKeys();

  // Turns the green key into the back buffer's own pixel value, so the surface has to exist in its
  // final display mode by now.
  gKeyColorPixel = MatchSurfaceColor(gBackBuffer, kKeyGreen);
  HDC dc = nullptr;
  // The device context locks the surface until ReleaseDC, so it is held just long enough to read
  // the DPI.
  if (SUCCEEDED(gBackBuffer->GetDC(&dc))) {
    ReadScreenDpi(dc);
    gBackBuffer->ReleaseDC(dc);
  }

  gOptions.Load();
  gMusicOn = gOptions.musicOn != 0 ? 1 : 0;
  gEffectsOn = gOptions.effectsOn != 0 ? 1 : 0;
  gShowCursor = 0;
  gScreen = SCREEN_LOGO;
  // A higher speed shortens the frame period: speed 15 gives 25, speed 0 gives 40.
  gFramePeriod = 40 - gOptions.gameSpeed;

  gSoundReady = 0;
  // A missing sound device is not fatal: gSoundReady stays 0, no effects are registered and
  // StartUp still returns 0.
  if (InitEffectsSound(window) >= 0) {
    gSoundReady = 1;
    gSoundEffects.SetVolume(gOptions.effectsVolume);
  }
  if (gSoundReady == 1) RegisterSoundEffects();
  return 0;
}

// PeekMessageA only looks; GetMessageA takes the message off and returns 0 for WM_QUIT. A pass
// handles one message, and a frame runs only when none waits, so pending input is dealt with
// before the next frame. Otherwise WaitMessage sleeps until a message arrives instead of spinning.
bool RunMessageLoopPass(std::int32_t& exitCode) {
  MSG msg{};
  if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      exitCode = static_cast<std::int32_t>(msg.wParam);
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  } else if (gAppActive == 1) {
    RunFrame();
  } else {
    WaitMessage();
  }
  return true;
}

std::int32_t WinMain(HINSTANCE instance, HINSTANCE, const char*, std::int32_t showCommand) {
  if (StartUp(instance, showCommand) != 0) return 0;
  std::int32_t exitCode = 0;
  while (RunMessageLoopPass(exitCode)) {
  }
  return exitCode;
}

// Runs while the window still exists; ReleaseAll follows later from WM_DESTROY, so the display
// objects are still alive here.
void RunCloseSequence() {
  // With no callback given, SendMessageCallbackA returns without waiting for the other windows, so
  // one that hangs cannot hold up the close.
  for (const char* font : kFontFiles)
    if (RemoveFontResourceA(font)) SendMessageCallbackA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, nullptr, 0);
  gSoundEffects.UnloadAll();
  ShutdownSoundManager();
  if (gStandardPak) gStandardPak->DeleteTempFiles();
  if (gCurrentPak) gCurrentPak->DeleteTempFiles();
  gProgress.Save();
  gOptions.Save();
  gUnlockedLevels.Save();
}
