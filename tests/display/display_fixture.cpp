/*
 * Builds and tears down the headless display that the display tests draw on, and makes the
 * pictures they compare it with. SetUp opens the display; a test then writes image or pack files
 * into the current folder, draws through the game's code and reads a surface back as a Picture.
 * The display objects, caches and cursor are process-wide, so TearDown has to clear them before
 * the next test. Surfaces handed to Own are released there, ahead of the DirectDraw object.
 */
#include "tests/display/display_fixture.h"

#include <filesystem>

#include "display/font_list.h"
#include "display/image_cache.h"
#include "display/mouse_cursor.h"
#include "display/shell_globals.h"
#include "display/surface_services.h"
#include "platform/display_hooks.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "runtime/pack_catalogue.h"
#include "tests/image/jpeg_fixture.h"
#include "tests/platform/gdi_test_support.h"
#include "tests/support/full_screen_display.h"

using namespace plat;

// The shell's globals, which these tests play the shell for.
HWND gHwnd = nullptr;
LPDIRECTDRAW7 gDirectDraw = nullptr;
LPDIRECTDRAWSURFACE7 gBackBuffer = nullptr;
LPDIRECTDRAWSURFACE7 gDigitSheet = nullptr;
std::int32_t gScreenWidth = 800;
std::int32_t gScreenHeight = 600;

namespace displaytest {

// At (300, 5) the sum 305 leaves 4 when divided by 7, so the pixel is not the key but red 300 &
// 255 = 44, green 5 and blue 0x41, which is 0x002C0541.
Picture PositionSheet(int width, int height, std::uint32_t key) {
  Picture p(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.At(x, y) = (x + y) % 7 == 0
                       ? key
                       : static_cast<std::uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | (0x40 + (x >> 8)));
  return p;
}

std::string BmpBytes(const Picture& picture) {
  gdi_test::BmpSpec spec;
  spec.width = picture.width;
  spec.height = picture.height;
  spec.bits = 24;
  spec.values = picture.pixels;
  const std::vector<std::uint8_t> bytes = gdi_test::WriteBmp(spec);
  return {bytes.begin(), bytes.end()};
}

std::string JpegBytes(int width, int height) {
  return qbtest::EncodeJpeg(qbtest::MakeRampPicture(width, height, qbtest::JpegKind::Rgb));
}

// The caller passes a rectangle already cut to fit both pictures, since At does no range check.
void CopyKeyed(Picture& target, const Picture& source, int x, int y, const RECT& from, std::uint32_t key) {
  for (int sy = from.top; sy < from.bottom; ++sy)
    for (int sx = from.left; sx < from.right; ++sx)
      if (const std::uint32_t v = source.At(sx, sy); v != key) target.At(x + sx - from.left, y + sy - from.top) = v;
}

void DisplayTest::SetUp() {
  headless::Reset();
  test::ResetDisplayHooks();
  // The folder has to exist before TMPDIR names it.
  std::filesystem::create_directory(dir.file("tmp"));
  tmpdir_.emplace("TMPDIR", dir.file("tmp").c_str());

  qbtest::OpenFullScreenDisplay(primary);
}

void DisplayTest::TearDown() {
  gImageCache.Clear();
  gFontList.Clear();
  gMouseCursor.Clear();
  gMouseCursor.shape = -1;
  gMouseCursor.frame = 0;
  gMouseCursor.lastTick = 0;
  for (LPDIRECTDRAWSURFACE7 s : owned_) s->Release();
  owned_.clear();
  // Only the pointer is cleared: a sheet passed to Own has just been released with the other owned
  // surfaces.
  gDigitSheet = nullptr;
  // Google Test runs TearDown even after a fatal failure in SetUp, so these pointers may be null.
  if (gBackBuffer) gBackBuffer->Release();
  if (primary) primary->Release();
  if (gDirectDraw) gDirectDraw->Release();
  gBackBuffer = primary = nullptr;
  gDirectDraw = nullptr;
  if (gHwnd) DestroyWindow(gHwnd);
  gHwnd = nullptr;
  ClearPackCatalogue();
  test::ResetDisplayHooks();
  tmpdir_.reset();
}

void DisplayTest::WriteFile(const std::string& name, const std::string& bytes) const {
  std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
  dir.write(name, bytes);
}

// AddFile takes a path, so each member is first written to a source folder. A failed assertion
// leaves only this function; the calling test goes on unless it checks for that.
void DisplayTest::MakePack(const std::string& pack, const std::vector<Member>& members) const {
  const std::string source = "src-" + pack;
  std::filesystem::create_directory(dir.file(source));
  TPakArchive archive(pack.c_str(), 0);
  for (const Member& m : members) {
    dir.write(source + "/" + m.name, m.bytes);
    ASSERT_GE(archive.AddFile((source + "/" + m.name).c_str()), 0) << m.name;
  }
}

void DisplayTest::UseStandardPak(const std::string& pack) const {
  gStandardPak = std::make_unique<TPakArchive>(pack.c_str(), 0);
}

void DisplayTest::UseCurrentPak(const std::string& pack) const {
  gCurrentPak = std::make_unique<TPakArchive>(pack.c_str(), 0);
}

// Gives full paths, in the unspecified order of the directory iterator.
std::vector<std::string> DisplayTest::TempFiles() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.file("tmp"))) names.push_back(e.path().string());
  return names;
}

