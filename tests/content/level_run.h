// A shipped level on the play screen for the level tests, driven as a player drives it: the world code of the game
// (TLevel::PlayFrame with its enemy, hero, slide and physics passes, the drawing's animations and the goal check)
// runs frame by frame on virtual time, drawing nowhere, while a scripted route holds the arrow keys and presses
// the weapon keys. A route names the places to go and the moves to make there; the way between two places is
// found on the world as it is at each step, so that a route reads like a player's plan of the level.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/screens.h"
#include "game/hero.h"
#include "game/hero_keys.h"
#include "game/level.h"
#include "game/level_file.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "runtime/random.h"

namespace leveltest {

constexpr std::uint32_t kFrameMs = 25;  // the frame period at the default game speed
constexpr int kStuckFrames = 60;        // a held arrow that moves nothing for this long means a wrong route
constexpr int kSettleFrames = 400;      // after the route, for the last stones and blasts
constexpr int kLookAround = 5;          // how far from a cell an enemy makes it unsafe to step in
constexpr int kLongestWait = 4000;      // the most a route waits for enemies to go away

// One level on the play screen, as the level choice's start leaves it: unpaused, the difficulty of its pack, the
// weapon stock a run starts with there, and the given random sequence.
class LevelRun {
 public:
  LevelRun(const TLevelData& data, std::int32_t index, std::int32_t difficulty, std::uint32_t seed) {
    SetRandomGenerator([state = seed]() mutable {
      state = state * 1103515245u + 12345u;
      return static_cast<std::int32_t>((state >> 16) & 0x7FFF);
    });
    gNow = 0x10000000u;
    gFramePeriod = static_cast<std::int32_t>(kFrameMs);
    gCellSize = 40;
    gScreen = SCREEN_PLAY;
    gDifficulty = difficulty;
    gProgress = TProgress();
    gProgress.lives = gInitialLives;
    const auto& stock = difficulty == DIFFICULTY_NORMAL ? gPack1WeaponStock : gDefaultWeaponStock;
    std::copy(stock.begin(), stock.end(), gProgress.weaponStock);
    gLevelDoneState = LEVEL_PLAYING;
    gPlacedTnt = gTntKeyLatch = 0;
    gCurrentWeapon = 0;
    auto level = std::make_unique<TLevel>();
    level->viewWidth = 20;
    level->viewHeight = 15;
    SetCurrentLevel(std::move(level));
    built_ = gLevel->Build(data, index);
    gLevel->levelIndex = gLevelIndex = index;
    gLevel->UpdateCellViewPositions();
    gPaused = 0;
    ReleaseKeys();
  }
  ~LevelRun() {
    ReleaseKeys();
    SetCurrentLevel(nullptr);
    ReleaseRetiredLevels();
    ResetRandomGenerator();
  }

  // Plays the route; empty when the goals were met without a hit, else what went wrong and where.
  //   L R U D with a count ("R5"): hold that arrow until the hero has set off on that many cells (digging,
  //     walking, collecting, pushing); the next arrow is pressed at once, as a player holds keys in turn
  //   w<n>: let go of the arrows and wait n frames
  //   F1..F5: a weapon key (shot, grenade, mine, TNT, bottle), after the hero has come to a stop
  //   fL fR fU fD: turn to face that way without moving
  //   g<col>,<row>: go there the shortest safe way, step by step on the world as it is then (see NextStep)
  //   s<col>,<row>[,<cells>]: wait, keys let go, until no enemy is within that many cells of there (kLookAround
  //     unless given), as a player looks before he steps in
  std::string Play(std::string_view route) {
    if (!built_) return "the level did not build";
    std::istringstream tokens{std::string(route)};
    std::string t;
    while (tokens >> t) {
      const std::string failed = Token(t);
      if (!failed.empty()) return "at \"" + t + "\" (hero at column " + std::to_string(gLevel->hero->col) +
                                  ", row " + std::to_string(gLevel->hero->row) + "): " + failed;
      if (GoalsMet()) return "";
    }
    ReleaseKeys();
    for (int i = 0; i < kSettleFrames && !GoalsMet(); ++i) {
      const std::string failed = Frame();
      if (!failed.empty()) return "after the route: " + failed;
    }
    if (GoalsMet()) return "";
    return "the route ended without the goals: gold " + std::to_string(gLevel->hero->goldCollected) + " of " +
           std::to_string(gLevel->goldGoal) + ", enemies " + std::to_string(gLevel->hero->enemiesDestroyed) +
           " of " + std::to_string(gLevel->enemyGoal);
  }

  // One frame of the play screen, drawn nowhere; what went wrong for the hero, if anything.
  std::string Frame() {
    THero& hero = *gLevel->hero;
    gLevel->PlayFrame(nullptr, nullptr);
    gNow += kFrameMs;
    if (hero.dead != 0) return "the hero died";
    if (hero.armour != kHeroStartArmour) return "the hero was hit";
    return "";
  }

  static bool GoalsMet() { return gLevelDoneState != LEVEL_PLAYING; }

