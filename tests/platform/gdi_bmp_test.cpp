// The BMP loader: every variant the system loader reads, decoded exactly, and malformed files refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "tests/platform/gdi_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace plat;
using gdi_test::BmpSpec;
using gdi_test::WriteBmp;

// An RGBQUAD stores blue first, then green and red, so red is {0, 0, 255, 0}. kGrey is the same
// colour as Y below: blue 60, green 50, red 40.
const RGBQUAD kRed = {0, 0, 255, 0}, kGreen = {0, 255, 0, 0}, kBlue = {255, 0, 0, 0}, kWhite = {255, 255, 255, 0},
              kGrey = {60, 50, 40, 0};
// The colours that GetPixel is expected to return, with red in the lowest byte, the reverse of the
// order in the file.
constexpr COLORREF R = RGB(255, 0, 0), G = RGB(0, 255, 0), B = RGB(0, 0, 255), W = RGB(255, 255, 255),
                   K = RGB(0, 0, 0), Y = RGB(40, 50, 60);

// Each case goes through a real file: the bytes are written, loaded by name through LoadImageA and
// read back pixel by pixel, so the checks do not depend on how the bitmap is stored.
class BmpLoader : public testing::Test {
 protected:
  // Cases that use the default name overwrite the same file, since "wb" empties it first. An empty
  // vector still leaves a file of no bytes, which is one of the malformed cases.
  std::string Write(const std::vector<std::uint8_t>& bytes, const std::string& name = "pic.bmp") {
    const std::string path = dir_.path() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
  HBITMAP Load(const std::vector<std::uint8_t>& bytes) {
    // A size of 0 by 0 asks for the picture's own size.
    return LoadImageA(nullptr, Write(bytes).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  }
  // The picture's colours, top row first; empty when it did not load.
  static std::vector<COLORREF> Colors(HBITMAP bitmap, int& width, int& height) {
    std::vector<COLORREF> out;
    // Leaves width and height as they were, so a caller that starts them at 0 sees a failed load
    // in them as well.
    if (!bitmap) return out;
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    width = info.bmWidth;
    height = info.bmHeight;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) out.push_back(GetPixel(dc, x, y));
    // The bitmap must be out of the context before it is deleted, as a selected one is refused.
    // Deleting it here makes the function the last user of the handle it is given.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return out;
  }
  qbtest::TempDir dir_;
};

// The pixels are given as palette indexes, top row first.
BmpSpec Paletted(std::uint32_t infoSize, int bits, int width, int height, std::vector<RGBQUAD> palette,
                 std::vector<std::uint32_t> indexes) {
  BmpSpec s;
  s.infoSize = infoSize;
  s.bits = bits;
  s.width = width;
  s.height = height;
  s.palette = std::move(palette);
  // The 12-byte core header has no field for the number of colours, so no count is given for it.
  // The other headers state the real length of the palette.
  s.colorsUsed = infoSize == 12 ? 0 : static_cast<std::uint32_t>(s.palette.size());
  s.values = std::move(indexes);
  return s;
}

// The values are raw pixels in the layout of the file: 0xFF0000 is red at 24 bits, 0x7C00 is red
// at 16 bits.
BmpSpec TrueColour(std::uint32_t infoSize, int bits, int width, int height, std::vector<std::uint32_t> values) {
  BmpSpec s;
  s.infoSize = infoSize;
  s.bits = bits;
  s.width = width;
  s.height = height;
  s.values = std::move(values);
  return s;
}

// Takes a finished description and adds the masks that say which bits of a pixel hold red, green
// and blue.
BmpSpec Fields(BmpSpec s, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  s.compression = BI_BITFIELDS;
  s.masks[0] = r, s.masks[1] = g, s.masks[2] = b;
  return s;
}

// The stream is stored as given and not built from pixels, so a case can hold broken codes. The
// depth follows from the compression: 8 bits for BI_RLE8, otherwise 4.
BmpSpec Rle(std::uint32_t compression, int width, int height, std::vector<RGBQUAD> palette,
            std::vector<std::uint8_t> stream) {
  BmpSpec s = Paletted(40, compression == BI_RLE8 ? 8 : 4, width, height, std::move(palette), {});
  s.compression = compression;
  s.rle = std::move(stream);
  return s;
}

// The 24-bit picture most malformed cases start from: 3 x 2, R G B over W K Y.
BmpSpec Base() { return TrueColour(40, 24, 3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x28323C}); }

