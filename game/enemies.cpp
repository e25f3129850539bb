// Enemy movement. enemy1 follows walls by a fixed table of rules; enemy2 and enemy4 go straight on, turn when
// blocked and now and then turn at random. A cell is free when its solid flag is 0 (empty, a mine, the hero's
// cell); a neighbour outside the grid counts as solid.
#include "game/level.h"
#include "runtime/random.h"

namespace {

// What an enemy sees around its cell.
struct Surroundings {
  bool left, right, above, below;                       // free
  bool aboveLeft, aboveRight, belowLeft, belowRight;    // free
  bool Free(std::int32_t dir) const {
    switch (dir) {
      case DIR_LEFT: return left;
      case DIR_UP: return above;
      case DIR_RIGHT: return right;
      case DIR_DOWN: return below;
      default: return false;
    }
  }
};

constexpr std::int32_t kNoMove = -1;

std::int32_t FirstFree(const Surroundings& s, std::initializer_list<std::int32_t> order) {
  for (std::int32_t d : order) {
    if (s.Free(d)) return d;
  }
  return kNoMove;
}

std::int32_t Enemy1Move(const Surroundings& s, std::int32_t heading) {
  switch (heading) {
    case DIR_RIGHT:
      if (s.right && s.belowLeft && s.aboveLeft) return DIR_RIGHT;                               // 1
      break;
    case DIR_LEFT:
      if (s.left && s.belowRight && s.aboveRight) return DIR_LEFT;                               // 2
      break;
    case DIR_DOWN:
      if (s.below && s.aboveLeft && s.aboveRight) return DIR_DOWN;                               // 3
      break;
    case DIR_UP:
      if (s.above && s.belowLeft && s.belowRight) return DIR_UP;                                 // 4
      break;
    default:
      break;
  }
  switch (heading) {
    case DIR_RIGHT:
      if (!s.right && s.belowLeft && s.aboveLeft && s.below && s.above) return DIR_UP;           // 5
      return FirstFree(s, {DIR_DOWN, DIR_RIGHT, DIR_UP, DIR_LEFT});                              // 9
    case DIR_LEFT:
      if (!s.left && s.belowRight && s.aboveRight && s.below && s.above) return DIR_DOWN;        // 6
      return FirstFree(s, {DIR_UP, DIR_LEFT, DIR_DOWN, DIR_RIGHT});                              // 10
    case DIR_DOWN:
      if (!s.below && s.aboveLeft && s.aboveRight && s.left && s.right) return DIR_RIGHT;        // 7
      return FirstFree(s, {DIR_LEFT, DIR_DOWN, DIR_RIGHT, DIR_UP});                              // 12
    case DIR_UP:
      if (!s.above && s.belowLeft && s.belowRight && s.left && s.right) return DIR_LEFT;         // 8
      return FirstFree(s, {DIR_RIGHT, DIR_UP, DIR_LEFT, DIR_DOWN});                              // 11
    default:
      return kNoMove;
  }
}

// Straight on, except that a draw of 5 in ten offers one of three turns, taken when that way is free.
std::int32_t ChanceTurn(const Surroundings& s, std::int32_t straight, std::int32_t t0, std::int32_t t1,
                        std::int32_t t2) {
  if (RandomInt(10) == 5) {
    const std::int32_t turns[3] = {t0, t1, t2};
    const std::int32_t k = RandomInt(3);
    if (k >= 0 && k < 3 && s.Free(turns[k])) return turns[k];
  }
  return straight;
}

std::int32_t OneOfThree(std::int32_t t0, std::int32_t t1, std::int32_t t2) {
  switch (RandomInt(3)) {
    case 0: return t0;
    case 1: return t1;
    default: return t2;
  }
}

std::int32_t WandererMove(const Surroundings& s, std::int32_t heading) {
  const bool L = s.left, R = s.right, A = s.above, B = s.below;
  switch (heading) {
    case DIR_LEFT:
      if (!L && !R) {                                                                            // A
        const std::int32_t coin = RandomInt(2);
        if (coin == 0 && A) return DIR_UP;
        if (coin == 1 && B) return DIR_DOWN;
        return kNoMove;
      }
      if (L) return ChanceTurn(s, DIR_LEFT, DIR_UP, DIR_DOWN, DIR_RIGHT);                         // C
      if (A && B && R) return OneOfThree(DIR_UP, DIR_DOWN, DIR_RIGHT);                            // J
      if (A && !B) return DIR_UP;                                                                 // K
      if (!A && B) return DIR_DOWN;                                                               // L
      if (R) return DIR_RIGHT;                                                                    // M
      return kNoMove;
    case DIR_RIGHT:
      if (R) return ChanceTurn(s, DIR_RIGHT, DIR_UP, DIR_DOWN, DIR_LEFT);                         // B
      if (A && B && L) return OneOfThree(DIR_UP, DIR_DOWN, DIR_LEFT);                             // F
      if (A && !B) return DIR_UP;                                                                 // G
      if (!A && B) return DIR_DOWN;                                                               // H
      if (L) return DIR_LEFT;                                                                     // I
      return kNoMove;
    case DIR_DOWN:
      if (B) return ChanceTurn(s, DIR_DOWN, DIR_LEFT, DIR_RIGHT, DIR_UP);                         // D
      if (L && R && A) return OneOfThree(DIR_LEFT, DIR_RIGHT, DIR_UP);                            // N
      if (L && !R) return DIR_LEFT;                                                               // O
      if (!L && R) return DIR_RIGHT;                                                              // P
      if (A) return DIR_UP;                                                                       // Q
      return kNoMove;
    case DIR_UP:
      if (A) return ChanceTurn(s, DIR_UP, DIR_LEFT, DIR_RIGHT, DIR_DOWN);                         // E
      if (L && R && B) return OneOfThree(DIR_LEFT, DIR_RIGHT, DIR_DOWN);                          // R
      if (L && !R) return DIR_LEFT;                                                               // S
      if (!L && R) return DIR_RIGHT;                                                              // T
      if (B) return DIR_DOWN;                                                                     // U
      return kNoMove;
    default:
      return kNoMove;
  }
}

}  // namespace

