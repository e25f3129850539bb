/*
 * Steps through levels and packs with a sliding preview, and lets the player pick a difficulty. A
 * step loads the new level at once and puts its preview one slide distance from home;
 * DrawLevelChoice then moves it home frame by frame, with the old preview drawn beside it from
 * gScratchSurface. At rest the new preview is captured there for the next slide, and until then
 * further steps are refused. The difficulty chooser takes over in phase 2, drawn on a frozen
 * screen held in the same scratch surface, until ApplyDifficultyChoice ends it.
 */
#include "app/level_choice.h"

#include <algorithm>

#include "app/menu_handlers.h"
#include "app/screens.h"
#include "display/shell_globals.h"
#include "display/surface_services.h"
#include "game/blit_clipped.h"
#include "game/level.h"
#include "game/picture_tables.h"
#include "game/play_frame.h"
#include "game/level_view.h"
#include "game/panels.h"
#include "game/hud.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "game/start_level.h"
#include "game/unlocked_levels.h"
#include "gui/control.h"
#include "runtime/pack_catalogue.h"

using namespace plat;

// 0 at rest, 1 while the new preview comes in from the right (a higher level), 2 from the left.
std::int32_t gLevelSlide = 0;
// 0 at rest, 1 while the new preview comes in from below, 2 from above.
std::int32_t gPackSlide = 0;
// 1 asks for a copy of the resting preview, 0 means none is due, and -1 puts the request off by
// one frame.
std::int32_t gPreviewCapture = 0;
// Which number shows its transition glyph: 1 the level, 2 the difficulty, 0 neither. It ends by
// time, independently of the slide.
std::int32_t gSlideKind = 0;
std::uint32_t gSlideStart = 0;
std::int32_t gLevelChoicePhase = 1;
std::int32_t gChooserAnimating = 0;
std::int32_t gChooserX = 275, gChooserY = 135;
// The chooser's drop, one entry a step, less 115 for its y. DrawChooser raises the step before it
// reads, so it starts at index 1 (y -150), sinks to 232 at index 8 and settles at 135.
const std::array<std::int32_t, 15> gChooserTrack = {-110, -35, 52,  139, 215, 275, 317, 340,
                                                    347,  341, 326, 307, 286, 267, 250};
std::int32_t gSignBackward = 0;

