// One whole play frame, TLevel::PlayFrame, on a busy 40 x 30 level at 800 x 600: enemies walking, stones and gold
// falling and rolling, bombs and mines going off, every kind of cell drawn, background blocks with watching eyes,
// the hero and the HUD. Pictures of the shipped sizes fill the tables, about a third of each keyed, so that the
// blits cost what the game's do. Beside it, the floor: a plain memcpy of one 800 x 600 screen. The level is built
// afresh every 40 frames (untimed), so that the frames measured stay busy. The summary gives the frame's cost in
// memcpy-screens and as a share of the shortest frame period (21 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_surfaces.h"
#include "bench/timing_reporter.h"
#include "display/shell_globals.h"
#include "game/hud.h"
#include "game/level.h"
#include "game/level_file.h"
#include "game/picture_tables.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "platform/backend.h"
#include "platform/ddraw.h"
#include "runtime/random.h"

namespace {

using namespace plat;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kFramesPerLevel = 40;

// X8R8G8B8 of a GDI colour.
std::uint32_t PixelOf(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

LPDIRECTDRAWSURFACE7 Sheet(IDirectDraw7* dd, int width, int height, COLORREF key) {
  LPDIRECTDRAWSURFACE7 s = qbbench::CreateOffscreenSurface(dd, width, height);
  if (!s) return nullptr;
  const std::uint32_t keyPixel = key == kNoColourKey ? 0xFFFFFFFFu : PixelOf(key);
  DDSURFACEDESC2 locked = {};
  locked.dwSize = sizeof locked;
  s->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::byte*>(locked.lpSurface) + y * locked.lPitch);
    for (int x = 0; x < width; ++x) {
      // Discs on the key colour, as sprites are drawn.
      const int cx = x % 40 - 20, cy = y % 40 - 20;
      const auto v = static_cast<std::uint32_t>(x * 7 + y * 13) * 2654435761u >> 8 & 0x00FFFFFFu;
      row[x] = cx * cx + cy * cy > 17 * 17 && keyPixel != 0xFFFFFFFFu ? keyPixel : (v == keyPixel ? v ^ 1 : v);
    }
  }
  s->Unlock(nullptr);
  if (key != kNoColourKey) {
    const DDCOLORKEY ck = {keyPixel, keyPixel};
    s->SetColorKey(DDCKEY_SRCBLT, &ck);
  }
  return s;
}

// A framed level: a quarter empty, the rest grass, stones, gold, walls of every shape, enemies of every kind,
// bombs, mines, hearts, minerals and weapon packs; blocks of every kind, a third with eyes.
TLevelData BusyLevel() {
  std::string map = "goal gold 999\ngoal enemies 999\nmap\n";
  std::uint32_t state = 7;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % 100;
  };
  const char* mix = "..........oooooo$$$$###()OEWZF*^H1234smgtb";
  for (int row = 0; row < 30; ++row) {
    for (int col = 0; col < 40; ++col) {
      char ch;
      if (row == 0 || col == 0 || row == 29 || col == 39) {
        ch = '#';
      } else if (row == 15 && col == 20) {
        ch = '@';
      } else {
        const std::uint32_t r = next();
        ch = r < 25 ? ' ' : mix[r % std::strlen(mix)];
      }
      map += ch;
    }
    map += '\n';
  }
  map += "blocks\n";
  for (int row = 0; row < 6; ++row) {
    for (int col = 0; col < 8; ++col) map += static_cast<char>('0' + (row * 8 + col) % 5);
    map += '\n';
  }
  return ParseLevelText(map).level.value_or(TLevelData{});
}

struct World {
  IDirectDraw7* dd = nullptr;
  std::vector<LPDIRECTDRAWSURFACE7> surfaces;
  std::vector<std::byte> memSource, memTarget;
  TLevelData level;
  bool ok = false;

