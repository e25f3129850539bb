// Writes the seed corpora of the picture readers' fuzz targets, one folder a reader (gif, tga, pcx, bmp, ico, png,
// tiff): a few small files of the variants each reader meets, and a few cut short. Run by hand when the seeds should
// change:
//   fuzz_image_reader_seeds <corpus folder>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/seed_writer.h"
#include "tests/image/library_writers.h"
#include "tests/image/picture_writers.h"
#include "tests/platform/gdi_test_support.h"

namespace {

// Builds small pictures in memory, encodes them with the test writers and saves the bytes through
// the one SeedWriter that main hands to a function per format. Indices, Table and Cut supply the
// shared material: pixel indices, colour tables and shortened copies. Pixels and tables come from
// loop counters and constants, so another run builds the same pictures. Some pictures start as
// copies of an earlier one, so a change to that one can carry into them. main makes the format
// folders before the functions that save into them run.
std::vector<std::uint8_t> Indices(int width, int height, int colours) {
  std::vector<std::uint8_t> v;
  // The i / 5 term shifts the sequence every five pixels: with two colours it starts 0, 1, 0, 1,
  // 0, 0, 1. colours must lie in 1 to 256, as the remainder has to fit a byte.
  for (int i = 0; i < width * height; ++i) v.push_back(static_cast<std::uint8_t>((i * 7 + i / 5) % colours));
  return v;
}

// Packs n colours as three bytes each, so Table(256) is 768 bytes. The third byte wraps from entry
// 86 on: 86 * 3 = 258 is stored as 2.
std::vector<std::uint8_t> Table(int n) {
  std::vector<std::uint8_t> t;
  for (int i = 0; i < n; ++i) t.insert(t.end(), {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 3)});
  return t;
}

// Keeps the first two thirds, rounded down, so a reader gets a valid start and then runs out of
// bytes.
std::string Cut(const std::string& bytes) { return bytes.substr(0, bytes.size() * 2 / 3); }

void Gif(qbfuzz::SeedWriter& seeds) {
  using qbtest::GifFile;
  using qbtest::GifFrame;
  // The indices stay below colours, so the table the frame uses needs at least that many entries.
  const auto frame = [](int w, int h, int colours) {
    GifFrame f;
    f.width = w;
    f.height = h;
    f.indices = Indices(w, h, colours);
    return f;
  };
  GifFile two;
  two.screenWidth = 8;
  two.screenHeight = 4;
  two.globalTable = Table(2);
  two.frames = {frame(8, 4, 2)};
  seeds.Save("gif/two_colours.gif", qbtest::WriteGif(two));

  GifFile full = two;
  full.screenWidth = 40;
  full.screenHeight = 30;
  full.globalTable = Table(256);
  full.frames = {frame(40, 30, 256)};
  // The length 8 is given because the comment extension ends in a zero byte, which a plain C
  // string would drop: two introducer bytes, the count 4, four letters and the terminator.
  full.frames[0].before = std::string("\x21\xFE\x04seed\x00", 8);
  const std::string fullBytes = qbtest::WriteGif(full);
  seeds.Save("gif/full_table.gif", fullBytes);
  seeds.Save("gif/cut.gif", Cut(fullBytes));

  // The screen stays 8 x 4 from the copied picture, so this 9 x 11 frame reaches past it on both
  // sides. Eleven rows fill all four interlace passes: 0 and 8; 4; 2, 6 and 10; then the odd rows.
  GifFile interlaced = two;
  interlaced.globalTable = Table(16);
  interlaced.frames = {frame(9, 11, 16)};
  interlaced.frames[0].interlaced = true;
  seeds.Save("gif/interlaced.gif", qbtest::WriteGif(interlaced));

  GifFile animated = two;
  animated.screenWidth = 12;
  animated.screenHeight = 8;
  animated.globalTable = Table(16);
  // The second frame covers only part of the 12 x 8 screen: columns 4 to 8 and rows 2 to 4. It
  // gives a reader asked for frame 1 something to find, with its own colour table.
  GifFrame over = frame(5, 3, 16);
  over.left = 4;
  over.top = 2;
  over.graphicControl = true;
  over.disposal = 1;
  over.transparentIndex = 3;
  over.localTable = Table(16);
  // An application extension with a loop count of 0. Its zero bytes are why the length is spelled
  // out: 3 + 11 + 5 = 19.
  over.before = std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
  animated.frames = {frame(12, 8, 16), over};
  seeds.Save("gif/two_frames.gif", qbtest::WriteGif(animated));
}

