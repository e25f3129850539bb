// Speed of the display's blits, each beside SDL2's software blitter on the same pixels and beside a plain memcpy of
// the same bytes, in the same run. The summary at the end gives, per case, how many times faster than SDL2 our
// blit is and how many memcpy-times it costs.
//
// The cases are a frame's work: the clear (one pixel stretched over the screen), a colour fill, the play field's
// colour-keyed 40 x 40 tiles over the whole screen, a keyed full-screen picture and an unkeyed full-screen copy.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_surfaces.h"
#include "bench/timing_reporter.h"
#include "platform/backend.h"
#include "platform/ddraw.h"

namespace {

using namespace plat;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kTile = 40;
constexpr std::uint32_t kKey = 0x0000FF00u;  // pure green, the key of the game's tiles and controls

// Key-coloured background with discs of varied colour, about a third of it key, like the game's sprites and tiles.
std::uint32_t PicturePixel(int x, int y) {
  const int cx = x % kTile - kTile / 2, cy = y % kTile - kTile / 2;
  if (cx * cx + cy * cy > (kTile / 2 - 3) * (kTile / 2 - 3)) return kKey;
  const auto v = static_cast<std::uint32_t>(x * 7 + y * 13);
  return ((v * 2654435761u) >> 8) & 0x00FFFFFFu & ~kKey;
}

struct Pixels {
  IDirectDrawSurface7* surface = nullptr;
  SDL_Surface* sdl = nullptr;
};

// Our surface and SDL's with the same size and pixels; keyed green when asked.
Pixels MakePixels(IDirectDraw7* dd, int width, int height, bool keyed) {
  Pixels p;
  p.surface = qbbench::CreateOffscreenSurface(dd, width, height);
  if (!p.surface) return p;
  p.sdl = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  if (!p.sdl) return p;
  DDSURFACEDESC2 locked = {};
  locked.dwSize = sizeof locked;
  p.surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr);
  for (int y = 0; y < height; ++y) {
    auto* ours = reinterpret_cast<std::uint32_t*>(static_cast<std::byte*>(locked.lpSurface) + y * locked.lPitch);
    auto* theirs = reinterpret_cast<std::uint32_t*>(static_cast<std::byte*>(p.sdl->pixels) + y * p.sdl->pitch);
    for (int x = 0; x < width; ++x) ours[x] = theirs[x] = PicturePixel(x, y);
  }
  p.surface->Unlock(nullptr);
  if (keyed) {
    const DDCOLORKEY key = {kKey, kKey};
    p.surface->SetColorKey(DDCKEY_SRCBLT, &key);
    SDL_SetColorKey(p.sdl, SDL_TRUE, kKey);
  }
  return p;
}

struct World {
  IDirectDraw7* dd = nullptr;
  Pixels screen, picture, keyedPicture, tile, dot;
  std::vector<std::byte> memSource, memTarget;  // the memcpy baseline's two screens
  bool ok = false;

  World() {
    if (!StartBackend(BackendKind::Headless)) return;
    if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr))) return;
    screen = MakePixels(dd, kWidth, kHeight, false);
    picture = MakePixels(dd, kWidth, kHeight, false);
    keyedPicture = MakePixels(dd, kWidth, kHeight, true);
    tile = MakePixels(dd, kTile, kTile, true);
    dot = MakePixels(dd, 1, 1, false);
    memSource.assign(std::size_t{kWidth} * kHeight * 4, std::byte{1});
    memTarget.assign(memSource.size(), std::byte{0});
    ok = screen.sdl && picture.sdl && keyedPicture.sdl && tile.sdl && dot.sdl;
  }
};

World& TheWorld() {
  static World world;
  return world;
}

// Every case writes the whole 800 x 600 screen once an iteration.
void Done(benchmark::State& state) { state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4); }

// Runs one case's work an iteration.
void Loop(benchmark::State& state, void (*work)(World&)) {
  World& w = TheWorld();
  for (auto _ : state) {
    work(w);
    benchmark::ClobberMemory();
  }
  Done(state);
}

// memcpy of the bytes a case writes: `rows` rows of `rowPixels` pixels, in `pieces` separate rectangles laid out
// like the tiles.
void Memcpy(benchmark::State& state, int pieces, int rows, int rowPixels) {
  World& w = TheWorld();
  const std::size_t rowBytes = static_cast<std::size_t>(rowPixels) * 4, pitch = std::size_t{kWidth} * 4;
  for (auto _ : state) {
    for (int p = 0; p < pieces; ++p) {
      const std::size_t column = p % (kWidth / kTile), row = p / (kWidth / kTile);
      const std::size_t origin = row * kTile * pitch + column * kTile * 4;
      for (int y = 0; y < rows; ++y)
        std::memcpy(w.memTarget.data() + origin + y * pitch, w.memSource.data() + origin + y * pitch, rowBytes);
    }
    benchmark::DoNotOptimize(w.memTarget.data());
    benchmark::ClobberMemory();
  }
  Done(state);
}

