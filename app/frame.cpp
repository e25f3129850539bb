/*
 * Turns clock ticks into frames: a due frame clears the back buffer, lays down the game view, the
 * screen, the controls, the overlays and the cursor in that order, and flips. A surface found lost
 * at the clear or the flip leads to RestoreSurfaces, which refills the pictures and arms
 * gRestoreCountdown. Later frames count it up and then refill gScratchSurface, which the level
 * choice and its chooser also use for frozen pictures. The order matters, because the scratch
 * copies read the half-built back buffer.
 */
#include "app/frame.h"

#include <algorithm>

#include "app/level_choice.h"
#include "app/options.h"
#include "app/picture_sets.h"
#include "app/screen_controls.h"
#include "app/screen_drawing.h"
#include "app/screens.h"
#include "app/shell_state.h"
#include "display/font_list.h"
#include "display/mouse_cursor.h"
#include "display/shell_globals.h"
#include "display/surface_services.h"
#include "game/level.h"
#include "game/picture_tables.h"
#include "game/play_frame.h"
#include "game/level_view.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "game/unlocked_levels.h"
#include "gui/control.h"
#include "platform/system.h"
#include "runtime/pack_catalogue.h"
#include "sound/effect_table.h"
#include "sound/shell_sound_flags.h"
#include "sound/sound_effects.h"
#include "sound/sound_manager.h"

using namespace plat;

std::int32_t gFirstFrame = 1;
std::uint32_t gLastFrameTime = 0;
std::uint32_t gLogoStart = 0;
std::int32_t gLogoTimeout = 8000;
// 0 when idle. RestoreSurfaces sets 1 and a drawn frame adds one, so the refill at 10 falls in the
// ninth drawn frame after a restore.
std::int32_t gRestoreCountdown = 0;
// 0 lets the chooser's background be copied; the copy sets 2, which blocks another.
std::int32_t gChooserCaptured = 0;

namespace {

constexpr RECT kScreenRect{0, 0, 800, 600};
constexpr RECT kClearSource{0, 0, 1, 1};
constexpr std::int32_t kRestoreRefillFrame = 10;

// The clear: the top-left pixel of "all.bmp" stretched over the whole surface.
HRESULT Clear(LPDIRECTDRAWSURFACE7 target) { return target->Blt(&kScreenRect, gAllBmp, &kClearSource, 0, nullptr); }

void AddCursorShapes() {
  gMouseCursor.AddShape(gDirectDraw, "m_01.bmp", 40, 40, 8, 0, 0);
  gMouseCursor.AddShape(gDirectDraw, "m_02.bmp", 40, 40, 3, 0, 0);
}

void AddFonts() {
  gFontList.AddGdiFont(gBackBuffer, "Graffiti1CTT", 18, 0);
  gFontList.AddGdiFont(gBackBuffer, "Graffiti2CTT", 28, 0);
}

void FirstFrameSetUp() {
  Sleep(50);
  AddCursorShapes();
  AddFonts();
  BuildScreenControls();
  ReloadSoundEffects();
  if (gSoundReady == 1) gSoundEffects.Update();
  gMouseCursor.SetShape(CURSOR_SHAPE_NORMAL);
  gProgress.Load();
  gUnlockedLevels.Load();
  // Written after Load, so the starting lives and weapon stock replace whatever the load put
  // there.
  gProgress.lives = gInitialLives;
  std::copy(gDefaultWeaponStock.begin(), gDefaultWeaponStock.end(), gProgress.weaponStock);
  InitSoundManager(gHwnd);
  SetGroupVolume(0.8f, SOUND_GROUP_MUSIC);
  if (gMusicOn == 1) {
    gMusic = GetSound("back1.ogg", SOUND_GROUP_MUSIC);
    if (gMusic != nullptr) {
      // The option is a percentage: 70 becomes 0.7.
      gMusic->SetVolume(static_cast<float>(gOptions.musicVolume) / 100.0f);
      gMusic->Play(1);
    }
  }
  gFirstFrame = 0;
  // Taken at the end, so the time the set-up needs does not shorten the logo.
  gLogoStart = GetTickCount();
}

// A picture restored and refilled from its file; nothing for an empty slot. Keeps the last Restore's result.
void RestorePicture(LPDIRECTDRAWSURFACE7 surface, const char* name, HRESULT& last) {
  if (surface == nullptr) return;
  last = surface->Restore();
  if (SUCCEEDED(last)) ReloadBitmapSurface(surface, name);
}

// Entry i is refilled from name i, and the shared N makes the compiler reject tables of different
// lengths; a null skip passes over nothing.
template <std::size_t N>
void RestoreTable(LPDIRECTDRAWSURFACE7 (&table)[N], const char* const (&names)[N], HRESULT& last,
                  bool (*skip)(std::int32_t)) {
  for (std::size_t i = 0; i < N; ++i)
    if (skip == nullptr || !skip(static_cast<std::int32_t>(i))) RestorePicture(table[i], names[i], last);
}

// Refilled from their own packs after the standard pack's pictures.
bool SkipPackScreenEntry(std::int32_t i) {
  return gScreenImageInfo[i].load == TPictureLoad::GraphicsPack || i == kScreenImagePackPicture;
}

// The cell size selects the view: 20 draws the level choice's preview, 40 plays a frame of the
// level. In phase 2 the preview is left out, since the chooser covers the full screen with its
// frozen picture.
void DrawGameView() {
  if (gLevelLoaded != 1 || gLevel == nullptr) return;
  if (gScreen != SCREEN_PLAY && gScreen != SCREEN_LEVEL_CHOICE) return;
  if (gCellSize == 20) {
    if (gLevelChoicePhase != 2) gLevel->DrawPreview(gBackBuffer);
  } else if (gCellSize == 40) {
    gLevel->PlayFrame(nullptr, gBackBuffer);
  }
}

void RefillScratchAfterRestore() {
  if (gRestoreCountdown < 1) return;
  if (++gRestoreCountdown != kRestoreRefillFrame) return;
  gRestoreCountdown = 0;
  if (gScratchSurface != nullptr) {
    Clear(gScratchSurface);
    gScratchSurface->BltFast(0, 0, gBackBuffer, &kScreenRect, DDBLTFAST_NOCOLORKEY);
    // That copy puts the screen's top-left corner where the level choice keeps its resting preview, which the next
    // step would slide out: the preview is taken again at the next chance.
    if (gScreen == SCREEN_LEVEL_CHOICE && gPreviewCapture == 0) gPreviewCapture = 1;
  }
  HideAllControls();
  ShowScreenControls(gScreen);
}

// Runs after the controls but before the overlays and the cursor, so the frozen picture contains
// neither of those two.
void CaptureChooserBackground() {
  if (gLevelChoicePhase != 2 || gChooserCaptured != 0) return;
  if (gScratchSurface != nullptr) gScratchSurface->BltFast(0, 0, gBackBuffer, &kScreenRect, DDBLTFAST_NOCOLORKEY);
  HideAllControls();
  ShowScreenControls(SCREEN_LEVEL_CHOICE);
  gChooserCaptured = 2;
}

}  // namespace

