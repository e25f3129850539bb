// Blasts and the chain reaction. A blast catches cells, lets every caught cell of an explosive kind pass it on
// to its eight neighbours for a number of rounds, hits the hero when his cell was caught, empties the caught
// cells, plays "explosion01" and checks the goals.
//
// A round scans indexes 0 .. width x height - 2 in increasing order, so a cell caught ahead of the scan passes
// the blast on in the same round and one caught behind it in the next. Passing on again changes nothing (the
// neighbours are caught already), so each explosive cell is worked once, in the round the scan first meets it:
// the work follows the blast, not the size of the grid.
#include <algorithm>
#include <functional>
#include <queue>

#include "game/game_effects.h"
#include "game/level.h"
#include "game/play_state.h"
#include "game/progress.h"

namespace {

// The eight neighbours in the order they are caught.
std::array<std::int64_t, 8> NeighbourOffsets(std::int32_t w) {
  return {-w - 1, -w, -w + 1, -1, 1, w - 1, w, w + 1};
}

}  // namespace

void TCell::Explode(std::int32_t index) {
  if (gLevel != nullptr) gLevel->Explode(index);
}

void TCell::ExplodePair(std::int32_t first, std::int32_t second, std::int32_t style) {
  if (gLevel != nullptr) gLevel->ExplodePair(first, second, style);
}

void TCell::ExplodeOne(std::int32_t index) {
  if (gLevel != nullptr) gLevel->ExplodeOne(index);
}

void TLevel::BeginBlast() {
  caught_.clear();
  if (++blastStamp_ == 0) {
    // The stamp wrapped: forget every old mark.
    std::fill(caughtStamp_.begin(), caughtStamp_.end(), 0);
    blastStamp_ = 1;
  }
}

void TLevel::CatchCell(std::int32_t index) {
  // Within one blast nothing but catching changes a caught cell, so catching it again changes nothing.
  if (caughtStamp_[index] == blastStamp_) return;
  caughtStamp_[index] = blastStamp_;
  caught_.push_back(index);
  TCell& c = cells[index];
  c.blast = 1;
  c.ClearState(1);
  c.explosionRunning = 1;
  c.explosionFrame = 0;
  NoteCell(static_cast<std::size_t>(index));
}

bool TLevel::CaughtInBlast(std::int32_t index) const {
  return InGrid(index) && caughtStamp_[index] == blastStamp_;
}

void TLevel::RunChainRounds(std::int32_t rounds, bool shotsPassOn) {
  const std::int64_t lastScanned = static_cast<std::int64_t>(cells.size()) - 2;
  auto passesOn = [&](std::int32_t i) {
    const std::int32_t k = cells[i].kind;
    return i <= lastScanned && cells[i].blast == 1 && (IsExplosiveKind(k) || (shotsPassOn && k == CELL_SHOT));
  };
  const std::array<std::int64_t, 8> offsets = NeighbourOffsets(width);

  std::vector<std::int32_t> next;
  for (std::int32_t i : caught_) {
    if (passesOn(i)) next.push_back(i);
  }
  std::priority_queue<std::int32_t, std::vector<std::int32_t>, std::greater<>> round;
  for (std::int32_t r = 0; r < rounds && !next.empty(); ++r) {
    for (std::int32_t i : next) round.push(i);
    next.clear();
    while (!round.empty()) {
      const std::int32_t i = round.top();
      round.pop();
      for (std::int64_t off : offsets) {
        const std::int64_t j = i + off;
        if (!InGrid(j) || cells[j].destructible != 1) continue;
        const auto n = static_cast<std::int32_t>(j);
        const bool fresh = caughtStamp_[n] != blastStamp_;
        CatchCell(n);
        if (!fresh || !passesOn(n)) continue;
        // Ahead of the scan: this round; behind it: the next.
        if (n > i) {
          round.push(n);
        } else {
          next.push_back(n);
        }
      }
    }
  }
}

