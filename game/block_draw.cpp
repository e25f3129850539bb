// Background blocks: 5 x 5 cells of backdrop drawn behind the cells in the play view, the preview and the
// magnifier, and the watching eyes over blocks of kind 4.
#include <array>

#include "game/blit_clipped.h"
#include "game/block.h"
#include "game/cell.h"
#include "game/eyes.h"
#include "game/level.h"
#include "game/level_view.h"
#include "game/picture_tables.h"
#include "game/play_state.h"
#include "runtime/random.h"

using namespace plat;

// Row of the lid sprites, 0 (closed) to 3 (open). All eye blocks share this state, so their lids
// move together.
std::int32_t gEyeLidFrame = 0;
// A slow change opens the lids on 0 and closes them on 1; a quick blink goes down on 0 and up on
// 1.
std::int32_t gEyeLidMode = 0;
// The time is stamped at the start and at each step, so the next interval counts from the last
// step.
std::int32_t gEyeSlowActive = 0, gEyeSlowTime = 0, gEyeSlowInterval = 7000;
std::int32_t gEyeQuickActive = 0, gEyeQuickTime = 0, gEyeQuickInterval = 2000;

namespace {

constexpr std::int64_t kBlockPixels = 200;  // a block at cell size 40
constexpr std::int64_t kSmallBlockPixels = 100;
constexpr std::int32_t kEyeBlockKind = 4;

// Pupil steps: the offset is the number of thresholds the distance passes.
constexpr std::array<std::int32_t, 10> kPupilRightX = {30, 70, 90, 110, 130, 150, 170, 190, 210, 230};
// Looking left starts later than looking right: a distance of 40 gives 1 to the right but 0 to the
// left.
constexpr std::array<std::int32_t, 10> kPupilLeftX = {50, 70, 90, 110, 130, 150, 170, 190, 210, 230};
constexpr std::array<std::int32_t, 7> kPupilY = {50, 70, 90, 120, 140, 160, 180};

template <std::size_t N>
std::int32_t Steps(std::int64_t distance, const std::array<std::int32_t, N>& thresholds) {
  std::int32_t n = 0;
  for (std::int32_t t : thresholds) n += distance > t ? 1 : 0;
  return n;
}

void Stamp(std::int32_t& time) { time = static_cast<std::int32_t>(gNow); }

}  // namespace

// Ranges from -10 to 10. A distance equal to a threshold does not pass it, so dx = 70 gives 1.
std::int32_t PupilOffsetX(std::int64_t dx) { return dx >= 0 ? Steps(dx, kPupilRightX) : -Steps(-dx, kPupilLeftX); }

std::int32_t PupilOffsetY(std::int64_t dy) { return dy >= 0 ? Steps(dy, kPupilY) : -Steps(-dy, kPupilY); }

void AdvanceEyeLids() {
  // No slow change starts during a quick blink, because flipping gEyeLidMode would reverse the
  // blink halfway.
  if (PeriodPassed(gEyeSlowTime, gEyeSlowInterval) && gEyeSlowActive == 0 && gEyeQuickActive == 0) {
    gEyeSlowInterval = 5000 + RandomInt(5000);
    gEyeSlowActive = 1;
    // Without this stamp the 50 ms test below would pass at once, since the long interval has just
    // run out.
    Stamp(gEyeSlowTime);
    gEyeLidMode = gEyeLidMode == 0 ? 1 : 0;
  } else if (PeriodPassed(gEyeQuickTime, gEyeQuickInterval) && gEyeQuickActive == 0 && gEyeLidMode == 0) {
    Stamp(gEyeQuickTime);
    gEyeQuickActive = 1;
  }
  if (gEyeSlowActive != 0 && PeriodPassed(gEyeSlowTime, 50)) {
    if (gEyeLidMode == 0) {
      if (++gEyeLidFrame >= 4) {
        gEyeLidFrame = 3;
        gEyeSlowActive = 0;
      }
    } else if (--gEyeLidFrame <= -1) {
      gEyeLidFrame = 0;
      gEyeSlowActive = 0;
    }
    Stamp(gEyeSlowTime);
  }
  // From frame 3 a blink takes eight steps: 2, 1, 0, 0, 1, 2, 3, 3. The second 0 turns the
  // direction, the second 3 ends the blink.
  if (gEyeQuickActive != 0 && PeriodPassed(gEyeQuickTime, 25)) {
    // Down to closed, then up to open again.
    if (gEyeLidMode == 1) {
      if (++gEyeLidFrame >= 4) {
        gEyeLidFrame = 3;
        gEyeLidMode = 0;
        gEyeQuickActive = 0;
        gEyeQuickInterval = 2000 + RandomInt(1000);
      }
    } else if (--gEyeLidFrame <= -1) {
      gEyeLidFrame = 0;
      gEyeLidMode = 1;
    }
    Stamp(gEyeQuickTime);
  }
}

