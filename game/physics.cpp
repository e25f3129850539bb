// The physics pass: objects fall, roll and fly, landings and impacts explode, timed charges go off and landings
// sound. The rules run in a fixed order on each visited cell, each on the state the ones before it left; the
// scan order (increasing index) and the moving flag of a moved object keep every object to one cell per pass.
#include "game/game_effects.h"
#include "game/level.h"

namespace {

constexpr std::int32_t kTimedChargeFuse = 3000;

bool Flies(std::int32_t kind) { return kind == CELL_PROJECTILE || kind == CELL_SHOT; }

void PlayLandingSound(const TCell& c) {
  if (c.kind == CELL_STONE) {
    PlayGameEffect(GameEffect::StoneFall);
  } else if (c.kind == CELL_GOLD) {
    PlayGameEffect(GameEffect::NuggetFall);
  }
}

}  // namespace

void TLevel::UpdatePhysics() {
  const std::int64_t w = width;
  // The first row, the first cell of the second row and the last two rows are never visited, which keeps every
  // neighbour of a visited cell inside the grid.
  const std::int64_t last = w * (height - 2) - 1;
  const std::int64_t h = HeroIndex();
  TCell* const grid = cells.data();
  auto heroExposed = [&] { return hero != nullptr && !hero->dead && !hero->shielded; };
  auto blocks = [&](std::int64_t t) { return t >= 0 && (grid[t].solid != 0 || grid[t].kind == CELL_MINE); };
  // Movement cases 6.2 to 6.4, shared by the quiet and the full path; true when the object moved.
  auto fallOrRoll = [&](std::int64_t i) {
    const std::int32_t d = RestingMove(i, h);
    if (d < 0) return false;
    MoveObject(static_cast<std::int32_t>(i), d);
    return true;
  };

  // Most cells hold nothing any rule acts on (no object that falls, rolls or flies at rest, nothing that has just
  // arrived, no fuse burning): the scan visits only the cells whose activity byte says otherwise, in increasing
  // order, and reads the byte only when it gets there, so it sees every change the rules before it made. Each
  // visited cell's byte is brought up to date as the scan leaves it. An object at rest that can neither fall nor
  // roll goes to sleep: nothing visits it until a cell its rules read changes or the hero moves (see activity_).
  PrepareActivity(kPhysicsBit);
  const std::int64_t end = last + 1;
  // On a large grid the cells marked as the pass begins are gathered, and the records of those some way ahead of
  // the scan (with the cells below them, which most rules read and a fall writes) are fetched while it works; the
  // scan itself still reads the marks as it goes.
  const bool fetchAhead = cells.size() * sizeof(TCell) > kCachedGridBytes;
  std::size_t next = 0;
  if (fetchAhead) {
    gathered_.clear();
    for (std::int64_t i = NextActive(w + 1, end, kPhysicsBit); i < end; i = NextActive(i + 1, end, kPhysicsBit)) {
      gathered_.push_back(static_cast<std::int32_t>(i));
    }
  }
  for (std::int64_t i = NextActive(w + 1, end, kPhysicsBit); i < end;
       RefreshCell(static_cast<std::size_t>(i)), i = NextActive(i + 1, end, kPhysicsBit)) {
    if (fetchAhead) {
      constexpr std::size_t kAhead = 8;
      while (next < gathered_.size() && gathered_[next] <= i) ++next;
      if (next + kAhead < gathered_.size()) {
        const std::int64_t a = gathered_[next + kAhead];
        __builtin_prefetch(&grid[a], 1);
        // The whole record below, which a fall writes over.
        const char* below = reinterpret_cast<const char*>(&grid[a + w]);
        __builtin_prefetch(below, 1);
        __builtin_prefetch(below + 64, 1);
        __builtin_prefetch(below + sizeof(TCell) - 1, 1);
      }
    }
    TCell& c = grid[i];
    const bool special = HasOwnPhysics(c.kind);
    if ((ActivityOf(c) & kPhysicsBit) == 0) continue;

    // 7 to 9 are the only rules for an object that is sliding in: every other one needs it at rest.
    if (c.moving != 0) {
      if (c.kind == CELL_TIMED_CHARGE && PeriodPassed(c.fuseStart, kTimedChargeFuse)) {
        Explode(static_cast<std::int32_t>(i));
      }
      if (c.moving != 0 && c.arrived == 1 && (c.offsetX > 35 || c.offsetX < -37) && c.prevDir == DIR_DOWN &&
          c.dir != DIR_DOWN) {
        PlayLandingSound(c);
      }
      if (c.moving == 0 && c.arrived == 1) {
        if (c.dir == DIR_DOWN) PlayLandingSound(c);
        c.arrived = 0;
      }
      continue;
    }
    const TCell& below = grid[i + w];
    // At rest and not just arrived, a plain object can only fall or roll; when it does neither, it sleeps.
    if (c.arrived != 1 && !special) {
      if (!fallOrRoll(i)) activity_[static_cast<std::size_t>(i)] &= static_cast<std::uint8_t>(~kPhysicsBit);
      continue;
    }

    // 1. Crushing the hero: only an object that has just arrived above him.
    if (c.falls != 0 && below.kind == CELL_EMPTY && i + w == h && !Flies(c.kind) && c.kind != CELL_BOMB &&
        c.moving == 0 && c.arrived == 1 && heroExposed()) {
      hero->Hit();
    }
    // 2. Landing on an enemy or a mine.
    if (c.falls != 0 && (below.enemy != 0 || below.kind == CELL_MINE) && c.moving == 0 && c.dir == DIR_DOWN &&
        c.arrived == 1) {
      Explode(static_cast<std::int32_t>(i + w));
    }
    // 3. A bomb landing on something solid, a mine or the hero.
    if (c.kind == CELL_BOMB && c.falls != 0 && (below.solid != 0 || below.kind == CELL_MINE || i + w == h) &&
        c.moving == 0 && c.dir == DIR_DOWN && c.arrived == 1) {
      Explode(static_cast<std::int32_t>(i));
    }
    // 4. Impact of a projectile or a shot.
    if (Flies(c.kind) && c.falls != 0 && c.moving == 0) {
      const std::int64_t t = StepIndex(i, c.dir);
      if (blocks(t)) {
        if (c.kind == CELL_PROJECTILE) {
          Explode(static_cast<std::int32_t>(i));
        } else {
          ExplodePair(static_cast<std::int32_t>(i), static_cast<std::int32_t>(t), 0);
        }
      }
    }

    // 6. Movement: the first case that applies.
    if (Flies(c.kind)) {
      if (c.moving == 0) {
        const std::int64_t t = StepIndex(i, c.dir);
        if (t >= 0 && grid[t].kind == CELL_EMPTY) MoveObject(static_cast<std::int32_t>(i), c.dir);
      }
    } else if (c.moving == 0 && fallOrRoll(i)) {
      // moved
    } else if (c.kind == CELL_GRENADE && c.moving == 0) {
      const std::int64_t t = StepIndex(i, c.dir);
      if ((c.dir == DIR_LEFT || c.dir == DIR_RIGHT) && c.arrived == 0 && grid[t].kind == CELL_EMPTY && t != h) {
        if (below.enemy != 0) {
          Explode(static_cast<std::int32_t>(i));
        } else {
          MoveObject(static_cast<std::int32_t>(i), c.dir);
        }
      } else if (c.falls != 0 && c.arrived == 1 && c.dir != DIR_UP && blocks(t)) {
        Explode(static_cast<std::int32_t>(i));
      }
    }

    // 7. A timed charge goes off.
    if (c.kind == CELL_TIMED_CHARGE && PeriodPassed(c.fuseStart, kTimedChargeFuse)) {
      Explode(static_cast<std::int32_t>(i));
    }
    // 8. An object that rolls on at once after landing sounds once, as the roll starts.
    if (c.moving != 0 && c.arrived == 1 && (c.offsetX > 35 || c.offsetX < -37) && c.prevDir == DIR_DOWN &&
        c.dir != DIR_DOWN) {
      PlayLandingSound(c);
    }
    // 9. Coming to rest.
    if (c.moving == 0 && c.arrived == 1) {
      if (c.dir == DIR_DOWN) PlayLandingSound(c);
      c.arrived = 0;
    }
  }
}