namespace {

// The preview window (the pure green window of "chback.bmp"): left, top, width, height.
constexpr std::int32_t kWindowLeft = 180, kWindowTop = 118, kWindowWidth = 440, kWindowHeight = 340;
// A step places the new preview this far away: the window's width (height) and a 40-pixel gap.
constexpr std::int32_t kLevelSlideDistance = kWindowWidth + 40, kPackSlideDistance = kWindowHeight + 40;
// Divides both slide distances evenly, 480 in 24 moves and 380 in 19, so a slide meets home
// exactly instead of being snapped back to it.
constexpr std::int32_t kSlideStepPixels = 20;
constexpr std::uint32_t kNumberTransitionMs = 500;

// "digits.bmp": cells of 65 x 63; row 3 holds the transition glyphs (columns 0, 1 for the level, 5 for the
// difficulty) and the difficulty digits (columns 2, 3, 4).
constexpr std::int32_t kGlyphWidth = 65, kGlyphHeight = 63;
constexpr std::int32_t kSignFrameSize = 63, kSignLastFrame = 8;
constexpr std::int32_t kClosedWidth = 148, kClosedHeight = 149;
constexpr std::int32_t kChooserPanelOffset = 115;

constexpr std::int32_t kScreenDigits = 24, kScreenClosed = 28, kScreenFrame = 29, kScreenLevelEdge = 30,
                       kScreenPackEdge = 31, kScreenMagnifier = 32, kScreenSign = 36, kScreenDifficulty = 42;

// The unsigned difference stays right when the tick count wraps round to 0.
bool Passed(std::uint32_t since, std::uint32_t ms) { return gNow - since > ms; }

bool SlideRunning() { return gLevelSlide != 0 || gPackSlide != 0; }
// A new step waits until the last slide has ended and its resting preview has been captured.
bool StepRefused() { return SlideRunning() || gPreviewCapture != 0; }

// The levels a step may reach: the pack's own count, never more than a pack can hold.
std::int32_t LevelLimit() { return std::min(gPackLevelCount, kMaxLevelsPerPack); }

const TPackInfo* PackAt(std::int32_t index) { return static_cast<const TPackInfo*>(gPackList.Get(index)); }

void Blit(std::int32_t entry, std::int32_t x, std::int32_t y, const TBlitRect& source) {
  FastBlit(gBackBuffer, x, y, gScreenImages[entry], source, DDBLTFAST_SRCCOLORKEY);
}

void DrawGlyph(std::int32_t column, std::int32_t row, std::int32_t x, std::int32_t y) {
  Blit(kScreenDigits, x, y,
       {kGlyphWidth * column, kGlyphHeight * row, kGlyphWidth * column + kGlyphWidth, kGlyphHeight * row + kGlyphHeight});
}

// The old preview lives on only in the scratch surface once StartLevel has run, so callers must
// test StepRefused first. Direction 1 starts the new preview 480 pixels right of home, 2 as far to
// the left.
void StartLevelStep(std::int32_t level, std::int32_t direction) {
  gSlideKind = 1;
  gSlideStart = gNow;
  gLevelSlide = direction;
  gLevelIndex = level;
  StartLevel(gLevelIndex);
  gPreviewX = gPreviewHomeX + (direction == 2 ? -kLevelSlideDistance : kLevelSlideDistance);
}

// The first level pack of that number, or -1. Only the numbers of the three difficulties are reachable.
std::int32_t FindLevelPack(std::int32_t number) {
  if (number < DIFFICULTY_HARD || number > DIFFICULTY_EASY) return -1;
  for (std::int32_t i = 0; i < gPackList.Count(); ++i) {
    const TPackInfo* info = PackAt(i);
    if (info != nullptr && info->kind == PACK_LEVELS && info->packNumber == number) return i;
  }
  return -1;
}

// Steps 4 to 6 of the pack choice: the found record becomes the current level pack with its level loaded.
void MakePackCurrent(std::int32_t index, std::int32_t oldGraphicsSet) {
  const TPackInfo* info = PackAt(index);
  gLevelPackIndex = index;
  // The caller has to read the old set before calling, because CurrentGraphicsSet goes by
  // gLevelPackIndex, which has just been overwritten.
  if (info->graphicsSet != oldGraphicsSet) {
    for (std::int32_t i = 0; i < gPackList.Count(); ++i) {
      const TPackInfo* g = PackAt(i);
      if (g != nullptr && g->kind == PACK_GRAPHICS && g->graphicsSet == info->graphicsSet) {
        gGraphicsPackIndex = i;
        break;
      }
    }
    OnGraphicsPackChanged();
  }
  // The kept level must exist in the new pack for its file to be found.
  const std::int32_t levels = std::min(info->levelCount, kMaxLevelsPerPack);
  // Level index 14 carried into a pack of 10 levels becomes 9. The inner max keeps the upper bound
  // at 0 or more for an empty pack, as std::clamp needs.
  gLevelIndex = std::clamp(gLevelIndex, 0, std::max(levels - 1, 0));
  StartLevel(gLevelIndex);
  SwitchToLevelPack();
  if (gScreenImages[kScreenImagePackPicture] != nullptr)
    ReloadBitmapSurface(gScreenImages[kScreenImagePackPicture], gScreenImageNames[kScreenImagePackPicture]);
}

std::int32_t CurrentGraphicsSet() {
  const TPackInfo* current = PackAt(gLevelPackIndex);
  return current != nullptr ? current->graphicsSet : 0;
}

void StepPack(std::int32_t sign) {
  if (StepRefused()) return;
  if (sign < 0 ? gDifficulty <= 0 : gDifficulty >= gLevelPackCount - 1) return;
  const TPackInfo* current = PackAt(gLevelPackIndex);
  const std::int32_t c = current != nullptr ? current->packNumber : gDifficulty;
  const std::int32_t g = CurrentGraphicsSet();
  std::int32_t found = -1;
  // The nearest number wins and gaps are passed over: going up with c + 1 missing, d = 2 finds c +
  // 2. Until a pack is found nothing has been changed.
  for (std::int32_t d = 1; d <= 9 && found < 0; ++d) found = FindLevelPack(c + sign * d);
  if (found < 0) return;
  gSlideKind = 2;
  gSlideStart = gNow;
  gPackSlide = sign < 0 ? 2 : 1;
  // Relative to the current place, which is home because StepRefused has ruled out a running
  // slide.
  gPreviewY += sign < 0 ? -kPackSlideDistance : kPackSlideDistance;
  gDifficulty = PackAt(found)->packNumber;
  gCurrentPakPath.clear();
  MakePackCurrent(found, g);
}

void ChooseDifficulty(std::int32_t difficulty) {
  PlayClick();
  gDifficulty = difficulty;
  ApplyDifficultyChoice();
}

void StepSignFrame() {
  if (!Passed(static_cast<std::uint32_t>(gPointerFrameTime), 40)) return;
  gPointerFrameTime = static_cast<std::int32_t>(gNow);
  // Runs to and fro without showing an end frame twice: 7, 8, 7 at the top and 1, 0, 1 at the
  // bottom.
  if (gSignBackward == 0) {
    if (gPointerFrame < kSignLastFrame) {
      ++gPointerFrame;
    } else {
      --gPointerFrame;
      gSignBackward = 1;
    }
  } else if (gPointerFrame > 0) {
    --gPointerFrame;
  } else {
    ++gPointerFrame;
    gSignBackward = 0;
  }
}

void DrawSign() {
  if (SlideRunning() || gHero == nullptr) return;
  // Half the 63-pixel sign is taken off and half a 20-pixel cell added, which centres the sign on
  // the hero's cell: viewCol 5 gives gPreviewX + 79.
  const std::int32_t x = gHero->viewCol * gCellSize + gPreviewX - 31 + 10;
  const std::int32_t y = gHero->viewRow * gCellSize + gPreviewY - 31 + 10;
  const std::int32_t sx = gPointerFrame * kSignFrameSize;
  Blit(kScreenSign, x, y, {sx, 0, sx + kSignFrameSize, kSignFrameSize});
}

void DrawClosedMark() {
  if (gLevelIndex < gUnlockedLevels.Count(gLevelPackNumber)) return;
  // During a slide one side of the mark is cut so that it does not show beyond a fixed screen
  // edge. With the preview 400 pixels left of home, left is 69 and the mark starts at gPreviewX +
  // 320, that is home - 80; at the full 480, left reaches 148 and nothing remains.
  std::int32_t left = 0, top = 0, right = kClosedWidth, bottom = kClosedHeight;
  if (gPreviewX < gPreviewHomeX)
    left = std::clamp(gPreviewHomeX - gPreviewX - 331, 0, kClosedWidth);
  else if (gPreviewX > gPreviewHomeX)
    right = std::clamp(188 - (gPreviewX - gPreviewHomeX), 0, kClosedWidth);
  else if (gPreviewY < gPreviewHomeY)
    top = std::clamp(gPreviewHomeY - gPreviewY - 230, 0, kClosedHeight);
  else if (gPreviewY > gPreviewHomeY)
    bottom = std::clamp(380 - (gPreviewY - gPreviewHomeY), top, kClosedHeight);
  Blit(kScreenClosed, gPreviewX + 251 + left, gPreviewY + 150 + top, {left, top, right, bottom});
}

// The frozen old preview beside the new one, a 40-pixel gap between them.
void DrawOldPreview() {
  if (gScratchSurface == nullptr) return;
  auto draw = [](std::int32_t x, std::int32_t y, const TBlitRect& source) {
    FastBlit(gBackBuffer, x, y, gScratchSurface, source, DDBLTFAST_SRCCOLORKEY);
  };
  if (gPreviewX < gPreviewHomeX) {
    // d is the distance still to go. The old preview starts 440 pixels right of gPreviewX and so
    // is pushed out to the right as the new one advances.
    const std::int32_t d = gPreviewHomeX - gPreviewX;
    draw(gPreviewX + kWindowWidth, kWindowTop, {0, 0, d - 20, kWindowHeight});
  } else if (gPreviewX > gPreviewHomeX) {
    const std::int32_t d = gPreviewX - gPreviewHomeX;
    // Here the old preview leaves to the left: its place stays fixed and its source edge moves
    // instead. At d = 400 columns 80 to 439 are drawn at the window's left edge.
    draw(kWindowLeft, kWindowTop, {std::max(kLevelSlideDistance - d, 0), 0, kWindowWidth, kWindowHeight});
  } else if (gPreviewY < gPreviewHomeY) {
    const std::int32_t d = gPreviewHomeY - gPreviewY;
    draw(kWindowLeft, gPreviewY + kWindowHeight, {0, 0, kWindowWidth, d});
  } else if (gPreviewY > gPreviewHomeY) {
    const std::int32_t d = gPreviewY - gPreviewHomeY;
    draw(kWindowLeft, kWindowTop, {0, kPackSlideDistance - d, kWindowWidth, kWindowHeight});
  }
}

void DrawSeparator() {
  // The bar fills the 40-pixel gap: in slide 2 it spans gPreviewX + 400 to + 440, where the old
  // preview begins.
  if (gLevelSlide == 1) Blit(kScreenLevelEdge, gPreviewX - 80, 98, {0, 0, 40, 360});
  if (gLevelSlide == 2) Blit(kScreenLevelEdge, gPreviewX + 400, 98, {0, 0, 40, 360});
  if (gPackSlide == 1) Blit(kScreenPackEdge, 160, gPreviewY - 80, {0, 0, 460, 40});
  if (gPackSlide == 2) Blit(kScreenPackEdge, 160, gPreviewY + 300, {0, 0, 460, 40});
}

// A number that is changing shows its transition glyph for 500 ms, then is missing for one frame.
bool TransitionShown(std::int32_t kind) {
  if (gSlideKind != kind) return false;
  // Passed tests for more than its limit, so 499 keeps the glyph up to 499 ms and ends it at 500.
  // The caller has already taken the glyph's branch, hence the one frame without a number.
  if (!Passed(gSlideStart, kNumberTransitionMs - 1)) return true;
  gSlideKind = 0;
  return false;
}

void DrawNumbers() {
  if (gSlideKind == 2) {
    if (TransitionShown(2)) DrawGlyph(5, 3, 687, 119);
  } else {
    DrawGlyph(2 + gDifficulty, 3, 687, 119);
  }
  if (gSlideKind == 1) {
    // Index 9 takes the second glyph only while slide 2 runs, that is when it was reached from a
    // higher level.
    const bool high = gLevelIndex > 9 || (gLevelIndex == 9 && gLevelSlide == 2);
    if (TransitionShown(1)) DrawGlyph(high ? 1 : 0, 3, 47, 119);
  } else {
    // Ten digits a row: index 23 is column 3 of row 2. Row 3 holds other glyphs, so the index must
    // stay below 30.
    DrawGlyph(gLevelIndex % 10, gLevelIndex / 10, 47, 119);
  }
}

void CapturePreview() {
  // A pending chooser holds the copy back, since the scratch surface is about to receive the
  // chooser's frozen screen.
  if (!SlideRunning() && gPreviewCapture == 1 && gDifficultyChooserPending != 1) {
    gPreviewCapture = 0;
    if (gScratchSurface != nullptr) {
      const RECT window{kWindowLeft, kWindowTop, kWindowLeft + kWindowWidth, kWindowTop + kWindowHeight};
      gScratchSurface->BltFast(0, 0, gBackBuffer, &window, DDBLTFAST_NOCOLORKEY);
    }
  }
  // Stands after the test above, so a -1 is captured one frame later and not in this one.
  if (gPreviewCapture == -1) gPreviewCapture = 1;
}

// One slide step toward home; arriving there ends the slide and asks for a capture.
void StepSlide(std::int32_t& slide, std::int32_t& position, std::int32_t home) {
  if (slide == 0) return;
  // Slide 1 approaches home from the larger coordinate, slide 2 from the smaller. The slide ends
  // in the frame after the last move, when the position is found at home.
  const bool stillAway = slide == 1 ? position > home : position < home;
  if (stillAway) {
    position += slide == 1 ? -kSlideStepPixels : kSlideStepPixels;
    return;
  }
  position = home;
  slide = 0;
  gPreviewCapture = 1;
}

void DrawChooser() {
  if (gScratchSurface != nullptr) FastBlit(gBackBuffer, 0, 0, gScratchSurface, {0, 0, 800, 600}, DDBLTFAST_NOCOLORKEY);
  for (std::int32_t y = 0; y < 600; y += 20)
    for (std::int32_t x = 0; x < 800; x += 20) Blit(kScreenImageDim, x, y, {0, 0, 20, 20});

  // Two stages share gPanelStepTime: the panel drops along the track, and the fifteenth step
  // starts the hold, whose ten counts push the labels and the title out from behind the panel.
  if (gChooserAnimating == 1) {
    if (gPanelHolding == 0) {
      if (Passed(gPanelStepTime, 40)) {
        gPanelStepTime = gNow;
        ++gPanelStep;
        if (gPanelStep < 15) {
          gChooserY = gChooserTrack[gPanelStep] - kChooserPanelOffset;
        } else {
          gPanelHolding = 1;
          gPanelHoldCount = 0;
        }
      }
    } else if (Passed(gPanelStepTime, 50)) {
      gPanelStepTime = gNow;
      // The count is left at 10 when the animation ends, which keeps the labels 90 pixels and the
      // title 50 pixels out; setting it to 0 would pull them back.
      if (++gPanelHoldCount == 10) {
        gPanelHolding = 0;
        gChooserAnimating = 0;
        gPanelStep = 0;
      }
    }
  }

  LPDIRECTDRAWSURFACE7 pieces = gScreenImages[kScreenDifficulty];
  const std::int32_t h = gPanelHoldCount;
  const std::int32_t labelX = gChooserX - 10 - 9 * h;
  const std::int32_t labelY[3] = {gChooserY + 15, gChooserY + 127, gChooserY + 246};
  for (std::int32_t i = 0; i < 3; ++i)
    BltFastClipped(labelX, labelY[i], {125 * i, 359, 125 * i + 125, 450}, pieces, gBackBuffer, DDBLTFAST_SRCCOLORKEY);
  BltFastClipped(gChooserX + 44, gChooserY - 7 - 5 * h, {0, 450, 239, 507}, pieces, gBackBuffer,
                 DDBLTFAST_SRCCOLORKEY);
  BltFastClipped(gChooserX, gChooserY, {0, 0, 358, 358}, pieces, gBackBuffer, DDBLTFAST_SRCCOLORKEY);

  const std::pair<const char*, std::int32_t> buttons[3] = {{"LC00", 8}, {"LC01", 121}, {"LC02", 230}};
  for (const auto& [name, dy] : buttons) {
    if (T3dControl* c = gRootControls.FindByName(name)) {
      // The buttons are controls of their own, so their y must follow the panel in each frame; a
      // name that is not found is skipped.
      c->y = gChooserY + dy;
      c->Render();
    }
  }
}

}  // namespace

