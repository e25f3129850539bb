// Writes the seed corpus of the Ogg source fuzz target: tiny streams of the shapes the source meets (mono and
// stereo, a chained file, an empty stream, a cut one). Run by hand when the seeds should change:
//   fuzz_ogg_source_seeds <folder>
#include <cstdio>
#include <string>

#include "fuzz/seed_writer.h"
#include "tests/sound/ogg_encoder.h"

int main(int argc, char** argv) {
  qbfuzz::SeedWriter seeds(argc, argv);
  if (!seeds) return qbfuzz::SeedWriter::UsageError();
  using soundtest::EncodeOgg;
  using soundtest::Tone;
  const std::string stereo = EncodeOgg(Tone(800, 2, 440.0, 44100), 2, 44100, 1);
  const std::string mono = EncodeOgg(Tone(400, 1, 300.0, 8000), 1, 8000, 2);
  seeds.Save("stereo_44100.ogg", stereo);
  seeds.Save("mono_8000.ogg", mono);
  seeds.Save("chained.ogg", mono + stereo);
  seeds.Save("empty_stream.ogg", EncodeOgg({}, 1, 8000, 3));
  seeds.Save("cut.ogg", stereo.substr(0, stereo.size() * 2 / 3));
  return seeds.Finish();
}
