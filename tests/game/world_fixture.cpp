/*
 * Gives each world test a repeatable start and the tools to drive and read a level. SetUp puts
 * scripted random numbers, a fixed clock and an effect recorder in place of the real ones and
 * resets the play globals; TearDown takes the level, the port and the generator away again. A test
 * calls Load before anything that reads gLevel, then steps the world with Frame, PhysicsFrame or
 * Settle and inspects it through Grid, HitsTaken and EffectCount.
 */
#include "tests/game/world_fixture.h"

#include <algorithm>

#include "game/level_file.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "game/unlocked_levels.h"
#include "runtime/random.h"

namespace qbtest {

namespace {
// Kept at file level because the effect port takes plain function pointers, which cannot carry the
// fixture along.
std::vector<GameEffect> gPlayed;
void RecordEffect(GameEffect effect) { gPlayed.push_back(effect); }
bool EffectsReady() { return true; }
}  // namespace

void WorldTest::SetUp() {
  queued_.clear();
  // Queued values first, then a fixed sequence of our own, so every run repeats exactly.
  SetRandomGenerator([this, state = std::uint32_t{12345}]() mutable -> std::int32_t {
    if (!queued_.empty()) {
      const std::int32_t v = queued_.front();
      queued_.pop_front();
      return v;
    }
    state = state * 1103515245u + 12345u;
    return static_cast<std::int32_t>((state >> 16) & 0x7FFF);
  });
  gNow = kStartTime;
  gCellSize = 40;
  gScreen = SCREEN_PLAY;
  gPaused = 0;
  gLevelIndex = 0;
  gLevelDoneState = LEVEL_PLAYING;
  gPlacedTnt = 0;
  gTntKeyLatch = 0;
  // A hit then takes armour and leaves the world as it was, so the world's own rules stay visible.
  gDifficulty = DIFFICULTY_EASY;
  gProgress = TProgress();
  gUnlockedLevels = TUnlockedLevels();
  gPlayed.clear();
  SetGameEffectPort({&EffectsReady, &RecordEffect, nullptr});
}

// The current level is given up first, so that the release of retired levels covers it too. The
// generator must go as well: its lambda holds this fixture's pointer, which dangles once the test
// is over.
void WorldTest::TearDown() {
  SetCurrentLevel(nullptr);
  ReleaseRetiredLevels();
  SetGameEffectPort({});
  ResetRandomGenerator();
}

TLevel& WorldTest::Load(const std::string& text, std::int32_t levelIndex) {
  const std::string full = text.find("map\n") == std::string::npos ? "map\n" + text : text;
  TLevelParseResult parsed = ParseLevelText(full);
  gPlayed.clear();
  // ASSERT cannot be used in a function that returns a value, so a map that fails to parse is
  // reported here and an empty TLevelData is built instead.
  EXPECT_TRUE(parsed.level.has_value()) << parsed.error;
  auto level = std::make_unique<TLevel>();
  level->viewWidth = 20;
  level->viewHeight = 15;
  SetCurrentLevel(std::move(level));
  gLevel->Build(parsed.level.value_or(TLevelData{}), levelIndex);
  gLevel->levelIndex = levelIndex;
  gLevel->UpdateCellViewPositions();
  return *gLevel;
}

std::string WorldTest::Grid() const {
  std::string out;
  const std::int64_t h = gLevel->HeroIndex();
  for (std::size_t i = 0; i < gLevel->cells.size(); ++i) {
    if (i > 0 && i % gLevel->width == 0) out += '\n';
    const TCell& c = gLevel->cells[i];
    if (static_cast<std::int64_t>(i) == h && !gLevel->hero->dead && c.kind == CELL_EMPTY) {
      out += '@';
      continue;
    }
    const char ch = LevelTextChar(c.kind, c.param);
    out += ch == 0 ? '?' : ch;
  }
  return out;
}

void WorldTest::SlideAll() {
  TLevel& l = *gLevel;
  for (std::int32_t col = 0; col < l.width; ++col) {
    for (std::int32_t row = 0; row < l.height; ++row) l.cells[row * l.width + col].StepMove();
  }
}

void WorldTest::Frame() {
  gLevel->UpdateEnemies();
  SlideAll();
  gLevel->UpdatePhysics();
  gNow += kFrameMs;
}

void WorldTest::PhysicsFrame() {
  SlideAll();
  gLevel->UpdatePhysics();
  gNow += kFrameMs;
}

void WorldTest::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

void WorldTest::Settle(int limit) {
  // A grenade rests one pass between cells: two quiet frames in a row mean the world is at rest.
  int quiet = 0;
  for (int i = 0; i < limit; ++i) {
    PhysicsFrame();
    const bool still = std::none_of(gLevel->cells.begin(), gLevel->cells.end(),
                                    [](const TCell& c) { return c.moving != 0 || c.arrived != 0; });
    quiet = still ? quiet + 1 : 0;
    if (quiet == 2) return;
  }
  ADD_FAILURE() << "the world did not come to rest in " << limit << " frames";
}

int WorldTest::HitsTaken() const {
  const THero& hero = *gLevel->hero;
  // Counts the armour lost, plus one when the hero is dead.
  return kHeroStartArmour - hero.armour + hero.dead;
}

void WorldTest::QueueRandom(std::initializer_list<std::int32_t> values) {
  queued_.insert(queued_.end(), values);
}

// Rounds k * kRandomMax / n up, giving the smallest v for which v * n reaches k * kRandomMax. For
// n = 4 and k = 1 that is (kRandomMax + 3) / 4. The product is taken in 64 bits so that a large k
// cannot overflow.
std::int32_t WorldTest::RandomValueFor(std::int32_t n, std::int32_t k) {
  return static_cast<std::int32_t>((static_cast<std::int64_t>(k) * kRandomMax + n - 1) / n);
}

std::vector<GameEffect>& WorldTest::effects() { return gPlayed; }

int WorldTest::EffectCount(GameEffect effect) const {
  return static_cast<int>(std::count(gPlayed.begin(), gPlayed.end(), effect));
}

}  // namespace qbtest
