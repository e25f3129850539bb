// The game from its start to the first logo frame on the headless backend, in the folder of the built packs:
// window, pack scan, display, every start-up picture decoded and keyed, the options, the effects device, then the
// first frame's set-up (cursor, fonts, every control, the saved files, the sound manager and the menu music) and
// its drawing. Beside it, reading every byte of the same packs from disk with plain C streams. The ratio printed
// at the end says how much a start costs over just reading the content once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "bench/timing_reporter.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/window.h"

namespace fs = std::filesystem;

namespace {

std::string GameFolder() {
  if (const char* dir = std::getenv("QB_GAME_DIR"); dir != nullptr && dir[0] != '\0') return dir;
  return QB_BENCH_GAME_DIR;
}

std::vector<fs::path> Packs() {
  std::vector<fs::path> packs;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(".", ec))
    if (entry.path().extension() == ".pak") packs.push_back(entry.path());
  return packs;
}

void BM_ReadPackBytes(benchmark::State& state) {
  const std::vector<fs::path> packs = Packs();
  std::vector<char> buffer(1 << 20);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    for (const fs::path& pack : packs) {
      std::FILE* f = std::fopen(pack.c_str(), "rb");
      if (f == nullptr) {
        state.SkipWithError("a pack cannot be opened");
        return;
      }
      std::size_t n = 0;
      while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) bytes += static_cast<std::int64_t>(n);
      std::fclose(f);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadPackBytes)->Unit(benchmark::kMillisecond);

void BM_StartUpToFirstLogoFrame(benchmark::State& state) {
  for (auto _ : state) {
    plat::headless::Reset();
    if (StartUp(nullptr, plat::SW_SHOWDEFAULT) != 0) {
      state.SkipWithError("the game did not start");
      break;
    }
    // The display's set-up presents one cleared frame; the first frame of the loop is the logo.
    std::int32_t exitCode = 0;
    while (plat::headless::FramesPresented() < 2 && RunMessageLoopPass(exitCode)) {
    }
    const bool drawn = plat::headless::FramesPresented() >= 2;
    EndRun();
    if (!drawn) {
      state.SkipWithError("the game ended before its first frame");
      break;
    }
  }
}
BENCHMARK(BM_StartUpToFirstLogoFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::error_code ec;
  fs::current_path(GameFolder(), ec);
  if (ec || Packs().empty()) {
    std::fprintf(stderr, "no packs in %s\n", GameFolder().c_str());
    return 1;
  }
  std::uintmax_t total = 0;
  for (const fs::path& pack : Packs()) total += fs::file_size(pack, ec);
  std::printf("packs: %zu files, %ju bytes\n", Packs().size(), total);
  if (!plat::StartBackend(plat::BackendKind::Headless)) return 1;
  qbbench::TimingReporter reporter([](const qbbench::TimingReporter& times) {
    const double start = times.Nanoseconds("BM_StartUpToFirstLogoFrame"), read = times.Nanoseconds("BM_ReadPackBytes");
    if (start > 0 && read > 0) std::printf("BM_StartUpToFirstLogoFrame / BM_ReadPackBytes = %.2f\n", start / read);
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  plat::StopBackend();
  return 0;
}