constexpr RECT kOnePixel = {0, 0, 1, 1};
constexpr int kTiles = (kWidth / kTile) * (kHeight / kTile);

struct Case {
  const char* name;
  void (*ours)(World&);
  void (*sdl)(World&);
  int pieces, rows, rowPixels;  // what the memcpy baseline copies
};
const Case kCases[] = {
    // The frame's clear: the top-left pixel of a sheet stretched over the whole back buffer.
    {"StretchClear", [](World& w) { w.screen.surface->Blt(nullptr, w.dot.surface, &kOnePixel, 0, nullptr); },
     [](World& w) {
       SDL_Rect one = {0, 0, 1, 1}, all = {0, 0, kWidth, kHeight};
       SDL_BlitScaled(w.dot.sdl, &one, w.screen.sdl, &all);
     },
     1, kHeight, kWidth},
    {"Fill",
     [](World& w) {
       DDBLTFX fx = {};
       fx.dwSize = sizeof fx;
       fx.dwFillColor = 0x00123456u;
       w.screen.surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
     },
     [](World& w) { SDL_FillRect(w.screen.sdl, nullptr, 0x00123456u); }, 1, kHeight, kWidth},
    {"KeyedTiles",
     [](World& w) {
       for (int y = 0; y < kHeight; y += kTile)
         for (int x = 0; x < kWidth; x += kTile)
           w.screen.surface->BltFast(x, y, w.tile.surface, nullptr, DDBLTFAST_SRCCOLORKEY);
     },
     [](World& w) {
       for (int y = 0; y < kHeight; y += kTile)
         for (int x = 0; x < kWidth; x += kTile) {
           SDL_Rect at = {x, y, kTile, kTile};
           SDL_BlitSurface(w.tile.sdl, nullptr, w.screen.sdl, &at);
         }
     },
     kTiles, kTile, kTile},
    {"KeyedFull",
     [](World& w) { w.screen.surface->BltFast(0, 0, w.keyedPicture.surface, nullptr, DDBLTFAST_SRCCOLORKEY); },
     [](World& w) { SDL_BlitSurface(w.keyedPicture.sdl, nullptr, w.screen.sdl, nullptr); }, 1, kHeight, kWidth},
    {"Copy", [](World& w) { w.screen.surface->BltFast(0, 0, w.picture.surface, nullptr, DDBLTFAST_NOCOLORKEY); },
     [](World& w) { SDL_BlitSurface(w.picture.sdl, nullptr, w.screen.sdl, nullptr); }, 1, kHeight, kWidth},
};

// One summary line a case: how much faster than SDL2, and how many memcpy-times.
void PrintRatios(const qbbench::TimingReporter& times) {
  std::printf("\n%-14s %12s %12s %12s %12s %14s\n", "case", "ours ns", "sdl2 ns", "memcpy ns", "sdl2/ours",
              "ours/memcpy");
  for (const Case& c : kCases) {
    const std::string name = c.name;
    const double ours = times.Nanoseconds(name + "/ours"), sdl = times.Nanoseconds(name + "/sdl2"),
                 mem = times.Nanoseconds(name + "/memcpy");
    if (ours <= 0 || sdl <= 0 || mem <= 0) continue;
    std::printf("%-14s %12.0f %12.0f %12.0f %11.2fx %13.2fx\n", c.name, ours, sdl, mem, sdl / ours, ours / mem);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!TheWorld().ok) {
    std::fprintf(stderr, "blit bench: could not make the surfaces\n");
    return 1;
  }
  for (const Case& c : kCases) {
    benchmark::RegisterBenchmark((std::string(c.name) + "/ours").c_str(), Loop, c.ours);
    benchmark::RegisterBenchmark((std::string(c.name) + "/sdl2").c_str(), Loop, c.sdl);
    benchmark::RegisterBenchmark((std::string(c.name) + "/memcpy").c_str(), Memcpy, c.pieces, c.rows, c.rowPixels);
  }
  benchmark::Initialize(&argc, argv);
  qbbench::TimingReporter reporter(PrintRatios);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
