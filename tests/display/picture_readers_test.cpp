// Pictures in a pack whose names choose the GIF, TGA and PCX readers reach their surfaces through DDLoadBitmap with
// every pixel as drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/shell_globals.h"
#include "display/surface_services.h"
#include "tests/display/display_fixture.h"
#include "tests/image/picture_writers.h"

namespace {

using namespace displaytest;

using PictureReaders = DisplayTest;

// Builds one small picture from 16 colours, encodes it as GIF, TGA and PCX, and puts all three
// into a pack. Each is then loaded by name and must give back the same pixels, so a fault in one
// format shows up against a common reference.
TEST_F(PictureReaders, GifTgaAndPcxPicturesInAPackLoadThroughTheirReaders) {
  const int width = 9, height = 5;
  std::vector<std::uint32_t> colours;
  // Red, green and blue change at different rates, so swapped channels would show: colour 1 is
  // 0x0010F705.
  for (int i = 0; i < 16; ++i)
    colours.push_back(static_cast<std::uint32_t>(i * 16) << 16 | static_cast<std::uint32_t>(255 - i * 8) << 8 |
                      static_cast<std::uint32_t>(i * 5));
  std::vector<std::uint8_t> indices, table;
  Picture picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      indices.push_back(static_cast<std::uint8_t>((x * 3 + y) % 16));
      picture.At(x, y) = colours[indices.back()];
    }
  // The palette is stored as red, green, blue bytes and serves both the GIF and the PCX.
  for (std::uint32_t c : colours)
    table.insert(table.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});

  qbtest::GifFile gif;
  gif.screenWidth = width;
  gif.screenHeight = height;
  gif.globalTable = table;
  qbtest::GifFrame frame;
  frame.width = width;
  frame.height = height;
  frame.indices = indices;
  gif.frames.push_back(frame);

  qbtest::TgaFile tga;
  tga.width = width;
  tga.height = height;
  tga.data = qbtest::TgaPixelData(width, height, picture.pixels, 24, 0, false);

  qbtest::PcxFile pcx;
  // Each line of 9 pixels is padded to 10 bytes, and the reader must drop the extra one.
  pcx.bytesPerLine = width + 1;
  // The PCX limits are inclusive, hence one less than the size.
  pcx.xmax = width - 1;
  pcx.ymax = height - 1;
  pcx.data = qbtest::PcxRle(qbtest::PcxLines(width, height, indices, 8, 1, width + 1));
  pcx.trailer = {12};
  pcx.trailer.insert(pcx.trailer.end(), table.begin(), table.end());
  // One marker byte and 256 colours of 3 bytes; the 240 unused colours are filled with zeros.
  pcx.trailer.resize(1 + 768, 0);

  MakePack("standart.pak", {{"x.gif", qbtest::WriteGif(gif)}, {"a.tga", qbtest::WriteTga(tga)},
                            {"a.pcx", qbtest::WritePcx(pcx)}});
  UseStandardPak("standart.pak");
  for (const char* name : {"x.gif", "a.tga", "a.pcx"}) {
    SCOPED_TRACE(name);
    plat::LPDIRECTDRAWSURFACE7 surface = Own(DDLoadBitmap(gDirectDraw, name));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(Read(surface), picture);
  }
}

}  // namespace
