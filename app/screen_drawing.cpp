/*
 * Loads, draws and releases the pictures of the current screen, which live in the shared table
 * gScreenImages. LoadScreenImages fills the entries listed for a screen, DrawScreen copies them to
 * the back buffer, and ReleaseScreenImages empties them again. For the game-over screen
 * gGameOverKind must be set before loading, because it selects the picture set. A bitmap that
 * fails to load leaves a null entry, which the background and name-band drawing skip.
 */
#include "app/screen_drawing.h"

#include <array>
#include <initializer_list>
#include <span>

#include "app/help_screen.h"
#include "app/level_choice.h"
#include "app/options.h"
#include "display/shell_globals.h"
#include "display/surface_services.h"
#include "game/picture_tables.h"
#include "game/play_frame.h"
#include "game/play_state.h"
#include "runtime/pack_catalogue.h"

using namespace plat;

namespace {

// The entry indexes both gScreenImages and gScreenImageNames; the key is the colour left out when
// the picture is drawn with a source colour key.
struct TScreenPicture {
  std::int32_t entry;
  COLORREF key;
};

constexpr TScreenPicture kMainMenuSet[] = {{25, kKeyBlack}};
constexpr TScreenPicture kPlaySet[] = {{37, kKeyGreen}};
constexpr TScreenPicture kLevelChoiceSet[] = {{29, kKeyGreen}, {28, kKeyGreen}, {24, kKeyBlack},
                                              {32, kKeyBlack}, {30, kKeyBlack}, {31, kKeyBlack},
                                              {36, kKeyBlack}, {42, kKeyCyan}};
constexpr TScreenPicture kOptionsSet[] = {{33, kKeyBlack}, {38, kKeyBlack}};
constexpr TScreenPicture kHallOfFameSet[] = {{8, kKeyBlack}};
constexpr TScreenPicture kHelpSet[] = {{6, kKeyBlack}};
constexpr TScreenPicture kExitSet[] = {{39, kKeyBlack}};
constexpr TScreenPicture kLostSet[] = {{40, kKeyGreen}, {43, kKeyGreen}};
constexpr TScreenPicture kWonSet[] = {{44, kKeyGreen}, {43, kKeyGreen}};

// The screen-sized backgrounds (800 x 600 at the origin).
constexpr RECT kFullScreen{0, 0, 800, 600};
// The name band of "gohf1.bmp": the upper half after a loss, the lower after the good ending.
constexpr RECT kBandLost{0, 0, 416, 79}, kBandWon{0, 79, 416, 158};
constexpr DWORD kBandX = 192, kBandY = 382;

// The reference lets the table slot itself become null, so releasing twice does no harm and the
// drawing code can test for a missing picture.
void Release(LPDIRECTDRAWSURFACE7& s) {
  if (s != nullptr) s->Release();
  s = nullptr;
}

// The picture set of a screen; empty for a screen without one.
std::span<const TScreenPicture> PictureSet(std::int32_t screen) {
  switch (screen) {
    case SCREEN_MAIN_MENU: return kMainMenuSet;
    case SCREEN_PLAY: return kPlaySet;
    case SCREEN_LEVEL_CHOICE: return kLevelChoiceSet;
    case SCREEN_OPTIONS: return kOptionsSet;
    case SCREEN_HALL_OF_FAME: return kHallOfFameSet;
    case SCREEN_HELP: return kHelpSet;
    case SCREEN_EXIT: return kExitSet;
    // Without a loss or a win the set is empty, and LoadScreenImages then returns without touching
    // any entry.
    case SCREEN_GAME_OVER:
      if (gGameOverKind == GAMEOVER_LOST) return kLostSet;
      if (gGameOverKind == GAMEOVER_WON) return kWonSet;
      return {};
    default: return {};
  }
}

void ReleaseEntries(std::initializer_list<std::int32_t> entries) {
  for (std::int32_t i : entries) Release(gScreenImages[i]);
}

// With keyed set, pixels in the key colour leave the back buffer as it was, so earlier contents
// show through there.
void Background(std::int32_t entry, bool keyed) {
  if (gScreenImages[entry] == nullptr) return;
  gBackBuffer->BltFast(0, 0, gScreenImages[entry], &kFullScreen, keyed ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY);
}

void DrawGameOver() {
  const bool won = gGameOverKind == GAMEOVER_WON;
  if (gGameOverKind == GAMEOVER_LOST || won) Background(won ? 44 : 40, false);
  // The name band appears only while a name is being entered; once CommitHallOfFameName sets state
  // 2 it is no longer drawn.
  if (gNameEntryState == 1 && gScreenImages[43] != nullptr)
    gBackBuffer->BltFast(kBandX, kBandY, gScreenImages[43], won ? &kBandWon : &kBandLost, DDBLTFAST_SRCCOLORKEY);
}

}  // namespace

