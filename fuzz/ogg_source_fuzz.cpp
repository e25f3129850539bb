// Fuzz target for the Ogg Vorbis sound source: every input is written to a file and opened as a music track would
// be; an opened stream is read to its end in ring-sized requests, rewound, and read looping.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "sound/sound_source.h"

namespace {

namespace fs = std::filesystem;

struct WorkFolder {
  WorkFolder() {
    std::random_device rd;
    root = fs::temp_directory_path() / ("qb-fuzz-ogg-" + std::to_string(rd()));
    fs::create_directories(root);
  }
  ~WorkFolder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root;
};

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

// libvorbisfile leaks part of what it parsed when an open then fails (a known bug of the library, still open
// upstream); the leak is the library's own and small, so the sanitizer looks past it here.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\nleak:libvorbis.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static WorkFolder work;
  const fs::path input = work.root / "input.ogg";
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  TOggSource source;
  if (source.Open(input.c_str()) != 0) return 0;
  Check(source.format.nChannels >= 1 && source.format.nBlockAlign == 2 * source.format.nChannels);
  // Read to the end, a bounded number of requests: a refill's worth each, as the stream thread asks.
  std::vector<std::uint8_t> buffer(8820);
  for (int i = 0; i < 64 && source.delivered < source.total; ++i)
    Check(source.Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()), 0) <= 8820);
  source.Rewind();
  Check(source.delivered == 0);
  for (int i = 0; i < 4; ++i) Check(source.Read(buffer.data(), 4096, 1) <= 4096);
  return 0;
}