void TBlock::Draw(LPDIRECTDRAWSURFACE7 target, std::int32_t blockCol, std::int32_t blockRow) {
  const std::int64_t c5 = 5 * static_cast<std::int64_t>(gCellSize);
  std::int64_t left = 0, top = 0, right = c5, bottom = c5;
  if (kind != kEyeBlockKind) {
    left = c5 * kind;
    right = left + c5;
  }
  std::int64_t x = 0, y = 0;
  if (gCellSize == 40) {
    // Column gBlockOriginX + 1 lands at the scroll offset itself; with a scroll of -30 the next
    // one starts at 170.
    x = (std::int64_t{blockCol} - gBlockOriginX - 1) * kBlockPixels + gBlockScrollX;
    y = (std::int64_t{blockRow} - gBlockOriginY - 1) * kBlockPixels + gBlockScrollY;
    // Blit does not clip at this cell size, so an overhanging block has to be trimmed here or the
    // display would refuse all of it.
    if (const std::int64_t over = x + kBlockPixels - 800; over > 0 && over < kBlockPixels) right -= over;
    if (const std::int64_t over = y + kBlockPixels - 600; over > 0 && over < kBlockPixels) bottom -= over;
    // x = -30 moves left in by 30. Blit later works out the lost -30 from the narrower rectangle.
    if (x > -kBlockPixels && x < 0) {
      left -= x;
      x = 0;
    }
    if (y > -kBlockPixels && y < 0) {
      top -= y;
      y = 0;
    }
  } else {
    x = std::int64_t{blockCol} * kSmallBlockPixels - kSmallBlockPixels;
    y = std::int64_t{blockRow} * kSmallBlockPixels - kSmallBlockPixels;
  }
  Blit(x, y, left, top, right, bottom, target);
}

void TBlock::DrawPreview(LPDIRECTDRAWSURFACE7 target) {
  const std::int64_t mx = gPreviewMouseX, my = gPreviewMouseY;
  // The second modulo keeps the result in 0..199 when the mouse is left of the preview: -30
  // becomes 170.
  const std::int64_t sx = ((mx - gPreviewRect.left) % kBlockPixels + kBlockPixels) % kBlockPixels;
  const std::int64_t sy = ((my - gPreviewRect.top) % kBlockPixels + kBlockPixels) % kBlockPixels;
  const std::int64_t originCol = gLevel != nullptr ? gLevel->originCol : 0;
  const std::int64_t originRow = gLevel != nullptr ? gLevel->originRow : 0;
  const std::int64_t bx = (originCol + 4) / 5, by = (originRow + 4) / 5;  // rounded up
  std::int64_t x = (col - bx) * kBlockPixels + 270 - sx;
  std::int64_t y = (row - by) * kBlockPixels + 70 - sy;
  // Every block shows the theme's first picture, cut to the magnifier's window.
  std::int64_t left = 0, top = 0, right = kBlockPixels, bottom = kBlockPixels;
  // The window spans mx - 81 to mx + 79. With mx = 400 and x = 300, right becomes 179 here and
  // left 19 below, which leaves 160 pixels from 319 to 479. Right is measured from the untrimmed
  // x, so this must come before x moves.
  if (mx + 79 - x < kBlockPixels) right -= kBlockPixels - (mx + 79 - x);
  if (800 - x < right) right = 800 - x;
  if (my + 79 - y < kBlockPixels) bottom -= kBlockPixels - (my + 79 - y);
  if (x < mx - 81) {
    left += mx - 81 - x;
    x = mx - 81;
  }
  if (y < my - 81) {
    top += my - 81 - y;
    y = my - 81;
  }
  Blit(x, y, left, top, right, bottom, target);
}

