// Writes the seed corpus of the Ogg source fuzz target: tiny streams of the shapes the source meets (mono and
// stereo, a chained file, an empty stream, a cut one). Run by hand when the seeds should change:
//   fuzz_ogg_source_seeds <folder>
#include <cstdio>
#include <string>

#include "tests/sound/ogg_encoder.h"

namespace {

bool Save(const std::string& folder, const char* name, const std::string& bytes) {
  const std::string path = folder + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  using soundtest::EncodeOgg;
  using soundtest::Tone;
  const std::string folder = argv[1];
  const std::string stereo = EncodeOgg(Tone(800, 2, 440.0, 44100), 2, 44100, 1);
  const std::string mono = EncodeOgg(Tone(400, 1, 300.0, 8000), 1, 8000, 2);
  bool ok = Save(folder, "stereo_44100.ogg", stereo);
  ok = Save(folder, "mono_8000.ogg", mono) && ok;
  ok = Save(folder, "chained.ogg", mono + stereo) && ok;
  ok = Save(folder, "empty_stream.ogg", EncodeOgg({}, 1, 8000, 3)) && ok;
  ok = Save(folder, "cut.ogg", stereo.substr(0, stereo.size() * 2 / 3)) && ok;
  if (!ok) {
    std::fprintf(stderr, "cannot write the seeds into %s\n", folder.c_str());
    return 1;
  }
  std::printf("wrote 5 seeds\n");
  return 0;
}
