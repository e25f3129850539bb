// The hero's drawing: the sprite frame of his state (walk, dig, push, idle, throw), the ground piece dug away as
// he moves into grass, the hit flash and the blink of the protection's last second; and his idle frame in the
// magnifier.
#include <cstdlib>

#include "game/blit_clipped.h"
#include "game/cell.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/level_view.h"
#include "game/picture_tables.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "runtime/random.h"

using namespace plat;

namespace {

constexpr std::int64_t kFrame = 40;
constexpr std::int64_t kIdleRow = 240;

// The idle animation: a blink of the eyes now and then, forwards or backwards through the idle frames.
void StepIdle(THero& h, bool paused) {
  // A new random wait on every frame.
  const std::int64_t wait = std::int64_t{h.idleBlinkBase} + RandomInt(400);
  if (!PeriodPassed(h.idleBlinkTime, wait) || paused) return;
  h.idleBlinkTime = static_cast<std::int32_t>(gNow);
  if (RandomInt(4) == 2) h.idleReverse = h.idleReverse == 0 ? 1 : 0;
  if (h.idleReverse == 0) {
    h.idleFrame = h.idleFrame >= h.idleFrames - 1 ? 0 : h.idleFrame + 1;
  } else {
    h.idleFrame = h.idleFrame <= 0 ? h.idleFrames - 1 : h.idleFrame - 1;
  }
}

// Walking cycles frames 0..5, digging 6..13 (entered from wherever the walk stood), pushing 0..4; a frame is
// taken on every second frame of a step, when walkPhase equals facing.
void StepMoveAnimation(THero& h) {
  if (h.walkPhase == h.facing) {
    ++h.animFrame;
    const std::int32_t walkAndDig = h.walkFrames + h.digFrames;
    if (h.state == HERO_DIG && h.animFrame == walkAndDig) h.animFrame = h.walkFrames;
    if (h.state == HERO_PUSH && h.animFrame >= h.pushFrames) h.animFrame = 0;
    if (h.state == HERO_WALK && (h.animFrame == h.walkFrames || h.animFrame == walkAndDig)) h.animFrame = 0;
    h.walkPhase = -1;
  }
  if (h.state == HERO_PUSH && h.animFrame >= h.pushFrames) h.animFrame = 0;
}

TBlitRect Tile(std::int64_t x, std::int64_t y) { return {x, y, x + kFrame, y + kFrame}; }

std::int64_t IdleColumn(const THero& h) { return std::int64_t{h.idleFrame} * kFrame + (h.sideFacing == 1 ? 160 : 0); }

TBlitRect SpriteFrame(const THero& h) {
  const bool right = h.sideFacing == 1;
  if (h.throwFrame > -1) {
    const std::int64_t t = h.throwFrame == 1 ? 1 : 0;
    return Tile((2 * std::int64_t{h.facing} + t) * kFrame + (right && h.facing != DIR_RIGHT ? 240 : 0), 160);
  }
  switch (h.state) {
    case HERO_IDLE: return Tile(IdleColumn(h), kIdleRow);
    case HERO_PUSH: return Tile(std::int64_t{h.animFrame} * kFrame + (right ? 200 : 0), 320);
    default: {
      // Walking and digging up or down while looking right have rows of their own.
      const bool vertical = h.facing == DIR_UP || h.facing == DIR_DOWN;
      return Tile(std::int64_t{h.animFrame} * kFrame, std::int64_t{h.facing} * kFrame + (vertical && right ? 160 : 0));
    }
  }
}

LPDIRECTDRAWSURFACE7 SheetFor(const THero& h) {
  if (h.hitFlash == 1 && gHitFlashBlink == 1) return gScreenImages[kScreenImageHeroHit];
  if (h.shielded != 0) {
    // The last second of the protection blinks between the two sheets every 200 ms.
    const std::uint32_t e = gNow - static_cast<std::uint32_t>(gProgress.bottleStart);
    const bool plain = e > 2000 && e < 3000 && (e / 200) % 2 == 0;
    return plain ? gHeroSheet : gCellImages[kCellImageHeroShielded];
  }
  return gHeroSheet;
}

// The hero's new cell as grass being dug away: the theme's grass tile with the dig mask of his facing and stage,
// composed on the work surface and drawn with black showing the ground.
void DrawGroundPiece(const THero& h, std::int64_t scrollX, std::int64_t scrollY, LPDIRECTDRAWSURFACE7 target) {
  LPDIRECTDRAWSURFACE7 grass = gCellImages[kCellImageGrass];
  if (gScratchSurface == nullptr || grass == nullptr) return;
  const bool horizontal = h.facing == DIR_LEFT || h.facing == DIR_RIGHT;
  const std::int64_t distance = std::llabs(horizontal ? h.offsetX : h.offsetY);
  const std::int64_t stage = distance > 20 ? 0 : distance > 10 ? 1 : 2;
  FastBlit(gScratchSurface, 0, 0, grass, Tile(0, kFrame * LevelTheme()), DDBLTFAST_SRCCOLORKEY);
  FastBlit(gScratchSurface, 0, 0, grass, Tile(kFrame + kFrame * stage, kFrame * h.facing), DDBLTFAST_SRCCOLORKEY);
  FastBlit(target, std::int64_t{h.viewCol} * kFrame + scrollX, std::int64_t{h.viewRow} * kFrame + scrollY,
           gScratchSurface, Tile(0, 0), DDBLTFAST_SRCCOLORKEY);
}

}  // namespace

