// The shipped level sets as designs: thirty levels a pack, every goal within the hero's reach, levels that stand
// still until the hero acts, the hard pack winnable without weapons, every object and rule of the game shown in
// every pack, and packs that grow harder from their first levels to their last.
//
// The reach is a map analysis. The hero walks through empty cells, digs earth, collects what can be collected,
// touches area triggers and pushes stones, blocks and bombs sideways into empty cells. The blasts he can set off
// widen his reach and take the enemies they catch: a bomb he lets go (by digging the earth under it or pushing it
// off its place) goes off where it lands, with its chain through TNT, mines and the creatures next to them, and an
// area trigger empties the part of the view its blast surely covers. Gold counts once he can step onto it. An
// enemy left over counts when something else can reach it: a stone, gold or block dropped or pushed into its pen
// (the empty cells it walks), a mine in the pen or one cell of earth away from it (a lure), and at the two easier
// difficulties his weapons, once he can dig up to the pen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "game/cell.h"
#include "game/level.h"
#include "game/play_state.h"
#include "tests/content/level_run.h"
#include "tests/content/shipped_levels.h"

namespace {

using leveltest::LevelRun;
using leveltest::ShippedPack;
using leveltest::ShippedPacks;

constexpr std::int32_t kLevelsPerPack = 30;
constexpr std::int32_t kViewCols = 20, kViewRows = 15;
// The trigger blast covers the view shrunk by this much on every side.
constexpr std::int32_t kTriggerMargin = 3;
// How long a level is watched with the hero standing at his start.
constexpr int kIdleFrames = 480;

struct Pos {
  std::int32_t col, row;
};

constexpr std::array<std::array<std::int32_t, 2>, 4> kSteps = {{{-1, 0}, {0, -1}, {1, 0}, {0, 1}}};

// A level's grid as the analysis changes it: blasts it sets off empty cells, and what it has found so far.
class Grid {
 public:
  explicit Grid(const TLevelData& d) : w_(d.width), h_(d.height), cells_(d.cells), start_{d.startCol, d.startRow} {}

  std::int32_t W() const { return w_; }
  std::int32_t H() const { return h_; }
  bool In(std::int32_t c, std::int32_t r) const { return c >= 0 && r >= 0 && c < W() && r < H(); }
  std::size_t Index(std::int32_t c, std::int32_t r) const { return static_cast<std::size_t>(r) * W() + c; }
  const TLevelCellData& At(std::int32_t c, std::int32_t r) const { return cells_[Index(c, r)]; }
  std::int32_t Kind(std::int32_t c, std::int32_t r) const { return In(c, r) ? At(c, r).kind : CELL_WALL; }
  bool Solid(std::int32_t c, std::int32_t r) const { return KindFlags(Kind(c, r)).solid != 0; }
  bool Falls(std::int32_t c, std::int32_t r) const { return KindFlags(Kind(c, r)).falls != 0; }
  void Empty(std::int32_t c, std::int32_t r) { cells_[Index(c, r)] = TLevelCellData{}; }
  Pos Start() const { return start_; }

  // Cells the hero steps into: earth, empty cells and what he collects, and the area trigger (after its blast).
  bool Enterable(std::int32_t c, std::int32_t r) const {
    switch (Kind(c, r)) {
      case CELL_GRASS:
      case CELL_EMPTY:
      case CELL_GOLD:
      case CELL_HEART:
      case CELL_MINERAL:
      case CELL_WEAPON_PACK:
        return true;
      case CELL_TRIGGER:
        return At(c, r).param == 0;
      default:
        return false;
    }
  }
  bool Pushable(std::int32_t c, std::int32_t r) const {
    const std::int32_t k = Kind(c, r);
    return k == CELL_STONE || k == CELL_FALLING_BLOCK || k == CELL_BOMB;
  }

  // Every cell the hero can reach from his start, pushed objects' cells included.
  std::vector<char> HeroReach() const {
    std::vector<char> reach(cells_.size(), 0);
    std::deque<Pos> todo = {start_};
    reach[Index(start_.col, start_.row)] = 1;
    while (!todo.empty()) {
      const Pos p = todo.front();
      todo.pop_front();
      for (const auto& [dc, dr] : kSteps) {
        const std::int32_t c = p.col + dc, r = p.row + dr;
        if (!In(c, r) || reach[Index(c, r)]) continue;
        const bool push = dr == 0 && Pushable(c, r) && Kind(c + dc, r) == CELL_EMPTY;
        if (!Enterable(c, r) && !push) continue;
        reach[Index(c, r)] = 1;
        todo.push_back({c, r});
      }
    }
    return reach;
  }

