// Decoding an 800 x 600 baseline JPEG into a TImage, and on into a surface as the display loads a picture (GDI
// bitmap, memory context, stretch onto the surface's context), beside libjpeg decoding the same file into a plain
// buffer in the same run. The ratios printed at the end say what the reader adds to the bare decode (goal: within
// 1.2) and what the way onto the screen adds after it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_surfaces.h"
#include "bench/timing_reporter.h"
#include "image/image.h"
#include "platform/backend.h"
#include "platform/ddraw.h"
#include "platform/gdi.h"
#include "tests/image/jpeg_fixture.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The picture lives in a file, as the game's do; both decoders read it through a C stream.
class PictureFile {
 public:
  PictureFile() {
    const std::string name = "qb-jpeg-bench-" + std::to_string(std::random_device{}()) + ".jpg";
    path_ = (std::filesystem::temp_directory_path() / name).string();
    qbtest::JpegOptions options;
    options.quality = 85;
    options.subsampleChroma = true;
    const std::string bytes = qbtest::EncodeJpeg(qbtest::MakeDetailedPicture(kWidth, kHeight), options);
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
    std::fclose(file);
    size_ = bytes.size();
  }
  ~PictureFile() { std::filesystem::remove(path_); }
  const char* path() const { return path_.c_str(); }
  std::size_t size() const { return size_; }

 private:
  std::string path_;
  std::size_t size_ = 0;
};

const PictureFile& Picture() {
  static const PictureFile file;
  return file;
}

void BM_LibjpegPlainDecode(benchmark::State& state) {
  for (auto _ : state) {
    std::FILE* file = std::fopen(Picture().path(), "rb");
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    const std::size_t lineBytes = std::size_t{cinfo.output_width} * cinfo.output_components;
    std::vector<std::uint8_t> pixels(lineBytes * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = pixels.data() + cinfo.output_scanline * lineBytes;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight * 3);
}
BENCHMARK(BM_LibjpegPlainDecode)->Unit(benchmark::kMillisecond);

void BM_ImageLoadFile(benchmark::State& state) {
  for (auto _ : state) {
    TImage image(IMAGE_TYPE_BMP);
    if (!image.LoadFile(Picture().path(), IMAGE_TYPE_JPEG)) state.SkipWithError(image.info.errorText);
    benchmark::DoNotOptimize(image.info.bits);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight * 3);
}
BENCHMARK(BM_ImageLoadFile)->Unit(benchmark::kMillisecond);

// The display and one off-screen surface of the picture's size on the headless backend.
struct Screen {
  plat::IDirectDraw7* display = nullptr;
  plat::IDirectDrawSurface7* surface = nullptr;

  Screen() {
    if (!plat::StartBackend(plat::BackendKind::Headless)) return;
    void* created = nullptr;
    if (plat::FAILED(plat::DirectDrawCreateEx(nullptr, &created, plat::IID_IDirectDraw7, nullptr))) return;
    display = static_cast<plat::IDirectDraw7*>(created);
    surface = qbbench::CreateOffscreenSurface(display, kWidth, kHeight);
  }
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

// What the display does with a loaded picture: a bitmap on the screen's context, then a stretch of the whole
// bitmap over the whole surface through a memory context.
bool CopyToSurface(const TImage& image, plat::IDirectDrawSurface7* surface) {
  plat::HDC screenDc = plat::GetDC(nullptr);
  plat::HBITMAP bitmap = image.MakeBitmap(screenDc);
  plat::ReleaseDC(nullptr, screenDc);
  if (bitmap == nullptr) return false;
  plat::HDC memory = plat::CreateCompatibleDC(nullptr);
  plat::HGDIOBJ old = plat::SelectObject(memory, bitmap);
  plat::HDC target = nullptr;
  bool copied = false;
  if (plat::SUCCEEDED(surface->GetDC(&target))) {
    copied = plat::StretchBlt(target, 0, 0, kWidth, kHeight, memory, 0, 0, image.header.biWidth,
                              image.header.biHeight, plat::SRCCOPY) != 0;
    surface->ReleaseDC(target);
  }
  plat::SelectObject(memory, old);
  plat::DeleteDC(memory);
  plat::DeleteObject(bitmap);
  return copied;
}

void BM_ImageLoadIntoSurface(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (screen.surface == nullptr) {
    state.SkipWithError("no surface on the headless backend");
    return;
  }
  for (auto _ : state) {
    TImage image(IMAGE_TYPE_BMP);
    if (!image.LoadFile(Picture().path(), IMAGE_TYPE_JPEG) || !CopyToSurface(image, screen.surface)) {
      state.SkipWithError("picture did not reach the surface");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight * 3);
}
BENCHMARK(BM_ImageLoadIntoSurface)->Unit(benchmark::kMillisecond);

void PrintRatio(const qbbench::TimingReporter& times, const char* name, const char* baseline) {
  const double a = times.Nanoseconds(name), b = times.Nanoseconds(baseline);
  if (a > 0 && b > 0) std::printf("%s / %s = %.3f\n", name, baseline, a / b);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("picture: %d x %d baseline JPEG, %zu bytes\n", kWidth, kHeight, Picture().size());
  qbbench::TimingReporter reporter([](const qbbench::TimingReporter& times) {
    PrintRatio(times, "BM_ImageLoadFile", "BM_LibjpegPlainDecode");
    PrintRatio(times, "BM_ImageLoadIntoSurface", "BM_LibjpegPlainDecode");
    PrintRatio(times, "BM_ImageLoadIntoSurface", "BM_ImageLoadFile");
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  Screen& screen = TheScreen();
  if (screen.surface != nullptr) screen.surface->Release();
  if (screen.display != nullptr) screen.display->Release();
  plat::StopBackend();
  return 0;
}