void Tga(qbfuzz::SeedWriter& seeds) {
  std::vector<std::uint32_t> pixels;
  // Each value repeats for three pixels, so a row of six holds two runs for the run-length types
  // to pack. The unsigned product may wrap.
  for (int i = 0; i < 6 * 4; ++i) pixels.push_back(static_cast<std::uint32_t>(i / 3) * 0x9A102030u);
  const auto file = [&pixels](int type, int depth, std::uint8_t descriptor) {
    qbtest::TgaFile t;
    t.imageType = type;
    t.depth = depth;
    t.width = 6;
    t.height = 4;
    t.descriptor = descriptor;
    // A copy, because the 8-bit files mask their values to one byte and the shared pixels must
    // stay whole for the files made later.
    std::vector<std::uint32_t> values = pixels;
    if (depth == 8)
      for (auto& v : values) v &= 0xFF;
    // TGA types 9 and above are the run-length forms of the lower ones, so the type alone decides
    // whether the data is packed.
    t.data = qbtest::TgaPixelData(6, 4, values, depth, descriptor, type >= 9);
    // Only the mapped types carry a colour map. It has all 256 entries, so whatever an 8-bit pixel
    // holds, it has a colour.
    if (type == 1 || type == 9) {
      t.colourMapType = 1;
      t.colourMapLength = 256;
      for (int i = 0; i < 256; ++i) t.colourMap.insert(t.colourMap.end(), {std::uint8_t(i), 9, std::uint8_t(255 - i)});
    }
    return qbtest::WriteTga(t);
  };
  seeds.Save("tga/24_raw.tga", file(2, 24, 0));
  // Descriptor bit 0x20 puts the first row at the top and 0x10 runs rows from right to left; 0x30
  // sets both, and 0 is the usual bottom-left start.
  seeds.Save("tga/32_rle_top_right.tga", file(10, 32, 0x30));
  seeds.Save("tga/16_raw.tga", file(2, 16, 0x20));
  seeds.Save("tga/8_mapped_rle.tga", file(9, 8, 0));
  seeds.Save("tga/8_grey.tga", file(3, 8, 0x10));
  seeds.Save("tga/cut.tga", Cut(file(10, 24, 0)));
}