 private:
  std::int32_t w_, h_;
  std::vector<TLevelCellData> cells_;
  Pos start_;
};

using Mask = std::vector<char>;

// The pen of a cell: the 4-connected cells without the solid flag (empty cells and mines) around it, with the
// cell itself.
Mask Pen(const Grid& g, Pos from) {
  Mask pen(static_cast<std::size_t>(g.W()) * g.H(), 0);
  std::deque<Pos> todo = {from};
  pen[g.Index(from.col, from.row)] = 1;
  while (!todo.empty()) {
    const Pos p = todo.front();
    todo.pop_front();
    for (const auto& [dc, dr] : kSteps) {
      const std::int32_t c = p.col + dc, r = p.row + dr;
      if (!g.In(c, r) || pen[g.Index(c, r)] || g.Solid(c, r)) continue;
      pen[g.Index(c, r)] = 1;
      todo.push_back({c, r});
    }
  }
  return pen;
}

// The range of view origins (one axis) that can show the hero at position h: walking keeps him in view
// positions lo..hi while the map can scroll; at the map's edges the origin stops at 0 or at size - view.
void OriginRange(std::int32_t h, std::int32_t size, std::int32_t view, std::int32_t lo, std::int32_t hi,
                 std::int32_t& first, std::int32_t& last) {
  const std::int32_t top = std::max(0, size - view);
  first = std::clamp(h - hi, 0, top);
  last = std::clamp(h - lo, 0, top);
}

// The cells a trigger's blast surely covers, whatever the view, when the hero touches it from hero.
Mask TriggerArea(const Grid& g, Pos hero) {
  std::int32_t c0, c1, r0, r1;
  OriginRange(hero.col, g.W(), kViewCols, 8, 13, c0, c1);
  OriginRange(hero.row, g.H(), kViewRows, 7, 8, r0, r1);
  Mask area(static_cast<std::size_t>(g.W()) * g.H(), 0);
  for (std::int32_t r = r1 + kTriggerMargin; r <= r0 + kViewRows - kTriggerMargin - 1; ++r)
    for (std::int32_t c = c1 + kTriggerMargin; c <= c0 + kViewCols - kTriggerMargin - 1; ++c)
      if (g.In(c, r)) area[g.Index(c, r)] = 1;
  return area;
}

// Where an object let go at p comes to rest: it falls through open cells and rolls off round things into open
// gaps, as the physics moves it when nothing else is in the way. passedOpen tells whether it went through a cell
// of mark on the way.
Pos Drop(const Grid& g, const Mask& open, Pos p, const Mask& mark, bool& passed) {
  const auto free = [&](std::int32_t c, std::int32_t r) {
    return g.In(c, r) && (g.Kind(c, r) == CELL_EMPTY || open[g.Index(c, r)]);
  };
  passed = false;
  for (int guard = 0; guard < g.W() * g.H(); ++guard) {
    if (mark[g.Index(p.col, p.row)]) passed = true;
    if (free(p.col, p.row + 1)) {
      ++p.row;
      continue;
    }
    const std::int32_t below = g.Kind(p.col, p.row + 1);
    const std::int32_t shape = below == CELL_WALL ? g.At(p.col, p.row + 1).param : -1;
    const bool roundLeft = g.Falls(p.col, p.row + 1) || shape == 0 || shape == 1;
    const bool roundRight = g.Falls(p.col, p.row + 1) || shape == 1 || shape == 2;
    if (roundLeft && free(p.col - 1, p.row) && free(p.col - 1, p.row + 1)) {
      --p.col;
      continue;
    }
    if (roundRight && free(p.col + 1, p.row) && free(p.col + 1, p.row + 1)) {
      ++p.col;
      continue;
    }
    break;
  }
  if (mark[g.Index(p.col, p.row)]) passed = true;
  return p;
}

// The places an object at (c, r) can be let go from: its own cell once the hero digs the earth under it, and the
// cells beside it that he pushes it into; with the earth he digs on the way down, which then counts as open.
struct LetGo {
  Pos from;
  Mask open;
};
std::vector<LetGo> WaysToLetGo(const Grid& g, const Mask& reach, std::int32_t c, std::int32_t r) {
  std::vector<LetGo> out;
  const auto reachable = [&](std::int32_t cc, std::int32_t rr) { return g.In(cc, rr) && reach[g.Index(cc, rr)]; };
  const auto dug = [&](Pos from) {
    Mask open(reach.size(), 0);
    for (std::int32_t rr = from.row + 1; g.In(from.col, rr) && g.Kind(from.col, rr) == CELL_GRASS &&
                                         reachable(from.col, rr);
         ++rr)
      open[g.Index(from.col, rr)] = 1;
    return open;
  };
  for (std::int32_t rr = r + 1; g.In(c, rr) && (g.Kind(c, rr) == CELL_GRASS || g.Kind(c, rr) == CELL_EMPTY); ++rr)
    if (g.Kind(c, rr) == CELL_GRASS && reachable(c, rr)) {
      out.push_back({{c, r}, dug({c, r})});
      break;
    }
  if (g.Pushable(c, r))
    for (std::int32_t dc : {-1, 1})
      if (reachable(c - dc, r) && g.Kind(c + dc, r) == CELL_EMPTY) out.push_back({{c + dc, r}, dug({c + dc, r})});
  return out;
}

// A 3 x 3 blast at p with its chain through the explosive kinds: the cells it catches.
Mask Blast(const Grid& g, Pos p) {
  Mask caught(static_cast<std::size_t>(g.W()) * g.H(), 0);
  std::deque<Pos> todo;
  const auto catchAround = [&](Pos at) {
    for (std::int32_t dr = -1; dr <= 1; ++dr)
      for (std::int32_t dc = -1; dc <= 1; ++dc) {
        const std::int32_t c = at.col + dc, r = at.row + dr;
        if (!g.In(c, r) || caught[g.Index(c, r)] || KindFlags(g.Kind(c, r)).destructible == 0) continue;
        caught[g.Index(c, r)] = 1;
        if (IsExplosiveKind(g.Kind(c, r))) todo.push_back({c, r});
      }
  };
  catchAround(p);
  while (!todo.empty()) {
    const Pos q = todo.front();
    todo.pop_front();
    catchAround(q);
  }
  return caught;
}

struct Reach {
  std::int32_t gold = 0, goldReached = 0, enemies = 0, enemiesReached = 0;
  bool explosivesNearGold = false;
  std::vector<std::string> unreachedEnemies;
};

// The analysis: the hero's reach, widened by every blast he can set off (bombs let go, area triggers touched),
// which also counts the enemies they catch; then what can reach each enemy left.
Reach Analyse(const TLevelData& d, bool weapons) {
  Grid g(d);
  const std::size_t n = d.cells.size();
  Mask goldSeen(n, 0), killed(n, 0), enemyAt(n, 0);
  Reach out;
  for (std::int32_t r = 0; r < g.H(); ++r)
    for (std::int32_t c = 0; c < g.W(); ++c) {
      const std::int32_t k = g.Kind(c, r);
      enemyAt[g.Index(c, r)] = IsEnemyKind(k);
      out.enemies += IsEnemyKind(k);
      if (k != CELL_GOLD) continue;
      ++out.gold;
      for (std::int32_t dr = -2; dr <= 2; ++dr)
        for (std::int32_t dc = -2; dc <= 2; ++dc)
          if (g.Kind(c + dc, r + dr) == CELL_BOMB || g.Kind(c + dc, r + dr) == CELL_MINE) out.explosivesNearGold = true;
    }
  const auto apply = [&](const Mask& caught) {
    for (std::int32_t r = 0; r < g.H(); ++r)
      for (std::int32_t c = 0; c < g.W(); ++c) {
        if (!caught[g.Index(c, r)]) continue;
        if (IsEnemyKind(g.Kind(c, r))) killed[g.Index(c, r)] = 1;
        g.Empty(c, r);
      }
  };

  Mask reach = g.HeroReach();
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = 0; i < n; ++i)
      if (reach[i] && d.cells[i].kind == CELL_GOLD) goldSeen[i] = 1;
    for (std::int32_t r = 0; r < g.H() && !changed; ++r)
      for (std::int32_t c = 0; c < g.W() && !changed; ++c) {
        const std::int32_t k = g.Kind(c, r);
        if (k == CELL_TRIGGER && g.At(c, r).param == 0) {
          for (const auto& [dc, dr] : kSteps) {
            if (changed || !g.In(c + dc, r + dr) || !reach[g.Index(c + dc, r + dr)]) continue;
            // The trigger's blast takes earth, stones and everything explosive, without a chain; an enemy only
            // when the whole of its pen lies inside, as it may walk anywhere there.
            const Mask area = TriggerArea(g, {c + dc, r + dr});
            Mask caught(n, 0);
            for (std::int32_t ar = 0; ar < g.H(); ++ar)
              for (std::int32_t ac = 0; ac < g.W(); ++ac) {
                const std::size_t i = g.Index(ac, ar);
                const std::int32_t ak = g.Kind(ac, ar);
                if (!area[i] || (ak != CELL_GRASS && ak != CELL_STONE && !IsExplosiveKind(ak))) continue;
                if (IsEnemyKind(ak) && ak != CELL_SLEEPER) {
                  const Mask pen = Pen(g, {ac, ar});
                  bool inside = true;
                  for (std::size_t j = 0; j < n; ++j) inside = inside && (!pen[j] || area[j]);
                  if (!inside) continue;
                }
                caught[i] = 1;
              }
            caught[g.Index(c, r)] = 1;
            apply(caught);
            changed = true;
          }
        } else if (k == CELL_BOMB) {
          for (const LetGo& way : WaysToLetGo(g, reach, c, r)) {
            if (changed) break;
            bool unused;
            const Pos rest = Drop(g, way.open, way.from, way.open, unused);
            // A bomb goes off only when it lands from a fall.
            if (rest.row == r) continue;
            Mask caught = Blast(g, rest);
            caught[g.Index(c, r)] = 1;
            for (std::size_t i = 0; i < n; ++i)
              if (way.open[i]) caught[i] = 1;
            apply(caught);
            changed = true;
          }
        }
      }
    if (changed) reach = g.HeroReach();
  }
  for (std::size_t i = 0; i < n; ++i) out.goldReached += goldSeen[i];
  // The enemies no blast has caught, where they stand now.
  const auto reachable = [&](std::int32_t c, std::int32_t r) { return g.In(c, r) && reach[g.Index(c, r)] != 0; };
  for (std::int32_t er = 0; er < g.H(); ++er)
    for (std::int32_t ec = 0; ec < g.W(); ++ec) {
      if (!enemyAt[g.Index(ec, er)]) continue;
      if (killed[g.Index(ec, er)]) {
        ++out.enemiesReached;
        continue;
      }
      const Mask pen = g.Kind(ec, er) == CELL_SLEEPER ? Mask(n, 0) : Pen(g, {ec, er});
      Mask own = pen;
      own[g.Index(ec, er)] = 1;
      bool touchesHero = false, mine = false;
      for (std::int32_t r = 0; r < g.H(); ++r)
        for (std::int32_t c = 0; c < g.W(); ++c) {
          if (!own[g.Index(c, r)]) continue;
          if (g.Kind(c, r) == CELL_MINE) mine = true;
          for (const auto& [dc, dr] : kSteps) {
            if (reachable(c + dc, r + dr)) touchesHero = true;
            // One cell of earth the hero can dig between the pen and a mine.
            if (g.Kind(c + dc, r + dr) == CELL_GRASS && reachable(c + dc, r + dr))
              for (const auto& [ec2, er2] : kSteps)
                if (g.Kind(c + dc + ec2, r + dr + er2) == CELL_MINE) mine = true;
          }
        }
      bool dropped = false;
      for (std::int32_t r = 0; r < g.H() && !dropped; ++r)
        for (std::int32_t c = 0; c < g.W() && !dropped; ++c) {
          if (!g.Falls(c, r)) continue;
          for (const LetGo& way : WaysToLetGo(g, reach, c, r)) {
            Mask open = way.open;
            for (std::size_t i = 0; i < n; ++i) open[i] = open[i] || own[i];
            bool passed = false;
            const Pos rest = Drop(g, open, way.from, own, passed);
            if (passed && (own[g.Index(rest.col, rest.row)] ||
                           (g.In(rest.col, rest.row + 1) && own[g.Index(rest.col, rest.row + 1)])))
              dropped = true;
          }
        }
      if ((weapons && touchesHero) || mine || dropped)
        ++out.enemiesReached;
      else
        out.unreachedEnemies.push_back(std::to_string(ec) + "," + std::to_string(er));
    }
  return out;
}

