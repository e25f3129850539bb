// The GDI's share of putting a decoded picture on a surface, at 800 x 600: CreateDIBitmap from a 24-bit and from an
// 8-bit paletted bottom-up image into a bitmap, and StretchBlt from a memory context with that bitmap selected onto
// a surface-like buffer's context, once at the same size (a straight row copy) and once stretched; beside memcpy
// of the bitmap's bytes in the same run. The summary gives each case as a multiple of that memcpy.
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
constexpr std::size_t kPixels = std::size_t{kWidth} * kHeight;

// A BITMAPINFO with room for a full palette, as the image library lays out its block.
struct DibInfo {
  DibInfo(int bits, int colors) {
    header() = {sizeof(BITMAPINFOHEADER), kWidth, kHeight, 1, static_cast<WORD>(bits), BI_RGB, 0, 0, 0, 0,
                static_cast<DWORD>(colors)};
    auto* palette = reinterpret_cast<RGBQUAD*>(bytes + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < colors; ++i)
      palette[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
  }
  BITMAPINFOHEADER& header() { return *reinterpret_cast<BITMAPINFOHEADER*>(bytes); }
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(bytes); }
  alignas(4) std::uint8_t bytes[sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)] = {};
};

// Rows of varied bytes (800 pixels of 24 bits and of 8 bits need no row padding).
std::vector<std::uint8_t> VariedBytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  std::uint32_t state = 12345;
  for (auto& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(state >> 16);
  }
  return bytes;
}

struct World {
  DibInfo trueColour{24, 0};
  DibInfo paletted{8, 256};
  std::vector<std::uint8_t> rows24 = VariedBytes(kPixels * 3);
  std::vector<std::uint8_t> rows8 = VariedBytes(kPixels);
  std::vector<std::uint32_t> surface = std::vector<std::uint32_t>(kPixels, 0);
  std::vector<std::uint32_t> copy = std::vector<std::uint32_t>(kPixels, 0);
  HDC surfaceDc = nullptr;
  HDC memory = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ stock = nullptr;
  bool ok = false;

  World() {
    detail::PixelView view{surface.data(), kWidth, kHeight, kWidth * 4, detail::PixelLayout::X8R8G8B8};
    surfaceDc = detail::CreateViewDC(view);
    bitmap = CreateDIBitmap(nullptr, &trueColour.header(), CBM_INIT, rows24.data(), trueColour.info(),
                            DIB_RGB_COLORS);
    memory = CreateCompatibleDC(nullptr);
    stock = SelectObject(memory, bitmap);
    ok = surfaceDc && bitmap && memory && stock;
  }
  ~World() {
    SelectObject(memory, stock);
    DeleteDC(memory);
    DeleteObject(bitmap);
    detail::DestroyViewDC(surfaceDc);
  }
};

World& TheWorld() {
  static World world;
  return world;
}

void Bytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kPixels) * 4);
}

void Memcpy(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    std::memcpy(w.copy.data(), w.surface.data(), kPixels * 4);
    benchmark::ClobberMemory();
  }
  Bytes(state);
}

void MakeBitmap(benchmark::State& state, DibInfo& info, const std::vector<std::uint8_t>& rows) {
  for (auto _ : state) {
    HBITMAP b = CreateDIBitmap(nullptr, &info.header(), CBM_INIT, rows.data(), info.info(), DIB_RGB_COLORS);
    if (b == nullptr) {
      state.SkipWithError("CreateDIBitmap failed");
      break;
    }
    DeleteObject(b);
  }
  Bytes(state);
}
void CreateDib24(benchmark::State& state) { MakeBitmap(state, TheWorld().trueColour, TheWorld().rows24); }
void CreateDib8(benchmark::State& state) { MakeBitmap(state, TheWorld().paletted, TheWorld().rows8); }

void Stretch(benchmark::State& state, int width, int height) {
  World& w = TheWorld();
  for (auto _ : state) {
    if (!StretchBlt(w.surfaceDc, 0, 0, width, height, w.memory, 0, 0, kWidth, kHeight, SRCCOPY)) {
      state.SkipWithError("StretchBlt failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  Bytes(state);
}
void StretchSameSize(benchmark::State& state) { Stretch(state, kWidth, kHeight); }
void StretchScaled(benchmark::State& state) { Stretch(state, kWidth * 3 / 4, kHeight * 3 / 4); }

const char* const kCases[] = {"CreateDIBitmap/24", "CreateDIBitmap/8", "StretchBlt/same", "StretchBlt/scaled"};

// Each case as a multiple of memcpy of the same bytes.
void PrintMultiples(const qbbench::TimingReporter& times) {
  const double base = times.Nanoseconds("memcpy") / 1000;
  if (base <= 0) return;
  std::printf("\n%-20s %10s %10s\n", "case", "us", "/memcpy");
  std::printf("%-20s %10.1f %10.2f\n", "memcpy", base, 1.0);
  for (const char* name : kCases)
    if (const double t = times.Nanoseconds(name) / 1000; t > 0) std::printf("%-20s %10.1f %10.2f\n", name, t, t / base);
}

}  // namespace

int main(int argc, char** argv) {
  if (!TheWorld().ok) {
    std::fprintf(stderr, "gdi bench: could not set up the bitmap and the contexts\n");
    return 1;
  }
  benchmark::RegisterBenchmark("memcpy", Memcpy)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(kCases[0], CreateDib24)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(kCases[1], CreateDib8)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(kCases[2], StretchSameSize)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(kCases[3], StretchScaled)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  qbbench::TimingReporter reporter(PrintMultiples);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