void TLevel::UpdateEnemies() {
  const std::int64_t w = width;
  const std::int64_t last = w * (height - 1) - 1;
  const TCell* const grid = cells.data();
  const std::int64_t size = static_cast<std::int64_t>(cells.size());
  auto free = [&](std::int64_t j) { return grid[j].solid == 0; };
  // Only the cells whose activity byte marks a resting enemy, read as the scan reaches them (see UpdatePhysics).
  PrepareActivity(kEnemyBit);
  const std::int64_t end = last + 1;
  for (std::int64_t i = NextActive(w + 1, end, kEnemyBit); i < end;
       RefreshCell(static_cast<std::size_t>(i)), i = NextActive(i + 1, end, kEnemyBit)) {
    const TCell& c = grid[i];
    const bool wanderer = c.kind == CELL_ENEMY2 || c.kind == CELL_ENEMY4;
    if ((c.kind != CELL_ENEMY1 && !wanderer) || c.moving != 0) continue;
    // Of the neighbours of a visited cell only the one below-right can lie outside the grid (one past its end).
    const Surroundings s = {free(i - 1),     free(i + 1),     free(i - w),     free(i + w),
                            free(i - w - 1), free(i - w + 1), free(i + w - 1), i + w + 1 < size && free(i + w + 1)};
    const auto index = static_cast<std::int32_t>(i);
    if (wanderer) {
      const std::int32_t d = WandererMove(s, c.dir);
      if (d != kNoMove) MoveEnemy(d, index);
      continue;
    }
    // enemy1 heading up blows itself up under an object that slides into the cell above (rule 11), unless the
    // rules before it turn it away first.
    if (c.dir == DIR_UP) {
      const std::int32_t d = Enemy1Move(s, DIR_UP);
      const bool turnedAway = (s.above && s.belowLeft && s.belowRight) ||
                              (!s.above && s.belowLeft && s.belowRight && s.left && s.right);
      const TCell& above = grid[i - w];
      if (!turnedAway && above.moving != 0 && above.enemy == 0) {
        Explode(index);
        continue;
      }
      if (d != kNoMove) MoveEnemy(d, index);
      continue;
    }
    const std::int32_t d = Enemy1Move(s, c.dir);
    if (d != kNoMove) MoveEnemy(d, index);
  }
}

void TLevel::MoveEnemy(std::int32_t direction, std::int32_t index) {
  const std::int64_t to = StepIndex(index, direction);
  if (to < 0) return;
  if (!InGrid(index) || !InGrid(to)) return;
  if (cells[static_cast<std::size_t>(to)].kind == CELL_MINE) {
    Explode(index);  // catches the mine and, through it, the chain
    return;
  }
  if (hero != nullptr && to == HeroIndex() && hero->dead == 0) {
    if (hero->shielded == 0) {
      hero->Hit();
    } else {
      Explode(index);  // the shielded hero is not harmed by it
    }
    return;
  }
  MoveObject(index, direction);
  if (direction == DIR_LEFT || direction == DIR_RIGHT) cells[static_cast<std::size_t>(to)].facing = direction;
}