void Pcx(qbfuzz::SeedWriter& seeds) {
  const auto file = [](int bits, int planes) {
    const int width = 10, height = 4;
    // One-bit planes each add a bit to the index, so four planes give 1 << 4 = 16 colours;
    // otherwise the bits of a single plane set the number.
    const int colours = bits == 1 ? 1 << planes : 1 << std::min(bits, 8);
    qbtest::PcxFile p;
    p.bits = bits;
    p.planes = planes;
    p.bytesPerLine = planes == 1 ? (width * bits + 7) / 8 : (width + 7) / 8;
    // Lines are padded to an even length: ten pixels of 2 bits need 3 bytes and are stored in 4.
    if (p.bytesPerLine % 2) ++p.bytesPerLine;
    // The PCX limits are inclusive, so a reader gets the width back as xmax - xmin + 1, here 9 - 0
    // + 1 = 10.
    p.xmax = width - 1;
    p.ymax = height - 1;
    p.headerPalette = Table(16);
    const std::vector<std::uint8_t> indices = Indices(width, height, bits == 8 && planes == 3 ? 256 : colours);
    std::vector<std::uint8_t> lines;
    if (bits == 8 && planes == 3) {
      for (int y = 0; y < height; ++y)
        for (int c = 0; c < 3; ++c)
          for (int x = 0; x < p.bytesPerLine; ++x) lines.push_back(static_cast<std::uint8_t>(x * 20 + c * 70 + y));
    } else {
      lines = qbtest::PcxLines(width, height, indices, bits, planes, p.bytesPerLine);
    }
    p.data = qbtest::PcxRle(lines);
    if (bits == 8 && planes == 1) {
      // The 256-colour table follows the pixels behind a marker byte of 12, and readers look for
      // that marker 769 bytes before the end of the file.
      p.trailer = {12};
      const std::vector<std::uint8_t> table = Table(256);
      p.trailer.insert(p.trailer.end(), table.begin(), table.end());
    }
    return qbtest::WritePcx(p);
  };
  seeds.Save("pcx/8_bits.pcx", file(8, 1));
  seeds.Save("pcx/24_bits.pcx", file(8, 3));
  seeds.Save("pcx/4_planes.pcx", file(1, 4));
  seeds.Save("pcx/2_bits.pcx", file(2, 1));
  seeds.Save("pcx/1_bit.pcx", file(1, 1));
  // The table makes up most of this file, so the cut falls inside it: the pixels survive, but the
  // marker is no longer 769 bytes from the end.
  seeds.Save("pcx/cut.pcx", Cut(file(8, 1)));
}

void Bmp(qbfuzz::SeedWriter& seeds) {
  using gdi_test::BmpSpec;
  const auto spec = [](int bits, std::uint32_t infoSize) {
    BmpSpec s;
    s.infoSize = infoSize;
    s.bits = bits;
    s.width = 7;
    s.height = 5;
    for (int i = 0; i < 35; ++i)
      s.values.push_back(bits <= 8 ? static_cast<std::uint32_t>(i % (1 << bits))
                                   : 0x00102030u * static_cast<std::uint32_t>(i));
    // The palette is filled for the whole depth, so every index has an entry.
    if (bits <= 8)
      for (int i = 0; i < (1 << bits); ++i) s.palette.push_back({std::uint8_t(i), std::uint8_t(3 * i), 40, 0});
    return s;
  };
  const auto save = [&seeds](const char* name, const BmpSpec& s) {
    const std::vector<std::uint8_t> bytes = gdi_test::WriteBmp(s);
    seeds.Save(name, bytes);
  };
  save("bmp/8_bits.bmp", spec(8, 40));
  // An info size of 12 selects the old core header, which has 16-bit sides and, for paletted
  // pictures, three-byte palette entries.
  save("bmp/24_bits_os2.bmp", spec(24, 12));
  save("bmp/4_bits_os2.bmp", spec(4, 12));
  BmpSpec fields = spec(16, 40);
  fields.compression = plat::BI_BITFIELDS;
  fields.masks[0] = 0xF800;
  fields.masks[1] = 0x7E0;
  fields.masks[2] = 0x1F;
  save("bmp/16_bit_fields.bmp", fields);
  BmpSpec wide = spec(32, 40);
  wide.compression = plat::BI_BITFIELDS;
  wide.masks[0] = 0xFF0000;
  wide.masks[1] = 0xFF00;
  wide.masks[2] = 0xFF;
  save("bmp/32_bit_fields.bmp", wide);
  BmpSpec rle8 = spec(8, 40);
  rle8.compression = plat::BI_RLE8;
  rle8.rle = {3, 5, 0, 3, 1, 2, 3, 0, 0, 0, 2, 2, 1, 4, 9, 0, 1};
  save("bmp/rle8.bmp", rle8);
  BmpSpec rle4 = spec(4, 40);
  rle4.compression = plat::BI_RLE4;
  // Three pixels 1, 2, 1; three literal pixels 3, 4, 5; end of line; a move of one right and one
  // up; four pixels 9, A, 9, A from column 1 of the third row; end of picture.
  rle4.rle = {3, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 2, 1, 1, 4, 0x9A, 0, 1};
  save("bmp/rle4.bmp", rle4);
  const std::vector<std::uint8_t> whole = gdi_test::WriteBmp(spec(24, 40));
  // Drops the 14-byte file header, so the data starts at the info header and lacks the BM
  // signature.
  seeds.Save("bmp/no_file_header.bmp", std::vector<std::uint8_t>(whole.begin() + 14, whole.end()));
  // The largest sizes and depth a header can state, with the image size left to the reader.
  std::vector<std::uint8_t> absurd = whole;
  for (int i : {18, 19, 20, 22, 23, 24, 28, 29}) absurd[static_cast<std::size_t>(i)] = 0xFF;
  // The top bytes are 0x7F to keep the signed sides positive: both become 2147483647, where 0xFF
  // would make them -1. The depth becomes 65535.
  absurd[21] = absurd[25] = 0x7F;
  for (int i = 34; i < 38; ++i) absurd[static_cast<std::size_t>(i)] = 0;
  seeds.Save("bmp/absurd_sizes.bmp", absurd);
}