void OnStartClick(T3dControl*) {
  // The stock depends on the difficulty; with the hard one it stays as it is.
  if (gDifficulty == DIFFICULTY_EASY) std::copy(gDefaultWeaponStock.begin(), gDefaultWeaponStock.end(), gProgress.weaponStock);
  if (gDifficulty == DIFFICULTY_NORMAL) std::copy(gPack1WeaponStock.begin(), gPack1WeaponStock.end(), gProgress.weaponStock);
  PlayClick();
  // A level whose file could not be loaded for the preview cannot be played either.
  if (gLevelLoaded != 1) return;
  // On a locked level the click is heard but the screen stays.
  if (gLevelIndex < gUnlockedLevels.Count(gDifficulty)) SwitchScreen(SCREEN_PLAY);
}

void OnLevelMinusClick(T3dControl*) {
  if (StepRefused() || gLevelIndex <= 0) return;
  StartLevelStep(gLevelIndex - 1, 2);
}

void OnLevelPlusClick(T3dControl*) {
  if (StepRefused() || gLevelIndex >= LevelLimit() - 1) return;
  StartLevelStep(gLevelIndex + 1, 1);
}

void StepLevelDown(std::int32_t n) {
  if (StepRefused() || gLevelIndex <= 0) return;
  // Stops at the first level: from index 3 a step of 10 lands on 0.
  StartLevelStep(std::max(gLevelIndex - n, 0), 2);
}