// The resolution is read first because the point sizes are turned into pixels with it. The
// asserted indexes need a font list that is still empty.
void DisplayTest::AddGameFonts() {
  HDC dc = nullptr;
  ASSERT_EQ(gBackBuffer->GetDC(&dc), DD_OK);
  ReadScreenDpi(dc);
  gBackBuffer->ReleaseDC(dc);
  ASSERT_EQ(gFontList.AddGdiFont(gBackBuffer, "Graffiti1CTT", 18, 0), FONT_SMALL);
  ASSERT_EQ(gFontList.AddGdiFont(gBackBuffer, "Graffiti2CTT", 28, 0), FONT_LARGE);
}

LPDIRECTDRAWSURFACE7 DisplayTest::MakeSurface(int width, int height, bool rgb565) {
  DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  // Without a pixel format the surface takes that of the display. The masks below give 5 bits to
  // red, 6 to green and 5 to blue.
  if (rgb565) {
    desc.dwFlags |= DDSD_PIXELFORMAT;
    desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
    desc.ddpfPixelFormat.dwRGBBitCount = 16;
    desc.ddpfPixelFormat.dwRBitMask = 0xF800;
    desc.ddpfPixelFormat.dwGBitMask = 0x07E0;
    desc.ddpfPixelFormat.dwBBitMask = 0x001F;
  }
  LPDIRECTDRAWSURFACE7 s = nullptr;
  EXPECT_EQ(gDirectDraw->CreateSurface(&desc, &s, nullptr), DD_OK);
  return Own(s);
}

LPDIRECTDRAWSURFACE7 DisplayTest::Own(LPDIRECTDRAWSURFACE7 surface) {
  if (surface) owned_.push_back(surface);
  return surface;
}

Picture DisplayTest::Read(LPDIRECTDRAWSURFACE7 surface) {
  DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof desc;
  // A surface that cannot be locked gives an empty 0 x 0 picture, unequal to any picture with
  // pixels.
  if (surface == nullptr || surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return {};
  Picture p(static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight));
  const bool narrow = desc.ddpfPixelFormat.dwRGBBitCount == 16;
  for (int y = 0; y < p.height; ++y) {
    // Rows are lPitch bytes apart, which may be more than the pixels fill. 16-bit pixels are
    // widened as raw 5-6-5 values, not converted to 0x00RRGGBB.
    const auto* row = static_cast<const std::uint8_t*>(desc.lpSurface) + static_cast<std::ptrdiff_t>(y) * desc.lPitch;
    for (int x = 0; x < p.width; ++x)
      p.At(x, y) =
          narrow ? reinterpret_cast<const std::uint16_t*>(row)[x] : reinterpret_cast<const std::uint32_t*>(row)[x];
  }
  surface->Unlock(nullptr);
  return p;
}

void DisplayTest::Fill(LPDIRECTDRAWSURFACE7 surface, std::uint32_t pixel) {
  DDBLTFX fx = {};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = pixel;
  ASSERT_EQ(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
}

}  // namespace displaytest
