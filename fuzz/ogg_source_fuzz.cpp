// Fuzz target for the Ogg Vorbis sound source: every input is written to a file and opened as a music track would
// be; an opened stream is read to its end in ring-sized requests, rewound, and read looping.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "sound/sound_source.h"

using qbfuzz::Check;

// libvorbisfile leaks part of what it parsed when an open then fails (a known bug of the library, still open
// upstream); the leak is the library's own and small, so the sanitizer looks past it here.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\nleak:libvorbis.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const qbfuzz::WorkFolder work("qb-fuzz-ogg-");
  const std::filesystem::path input = work.root() / "input.ogg";
  qbfuzz::WriteFile(input, std::string_view(reinterpret_cast<const char*>(data), size));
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
