// Writes the seed corpus of the JPEG fuzz target: a few tiny pictures of every kind the reader meets (grey,
// colour, progressive, CMYK, with restart markers, cut short). Run by hand when the seeds should change:
//   fuzz_jpeg_seeds <folder>
#include <cstdio>
#include <string>

#include "tests/image/jpeg_fixture.h"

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
  using qbtest::JpegKind;
  using qbtest::MakeRampPicture;
  const std::string folder = argv[1];
  qbtest::JpegOptions small;
  small.quality = 50;
  qbtest::JpegOptions progressive = small;
  progressive.progressive = true;
  qbtest::JpegOptions restarts = small;
  restarts.restartRows = 1;
  const std::string colour = qbtest::EncodeJpeg(MakeRampPicture(16, 8, JpegKind::Rgb), small);
  bool ok = Save(folder, "grey_8x8.jpg", qbtest::EncodeJpeg(MakeRampPicture(8, 8, JpegKind::Grey), small));
  ok = Save(folder, "colour_16x8.jpg", colour) && ok;
  ok = Save(folder, "progressive_9x7.jpg", qbtest::EncodeJpeg(MakeRampPicture(9, 7, JpegKind::Rgb), progressive)) &&
       ok;
  ok = Save(folder, "cmyk_8x8.jpg", qbtest::EncodeJpeg(MakeRampPicture(8, 8, JpegKind::Cmyk), small)) && ok;
  ok = Save(folder, "restarts_8x24.jpg", qbtest::EncodeJpeg(MakeRampPicture(8, 24, JpegKind::Grey), restarts)) && ok;
  ok = Save(folder, "cut_colour.jpg", colour.substr(0, colour.size() / 2)) && ok;
  return ok ? 0 : 1;
}
