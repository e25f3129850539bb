// Writes the seed corpus of the BMP loader's fuzz target: a few tiny pictures of the variants the loader reads
// (core and larger headers, palettes, bit fields, RLE4 and RLE8, top-down) and a few broken ones. Run by hand when
// the seeds should change:
//   fuzz_bmp_loader_seeds <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/seed_writer.h"
#include "tests/platform/gdi_test_support.h"

namespace {

using gdi_test::BmpSpec;

BmpSpec Picture(std::uint32_t infoSize, int bits, int width, int height) {
  BmpSpec s;
  s.infoSize = infoSize;
  s.bits = bits;
  s.width = width;
  s.height = height;
  for (int i = 0; i < width * height; ++i) s.values.push_back(bits <= 8 ? i % (1 << bits) : 0x00102030u * i);
  if (bits <= 8) {
    for (int i = 0; i < (1 << bits) && i < 4; ++i)
      s.palette.push_back({static_cast<plat::BYTE>(60 * i), static_cast<plat::BYTE>(255 - 60 * i), 0, 0});
    s.colorsUsed = infoSize == 12 ? 0 : static_cast<std::uint32_t>(s.palette.size());
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  qbfuzz::SeedWriter seeds(argc, argv);
  if (!seeds) return qbfuzz::SeedWriter::UsageError();
  using gdi_test::WriteBmp;
  BmpSpec fields16 = Picture(40, 16, 3, 2);
  fields16.compression = plat::BI_BITFIELDS;
  fields16.masks[0] = 0xF800, fields16.masks[1] = 0x07E0, fields16.masks[2] = 0x001F;
  BmpSpec fields32 = Picture(124, 32, 2, 2);
  fields32.compression = plat::BI_BITFIELDS;
  fields32.masks[0] = 0xFF0000, fields32.masks[1] = 0xFF00, fields32.masks[2] = 0xFF;
  BmpSpec topDown = Picture(40, 24, 3, 3);
  topDown.topDown = true;
  BmpSpec rle8 = Picture(40, 8, 5, 3);
  rle8.compression = plat::BI_RLE8;
  rle8.rle = {2, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 1, 1, 1, 3, 0, 1};
  BmpSpec rle4 = Picture(40, 4, 6, 2);
  rle4.compression = plat::BI_RLE4;
  rle4.rle = {3, 0x12, 0, 3, 0x13, 0x20, 0, 0, 6, 0x31, 0, 1};
  BmpSpec badRle = rle8;
  badRle.rle = {9, 1, 0, 1};
  const auto rgb = WriteBmp(Picture(40, 24, 3, 2));

  seeds.Save("core_8bit.bmp", WriteBmp(Picture(12, 8, 3, 2)));
  seeds.Save("mono_10x2.bmp", WriteBmp(Picture(40, 1, 10, 2)));
  seeds.Save("nibbles_3x2.bmp", WriteBmp(Picture(40, 4, 3, 2)));
  seeds.Save("rgb_3x2.bmp", rgb);
  seeds.Save("topdown_3x3.bmp", WriteBmp(topDown));
  seeds.Save("fields565_3x2.bmp", WriteBmp(fields16));
  seeds.Save("fields32_v5.bmp", WriteBmp(fields32));
  seeds.Save("rle8_5x3.bmp", WriteBmp(rle8));
  seeds.Save("rle4_6x2.bmp", WriteBmp(rle4));
  seeds.Save("rle8_overrun.bmp", WriteBmp(badRle));
  seeds.Save("cut_rgb.bmp", std::vector<std::uint8_t>(rgb.begin(), rgb.begin() + 40));
  return seeds.Finish();
}
