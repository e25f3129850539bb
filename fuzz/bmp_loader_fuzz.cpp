// Fuzz target for the BMP loader: any bytes, written to a file and read by LoadImageA as the picture loader does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/system.h"

namespace {

// Pictures this large decode correctly but slowly under the sanitizers; the fuzzer's time is better spent on small
// ones. Read from the header's fixed places, so the loader under test decides nothing here.
constexpr std::uint64_t kMaxPixels = std::uint64_t{2048} * 2048;

std::uint64_t Le(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

bool TooLarge(const std::uint8_t* data, std::size_t size) {
  if (size < 26) return false;
  if (Le(data + 14, 4) == 12) return Le(data + 18, 2) * Le(data + 20, 2) > kMaxPixels;
  auto side = [&](std::size_t at) {
    return static_cast<std::uint64_t>(std::llabs(static_cast<std::int32_t>(Le(data + at, 4))));
  };
  return side(18) * side(22) > kMaxPixels;
}

// One file for the whole run, made exclusively in the temporary folder; the layer removes it at exit.
const std::string& InputPath() {
  static const std::string path = [] {
    char folder[plat::MAX_PATH] = {}, name[plat::MAX_PATH] = {};
    plat::GetTempPathA(sizeof folder, folder);
    plat::HANDLE file = plat::CreateUniqueTempFile(folder, "bf", name);
    if (file != plat::INVALID_HANDLE_VALUE) plat::CloseHandle(file);
    return std::string(name);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (TooLarge(data, size) || InputPath().empty()) return 0;
  std::FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (!file) return 0;
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written) return 0;

  using namespace plat;
  HBITMAP bitmap = LoadImageA(nullptr, InputPath().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  if (!bitmap) return 0;
  // A loaded picture is whole: its corners read back as colours.
  BITMAP info{};
  if (GetObjectA(bitmap, sizeof info, &info) != sizeof info || info.bmWidth < 1 || info.bmHeight < 1)
    __builtin_trap();
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  if (GetPixel(dc, 0, 0) == CLR_INVALID || GetPixel(dc, info.bmWidth - 1, info.bmHeight - 1) == CLR_INVALID)
    __builtin_trap();
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return 0;
}