void Ico(qbfuzz::SeedWriter& seeds) {
  const auto icon = [](int size, int colourCount, int bits, bool masked) {
    qbtest::IcoImage i;
    i.width = i.height = size;
    i.colourCount = colourCount;
    i.bits = bits;
    // Four bytes an entry, the last unused, as in a BMP palette.
    for (int k = 0; k < (1 << bits); ++k) i.palette.insert(i.palette.end(), {std::uint8_t(k), 80, 160, 0});
    i.indices = Indices(size, size, 1 << bits);
    if (masked) {
      i.mask.assign(static_cast<std::size_t>(size) * size, 0);
      // The mask holds one element a pixel; these two are marked in the first row, which needs a
      // side of at least 6.
      i.mask[0] = i.mask[5] = 1;
    }
    return i;
  };
  // The count field is a single byte, so the 256-colour icon states 0. The second icon serves a
  // reader asked for icon 1.
  const std::string two = qbtest::WriteIco({icon(16, 16, 4, true), icon(8, 0, 8, false)});
  seeds.Save("ico/two_icons.ico", two);
  seeds.Save("ico/one_bit.ico", qbtest::WriteIco({icon(8, 2, 1, true)}));
  seeds.Save("ico/cut.ico", Cut(two));
}

void Png(qbfuzz::SeedWriter& seeds) {
  const auto file = [](int colourType, int bitDepth, bool interlaced) {
    qbtest::PngFile p;
    p.colourType = colourType;
    p.bitDepth = bitDepth;
    p.width = 9;
    p.height = 7;
    p.interlaced = interlaced;
    const int channels = colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : colourType == PNG_COLOR_TYPE_RGB      ? 3
                         : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                 : 1;
    // Rounds up to whole bytes: nine 4-bit pixels are 36 bits, so 5 bytes with half of the last
    // one spare. Sixteen-bit RGBA takes 72.
    const std::size_t rowBytes = (9u * channels * bitDepth + 7) / 8;
    for (int y = 0; y < 7; ++y) {
      std::vector<std::uint8_t> row;
      for (std::size_t i = 0; i < rowBytes; ++i) row.push_back(static_cast<std::uint8_t>(i * 29 + y * 13));
      p.rows.push_back(row);
    }
    // The row bytes are arbitrary, so the palette must cover every index the depth can express, 16
    // at 4 bits.
    if (colourType == PNG_COLOR_TYPE_PALETTE)
      for (int i = 0; i < (1 << bitDepth); ++i) p.palette.push_back({png_byte(i), png_byte(255 - i), 7});
    return qbtest::WritePng(p);
  };
  const std::string paletted = file(PNG_COLOR_TYPE_PALETTE, 4, false);
  seeds.Save("png/palette_4.png", paletted);
  seeds.Save("png/grey_2.png", file(PNG_COLOR_TYPE_GRAY, 2, false));
  seeds.Save("png/rgba_8_interlaced.png", file(PNG_COLOR_TYPE_RGB_ALPHA, 8, true));
  seeds.Save("png/rgba_16.png", file(PNG_COLOR_TYPE_RGB_ALPHA, 16, false));
  seeds.Save("png/grey_alpha_16.png", file(PNG_COLOR_TYPE_GRAY_ALPHA, 16, true));
  seeds.Save("png/rgb_8.png", file(PNG_COLOR_TYPE_RGB, 8, false));
  seeds.Save("png/cut.png", Cut(paletted));
}