 private:
  static void ReleaseKeys() {
    for (std::int32_t d = 0; d < 4; ++d) ArrowKeyUp(d);
  }

  std::string Token(const std::string& t) {
    const char c = t[0];
    const std::string rest = t.substr(1);
    const int n = rest.empty() || !std::isdigit(static_cast<unsigned char>(rest[0])) ? 1 : std::stoi(rest);
    const std::string dirs = "LURD";
    if (dirs.find(c) != std::string::npos) return Walk(static_cast<std::int32_t>(dirs.find(c)), n);
    if (c == 'w') {
      ReleaseKeys();
      for (int i = 0; i < n; ++i)
        if (std::string f = Frame(); !f.empty() || GoalsMet()) return f;
      return "";
    }
    if (c == 'f' && rest.size() == 1 && dirs.find(rest[0]) != std::string::npos) {
      if (std::string f = Stop(); !f.empty()) return f;
      ArrowKeyDown(static_cast<std::int32_t>(dirs.find(rest[0])));
      std::string f = Frame();
      ReleaseKeys();
      return f.empty() ? Frame() : f;
    }
    if (c == 'g' || c == 's') {
      std::vector<std::int32_t> v;
      std::istringstream numbers(rest);
      for (std::string part; std::getline(numbers, part, ',');) v.push_back(std::stoi(part));
      if (v.size() == 2 && c == 'g') return GoTo(v[0], v[1]);
      if ((v.size() == 2 || v.size() == 3) && c == 's')
        return WaitUntilClear(v[0], v[1], v.size() == 3 ? v[2] : kLookAround);
      return "not a route step";
    }
    if (c == 'F' && n >= 1 && n <= 5) {
      if (std::string f = Stop(); !f.empty()) return f;
      static constexpr std::int32_t kWeapons[] = {CELL_SHOT, CELL_GRENADE, CELL_MINE, CELL_TNT, WEAPON_BOTTLE};
      WeaponKeyDown(kWeapons[n - 1]);
      std::string f = Frame();
      TntKeyUp();
      return f;
    }
    return "not a route step";
  }

  // Lets go of the arrows and waits until the hero stands.
  std::string Stop() {
    ReleaseKeys();
    for (int i = 0; i < kStuckFrames && (gLevel->hero->moving != 0 || gLevel->scrolling != 0); ++i)
      if (std::string f = Frame(); !f.empty()) return f;
    return "";
  }

  // Holds the arrow until the hero has set off on that many cells.
  std::string Walk(std::int32_t direction, int cells) {
    const THero& hero = *gLevel->hero;
    ArrowKeyDown(direction);
    for (int done = 0; done < cells; ++done) {
      const std::int32_t col = hero.col, row = hero.row;
      int waited = 0;
      while (hero.col == col && hero.row == row) {
        if (++waited > kStuckFrames) return "the hero does not move on after " + std::to_string(done) + " cells";
        if (std::string f = Frame(); !f.empty()) return f;
        if (GoalsMet()) return "";
      }
    }
    return "";
  }

