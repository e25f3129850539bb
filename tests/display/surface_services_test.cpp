// Pictures by name into surfaces: the reader choice, the lookup order, temporary copies, refills, colour matching
// and keys, plain surfaces, text measures and the texture loaders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/surface_services.h"
#include "display/shell_globals.h"
#include "platform/display_hooks.h"
#include "platform/gdi.h"
#include "runtime/pack_catalogue.h"
#include "tests/display/display_fixture.h"
#include "tests/platform/gdi_test_support.h"

namespace {

using namespace plat;
using namespace displaytest;

// A COLORREF keeps red in its low byte, a 32-bit display pixel keeps blue there. Green sits in the
// middle byte of both, so this value reads the same either way.
constexpr COLORREF kGreen = 0x0000FF00;

struct SurfaceSize {
  int width = 0, height = 0;
  DWORD caps = 0, bits = 0;
};
// The surface must not be null. DirectDraw checks dwSize to learn which version of the structure
// it was handed, so it is set before GetSurfaceDesc; the rest starts zeroed.
SurfaceSize SizeOf(LPDIRECTDRAWSURFACE7 s) {
  DDSURFACEDESC2 d = {};
  d.dwSize = sizeof d;
  s->GetSurfaceDesc(&d);
  return {static_cast<int>(d.dwWidth), static_cast<int>(d.dwHeight), d.ddsCaps.dwCaps, d.ddpfPixelFormat.dwRGBBitCount};
}

using SurfaceServices = DisplayTest;

// The name alone picks the reader, the bytes never do: JPG or JPEG anywhere in the name means the
// JPEG reader, even in "a.jpg.bmp". Names with gif, tga or pcx fail on bitmap bytes, while png,
// ico and no extension at all still end at the bitmap reader.
TEST_F(SurfaceServices, ReaderIsChosenByAnyPartOfTheUpperCasedName) {
  enum class Bytes { Bmp, Jpeg };
  struct Case {
    const char* name;
    Bytes bytes;
    // False rows pair a name with bytes its reader can't parse, so the load must give null rather
    // than try another reader.
    bool loads;  // whether the reader the name chooses can read those bytes
  };
  const Case cases[] = {
      {"logo.jpg", Bytes::Jpeg, true},   {"pic.Jpeg", Bytes::Jpeg, true},  {"a.jpg.bmp", Bytes::Jpeg, true},
      {"b.jpg.bmp", Bytes::Bmp, false},  {"c.bmp", Bytes::Jpeg, false},    {"x.gif", Bytes::Bmp, false},
      {"a.tga", Bytes::Bmp, false},      {"a.pcx", Bytes::Bmp, false},     {"a.bmp", Bytes::Bmp, true},
      {"a.png", Bytes::Bmp, true},       {"a.ico", Bytes::Bmp, true},      {"noextension", Bytes::Bmp, true},
  };
  // The two pictures differ in size, 5 x 3 against 12 x 9, so the size of the loaded surface tells
  // which bytes were read.
  const std::string bmp = BmpBytes(PositionSheet(5, 3, 0)), jpeg = JpegBytes(12, 9);
  std::vector<Member> members;
  for (const Case& c : cases) members.push_back({c.name, c.bytes == Bytes::Bmp ? bmp : jpeg});
  MakePack("standart.pak", members);
  UseStandardPak("standart.pak");

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LPDIRECTDRAWSURFACE7 s = Own(DDLoadBitmap(gDirectDraw, c.name));
    ASSERT_EQ(s != nullptr, c.loads);
    // A null surface was expected here, as the assertion above has just matched it with loads;
    // there is nothing to measure.
    if (!s) continue;
    const SurfaceSize size = SizeOf(s);
    EXPECT_EQ(size.width, c.bytes == Bytes::Bmp ? 5 : 12);
    EXPECT_EQ(size.height, c.bytes == Bytes::Bmp ? 3 : 9);
    EXPECT_EQ(size.bits, 32u);
  }
}