void Tiff(qbfuzz::SeedWriter& seeds) {
  const auto page = [](int samples, int bits, int photometric, int orientation) {
    qbtest::TiffPage p;
    p.width = 9;
    p.height = 6;
    p.samples = samples;
    p.bitsPerSample = bits;
    p.photometric = photometric;
    p.orientation = orientation;
    // Six rows at four a strip make two strips, the second only two rows long.
    p.rowsPerStrip = 4;
    const std::size_t rowBytes = (9u * samples * bits + 7) / 8;
    for (int y = 0; y < 6; ++y) {
      std::vector<std::uint8_t> row;
      for (std::size_t i = 0; i < rowBytes; ++i) row.push_back(static_cast<std::uint8_t>(i * 31 + y * 17));
      p.rows.push_back(row);
    }
    // A TIFF colour map stores all reds, then all greens, then all blues as 16-bit values: 3 << 4
    // = 48 entries at 4 bits.
    if (photometric == PHOTOMETRIC_PALETTE)
      for (int i = 0; i < 3 << bits; ++i) p.colourMap.push_back(static_cast<std::uint16_t>(i * 997));
    // RGB accounts for three samples, so the fourth has to be declared, here as premultiplied
    // alpha.
    if (samples == 4) p.extraSamples = {EXTRASAMPLE_ASSOCALPHA};
    return p;
  };
  const std::string grey =
      qbtest::WriteTiff({page(1, 8, PHOTOMETRIC_MINISBLACK, 0), page(1, 1, PHOTOMETRIC_MINISWHITE, 6)});
  seeds.Save("tiff/two_pages.tif", grey);
  seeds.Save("tiff/palette.tif", qbtest::WriteTiff({page(1, 4, PHOTOMETRIC_PALETTE, 3)}));
  seeds.Save("tiff/grey_16.tif", qbtest::WriteTiff({page(1, 16, PHOTOMETRIC_MINISBLACK, 8)}));
  seeds.Save("tiff/rgb.tif", qbtest::WriteTiff({page(3, 8, PHOTOMETRIC_RGB, 0)}));
  seeds.Save("tiff/rgba.tif", qbtest::WriteTiff({page(4, 8, PHOTOMETRIC_RGB, 0)}));
  seeds.Save("tiff/cut.tif", Cut(grey));
}

}  // namespace

int main(int argc, char** argv) {
  qbfuzz::SeedWriter seeds(argc, argv);
  // This test must come before argv[1] is read below.
  if (!seeds) return qbfuzz::SeedWriter::UsageError();
  for (const char* reader : {"gif", "tga", "pcx", "bmp", "ico", "png", "tiff"}) {
    std::error_code ignored;
    // The error_code form does not throw on a file system error, and a folder that already exists
    // is no error.
    std::filesystem::create_directories(std::filesystem::path(argv[1]) / reader, ignored);
  }
  Gif(seeds);
  Tga(seeds);
  Pcx(seeds);
  Bmp(seeds);
  Ico(seeds);
  Png(seeds);
  Tiff(seeds);
  return seeds.Finish();
}
