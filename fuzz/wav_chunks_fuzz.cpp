// Fuzz target for the RIFF/WAVE chunk walk: every input is parsed in memory as an effect sample would be (with
// every choice of outputs), then written to a file that is mapped as an effect sample and read by the WAV sound
// source, looping and not. An accepted image must point inside itself.
//
// Built with QB_WAV_SEEDS_MAIN, the same file is the program that writes the seed corpus (fuzz_wav_chunks_seeds
// <folder>): the effects' own layout, its legal variations and damaged files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#ifndef QB_WAV_SEEDS_MAIN
#include "fuzz/fuzz_support.h"
#include "platform/files.h"
#include "sound/sound_source.h"
#include "sound/wave_file.h"
#else
#include "fuzz/seed_writer.h"
#include "tests/support/file_bytes.h"
#endif

#ifndef QB_WAV_SEEDS_MAIN

namespace {

namespace fs = std::filesystem;
using qbfuzz::Check;

void ParseInMemory(std::span<const std::uint8_t> image) {
  plat::WAVEFORMATEX format;
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (ParseWaveImage(image, &format, &data, &size) != 0) {
    Check(data >= image.data() && size <= image.size() &&
          static_cast<std::size_t>(data - image.data()) <= image.size() - size);
  } else {
    Check(data == nullptr && size == 0);
  }
  ParseWaveImage(image, &format, nullptr, nullptr);
  ParseWaveImage(image, nullptr, nullptr, &size);
  ParseWaveImage(image, nullptr, &data, nullptr);
}

void ReadAsFile(const fs::path& path) {
  plat::WAVEFORMATEX format;
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  const void* view = nullptr;
  if (MapWaveFile(path.c_str(), &format, &data, &size, &view) != 0) plat::UnmapViewOfFile(view);

  TWavSource source;
  if (source.Open(path.c_str()) != 0) return;
  std::vector<std::uint8_t> buffer(4096);
  Check(source.Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()), 0) <= 4096);
  source.Rewind();
  Check(source.Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()), 1) <= 4096);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const qbfuzz::WorkFolder work("qb-fuzz-wav-");
  ParseInMemory({data, size});
  const fs::path input = work.root() / "input.wav";
  qbfuzz::WriteFile(input, std::string_view(reinterpret_cast<const char*>(data), size));
  ReadAsFile(input);
  return 0;
}

#else

namespace {

using qbtest::Chunk;
using qbtest::Riff;
using qbtest::U16;
using qbtest::U32;

// The body of a PCM "fmt " chunk.
std::string Fmt(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  return qbtest::WaveFormat(1, channels, rate, bits);
}

}  // namespace

int main(int argc, char** argv) {
  qbfuzz::SeedWriter seeds(argc, argv);
  if (!seeds) return qbfuzz::SeedWriter::UsageError();
  std::filesystem::create_directories(argv[1]);
  std::string samples;
  for (int i = 0; i < 32; ++i) samples += U16(static_cast<std::uint16_t>(i * 1000));
  const std::string fmt = Chunk("fmt ", Fmt(1, 22050, 16));
  const std::string data = Chunk("data", samples);
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"effect.wav", Riff(fmt + data)},
      {"data_first.wav", Riff(data + fmt)},
      {"odd_chunk.wav", Riff(fmt + Chunk("LIST", "odd") + data)},
      {"stereo8.wav", Riff(Chunk("fmt ", Fmt(2, 8000, 8) + U16(0)) + Chunk("data", std::string(15, '\x80')))},
      {"fmt14.wav", Riff(Chunk("fmt ", Fmt(1, 22050, 16).substr(0, 14)) + data)},
      {"fmt12.wav", Riff(Chunk("fmt ", Fmt(1, 22050, 16).substr(0, 12)) + data)},
      {"cut_fmt.wav", Riff(data + fmt).substr(0, 12 + data.size() + 8 + 14)},
      {"wrapping_chunk.wav", Riff("junk" + U32(0xFFFFFFF8u) + fmt + data)},
      {"huge_data.wav", Riff(fmt + "data" + U32(0xFFFFFFFFu) + samples)},
      {"no_data.wav", Riff(fmt)},
      {"short_riff.wav", "RIFF" + U32(4) + "WAVE" + fmt + data},
  };
  for (const auto& f : files) seeds.Save(f.name, f.bytes);
  return seeds.Finish();
}

#endif
