// Writes the seed corpus of the media-file fuzz target: WAV files in the layouts the graph plays and refuses, and
// tiny Ogg Vorbis streams (mono, stereo, chained, cut). Run by hand when the seeds should change:
//   fuzz_media_file_seeds <folder>
#include <cstdint>
#include <string>

#include "fuzz/seed_writer.h"
#include "tests/sound/ogg_encoder.h"
#include "tests/support/file_bytes.h"

namespace {

using qbtest::Chunk;
using qbtest::Riff;
using qbtest::U16;
using qbtest::U32;

// A whole "fmt " chunk.
std::string Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  return Chunk("fmt ", qbtest::WaveFormat(tag, channels, rate, bits));
}

}  // namespace

int main(int argc, char** argv) {
  qbfuzz::SeedWriter seeds(argc, argv);
  if (!seeds) return qbfuzz::SeedWriter::UsageError();
  std::string samples;
  for (int i = 0; i < 32; ++i) samples += U16(static_cast<std::uint16_t>(i * 1000));
  const std::string data = Chunk("data", samples);
  seeds.Save("mono16.wav", Riff(Fmt(1, 1, 22050, 16) + data));
  seeds.Save("stereo8.wav", Riff(Fmt(1, 2, 8000, 8) + Chunk("data", std::string(15, '\x80'))));
  seeds.Save("data_first.wav", Riff(data + Chunk("LIST", "odd") + Fmt(1, 1, 44100, 16)));
  seeds.Save("cut_data.wav", Riff(Fmt(1, 1, 22050, 16) + "data" + U32(100000) + samples));
  seeds.Save("float.wav", Riff(Fmt(3, 1, 22050, 32) + data));
  seeds.Save("no_data.wav", Riff(Fmt(1, 1, 22050, 16)));

  using soundtest::EncodeOgg;
  using soundtest::Tone;
  const std::string stereo = EncodeOgg(Tone(600, 2, 440.0, 44100), 2, 44100, 1);
  const std::string mono = EncodeOgg(Tone(300, 1, 300.0, 8000), 1, 8000, 2);
  seeds.Save("stereo_44100.ogg", stereo);
  seeds.Save("mono_8000.ogg", mono);
  seeds.Save("chained.ogg", mono + stereo);
  seeds.Save("cut.ogg", stereo.substr(0, stereo.size() / 2));
  seeds.Save("empty_stream.ogg", EncodeOgg({}, 1, 8000, 3));
  return seeds.Finish();
}