void TLevel::ClearCaughtCells() {
  const std::int64_t lastScanned = static_cast<std::int64_t>(cells.size()) - 2;
  for (std::int32_t i : caught_) {
    if (i > lastScanned) continue;
    cells[i].ClearState(0);
    NoteCell(static_cast<std::size_t>(i));
  }
}

void TLevel::CheckTntAndHero(bool tntFirst) {
  auto tnt = [&] {
    if (CaughtInBlast(gPlacedTnt)) {
      gPlacedTnt = 0;
      gTntKeyLatch = 0;
    }
  };
  auto heroHit = [&] {
    const std::int64_t h = HeroIndex();
    if (hero != nullptr && !hero->dead && !hero->shielded && InGrid(h) && CaughtInBlast(static_cast<std::int32_t>(h))) {
      hittingHeroInBlast_ = true;
      hero->Hit();
      hittingHeroInBlast_ = false;
    }
  };
  if (tntFirst) {
    tnt();
    heroHit();
  } else {
    heroHit();
    tnt();
  }
}

void TLevel::Explode(std::int32_t index) {
  if (index < width || !InGrid(index)) return;
  BeginBlast();
  if (cells[index].explosionFrame == 0) CatchCell(index);
  for (std::int64_t off : NeighbourOffsets(width)) {
    const std::int64_t j = index + off;
    if (InGrid(j) && cells[j].destructible == 1 && cells[j].explosionFrame == 0) CatchCell(static_cast<std::int32_t>(j));
  }
  RunChainRounds(50, false);
  CheckTntAndHero(true);
  ClearCaughtCells();
  PlayGameEffect(GameEffect::Explosion01);
  CheckGoals();
}

void TLevel::ExplodePair(std::int32_t first, std::int32_t second, std::int32_t style) {
  if (first != 0 && (first < width || !InGrid(first))) return;
  if (!InGrid(second)) return;
  BeginBlast();
  if (first != 0 && cells[first].explosionFrame == 0) {
    CatchCell(first);
    cells[first].explosionStyle = style;
  }
  if (cells[second].destructible == 1) {
    CatchCell(second);
    cells[second].explosionStyle = style;
  }
  RunChainRounds(10, false);
  CheckTntAndHero(false);
  ClearCaughtCells();
  if (hero == nullptr || !hero->shielded) PlayGameEffect(GameEffect::Explosion01);
  CheckGoals();
}

void TLevel::ExplodeOne(std::int32_t index) {
  if (index != 0 && index < width) return;
  if (!InGrid(index)) return;
  BeginBlast();
  const TCell& c = cells[index];
  if (c.destructible == 1 && (c.kind == CELL_GRASS || c.kind == CELL_STONE || IsExplosiveKind(c.kind)))
    CatchCell(index);
  ClearCaughtCells();
  if (hero == nullptr || !hero->shielded) PlayGameEffect(GameEffect::Explosion01);
  CheckGoals();
}

void TLevel::ExplodeVisibleArea(std::int32_t) {
  const std::int32_t colStart = std::max(originCol + 3, 0);
  const std::int32_t colEnd = std::min(originCol + viewWidth - 3, width);
  const std::int32_t rowStart = std::max(originRow + 3, 0);
  const std::int32_t rowEnd = std::min(originRow + viewHeight - 3, height);
  for (std::int32_t col = colStart; col < colEnd; ++col) {
    for (std::int32_t row = rowStart; row < rowEnd; ++row) ExplodeOne(row * width + col);
  }
}

void TLevel::WakeSleepers(std::int32_t index) {
  const std::int64_t w = width;
  const std::int64_t ring[16] = {-2 * w - 2, -2 * w - 1, -2 * w, -2 * w + 1, -2 * w + 2, -w - 2, -w + 2, -2,
                                 2,          w - 2,      w + 2,  2 * w - 2,  2 * w - 1,  2 * w,  2 * w + 1, 2 * w + 2};
  for (std::int64_t off : ring) {
    const std::int64_t j = index + off;
    if (!InGrid(j)) continue;
    TCell& c = cells[static_cast<std::size_t>(j)];
    if (c.kind == CELL_SLEEPER && c.wake == 0) c.wake = 1;
  }
}