void StepLevelUp(std::int32_t n) {
  if (StepRefused() || gLevelIndex >= LevelLimit() - 1) return;
  StartLevelStep(std::min(gLevelIndex + n, LevelLimit() - 1), 1);
}

void GoToFirstLevel() {
  if (StepRefused() || gLevelIndex == 0) return;
  StartLevelStep(0, 2);
}

void GoToLastUnlockedLevel() {
  if (StepRefused()) return;
  // The smaller of the unlocked count and the pack's own count decides; the outer max gives level
  // 0 when either is 0.
  const std::int32_t target = std::max(std::min(gUnlockedLevels.Count(gDifficulty) - 1, LevelLimit() - 1), 0);
  if (target == gLevelIndex) return;
  StartLevelStep(target, target > gLevelIndex ? 1 : 2);
}

void OnPackMinusClick(T3dControl*) { StepPack(-1); }
void OnPackPlusClick(T3dControl*) { StepPack(1); }

void OnLC00Click(T3dControl*) { ChooseDifficulty(DIFFICULTY_EASY); }
void OnLC01Click(T3dControl*) { ChooseDifficulty(DIFFICULTY_NORMAL); }
void OnLC02Click(T3dControl*) { ChooseDifficulty(DIFFICULTY_HARD); }

void ApplyDifficultyChoice() {
  // The counters are shared with the drop animation, so they are cleared for its next run.
  gPanelStep = 0;
  gPanelHoldCount = 0;
  gPanelHolding = 0;
  gLevelChoicePhase = 0;
  gDifficultyChooserPending = 0;
  HideAllControls();
  ShowScreenControls(SCREEN_LEVEL_CHOICE);
  SelectPackByNumber();
}

