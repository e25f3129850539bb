// Writes the seed corpus of the JPEG fuzz target: a few tiny pictures of every kind the reader meets (grey,
// colour, progressive, CMYK, with restart markers, cut short). Run by hand when the seeds should change:
//   fuzz_jpeg_seeds <folder>
#include <cstdio>
#include <string>

#include "fuzz/seed_writer.h"
#include "tests/image/jpeg_fixture.h"

int main(int argc, char** argv) {
  qbfuzz::SeedWriter seeds(argc, argv);
  if (!seeds) return qbfuzz::SeedWriter::UsageError();
  using qbtest::JpegKind;
  using qbtest::MakeRampPicture;
  qbtest::JpegOptions small;
  small.quality = 50;
  qbtest::JpegOptions progressive = small;
  progressive.progressive = true;
  qbtest::JpegOptions restarts = small;
  restarts.restartRows = 1;
  const std::string colour = qbtest::EncodeJpeg(MakeRampPicture(16, 8, JpegKind::Rgb), small);
  seeds.Save("grey_8x8.jpg", qbtest::EncodeJpeg(MakeRampPicture(8, 8, JpegKind::Grey), small));
  seeds.Save("colour_16x8.jpg", colour);
  seeds.Save("progressive_9x7.jpg", qbtest::EncodeJpeg(MakeRampPicture(9, 7, JpegKind::Rgb), progressive));
  seeds.Save("cmyk_8x8.jpg", qbtest::EncodeJpeg(MakeRampPicture(8, 8, JpegKind::Cmyk), small));
  seeds.Save("restarts_8x24.jpg", qbtest::EncodeJpeg(MakeRampPicture(8, 24, JpegKind::Grey), restarts));
  seeds.Save("cut_colour.jpg", colour.substr(0, colour.size() / 2));
  return seeds.Finish();
}