std::string Name(const ShippedPack& pack, std::size_t i) { return pack.file + " level " + std::to_string(i + 1); }

TEST(LevelDesign, EveryPackHoldsThirtyLevelsOfItsDifficulty) {
  const auto& packs = ShippedPacks();
  ASSERT_EQ(packs.size(), 3u);
  for (std::size_t p = 0; p < packs.size(); ++p) {
    SCOPED_TRACE(packs[p].file);
    EXPECT_EQ(packs[p].error, "");
    EXPECT_EQ(packs[p].number, static_cast<std::int32_t>(p));
    EXPECT_EQ(packs[p].levelCount, kLevelsPerPack);
    EXPECT_EQ(packs[p].levels.size(), static_cast<std::size_t>(kLevelsPerPack));
  }
}

TEST(LevelDesign, EveryGoalIsWithinTheHerosReach) {
  for (const ShippedPack& pack : ShippedPacks()) {
    const bool weapons = pack.number != DIFFICULTY_HARD;
    for (std::size_t i = 0; i < pack.levels.size(); ++i) {
      SCOPED_TRACE(Name(pack, i));
      const TLevelData& d = pack.levels[i];
      const Reach reach = Analyse(d, weapons);
      if (d.goldGoalOn == 1) {
        EXPECT_LE(d.goldGoal, reach.goldReached) << "of " << reach.gold << " gold";
        // Blasts near gold can take some of it.
        if (reach.explosivesNearGold) { EXPECT_LE(d.goldGoal, reach.gold - 2); }
      }
      if (d.enemyGoalOn == 1) {
        std::string unreached;
        for (const std::string& e : reach.unreachedEnemies) unreached += " " + e;
        EXPECT_LE(d.enemyGoal, reach.enemiesReached) << "of " << reach.enemies << "; out of reach:" << unreached;
      }
    }
  }
}

