// The world's share of a play frame (enemies, the slides of every cell, physics with its blasts) on square levels
// densely filled with stones, gold, bombs, mines and enemies, beside a baseline that only reads every cell once.
// One iteration is one pass; the level is built afresh every 30 passes (untimed), so the passes measured are the
// busy ones in which things fall, roll, walk and explode. Goal: under 1 ms a pass at 256 x 256, linear in cells.
// A second case measures the same levels after they have settled.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/level.h"
#include "game/level_file.h"
#include "game/play_state.h"
#include "runtime/random.h"

namespace {

constexpr int kPassesPerLevel = 30;

// A framed square level: a third empty, the rest a mix of stones, gold, grass, enemies, bombs and mines.
TLevelData DenseLevel(std::int32_t side) {
  std::string map;
  std::uint32_t state = 1;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % 100;
  };
  for (std::int32_t row = 0; row < side; ++row) {
    for (std::int32_t col = 0; col < side; ++col) {
      char ch = ' ';
      if (row == 0 || col == 0 || row == side - 1 || col == side - 1) {
        ch = '#';
      } else if (row == 1 && col == 1) {
        ch = '@';
      } else {
        const std::uint32_t r = next();
        ch = r < 33 ? ' ' : r < 55 ? 'o' : r < 68 ? '$' : r < 78 ? '.' : r < 84 ? 'E' : r < 89 ? 'W' : r < 93 ? 'F'
             : r < 96 ? '*' : '^';
      }
      map += ch;
    }
    map += '\n';
  }
  TLevelParseResult parsed = ParseLevelText("map\n" + map);
  return parsed.level.value_or(TLevelData{});
}

void BuildLevel(const TLevelData& data) {
  ResetRandomGenerator();
  gNow = 0x7FF00000u;
  gCellSize = 40;
  auto level = std::make_unique<TLevel>();
  level->viewWidth = 20;
  level->viewHeight = 15;
  SetCurrentLevel(std::move(level));
  gLevel->Build(data, 0);
  gLevel->UpdateCellViewPositions();
  ReleaseRetiredLevels();
}

void WorldPass() {
  gLevel->UpdateEnemies();
  gLevel->StepMoves();
  gLevel->UpdatePhysics();
  gNow += 25;
}

void BM_WorldPass(benchmark::State& state) {
  const TLevelData data = DenseLevel(static_cast<std::int32_t>(state.range(0)));
  BuildLevel(data);
  int passes = 0;
  for (auto _ : state) {
    if (passes == kPassesPerLevel) {
      state.PauseTiming();
      BuildLevel(data);
      passes = 0;
      state.ResumeTiming();
    }
    WorldPass();
    ++passes;
  }
  state.SetComplexityN(static_cast<std::int64_t>(data.width) * data.height);
  state.counters["cells"] = static_cast<double>(data.width) * data.height;
  SetCurrentLevel(nullptr);
  ReleaseRetiredLevels();
}

// The same level once its first rush is over (300 passes, untimed): most objects rest where they landed while the
// enemies walk on, as in a level being played.
void BM_WorldPassSettled(benchmark::State& state) {
  const TLevelData data = DenseLevel(static_cast<std::int32_t>(state.range(0)));
  BuildLevel(data);
  for (int i = 0; i < 300; ++i) WorldPass();
  for (auto _ : state) WorldPass();
  state.SetComplexityN(static_cast<std::int64_t>(data.width) * data.height);
  state.counters["cells"] = static_cast<double>(data.width) * data.height;
  SetCurrentLevel(nullptr);
  ReleaseRetiredLevels();
}

// Baseline: one read of every cell's kind and moving flag, the least any pass over the grid costs.
void BM_ReadEveryCell(benchmark::State& state) {
  const TLevelData data = DenseLevel(static_cast<std::int32_t>(state.range(0)));
  BuildLevel(data);
  for (auto _ : state) {
    std::int32_t sum = 0;
    for (const TCell& c : gLevel->cells) sum += c.kind + c.moving;
    benchmark::DoNotOptimize(sum);
  }
  state.SetComplexityN(static_cast<std::int64_t>(data.width) * data.height);
  SetCurrentLevel(nullptr);
  ReleaseRetiredLevels();
}

BENCHMARK(BM_ReadEveryCell)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
BENCHMARK(BM_WorldPass)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
BENCHMARK(BM_WorldPassSettled)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