  World() {
    if (!StartBackend(BackendKind::Headless)) return;
    if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr))) return;
    auto make = [&](LPDIRECTDRAWSURFACE7& slot, int w, int h, COLORREF key) {
      slot = Sheet(dd, w, h, key);
      if (slot != nullptr) surfaces.push_back(slot);
      return slot != nullptr;
    };
    ok = make(gBackBuffer, kWidth, kHeight, kNoColourKey) && make(gDigitSheet, 220, 114, kKeyBlue) &&
         make(gHeroSheet, 560, 360, kKeyBlack) && make(gExplosionSheet, 480, 80, kKeyBlack) &&
         make(gScratchSurface, kWidth, kHeight, kKeyBlack);
    struct Entry {
      LPDIRECTDRAWSURFACE7* table;
      int index, width, height;
    };
    const Entry entries[] = {
        {gCellImages, 0, 240, 200},    {gCellImages, 1, 440, 240},    {gCellImages, 2, 440, 40},
        {gCellImages, 3, 800, 40},     {gCellImages, 5, 240, 200},    {gCellImages, 6, 640, 600},
        {gCellImages, 7, 400, 40},     {gCellImages, 8, 280, 40},     {gCellImages, 10, 80, 40},
        {gCellImages, 11, 400, 240},   {gCellImages, 14, 160, 120},   {gCellImages, 16, 240, 40},
        {gCellImages, 18, 240, 320},   {gCellImages, 19, 480, 40},    {gCellImages, 21, 800, 600},
        {gCellImages, 23, 560, 360},   {gCellImages, 24, 640, 280},   {gCellImages, 25, 800, 400},
        {gScreenImages, 0, 104, 342},  {gScreenImages, 1, 245, 399},  {gScreenImages, 19, 20, 20},
        {gScreenImages, 20, 237, 188}, {gScreenImages, 21, 644, 560}, {gScreenImages, 35, 238, 198},
        {gScreenImages, 37, 600, 200}, {gScreenImages, 41, 251, 219}, {gScreenImages, 47, 560, 360},
    };
    for (const Entry& e : entries) {
      const TPictureInfo& info = e.table == gCellImages ? gCellImageInfo[e.index] : gScreenImageInfo[e.index];
      ok = ok && make(e.table[e.index], e.width, e.height, info.key);
    }
    for (int i = 0; i < 6; ++i) ok = ok && make(gPointsImages[i], 640, 80, kKeyBlack);
    for (int i : {1, 3, 4, 6}) ok = ok && make(gAddWeaponImages[i], 120, 40, kKeyGreen);
    ok = ok && make(gAddWeaponImages[kKilledWeaponImage], 640, 40, kKeyBlack);
    memSource.assign(std::size_t{kWidth} * kHeight * 4, std::byte{1});
    memTarget.assign(memSource.size(), std::byte{0});
    level = BusyLevel();
    ok = ok && level.width == 40;
  }
};

World& TheWorld() {
  static World world;
  return world;
}

// A level as the play screen has it once its start panel has gone: running, the HUD in, the pointer over the hero.
void StartPlaying(const TLevelData& data) {
  ResetRandomGenerator();
  gNow = 0x7FF00000u;
  gCellSize = 40;
  gScreen = SCREEN_PLAY;
  gDifficulty = DIFFICULTY_NORMAL;
  gLevelIndex = 3;  // a theme of "backgr_.jpg"
  auto level = std::make_unique<TLevel>();
  level->viewWidth = 20;
  level->viewHeight = 15;
  SetCurrentLevel(std::move(level));
  gLevel->Build(data, gLevelIndex);
  gLevel->UpdateCellViewPositions();
  ReleaseRetiredLevels();
  gProgress = TProgress();
  gProgress.lives = 5;
  gPaused = 0;
  gLevelDoneState = LEVEL_PLAYING;
  gHudShown = 1;
  gHudSlide = 0;
  gHudStep = 0;
  gPointerShown = 1;
}

void BM_PlayFrame(benchmark::State& state) {
  World& w = TheWorld();
  StartPlaying(w.level);
  int frames = 0;
  for (auto _ : state) {
    if (frames == kFramesPerLevel) {
      state.PauseTiming();
      StartPlaying(w.level);
      frames = 0;
      state.ResumeTiming();
    }
    gLevel->PlayFrame(nullptr, gBackBuffer);
    gNow += 25;
    ++frames;
    benchmark::ClobberMemory();
  }
  SetCurrentLevel(nullptr);
  ReleaseRetiredLevels();
}

// The floor: one 800 x 600 screen copied with memcpy.
void BM_MemcpyScreen(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    std::memcpy(w.memTarget.data(), w.memSource.data(), w.memSource.size());
    benchmark::DoNotOptimize(w.memTarget.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(w.memSource.size()));
}

void PrintRatios(const qbbench::TimingReporter& times) {
  const double frame = times.Nanoseconds("BM_PlayFrame"), floor = times.Nanoseconds("BM_MemcpyScreen");
  if (frame <= 0 || floor <= 0) return;
  std::printf("\nplay frame %.0f ns = %.1f memcpy screens (%.0f ns each), %.1f%% of a 21 ms frame period\n", frame,
              frame / floor, floor, 100.0 * frame / 21e6);
}

BENCHMARK(BM_MemcpyScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!TheWorld().ok) {
    std::fprintf(stderr, "play bench: could not make the surfaces or the level\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  qbbench::TimingReporter reporter(PrintRatios);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