// Unlike StepPack this changes the pack without a slide. If no level pack has the number, the
// current pack stays.
void SelectPackByNumber() {
  gCurrentPakPath.clear();
  const std::int32_t g = CurrentGraphicsSet();
  const std::int32_t found = FindLevelPack(gDifficulty);
  if (found < 0) return;
  MakePackCurrent(found, g);
}

void DrawLevelChoice() {
  if (gLevelChoicePhase == 2) {
    if (gDifficultyChooserPending == 1) DrawChooser();
    return;
  }
  StepSignFrame();
  DrawSign();
  DrawClosedMark();
  DrawOldPreview();
  DrawSeparator();
  // Colour-keyed and drawn over the previews, so whatever slides beyond the window is hidden by
  // the frame; the numbers must come after it.
  Blit(kScreenFrame, 0, 0, {0, 0, 800, 600});
  DrawNumbers();
  // Comes before the slide steps, so a slide that ends in this frame is captured in the next, from
  // a preview drawn at rest.
  CapturePreview();
  StepSlide(gLevelSlide, gPreviewX, gPreviewHomeX);
  StepSlide(gPackSlide, gPreviewY, gPreviewHomeY);
  // Set last, so this frame is still drawn in full and can be frozen as the chooser's background.
  if (gDifficultyChooserPending == 1) {
    gLevelChoicePhase = 2;
    gChooserAnimating = 1;
  }
}