void LoadScreenImages(std::int32_t screen) {
  const std::span<const TScreenPicture> set = PictureSet(screen);
  if (set.empty()) return;
  // The switch precedes the first load, so the bitmaps below are read with the standard pack
  // current. A screen with an empty set has returned already and leaves the current pack alone.
  SwitchToStandardPack();
  if (screen == SCREEN_LEVEL_CHOICE) {
    // Picture 29 gives the scratch surface its size. It is created once and reused on later
    // visits, with a black key where entry 29 itself gets a green one.
    if (gScratchSurface == nullptr) gScratchSurface = DDLoadBitmap(gDirectDraw, gScreenImageNames[29]);
    if (gScratchSurface != nullptr) SetSurfaceColorKey(gScratchSurface, kKeyBlack);
  }
  for (const TScreenPicture& p : set) {
    Release(gScreenImages[p.entry]);  // never two surfaces for one entry
    gScreenImages[p.entry] = DDLoadBitmap(gDirectDraw, gScreenImageNames[p.entry]);
  }
  for (const TScreenPicture& p : set)
    if (gScreenImages[p.entry] != nullptr) SetSurfaceColorKey(gScreenImages[p.entry], p.key);
  if (screen == SCREEN_HELP) {
    for (std::int32_t i = 0; i < kHelpPageCount; ++i) {
      Release(gHelpPages[i]);
      gHelpPages[i] = DDLoadBitmap(gDirectDraw, gHelpPageNames[i]);
    }
    for (LPDIRECTDRAWSURFACE7 page : gHelpPages)
      if (page != nullptr) SetSurfaceColorKey(page, kKeyBlack);
  }
}

void ReleaseScreenImages(std::int32_t screen) {
  switch (screen) {
    case SCREEN_MAIN_MENU: ReleaseEntries({25}); break;
    case SCREEN_PLAY: ReleaseEntries({37}); break;
    // This list has to name the same entries as kLevelChoiceSet; an entry added there but not here
    // would stay loaded after leaving the screen.
    case SCREEN_LEVEL_CHOICE: ReleaseEntries({24, 28, 29, 30, 31, 32, 36, 42}); break;
    case SCREEN_OPTIONS: ReleaseEntries({33, 38}); break;
    case SCREEN_HALL_OF_FAME: ReleaseEntries({8}); break;
    case SCREEN_HELP:
      ReleaseEntries({6});
      for (LPDIRECTDRAWSURFACE7& page : gHelpPages) Release(page);
      // Resetting the position makes the next visit to the help start at the top.
      gHelpScrollPos = 0;
      break;
    case SCREEN_LOGO: ReleaseEntries({9}); break;
    case SCREEN_EXIT: ReleaseEntries({39}); break;
    // Entries of both endings are listed, so the release does not depend on gGameOverKind; those
    // not loaded are null and are skipped.
    case SCREEN_GAME_OVER: ReleaseEntries({40, 44, 43}); break;
    default: break;
  }
}

void DrawScreen() {
  switch (gScreen) {
    case SCREEN_MAIN_MENU: Background(25, true); break;
    case SCREEN_LEVEL_CHOICE: DrawLevelChoice(); break;
    case SCREEN_OPTIONS: Background(33, false); break;
    case SCREEN_HALL_OF_FAME: Background(8, false); break;
    case SCREEN_HELP:
      Background(6, true);
      DrawHelpStrip();
      break;
    case SCREEN_LOGO: Background(9, true); break;
    case SCREEN_EXIT: Background(39, false); break;
    case SCREEN_GAME_OVER: DrawGameOver(); break;
    default: break;
  }
}

void DrawOverlays() {
  if (gScreen == SCREEN_LEVEL_CHOICE) DrawMagnifier();
  // The call also sets gMagnifierOn to 0, so a magnifier left on by the level choice does not stay
  // on here.
  if (gScreen == SCREEN_OPTIONS) DrawOptionBars();
}
