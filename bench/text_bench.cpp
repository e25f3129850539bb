// Speed of TextOut: a line of about 40 characters at 24 px (the 18-point font) into an 800 x 600 surface-like
// buffer through a view context, beside SDL2 blitting the same line pre-rendered as a colour-keyed surface and
// beside a memcpy of the line's bytes, in the same run. The summary gives SDL2's and memcpy's time as multiples of
// ours. A last case makes a new font for every line, so that its glyphs are rendered anew each time.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/timing_reporter.h"
#include "platform/detail/seams.h"
#include "platform/gdi.h"

namespace {

using namespace plat;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr std::uint32_t kKey = 0x0000FF00u;  // pure green, the controls' key
constexpr int kX = 30, kY = 200;
const char kLine[] = "Hall of fame: 12 Quillarbo digs 4560 gold";
constexpr int kLength = sizeof kLine - 1;

HFONT MakeFont() {
  return CreateFontA(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH, "DejaVu Sans");
}

struct World {
  std::vector<std::uint32_t> screen = std::vector<std::uint32_t>(std::size_t{kWidth} * kHeight, kKey);
  HDC dc = nullptr;
  HFONT font = nullptr;
  SIZE extent{};
  SDL_Surface* sdlScreen = nullptr;
  SDL_Surface* sdlLine = nullptr;  // the line as our TextOut draws it, keyed green
  std::vector<std::uint32_t> lineBytes;
  bool ok = false;

  World() {
    detail::PixelView view{screen.data(), kWidth, kHeight, kWidth * 4, detail::PixelLayout::X8R8G8B8};
    dc = detail::CreateViewDC(view);
    font = MakeFont();
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 240, 80));
    GetTextExtentPoint32A(dc, kLine, kLength, &extent);

    // Pre-render the line once into its own keyed buffer for the baselines.
    lineBytes.assign(static_cast<std::size_t>(extent.cx) * extent.cy, kKey);
    detail::PixelView lineView{lineBytes.data(), static_cast<int>(extent.cx), static_cast<int>(extent.cy),
                               static_cast<int>(extent.cx) * 4, detail::PixelLayout::X8R8G8B8};
    HDC lineDc = detail::CreateViewDC(lineView);
    SelectObject(lineDc, font);
    SetBkMode(lineDc, TRANSPARENT);
    SetTextColor(lineDc, RGB(255, 240, 80));
    TextOutA(lineDc, 0, 0, kLine, kLength);
    detail::DestroyViewDC(lineDc);

    sdlScreen = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
    sdlLine = SDL_CreateRGBSurfaceWithFormat(0, extent.cx, extent.cy, 32, SDL_PIXELFORMAT_RGB888);
    if (!sdlScreen || !sdlLine) return;
    for (int y = 0; y < extent.cy; ++y)
      std::memcpy(static_cast<std::byte*>(sdlLine->pixels) + y * sdlLine->pitch,
                  lineBytes.data() + static_cast<std::size_t>(y) * extent.cx, static_cast<std::size_t>(extent.cx) * 4);
    SDL_SetColorKey(sdlLine, SDL_TRUE, kKey);
    ok = dc && extent.cx > 0;
  }
};

World& TheWorld() {
  static World world;
  return world;
}

void Done(benchmark::State& state) {
  const World& w = TheWorld();
  state.SetBytesProcessed(state.iterations() * w.extent.cx * w.extent.cy * 4);
}

void Ours(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    TextOutA(w.dc, kX, kY, kLine, kLength);
    benchmark::ClobberMemory();
  }
  Done(state);
}

void Sdl(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    SDL_Rect at = {kX, kY, w.extent.cx, w.extent.cy};
    SDL_BlitSurface(w.sdlLine, nullptr, w.sdlScreen, &at);
    benchmark::ClobberMemory();
  }
  Done(state);
}

void Memcpy(benchmark::State& state) {
  World& w = TheWorld();
  const auto rowBytes = static_cast<std::size_t>(w.extent.cx) * 4;
  for (auto _ : state) {
    for (int y = 0; y < w.extent.cy; ++y)
      std::memcpy(w.screen.data() + static_cast<std::size_t>(kY + y) * kWidth + kX,
                  w.lineBytes.data() + static_cast<std::size_t>(y) * w.extent.cx, rowBytes);
    benchmark::DoNotOptimize(w.screen.data());
    benchmark::ClobberMemory();
  }
  Done(state);
}

// A new font each line: the glyphs are rendered by FreeType every time.
void Uncached(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    HFONT font = MakeFont();
    HGDIOBJ previous = SelectObject(w.dc, font);
    TextOutA(w.dc, kX, kY, kLine, kLength);
    SelectObject(w.dc, previous);
    DeleteObject(font);
    benchmark::ClobberMemory();
  }
  Done(state);
}

void PrintRatios(const qbbench::TimingReporter& times) {
  const double ours = times.Nanoseconds("TextOut/ours"), sdl = times.Nanoseconds("TextOut/sdl2"),
               mem = times.Nanoseconds("TextOut/memcpy"), cold = times.Nanoseconds("TextOut/uncached");
  if (ours <= 0 || sdl <= 0 || mem <= 0) return;
  std::printf("\n%d characters, %ld x %ld px\n", kLength, static_cast<long>(TheWorld().extent.cx),
              static_cast<long>(TheWorld().extent.cy));
  std::printf("%-10s %10s %10s %10s %12s %12s\n", "case", "ours ns", "sdl2 ns", "memcpy ns", "sdl2/ours",
              "ours/memcpy");
  std::printf("%-10s %10.0f %10.0f %10.0f %11.2fx %11.2fx\n", "TextOut", ours, sdl, mem, sdl / ours, ours / mem);
  if (cold > 0) std::printf("uncached glyphs: %.0f ns a line, %.1fx a cached line\n", cold, cold / ours);
}

}  // namespace

int main(int argc, char** argv) {
  if (!TheWorld().ok) {
    std::fprintf(stderr, "text bench: could not set up the font and the buffers\n");
    return 1;
  }
  benchmark::RegisterBenchmark("TextOut/ours", Ours);
  benchmark::RegisterBenchmark("TextOut/sdl2", Sdl);
  benchmark::RegisterBenchmark("TextOut/memcpy", Memcpy);
  benchmark::RegisterBenchmark("TextOut/uncached", Uncached);
  benchmark::Initialize(&argc, argv);
  qbbench::TimingReporter reporter(PrintRatios);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