TEST_F(SurfaceServices, LoadImageBitmapUpperCasesTheNameItIsGiven) {
  WriteFile("pic.bmp", BmpBytes(PositionSheet(2, 2, 0)));
  // The call writes into the caller's buffer, so the name has to be a modifiable array. Passing a
  // string literal would be undefined behaviour.
  char name[] = "pic.bmp";
  HBITMAP bitmap = LoadImageBitmap(name);
  EXPECT_NE(bitmap, nullptr);
  EXPECT_STREQ(name, "PIC.BMP");
  DeleteObject(bitmap);
  EXPECT_EQ(LoadImageBitmap(nullptr), nullptr);
}

TEST_F(SurfaceServices, PicturesComeFromTheCurrentPackThenTheStandardPackThenPlainFiles) {
  // One colour per source: red for the standard pack, blue for the current pack, white for plain
  // files. The colour read back names the place the picture came from.
  const Picture red(3, 2, 0x00FF0000), blue(3, 2, 0x000000FF), white(3, 2, 0x00FFFFFF);
  MakePack("standart.pak", {{"both.bmp", BmpBytes(red)}, {"standard.bmp", BmpBytes(red)}});
  MakePack("levels0.pak", {{"both.bmp", BmpBytes(blue)}});
  WriteFile("both.bmp", BmpBytes(white));
  WriteFile("standard.bmp", BmpBytes(white));
  WriteFile("plain.bmp", BmpBytes(white));
  UseStandardPak("standart.pak");
  UseCurrentPak("levels0.pak");

  EXPECT_EQ(Read(Own(DDLoadBitmap(gDirectDraw, "both.bmp"))), blue);
  EXPECT_EQ(Read(Own(DDLoadBitmap(gDirectDraw, "standard.bmp"))), red);
  EXPECT_EQ(Read(Own(DDLoadBitmap(gDirectDraw, "plain.bmp"))), white);
  // A name found in none of the three places gives null.
  EXPECT_EQ(DDLoadBitmap(gDirectDraw, "missing.bmp"), nullptr);
  // Member names are matched without regard to case.
  EXPECT_EQ(Read(Own(DDLoadBitmap(gDirectDraw, "BOTH.bmp"))), blue);
}

TEST_F(SurfaceServices, PlainFileIsOpenedInTheCaseItIsStoredIn) {
  const Picture picture = PositionSheet(4, 4, 0);
  WriteFile("pics/grass.bmp", BmpBytes(picture));
  WriteFile("pics/Stone.JPG", JpegBytes(8, 8));
  EXPECT_EQ(Read(Own(DDLoadBitmap(gDirectDraw, "pics/grass.bmp"))), picture);
  // The file's own part may differ in case, as the platform's open allows; the folder is taken as given.
  EXPECT_EQ(Read(Own(DDLoadBitmap(gDirectDraw, "pics/GRASS.bmp"))), picture);
  // Only the success of the load is checked, because JPEG compression does not promise exact
  // pixels.
  EXPECT_NE(Own(DDLoadBitmap(gDirectDraw, "pics/stone.jpg")), nullptr);
}