std::int32_t TLevel::RestingMove(std::int64_t i, std::int64_t h) const {
  const std::int64_t w = width;
  const TCell* const grid = cells.data();
  const TCell& c = grid[i];
  const TCell& below = grid[i + w];
  if (c.falls != 0 && below.kind == CELL_EMPTY && i + w != h) return DIR_DOWN;
  if (c.rolls == 0) return -1;
  // 5. Rollers sliding into the cells above-left and above-right refuse the roll towards them.
  const bool roundBelow = below.falls != 0 || below.kind == CELL_WALL;
  if (!roundBelow) return -1;
  if ((below.falls != 0 || below.param == 0 || below.param == 1) && grid[i - 1].kind == CELL_EMPTY &&
      grid[i + w - 1].kind == CELL_EMPTY && i + w - 1 != h && i - 1 != h) {
    const TCell& a = grid[i - w - 1];
    if (!(a.rolls != 0 && a.moving != 0 && a.dir == DIR_LEFT)) return DIR_LEFT;
  }
  if ((below.falls != 0 || below.param == 1 || below.param == 2) && grid[i + 1].kind == CELL_EMPTY &&
      grid[i + w + 1].kind == CELL_EMPTY && i + w + 1 != h && i + 1 != h) {
    const TCell& a = grid[i - w + 1];
    if (!(a.rolls != 0 && a.moving != 0 && a.dir == DIR_RIGHT)) return DIR_RIGHT;
  }
  return -1;
}