void TBlock::Blit(std::int64_t x, std::int64_t y, std::int64_t left, std::int64_t top, std::int64_t right,
                  std::int64_t bottom, LPDIRECTDRAWSURFACE7 target) {
  const std::int64_t theme = LevelTheme();
  // At this cell size the rectangle passed in is ignored and the whole small tile is drawn,
  // clipped to the screen.
  if (gCellSize == 20) {
    // The preview shows the theme's first tile everywhere.
    BltFastClipped(x + gPreviewX, y + gPreviewY,
                   {kSmallBlockPixels * theme, 0, kSmallBlockPixels * theme + kSmallBlockPixels, kSmallBlockPixels},
                   gScreenImages[kScreenImagePreviewBack], target, DDBLTFAST_NOCOLORKEY);
    return;
  }
  // The eyes keep their place on the block's unclipped corner.
  const std::int64_t ex = x == 0 ? -(kBlockPixels - (right - left)) : x;
  // A top edge trimmed by Draw arrives as y = 0 with a shorter rectangle: a height of 140 gives
  // -60, the corner before trimming, while a full 200 gives 0.
  const std::int64_t ey = y == 0 ? -(kBlockPixels - (bottom - top)) : y;
  const bool early = theme < 3;
  // Each sheet stacks its themes in rows of 200 pixels, the second starting with theme 3, so theme
  // 4 is at 200 there.
  const std::int64_t themeTop = kBlockPixels * (early ? theme : theme - 3);
  FastBlit(target, x, y, gCellImages[early ? kCellImageBackground : kCellImageBackgroundAlt],
           {left, top + themeTop, right, bottom + themeTop}, DDBLTFAST_NOCOLORKEY);
  if (kind != kEyeBlockKind || gScreen == SCREEN_LEVEL_CHOICE) return;

  LPDIRECTDRAWSURFACE7 eyes = gScreenImages[kScreenImageEyes];
  // Brings the edges into the single 200 x 200 eye picture. An end edge of 200 must stay 200, or
  // an untrimmed block would get an empty rectangle.
  auto wrap = [](std::int64_t v, bool isEnd) {
    const std::int64_t m = (v % kBlockPixels + kBlockPixels) % kBlockPixels;
    return isEnd && m == 0 ? kBlockPixels : m;
  };
  FastBlit(target, x, y, eyes, {wrap(left, false), wrap(top, false), wrap(right, true), wrap(bottom, true)},
           DDBLTFAST_SRCCOLORKEY);

  // Without a hero the eyes look towards the screen point (0, 0).
  std::int64_t heroX = 0, heroY = 0;
  if (gLevel != nullptr && gLevel->hero != nullptr) {
    const THero& h = *gLevel->hero;
    heroX = std::int64_t{h.viewCol} * gCellSize + h.offsetX + gLevel->scrollX;
    heroY = std::int64_t{h.viewRow} * gCellSize + h.offsetY + gLevel->scrollY;
  }
  // Both pupils share one offset, measured from one point of the block, so they move in parallel.
  // With ex = 200 and heroX = 400 the distance is 114 and px is 4.
  const std::int32_t px = PupilOffsetX(heroX - (ex + 86));
  const std::int32_t py = PupilOffsetY(heroY - (ey + 86));
  // Runs once per eye block drawn, but the pace stays the same: a step stamps gNow, so another
  // block at the same gNow finds no time passed.
  AdvanceEyeLids();
  const std::int64_t lid = 51 * std::int64_t{gEyeLidFrame};
  const TBlitRect pupil = {0, 200, 19, 219};
  const TBlitRect lids = {200, lid, 251, lid + 51};
  // Each pupil goes down before its lid, so that the lid can cover it. The second eye repeats the
  // first 53 pixels to the right.
  BltFastClipped(ex + 60 + px, ey + 86 + py, pupil, eyes, target, DDBLTFAST_SRCCOLORKEY);
  BltFastClipped(ex + 44, ey + 70, lids, eyes, target, DDBLTFAST_SRCCOLORKEY);
  BltFastClipped(ex + 113 + px, ey + 86 + py, pupil, eyes, target, DDBLTFAST_SRCCOLORKEY);
  BltFastClipped(ex + 97, ey + 70, lids, eyes, target, DDBLTFAST_SRCCOLORKEY);
}