TEST_F(BmpLoader, DecodesEveryVariantExactly) {
  struct Case {
    const char* name;
    BmpSpec spec;
    int width, height;
    std::vector<COLORREF> expected;
  };
  const std::vector<RGBQUAD> four = {kRed, kGreen, kBlue, kWhite};
  // Some expected values need working out. In 5-5-5 the pixel 0x4210 holds 16 in each field, and
  // 16 widened to eight bits is 16 * 8 + 16 / 4 = 132. In the 56-byte header the masks put red in
  // the second byte and blue in the top one, so 0x0000FF00 is red and 0xFF000000 is blue. In the
  // plain 32-bit case the top byte differs between the two pixels and has no effect.
  std::vector<Case> cases = {
      {"1 bit across a byte", Paletted(40, 1, 10, 1, {kGreen, kBlue}, {0, 1, 1, 0, 0, 0, 0, 0, 1, 1}), 10, 1,
       {G, B, B, G, G, G, G, G, B, B}},
      {"4 bits, full palette by count 0",
       [&] {
         BmpSpec s = Paletted(40, 4, 3, 2, four, {0, 1, 2, 3, 2, 1});
         // A count of 0 stands for the full table, 2 to the power of 4 = 16 entries, so the
         // palette is filled up to that length to match.
         s.palette.resize(16, kGrey);
         s.colorsUsed = 0;
         return s;
       }(),
       3, 2, {R, G, B, W, B, G}},
      {"8 bits, short palette", Paletted(40, 8, 2, 2, {kWhite, kRed, kGreen}, {0, 1, 2, 0}), 2, 2, {W, R, G, W}},
      {"8 bits, index past the palette is black", Paletted(40, 8, 3, 1, {kWhite, kRed}, {1, 2, 255}), 3, 1,
       {R, K, K}},
      {"core header, 8 bits, short triple palette", Paletted(12, 8, 3, 1, {kBlue, kGrey, kRed}, {2, 1, 0}), 3, 1,
       {R, Y, B}},
      {"core header, 1 bit", Paletted(12, 1, 2, 2, {kWhite, kBlue}, {1, 0, 0, 1}), 2, 2, {B, W, W, B}},
      {"core header, 24 bits", TrueColour(12, 24, 2, 1, {0x00FF00, 0x28323C}), 2, 1, {G, Y}},
      {"16 bits 5-5-5", TrueColour(40, 16, 3, 1, {0x7C00, 0x03E0, 0x4210}), 3, 1, {R, G, RGB(132, 132, 132)}},
      {"16 bits fields after a 40-byte header", Fields(TrueColour(40, 16, 2, 1, {0xF800, 0x07E0}), 0xF800, 0x07E0, 0x1F),
       2, 1, {R, G}},
      {"16 bits fields in a 52-byte header", Fields(TrueColour(52, 16, 2, 1, {0x001F, 0xFFFF}), 0xF800, 0x07E0, 0x1F),
       2, 1, {B, W}},
      {"24 bits bottom-up with padding", Base(), 3, 2, {R, G, B, W, K, Y}},
      {"24 bits top-down",
       [] {
         BmpSpec s = Base();
         // Only the order of the rows in the file changes, so the expected picture is the same as
         // for the bottom-up case.
         s.topDown = true;
         return s;
       }(),
       3, 2, {R, G, B, W, K, Y}},
      {"24 bits, 108-byte header", TrueColour(108, 24, 1, 2, {0xFF0000, 0x0000FF}), 1, 2, {R, B}},
      {"24 bits, 124-byte header", TrueColour(124, 24, 1, 2, {0x00FF00, 0xFFFFFF}), 1, 2, {G, W}},
      {"32 bits", TrueColour(40, 32, 2, 1, {0xFF00FF00, 0x0028323C}), 2, 1, {G, Y}},
      {"32 bits fields in a 56-byte header",
       Fields(TrueColour(56, 32, 2, 1, {0x0000FF00, 0xFF000000}), 0x0000FF00, 0x00FF0000, 0xFF000000), 2, 1, {R, B}},
      {"pixels after a gap, by bfOffBits",
       [] {
         BmpSpec s = Base();
         // A loader that took the pixels to start right after the headers would be six bytes off.
         s.gap = 6;
         return s;
       }(),
       3, 2, {R, G, B, W, K, Y}},
      // RLE8, bottom row first: a run of 2, an absolute run of 3 (padded), end of line; a delta of (1, 1) into
      // the top row, a run of 1, end of bitmap. Pixels never written are index 0.
      {"RLE8 runs, absolute, delta",
       Rle(BI_RLE8, 5, 3, {kWhite, kRed, kGreen, kBlue},
           {2, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 1, 1, 1, 3, 0, 1}),
       5, 3, {W, B, W, W, W, W, W, W, W, W, R, R, G, B, R}},
      // RLE4: a run of 3 alternating nibbles 1, 2, 1; an absolute run of 3 (1, 3, 2); end of line; a run of 6
      // of nibbles 3, 1; end of bitmap.
      {"RLE4 runs and absolute",
       Rle(BI_RLE4, 6, 2, {kWhite, kRed, kGreen, kBlue}, {3, 0x12, 0, 3, 0x13, 0x20, 0, 0, 6, 0x31, 0, 1}), 6, 2,
       {B, R, B, R, B, R, R, G, R, R, B, G}},
      {"RLE8 without an end mark keeps what it drew", Rle(BI_RLE8, 2, 1, {kWhite, kBlue}, {1, 1}), 2, 1, {B, W}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for every case, so that a picture that fails to load cannot pass with the size of the
    // one before.
    int width = 0, height = 0;
    EXPECT_EQ(Colors(Load(WriteBmp(c.spec)), width, height), c.expected);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
}

TEST_F(BmpLoader, RefusesMalformedFiles) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // Changes the description before the file is built; patched instead overwrites bytes of a
  // finished file.
  auto with = [](auto change) {
    BmpSpec s = Base();
    change(s);
    return WriteBmp(s);
  };
  // Writes four bytes, lowest first, into its own copy, so base stays intact. The offsets are
  // those of the BMP format: 10 for the start of the pixels, 14 for the header size, 18 for the
  // width, 22 for the height, 28 for the bits per pixel and 30 for the compression. Bits per pixel
  // take only two bytes, so that patch also zeroes the low half of the compression, which is
  // already 0 in base.
  auto patched = [](std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
  };
  // A row of three pixels takes 9 bytes, padded to 12, so the pixels are 24 bytes after 54 bytes
  // of headers. A cut at 54 leaves no pixels, a cut at 60 half a row, and the last cut lacks a
  // single byte.
  const auto base = WriteBmp(Base());
  // Each case breaks one rule. A height of INT_MIN has no positive counterpart in 32 bits. At
  // 16384 by 16384 a row takes 49152 bytes and the picture 805306368. Pixels starting at 55
  // instead of 54 leave 23 of the 24 bytes needed. Among the RLE streams, {4, 0} draws four pixels
  // into a row of three, {0, 5, 0, 0} promises five indexes and holds two, and {0, 2, 5, 0} moves
  // five to the right in a row of four.
  std::vector<Case> cases = {
      {"empty", {}},
      {"wrong signature", patched(base, 0, 0x4D43)},
      {"unknown header size", patched(base, 14, 64)},
      {"zero width", patched(base, 18, 0)},
      {"zero height", patched(base, 22, 0)},
      {"negative width", patched(base, 18, static_cast<std::uint32_t>(-3))},
      {"height of INT_MIN", patched(base, 22, 0x80000000u)},
      {"width past the limit", patched(base, 18, kMaxBitmapSide + 1)},
      {"pixels past the byte limit", patched(patched(base, 18, 16384), 22, 16384)},
      {"2 bits per pixel", patched(base, 28, 2)},
      {"JPEG compression", patched(base, 30, 4)},
      {"RLE8 on 24 bits", patched(base, 30, BI_RLE8)},
      {"bit fields on 24 bits", patched(base, 30, BI_BITFIELDS)},
      {"offset past the end", with([](BmpSpec& s) { s.offBits = 1000; })},
      {"offset into the header", with([](BmpSpec& s) { s.offBits = 20; })},
      {"offset leaves the rows short", with([](BmpSpec& s) { s.offBits = 14 + 40 + 1; })},
      {"palette past the end", [&] {
         BmpSpec s = Paletted(40, 8, 1, 1, {kRed, kGreen}, {0});
         auto bytes = WriteBmp(s);
         // Two palette entries take 8 bytes after the headers; 5 are kept, so the second entry is
         // cut.
         bytes.resize(14 + 40 + 5);
         return patched(bytes, 10, 0);  // no bfOffBits to cut the table short
       }()},
      {"top-down RLE", [] {
         // The stream itself fits the picture, a run of 2 in a row of 2, so only the row order is
         // left as a reason to refuse.
         BmpSpec s = Rle(BI_RLE8, 2, 1, {kRed}, {2, 0, 0, 1});
         s.topDown = true;
         return WriteBmp(s);
       }()},
      {"RLE run past the row", WriteBmp(Rle(BI_RLE8, 3, 1, {kRed}, {4, 0, 0, 1}))},
      {"RLE run after the last row", WriteBmp(Rle(BI_RLE8, 3, 1, {kRed}, {0, 0, 1, 0, 0, 1}))},
      {"RLE absolute run past the row", WriteBmp(Rle(BI_RLE8, 2, 1, {kRed}, {0, 3, 0, 0, 0, 0, 0, 1}))},
      {"RLE absolute run cut short", WriteBmp(Rle(BI_RLE8, 8, 1, {kRed}, {0, 5, 0, 0}))},
      {"RLE delta past the picture", WriteBmp(Rle(BI_RLE4, 4, 2, {kRed}, {0, 2, 0, 2, 0, 1}))},
      {"RLE delta past the row", WriteBmp(Rle(BI_RLE4, 4, 2, {kRed}, {0, 2, 5, 0, 0, 1}))},
      {"RLE delta cut short", WriteBmp(Rle(BI_RLE8, 4, 2, {kRed}, {0, 2, 1}))},
  };
  // The base file cut at every header boundary and inside its pixels.
  for (std::size_t cut : {std::size_t{1}, std::size_t{13}, std::size_t{14}, std::size_t{17}, std::size_t{30},
                          std::size_t{53}, std::size_t{54}, std::size_t{60}, base.size() - 1})
    cases.push_back({"truncated", std::vector<std::uint8_t>(base.begin(), base.begin() + cut)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HBITMAP b = Load(c.bytes);
    EXPECT_EQ(b, nullptr);
    // Frees a bitmap that was loaded against expectation, so that the remaining cases still run
    // without leaking it.
    if (b) DeleteObject(b);
  }
}

TEST_F(BmpLoader, OpensByNameWithoutRegardToCaseAndOnlyFromFiles) {
  const std::string path = Write(WriteBmp(Base()), "Picture.BMP");
  const std::string lower = dir_.path() + "/picture.bmp";
  HBITMAP b = LoadImageA(nullptr, lower.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  EXPECT_NE(b, nullptr);
  DeleteObject(b);
  // Without LR_LOADFROMFILE the name means a resource, even when a file of that name exists.
  EXPECT_EQ(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, 0), nullptr) << "resources are not files";
  EXPECT_EQ(LoadImageA(nullptr, path.c_str(), 1, 0, 0, LR_LOADFROMFILE), nullptr) << "only bitmaps";
  EXPECT_EQ(LoadImageA(nullptr, (dir_.path() + "/missing.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE),
            nullptr);
  EXPECT_EQ(LoadImageA(nullptr, nullptr, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST_F(BmpLoader, StretchesToARequestedSize) {
  const std::string path = Write(WriteBmp(TrueColour(40, 24, 2, 1, {0xFF0000, 0x0000FF})));
  int width = 0, height = 0;
  // Both sides double, so each source pixel fills a block of 2 by 2: columns 0 and 1 take the red
  // pixel, 2 and 3 the blue one, in both rows.
  EXPECT_EQ(Colors(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 4, 2, LR_LOADFROMFILE), width, height),
            (std::vector<COLORREF>{R, R, B, B, R, R, B, B}));
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 2);
  // Zero is a valid size that leaves the choice to the file, but a negative one is refused.
  EXPECT_EQ(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, -1, 0, LR_LOADFROMFILE), nullptr);
}

TEST_F(BmpLoader, DibSectionsReportTheFilesDepth) {
  const std::string path = Write(WriteBmp(Paletted(40, 8, 3, 2, {kRed, kGreen}, {0, 1, 0, 1, 0, 1})));
  for (UINT flags : {LR_LOADFROMFILE | LR_CREATEDIBSECTION, LR_LOADFROMFILE}) {
    HBITMAP b = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, flags);
    ASSERT_NE(b, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectA(b, sizeof info, &info), static_cast<int>(sizeof info));
    const bool section = flags & LR_CREATEDIBSECTION;
    // With the section flag the bitmap keeps the file's 8 bits, and its rows of 3 bytes are
    // rounded up to 4. Without it the pixels are 32 bits wide, and a row takes 3 * 4 = 12 bytes.
    EXPECT_EQ(info.bmBitsPixel, section ? 8 : 32);
    EXPECT_EQ(info.bmWidthBytes, section ? 4 : 12);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, b);
    RGBQUAD table[4] = {};
    // Four entries are asked for but the file has two, and the count returned says so. Both kinds
    // of bitmap answer with the file's palette.
    EXPECT_EQ(GetDIBColorTable(dc, 0, 4, table), 2u);
    EXPECT_EQ(table[1].rgbGreen, 255);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(b);
  }
}

}  // namespace