void RunFrame() {
  if (gFirstFrame == 1) FirstFrameSetUp();

  gNow = GetTickCount();
  // By unsigned difference, as every time of the game: a signed one against the first frame's gLastFrameTime of 0
  // would hold every frame back once the tick count has passed 2^31.
  if (gNow - gLastFrameTime <= static_cast<std::uint32_t>(gFramePeriod)) return;

  // The clear passes no wait flag, so a busy blitter is asked again here. Leaving early keeps
  // gLastFrameTime as it was, and the next call tries again without waiting out another period.
  for (;;) {
    const HRESULT hr = Clear(gBackBuffer);
    if (hr == DDERR_WASSTILLDRAWING) continue;
    if (hr == DDERR_SURFACELOST) {
      RestoreSurfaces();
      return;
    }
    if (FAILED(hr)) return;
    break;
  }

  DrawGameView();
  if (static_cast<std::int32_t>(gNow - gLogoStart) > gLogoTimeout && gScreen == SCREEN_LOGO)
    SwitchScreen(SCREEN_MAIN_MENU);
  DrawScreen();
  gRootControls.DrawAll(gBackBuffer);
  RefillScratchAfterRestore();
  CaptureChooserBackground();
  // The chooser covers the level choice only; the other screens keep their overlays while its phase lasts.
  if (gLevelChoicePhase != 2 || gScreen != SCREEN_LEVEL_CHOICE) DrawOverlays();
  if (gShowCursor == 1) gMouseCursor.Draw(gBackBuffer, gMouseX, gMouseY, gNow);

  for (;;) {
    const HRESULT hr = gPrimarySurface->Flip(nullptr, 0);
    if (hr == DDERR_WASSTILLDRAWING) continue;
    if (hr == DDERR_SURFACELOST) RestoreSurfaces();
    break;
  }
  // The start of the frame is stored, not its end, so drawing time counts towards the period: with
  // a period of 30, a frame begun at 1000 that takes 12 ms is followed by one from 1031 on.
  gLastFrameTime = gNow;
  // The level that a load during this frame replaced is no longer in use.
  ReleaseRetiredLevels();
}

HRESULT RestoreSurfaces() {
  HRESULT last = gDirectDraw->RestoreAllSurfaces();
  if (FAILED(last)) return last;

  // The zeroed fx gives fill colour 0, so the flip shows black while the pictures load.
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  gBackBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  gPrimarySurface->Flip(nullptr, 0);
  if (gScratchSurface != nullptr) {
    // The scratch surface has no file to reload from; the countdown makes a later frame copy the
    // back buffer into it.
    gRestoreCountdown = 1;
    gScratchSurface->Restore();
  }
  HideAllControls();
  ShowScreenControls(gScreen);

  gMouseCursor.Clear();
  AddCursorShapes();
  gMouseCursor.SetShape(CURSOR_SHAPE_NORMAL);
  AddFonts();

  SwitchToStandardPack();
  RestorePicture(gAllBmp, "all.bmp", last);
  RestorePicture(gHeroSheet, "h1.bmp", last);
  RestorePicture(gDigitSheet, "font1_0_small.bmp", last);
  RestorePicture(gExplosionSheet, "exp.bmp", last);
  RestoreTable(gCellImages, gCellImageNames, last, IsGraphicsPackCellEntry);
  RestoreTable(gScreenImages, gScreenImageNames, last, SkipPackScreenEntry);
  RestoreTable(gPointsImages, gPointsImageNames, last, nullptr);
  RestoreTable(gAddWeaponImages, gAddWeaponImageNames, last, nullptr);
  RestoreTable(gHelpPages, gHelpPageNames, last, nullptr);

  SwitchToGraphicsPack();
  for (const TGraphicsPackEntry& e : gGraphicsPackEntries)
    RestorePicture(GraphicsPackSlot(e), gGraphicsPackImageNames[e.name], last);
  SwitchToLevelPack();
  RestorePicture(gScreenImages[kScreenImagePackPicture], gScreenImageNames[kScreenImagePackPicture], last);
  for (const TGraphicsPackEntry& e : gGraphicsPackEntries)
    if (GraphicsPackSlot(e) != nullptr) SetSurfaceColorKey(GraphicsPackSlot(e), kKeyGreen);
  return last;
}