TEST(LevelDesign, LevelsStandStillUntilTheHeroActs) {
  // Nothing falls or rolls, no enemy dies and no sleeper wakes while the hero waits at his start, and no danger
  // reaches him there: a level starts at rest, and its goals are the hero's to meet.
  for (const ShippedPack& pack : ShippedPacks()) {
    for (std::size_t i = 0; i < pack.levels.size(); ++i) {
      SCOPED_TRACE(Name(pack, i));
      const TLevelData& d = pack.levels[i];
      // A mine where an enemy walks would take it sooner or later, whatever the hero does.
      const Grid g(d);
      for (std::int32_t r = 0; r < g.H(); ++r)
        for (std::int32_t c = 0; c < g.W(); ++c) {
          if (!IsEnemyKind(g.Kind(c, r)) || g.Kind(c, r) == CELL_SLEEPER) continue;
          const Mask pen = Pen(g, {c, r});
          for (std::size_t m = 0; m < pen.size(); ++m)
            if (pen[m] && d.cells[m].kind == CELL_MINE) ADD_FAILURE() << "a mine in the pen of " << c << "," << r;
        }
      LevelRun run(d, static_cast<std::int32_t>(i), pack.number, 1);
      std::string failed;
      for (int f = 0; f < kIdleFrames && failed.empty(); ++f) failed = run.Frame();
      EXPECT_EQ(failed, "");
      EXPECT_FALSE(LevelRun::GoalsMet());
      EXPECT_EQ(gLevel->enemiesAlive, gLevel->enemiesAtStart);
      for (std::size_t c = 0; c < d.cells.size(); ++c) {
        const TCell& now = gLevel->cells[c];
        const std::int32_t kind = d.cells[c].kind;
        if (KindFlags(kind).falls != 0) { EXPECT_EQ(now.kind, kind) << "at " << c % d.width << "," << c / d.width; }
        if (kind == CELL_SLEEPER) { EXPECT_EQ(now.wake, 0) << "at " << c % d.width << "," << c / d.width; }
      }
    }
  }
}