// Covers both packs, both readers, a failing load and a reload, since each of these paths could
// leave its copy behind.
TEST_F(SurfaceServices, NoTemporaryCopyStaysBehindALoad) {
  MakePack("standart.pak", {{"a.bmp", BmpBytes(PositionSheet(4, 4, 0))},
                            {"b.jpg", JpegBytes(8, 8)},
                            {"damaged.gif", BmpBytes(PositionSheet(4, 4, 0))}});
  MakePack("graph0.pak", {{"c.bmp", BmpBytes(PositionSheet(4, 4, 0))}});
  UseStandardPak("standart.pak");
  UseCurrentPak("graph0.pak");
  // "damaged.gif" holds bitmap bytes under a name that selects another reader, so its load fails
  // and shows that the copy is removed on the error path too. Own is given that null result as
  // well.
  for (const char* name : {"a.bmp", "b.jpg", "damaged.gif", "c.bmp"}) {
    Own(DDLoadBitmap(gDirectDraw, name));
    EXPECT_TRUE(TempFiles().empty()) << name;
  }
  LPDIRECTDRAWSURFACE7 s = MakeSurface(4, 4);
  EXPECT_EQ(ReloadBitmapSurface(s, "a.bmp"), DD_OK);
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(SurfaceServices, LoadedPictureHoldsItsPixelsInTheDisplayFormat) {
  const Picture picture = PositionSheet(300, 20, 0x0000FF00);
  MakePack("standart.pak", {{"sheet.bmp", BmpBytes(picture)}});
  UseStandardPak("standart.pak");
  LPDIRECTDRAWSURFACE7 s = Own(DDLoadBitmap(gDirectDraw, "sheet.bmp"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Read(s), picture);
  // A null device or a null name gives null instead of a crash, even though the picture itself
  // exists.
  EXPECT_EQ(DDLoadBitmap(nullptr, "sheet.bmp"), nullptr);
  EXPECT_EQ(DDLoadBitmap(gDirectDraw, nullptr), nullptr);
}

// A 2 x 2 picture goes onto a 4 x 4 surface, so every source pixel must become a 2 x 2 block. For
// example, pixel (3, 1) takes its colour from (1, 0) of the picture.
TEST_F(SurfaceServices, ReloadStretchesThePictureOverTheSurfaceAndRestoresALostOne) {
  Picture two(2, 2);
  two.pixels = {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC};
  WriteFile("two.bmp", BmpBytes(two));
  LPDIRECTDRAWSURFACE7 s = MakeSurface(4, 4);
  Picture expected(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) expected.At(x, y) = two.At(x / 2, y / 2);

  EXPECT_EQ(ReloadBitmapSurface(s, "two.bmp"), DD_OK);
  EXPECT_EQ(Read(s), expected);

  // Wiping the surface first keeps the result of the earlier reload from passing for the new one.
  // Once lost, the surface must be restored before it can be drawn on, which the IsLost check
  // confirms.
  Fill(s, 0);
  test::LoseAllSurfaces();
  EXPECT_EQ(ReloadBitmapSurface(s, "two.bmp"), DD_OK);
  EXPECT_EQ(s->IsLost(), DD_OK);
  EXPECT_EQ(Read(s), expected);
}

TEST_F(SurfaceServices, FailedReloadLeavesTheSurfaceUntouched) {
  std::string damaged = BmpBytes(PositionSheet(8, 8, 0));
  // Cut to half its length, the file still opens but its picture data is incomplete.
  damaged.resize(damaged.size() / 2);
  WriteFile("damaged.bmp", damaged);
  // The name selects the JPEG reader, which finds bitmap bytes and has to give up.
  WriteFile("notjpeg.jpg", BmpBytes(PositionSheet(8, 8, 0)));
  LPDIRECTDRAWSURFACE7 s = MakeSurface(8, 8);
  // A known fill makes a partial draw or a clear visible: after each failure the whole surface is
  // compared with this state.
  Fill(s, 0x00123456);
  const Picture before = Read(s);
  for (const char* name : {"missing.bmp", "damaged.bmp", "notjpeg.jpg"}) {
    EXPECT_EQ(ReloadBitmapSurface(s, name), E_FAIL) << name;
    EXPECT_EQ(Read(s), before) << name;
  }
  EXPECT_EQ(ReloadBitmapSurface(s, nullptr), E_FAIL);
  EXPECT_EQ(CopyBitmapToSurface(s, nullptr, 0, 0, 0, 0), E_FAIL);
  EXPECT_EQ(CopyBitmapToSurface(nullptr, nullptr, 0, 0, 0, 0), E_FAIL);
}

// The conversion goes through the surface's own top-left pixel, so a caller may use it on a
// surface already holding a picture only because that pixel is put back.
TEST_F(SurfaceServices, MatchSurfaceColorConvertsThroughTheSurfaceAndRestoresTheTopLeftPixel) {
  struct Case {
    bool rgb565;
    COLORREF colour;
    // The expected value in the surface's own layout. Pure blue 0x00FF0000 becomes 0x001F in
    // 5-6-5, where blue is the low five bits; green fills the six middle bits, 0x07E0.
    std::uint32_t pixel;
  };
  const Case cases[] = {
      {false, kGreen, 0x0000FF00}, {true, kGreen, 0x07E0},      {false, 0x000000FF, 0x00FF0000},
      {true, 0x00FF0000, 0x001F},  {false, 0x00FFFF00, 0x0000FFFF}, {true, 0x00FFFFFF, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.rgb565 ? "5-6-5 " : "32-bit ") << std::hex << c.colour);
    LPDIRECTDRAWSURFACE7 s = MakeSurface(3, 2, c.rgb565);
    // Neither fill equals the expected pixel of any case, so a top-left pixel that was not put
    // back would show in the comparison.
    Fill(s, c.rgb565 ? 0x1234 : 0x00345678);
    const Picture before = Read(s);
    EXPECT_EQ(MatchSurfaceColor(s, c.colour), c.pixel);
    EXPECT_EQ(Read(s), before);
    // -1 reads the top-left pixel as it stands.
    EXPECT_EQ(MatchSurfaceColor(s, CLR_INVALID), before.At(0, 0));
  }
}

TEST_F(SurfaceServices, MatchSurfaceColorWaitsOutABusyBlitterAndFailsOnALostSurface) {
  LPDIRECTDRAWSURFACE7 s = MakeSurface(2, 2);
  // Makes Lock report a busy blitter for a while; the call has to retry instead of returning its
  // failure value.
  test::SetLockStillDrawing(3);
  EXPECT_EQ(MatchSurfaceColor(s, kGreen), 0x0000FF00u);
  test::LoseAllSurfaces();
  // Failure is reported as 0xFFFFFFFF, the same value as CLR_INVALID, both for a lost surface and
  // for a null one.
  EXPECT_EQ(MatchSurfaceColor(s, kGreen), 0xFFFFFFFFu);
  EXPECT_EQ(MatchSurfaceColor(nullptr, kGreen), 0xFFFFFFFFu);
}

// The key is stored as a raw pixel, so the same green must become a different number on a 5-6-5
// surface than on a 32-bit one. Low and high ends are equal, which makes the key a single colour
// and not a range.
TEST_F(SurfaceServices, ColourKeyIsTheMatchedPixelOfTheSurfacesOwnFormat) {
  for (const bool rgb565 : {false, true}) {
    LPDIRECTDRAWSURFACE7 s = MakeSurface(2, 2, rgb565);
    ASSERT_EQ(SetSurfaceColorKey(s, kGreen), DD_OK);
    DDCOLORKEY key = {};
    ASSERT_EQ(s->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    const std::uint32_t expected = rgb565 ? 0x07E0u : 0x0000FF00u;
    EXPECT_EQ(key.dwColorSpaceLowValue, expected);
    EXPECT_EQ(key.dwColorSpaceHighValue, expected);
  }
  EXPECT_EQ(SetSurfaceColorKey(nullptr, kGreen), E_FAIL);
}

TEST_F(SurfaceServices, PlainSurfaceHasTheDisplayFormatAndTheAskedSize) {
  LPDIRECTDRAWSURFACE7 s = Own(CreatePlainSurface(gDirectDraw, 30, 7));
  ASSERT_NE(s, nullptr);
  const SurfaceSize size = SizeOf(s);
  EXPECT_EQ(size.width, 30);
  EXPECT_EQ(size.height, 7);
  EXPECT_EQ(size.bits, 32u);
  // A zero or negative side is refused, as is a null device.
  EXPECT_EQ(CreatePlainSurface(gDirectDraw, 0, 7), nullptr);
  EXPECT_EQ(CreatePlainSurface(gDirectDraw, 7, -1), nullptr);
  EXPECT_EQ(CreatePlainSurface(nullptr, 7, 7), nullptr);
}

TEST_F(SurfaceServices, TextMeasuresAndDotsPerInchComeFromTheDeviceContext) {
  HDC dc = nullptr;
  ASSERT_EQ(gBackBuffer->GetDC(&dc), DD_OK);
  // A negative height asks GDI for that character height, not for the height of the whole line
  // cell.
  HFONT font = CreateFontA(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE extent = {};
  GetTextExtentPoint32A(dc, "Quill", 5, &extent);
  EXPECT_EQ(GetTextWidth(dc, "Quill"), extent.cx);
  EXPECT_EQ(GetTextHeight(dc, "Quill"), extent.cy);
  // Without this check, two measures that both failed with 0 would still compare equal.
  EXPECT_GT(extent.cx, 0);
  EXPECT_EQ(GetTextWidth(dc, nullptr), 0);
  EXPECT_EQ(GetTextHeight(dc, nullptr), 0);
  // The value is both returned and kept in gScreenDpi, so both are checked.
  EXPECT_EQ(ReadScreenDpi(dc), 96);
  EXPECT_EQ(gScreenDpi, 96);
  // The old font goes back before the context is released, because GDI does not delete a font that
  // is still selected into a context.
  SelectObject(dc, previous);
  gBackBuffer->ReleaseDC(dc);
  DeleteObject(font);
}

TEST_F(SurfaceServices, TextureLoadersMakeTextureSurfacesAndReadColourTables) {
  const Picture picture = PositionSheet(6, 4, 0);
  gdi_test::BmpSpec paletted;
  paletted.width = 2;
  paletted.height = 2;
  paletted.bits = 8;
  // Fewer colours than the 256 an 8-bit picture may have, so the count returned below must come
  // from the file.
  paletted.colorsUsed = 3;
  // Entries are in blue, green, red order, so the last one must come back with blue 70 and red 90.
  paletted.palette = {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}};
  paletted.values = {0, 1, 2, 1};
  const std::vector<std::uint8_t> palettedBytes = gdi_test::WriteBmp(paletted);
  MakePack("standart.pak",
           {{"tex.bmp", BmpBytes(picture)}, {"pal.bmp", std::string(palettedBytes.begin(), palettedBytes.end())}});
  UseStandardPak("standart.pak");

  LPDIRECTDRAWSURFACE7 texture = Own(LoadBitmapTexture(gDirectDraw, "tex.bmp"));
  ASSERT_NE(texture, nullptr);
  EXPECT_NE(SizeOf(texture).caps & DDSCAPS_TEXTURE, 0u);
  EXPECT_EQ(Read(texture), picture);
  // The stored texture format is never filled, and no display takes an empty format.
  EXPECT_EQ(LoadBitmapTextureWithFormat(gDirectDraw, "tex.bmp"), nullptr);
  LPDIRECTDRAWSURFACE7 plain = Own(CreateTextureSurface(gDirectDraw, 8, 8));
  ASSERT_NE(plain, nullptr);
  EXPECT_NE(SizeOf(plain).caps & DDSCAPS_TEXTURE, 0u);

  // Room for the largest palette an 8-bit bitmap can hold.
  RGBQUAD table[256] = {};
  EXPECT_EQ(LoadBitmapColorTable("pal.bmp", table), 3);
  EXPECT_EQ(table[2].rgbBlue, 70);
  EXPECT_EQ(table[2].rgbRed, 90);
  // Zero entries is the answer for a picture that cannot be found.
  EXPECT_EQ(LoadBitmapColorTable("missing.bmp", table), 0);
  EXPECT_TRUE(TempFiles().empty());
}

}  // namespace