void DrawMagnifier() {
  const std::int32_t mx = gPreviewMouseX, my = gPreviewMouseY;
  const bool over = mx > kWindowLeft && mx < kWindowLeft + kWindowWidth && my > kWindowTop &&
                    my < kWindowTop + kWindowHeight;
  if (SlideRunning() || !over) {
    gMagnifierOn = 0;
    gShowCursor = 1;
    return;
  }
  gMagnifierOn = 1;
  if (gLevel != nullptr) {
    // The mouse offset is counted in 20-pixel preview cells: mx 300 is 6 cells in, which gives
    // originCol + 4.
    const std::int32_t column = (mx - kWindowLeft) / 20 + gLevel->originCol - 2;
    const std::int32_t row = (my - kWindowTop) / 20 + gLevel->originRow - 2;
    // Switched to full-size cells for this call only. It must go back to 20, because DrawGameView
    // chooses between preview and play by it.
    gCellSize = 40;
    gLevel->DrawMagnified(gBackBuffer, column, row);
    gCellSize = 20;
  }
  const std::int32_t x = mx - 114, y = my - 114;
  // Cut at the right and bottom screen edges: mx 619 gives x 505 and a width of 295. The window
  // test keeps x at 67 or more and y at 5 or more, so left and top need no cut.
  Blit(kScreenMagnifier, x, y, {0, 0, std::min(305, 800 - x), std::min(238, 600 - y)});
  // The magnifier takes the pointer's place; RunFrame draws the cursor only when this is 1.
  gShowCursor = 0;
}