// What a pack shows of the game's objects and rules.
struct Showing {
  std::set<std::int32_t> kinds, wallShapes, stoneLooks, minerals, packSlots, triggerModes;
  int levelsWithEyesAtStart = 0;
  int sleepersBesidePaths = 0;
  int rollersOnRoundWalls = 0;
};

Showing WhatThePackShows(const ShippedPack& pack) {
  Showing s;
  for (const TLevelData& d : pack.levels) {
    const Grid g(d);
    const Mask reach = g.HeroReach();
    for (std::int32_t r = 0; r < g.H(); ++r)
      for (std::int32_t c = 0; c < g.W(); ++c) {
        const TLevelCellData& cell = g.At(c, r);
        s.kinds.insert(cell.kind);
        if (cell.kind == CELL_WALL) s.wallShapes.insert(cell.param);
        if (cell.kind == CELL_STONE) s.stoneLooks.insert(cell.param);
        if (cell.kind == CELL_MINERAL) s.minerals.insert(cell.param);
        if (cell.kind == CELL_WEAPON_PACK) s.packSlots.insert(cell.param);
        if (cell.kind == CELL_TRIGGER) s.triggerModes.insert(cell.param);
        if (KindFlags(cell.kind).rolls != 0 && g.Kind(c, r + 1) == CELL_WALL && g.At(c, r + 1).param != 3)
          ++s.rollersOnRoundWalls;
        if (cell.kind == CELL_SLEEPER) {
          // An open passage the hero walks, two cells from the sleeper: passing it wakes the sleeper.
          bool beside = false;
          for (std::int32_t dr = -2; dr <= 2; ++dr)
            for (std::int32_t dc = -2; dc <= 2; ++dc)
              if (std::max(std::abs(dc), std::abs(dr)) == 2 && g.Kind(c + dc, r + dr) == CELL_EMPTY &&
                  reach[g.Index(c + dc, r + dr)])
                beside = true;
          s.sleepersBesidePaths += beside;
        }
      }
    // The eyes watch from the background block of the start or one beside it.
    const std::int32_t bc = d.startCol / 5, br = d.startRow / 5;
    bool eyes = false;
    for (std::int32_t r = std::max(0, br - 1); r <= std::min(d.BlockRows() - 1, br + 1); ++r)
      for (std::int32_t c = std::max(0, bc - 1); c <= std::min(d.BlockCols() - 1, bc + 1); ++c)
        eyes = eyes || d.blocks[static_cast<std::size_t>(r) * d.BlockCols() + c] == 4;
    s.levelsWithEyesAtStart += eyes;
  }
  return s;
}