  // The first step of the shortest way from the hero to (col, row) over cells he digs, walks or collects, or -1.
  // It keeps off the cells beside enemies and under falling things, does not dig into the caves where enemies
  // walk, never steps down from under an object that falls, which would follow him, and pushes what can be
  // pushed out of the way.
  static std::int32_t NextStep(std::int32_t col, std::int32_t row) {
    const TLevel& l = *gLevel;
    const THero& hero = *l.hero;
    const auto in = [&](std::int64_t c, std::int64_t r) { return c >= 0 && r >= 0 && c < l.width && r < l.height; };
    const auto at = [&](std::int64_t c, std::int64_t r) -> const TCell& {
      return l.cells[static_cast<std::size_t>(r * l.width + c)];
    };
    const auto kind = [&](std::int64_t c, std::int64_t r) { return in(c, r) ? at(c, r).kind : CELL_WALL; };
    constexpr std::int64_t kDc[4] = {-1, 0, 1, 0}, kDr[4] = {0, -1, 0, 1};
    const auto enemyNear = [&](std::int64_t c, std::int64_t r) {
      if (in(c, r) && at(c, r).enemy != 0) return true;
      for (std::int32_t d = 0; d < 4; ++d)
        if (in(c + kDc[d], r + kDr[d]) && at(c + kDc[d], r + kDr[d]).enemy != 0) return true;
      return false;
    };
    // The cells enemies can walk to; while the hero is not among them, he does not dig into them.
    std::vector<char> zone(l.cells.size(), 0);
    std::deque<std::pair<std::int64_t, std::int64_t>> spread;
    for (std::size_t i = 0; i < l.cells.size(); ++i)
      if (l.cells[i].enemy != 0) {
        zone[i] = 1;
        spread.push_back({static_cast<std::int64_t>(i) % l.width, static_cast<std::int64_t>(i) / l.width});
      }
    while (!spread.empty()) {
      const auto [c, r] = spread.front();
      spread.pop_front();
      for (std::int32_t d = 0; d < 4; ++d) {
        const std::int64_t nc = c + kDc[d], nr = r + kDr[d];
        if (!in(nc, nr) || zone[static_cast<std::size_t>(nr * l.width + nc)] || at(nc, nr).solid != 0) continue;
        zone[static_cast<std::size_t>(nr * l.width + nc)] = 1;
        spread.push_back({nc, nr});
      }
    }
    const bool heroInZone = zone[static_cast<std::size_t>(hero.row) * l.width + hero.col] != 0;
    const auto opensZone = [&](std::int64_t c, std::int64_t r) {
      if (heroInZone || kind(c, r) != CELL_GRASS) return false;
      for (std::int32_t d = 0; d < 4; ++d)
        if (in(c + kDc[d], r + kDr[d]) && zone[static_cast<std::size_t>((r + kDr[d]) * l.width + c + kDc[d])])
          return true;
      return false;
    };
    const auto safe = [&](std::int64_t c, std::int64_t r) {
      if (opensZone(c, r)) return false;
      switch (kind(c, r)) {
        case CELL_GRASS:
        case CELL_EMPTY:
        case CELL_GOLD:
        case CELL_MINERAL:
        case CELL_HEART:
        case CELL_WEAPON_PACK:
          break;
        default:
          return false;
      }
      if (at(c, r).moving != 0 || enemyNear(c, r)) return false;
      for (std::int64_t up = 1; up <= 2; ++up)
        if (in(c, r - up) && at(c, r - up).falls != 0 && at(c, r - up).moving != 0) return false;
      return true;
    };
    // A way without pushes first: a pushed object may end where it shuts the way back.
    for (const bool pushes : {false, true}) {
      std::vector<std::int32_t> first(l.cells.size(), -2);
      std::deque<std::pair<std::int64_t, std::int64_t>> todo = {{hero.col, hero.row}};
      first[static_cast<std::size_t>(hero.row) * l.width + hero.col] = -1;
      while (!todo.empty()) {
        const auto [c, r] = todo.front();
        todo.pop_front();
        const std::int32_t via = first[static_cast<std::size_t>(r * l.width + c)];
        if (c == col && r == row) return via;
        for (std::int32_t d = 0; d < 4; ++d) {
          const std::int64_t nc = c + kDc[d], nr = r + kDr[d];
          if (!in(nc, nr) || first[static_cast<std::size_t>(nr * l.width + nc)] != -2) continue;
          // A stone, block or bomb in the way is pushed when the cell beyond it is empty.
          const std::int32_t k = kind(nc, nr);
          const bool push = pushes && kDr[d] == 0 && !opensZone(nc, nr) && !enemyNear(nc, nr) &&
                            (k == CELL_STONE || k == CELL_FALLING_BLOCK || k == CELL_BOMB) && at(nc, nr).moving == 0 &&
                            kind(nc + kDc[d], nr) == CELL_EMPTY;
          if (!safe(nc, nr) && !push && !(nc == col && nr == row && k != CELL_WALL)) continue;
          if (d == DIR_DOWN && in(c, r - 1) && at(c, r - 1).falls != 0) continue;
          first[static_cast<std::size_t>(nr * l.width + nc)] = via == -1 ? d : via;
          todo.push_back({nc, nr});
        }
      }
    }
    return -1;
  }

  // Waits, keys let go, until no enemy is within cells of (col, row).
  std::string WaitUntilClear(std::int32_t col, std::int32_t row, std::int32_t cells) {
    ReleaseKeys();
    const auto clear = [&] {
      const TLevel& l = *gLevel;
      for (std::int32_t r = std::max(0, row - cells); r <= std::min(l.height - 1, row + cells); ++r)
        for (std::int32_t c = std::max(0, col - cells); c <= std::min(l.width - 1, col + cells); ++c)
          if (l.cells[static_cast<std::size_t>(r) * l.width + c].enemy != 0) return false;
      return true;
    };
    for (int i = 0; i < kLongestWait && !clear(); ++i)
      if (std::string f = Frame(); !f.empty() || GoalsMet()) return f;
    return clear() ? "" : "enemies stay near " + std::to_string(col) + "," + std::to_string(row);
  }

  // Holds the arrows of the way one after another, as a player does: each next arrow is pressed as soon as the
  // hero has set off on a cell, so that he goes on without stopping.
  std::string GoTo(std::int32_t col, std::int32_t row) {
    const THero& hero = *gLevel->hero;
    for (int steps = 0; hero.col != col || hero.row != row; ++steps) {
      if (steps > 4 * (gLevel->width + gLevel->height)) return "the way is too long";
      std::int32_t d = NextStep(col, row);
      for (int waited = 0; d < 0 && waited < kStuckFrames; ++waited) {
        ReleaseKeys();
        if (std::string f = Frame(); !f.empty() || GoalsMet()) return f;
        d = NextStep(col, row);
      }
      if (d < 0) return "no safe way to " + std::to_string(col) + "," + std::to_string(row);
      if (std::string f = Walk(d, 1); !f.empty() || GoalsMet()) return f;
    }
    return Stop();
  }

  bool built_ = false;
};

}  // namespace leveltest