void THero::Draw(LPDIRECTDRAWSURFACE7 target) {
  if (dead != 0) return;
  const bool paused = gPaused != 0;
  if (state == HERO_WALK || state == HERO_DIG || state == HERO_PUSH) StepMoveAnimation(*this);
  if (state == HERO_IDLE) StepIdle(*this, paused);
  const std::int64_t scrollX = gLevel != nullptr ? gLevel->scrollX : 0;
  const std::int64_t scrollY = gLevel != nullptr ? gLevel->scrollY : 0;

  if (gCellSize == 20) {
    // The preview's hero is always the same small picture.
    FastBlit(target, std::int64_t{viewCol} * 20 + gPreviewX + offsetX + scrollX,
             std::int64_t{viewRow} * 20 + gPreviewY + offsetY + scrollY, gHeroSheet, {320, 240, 340, 260},
             DDBLTFAST_SRCCOLORKEY);
  } else {
    if (groundPiece == 1) DrawGroundPiece(*this, scrollX, scrollY, target);
    FastBlit(target, std::int64_t{viewCol} * kFrame + offsetX + scrollX,
             std::int64_t{viewRow} * kFrame + offsetY + scrollY, SheetFor(*this), SpriteFrame(*this),
             DDBLTFAST_SRCCOLORKEY);
  }
  AdvanceProtection(paused);
}

void THero::DrawMagnified(LPDIRECTDRAWSURFACE7 target, std::int32_t column, std::int32_t row0) {
  if (dead != 0) return;
  StepIdle(*this, false);
  if (gMagnifierOn != 0) {
    const std::int64_t mx = gPreviewMouseX, my = gPreviewMouseY;
    const std::int64_t dx = 2 * (((mx - gPreviewRect.left) % 20 + 20) % 20);
    const std::int64_t dy = 2 * (((my - gPreviewRect.top) % 20 + 20) % 20);
    const std::int64_t rc = std::int64_t{col} - column + 2;
    const std::int64_t rr = std::int64_t{row} - row0 + 2;
    std::int64_t x = 40 * rc + mx - 80 - dx;
    std::int64_t y = 40 * rr + my - 80 - dy;
    // Cut to the magnifier's window.
    TBlitRect r = Tile(IdleColumn(*this), kIdleRow);
    if (rc == 0) {
      r.left += dx;
      x = mx - 80;
    }
    if (rc == 4) r.right = r.left + dx;
    if (rr == 0) {
      r.top += dy;
      y = my - 80;
    }
    if (rr == 4) r.bottom = r.top + dy;
    FastBlit(target, x, y, gHeroSheet, r, DDBLTFAST_SRCCOLORKEY);
  }
  AdvanceProtection(gPaused != 0);
}