TEST(LevelDesign, EveryPackShowsTheObjectsAndRulesOfTheGame) {
  for (const ShippedPack& pack : ShippedPacks()) {
    SCOPED_TRACE(pack.file);
    const Showing s = WhatThePackShows(pack);
    std::set<std::int32_t> kinds = {CELL_GRASS,  CELL_STONE, CELL_WALL,    CELL_GOLD,    CELL_EMPTY,
                                    CELL_FALLING_BLOCK, CELL_ENEMY1, CELL_BOMB, CELL_MINE, CELL_HEART,
                                    CELL_ENEMY2, CELL_SLEEPER, CELL_MINERAL, CELL_TNT, CELL_ENEMY4, CELL_TRIGGER};
    if (pack.number != DIFFICULTY_HARD) kinds.insert(CELL_WEAPON_PACK);
    EXPECT_EQ(s.kinds, kinds);
    EXPECT_EQ(s.wallShapes, (std::set<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(s.stoneLooks, (std::set<std::int32_t>{0, 1})) << "plain stones and decoys";
    EXPECT_EQ(s.minerals, (std::set<std::int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(s.triggerModes, (std::set<std::int32_t>{0, 1})) << "area blasts and invisible walls";
    if (pack.number == DIFFICULTY_HARD) {
      EXPECT_TRUE(s.packSlots.empty()) << "weapon packs give nothing at the hard difficulty";
    } else {
      EXPECT_EQ(s.packSlots, (std::set<std::int32_t>{1, 3, 4, 6, 7})) << "every weapon-pack slot";
    }
    EXPECT_GE(s.levelsWithEyesAtStart, 3);
    EXPECT_GE(s.sleepersBesidePaths, 3);
    EXPECT_GE(s.rollersOnRoundWalls, 3);
  }
}

TEST(LevelDesign, PacksRiseFromGentleToDemanding) {
  // The last ten levels of a pack hold more enemies and ask for more than the first ten.
  for (const ShippedPack& pack : ShippedPacks()) {
    SCOPED_TRACE(pack.file);
    ASSERT_EQ(pack.levels.size(), static_cast<std::size_t>(kLevelsPerPack));
    const auto tally = [&](std::size_t from, std::size_t to, int& enemies, int& asked) {
      enemies = asked = 0;
      for (std::size_t i = from; i < to; ++i) {
        const TLevelData& d = pack.levels[i];
        for (const TLevelCellData& c : d.cells) enemies += IsEnemyKind(c.kind);
        asked += (d.goldGoalOn == 1 ? d.goldGoal : 0) + (d.enemyGoalOn == 1 ? 2 * d.enemyGoal : 0);
      }
    };
    int firstEnemies, firstAsked, lastEnemies, lastAsked;
    tally(0, 10, firstEnemies, firstAsked);
    tally(20, 30, lastEnemies, lastAsked);
    EXPECT_GT(lastEnemies, firstEnemies);
    EXPECT_GT(lastAsked, firstAsked);
  }
}

}  // namespace
