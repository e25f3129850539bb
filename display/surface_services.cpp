/*
 * Turns named pictures into GDI bitmaps and DirectDraw surfaces, and converts colours and text
 * sizes for them. LoadImageBitmap finds and decodes the picture, LoadInto has a surface made in
 * its size, and CopyBitmapToSurface stretches the pixels onto it through GDI. The bitmap is only a
 * step on the way and is deleted once copied. The surface loaders differ just in the surface they
 * ask for. SetSurfaceColorKey works on an existing surface, because the key has to be a pixel
 * value in that surface's own format.
 */
#include "display/surface_services.h"

#include <cstring>
#include <string>

#include "display/shell_globals.h"
#include "image/image.h"
#include "platform/system.h"
#include "runtime/pack_catalogue.h"

using namespace plat;

// Stays 0 until ReadScreenDpi has run.
std::int32_t gScreenDpi = 0;

namespace {

// The reader of a picture, by a substring anywhere in its upper-cased name.
std::int32_t ReaderOf(const char* upperName) {
  // The first match wins, so "A.GIF.TGA" is read as GIF. A lower-case extension would fall through
  // to BMP, which is why the name must be upper-cased first.
  if (std::strstr(upperName, ".JPG") || std::strstr(upperName, ".JPEG")) return IMAGE_TYPE_JPEG;
  if (std::strstr(upperName, ".GIF")) return IMAGE_TYPE_GIF;
  if (std::strstr(upperName, ".TGA")) return IMAGE_TYPE_TGA;
  if (std::strstr(upperName, ".PCX")) return IMAGE_TYPE_PCX;
  return IMAGE_TYPE_BMP;
}

// LoadImageBitmap on a copy, so the caller's name keeps its case.
HBITMAP LoadCopy(const char* name) {
  if (name == nullptr) return nullptr;
  std::string copy = name;
  return LoadImageBitmap(copy.data());
}

// No pixel format is asked for; a caller that wants one fills ddpfPixelFormat and adds
// DDSD_PIXELFORMAT.
DDSURFACEDESC2 SurfaceDesc(DWORD width, DWORD height, DWORD caps) {
  DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = width;
  desc.dwHeight = height;
  desc.ddsCaps.dwCaps = caps;
  return desc;
}

LPDIRECTDRAWSURFACE7 TryCreate(LPDIRECTDRAW7 display, const DDSURFACEDESC2& desc) {
  LPDIRECTDRAWSURFACE7 surface = nullptr;
  if (FAILED(display->CreateSurface(&desc, &surface, nullptr))) return nullptr;
  return surface;
}

bool BitmapSize(HBITMAP bitmap, BITMAP& bm) {
  bm = {};
  // An empty size counts as failure too, so no surface of zero width or height is requested.
  return GetObjectA(bitmap, sizeof bm, &bm) != 0 && bm.bmWidth > 0 && bm.bmHeight > 0;
}

// A surface made by make(width, height) holding the picture; null when either fails.
template <class Make>
LPDIRECTDRAWSURFACE7 LoadInto(LPDIRECTDRAW7 display, const char* name, Make make) {
  if (display == nullptr) return nullptr;
  HBITMAP bitmap = LoadCopy(name);
  if (bitmap == nullptr) return nullptr;
  LPDIRECTDRAWSURFACE7 surface = nullptr;
  BITMAP bm;
  if (BitmapSize(bitmap, bm)) surface = make(static_cast<DWORD>(bm.bmWidth), static_cast<DWORD>(bm.bmHeight));
  // The four zeros select the whole picture from its top left corner.
  if (surface != nullptr) CopyBitmapToSurface(surface, bitmap, 0, 0, 0, 0);
  DeleteObject(bitmap);
  return surface;
}

// The format that LoadBitmapTextureWithFormat asks for. Nothing fills it.
const DDPIXELFORMAT kTexturePixelFormat = {};

}  // namespace

HBITMAP LoadImageBitmap(char* name) {
  if (name == nullptr) return nullptr;
  // The current pack is asked first and the standard pack only when that has no such member, so a
  // picture in the current pack hides one of the same name in the standard pack.
  const char* member = gCurrentPak ? gCurrentPak->Extract(name, 1) : nullptr;
  if (member == nullptr && gStandardPak) member = gStandardPak->Extract(name, 1);
  // A plain file keeps the caller's spelling: the platform's open finds it in whatever case it is stored, while an
  // upper-cased folder part would not be found on a file system that tells case apart.
  const std::string file = member != nullptr ? member : name;
  // Changes the caller's buffer, so it must be writable. It comes after file was taken, which
  // keeps the original spelling.
  for (char* c = name; *c != '\0'; ++c)
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');

  const std::int32_t type = ReaderOf(name);
  // LR_CREATEDIBSECTION keeps the picture's own bit depth and colour table, which
  // LoadBitmapColorTable reads later.
  HBITMAP bitmap = type == IMAGE_TYPE_BMP ? LoadImageA(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0,
                                                       LR_LOADFROMFILE | LR_CREATEDIBSECTION)
                                          : DecodeImageToBitmap(file.c_str(), type);
  // Only now, since the picture is read from the extracted file by its path. This also runs when
  // loading failed.
  if (gStandardPak) gStandardPak->DeleteTempFiles();
  if (gCurrentPak) gCurrentPak->DeleteTempFiles();
  return bitmap;
}

// The bitmap belongs to the caller, who frees it with DeleteObject.
HBITMAP DecodeImageToBitmap(const char* path, std::int32_t typeId) {
  TImage image(IMAGE_TYPE_BMP);
  if (!image.LoadFile(path, typeId)) return nullptr;
  HDC dc = GetDC(gHwnd);
  HBITMAP bitmap = image.MakeBitmap(dc);
  if (dc != nullptr) ReleaseDC(gHwnd, dc);
  return bitmap;
}

LPDIRECTDRAWSURFACE7 DDLoadBitmap(LPDIRECTDRAW7 display, const char* name) {
  return LoadInto(display, name, [display](DWORD width, DWORD height) -> LPDIRECTDRAWSURFACE7 {
    DDSURFACEDESC2 mode = {};
    mode.dwSize = sizeof mode;
    // The surface takes the pixel format of the current display mode, so drawing it on the back
    // buffer needs no conversion.
    if (FAILED(display->GetDisplayMode(&mode))) return nullptr;
    DDSURFACEDESC2 desc = SurfaceDesc(width, height, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY);
    desc.dwFlags |= DDSD_PIXELFORMAT;
    desc.ddpfPixelFormat = mode.ddpfPixelFormat;
    // Video memory is tried first; when it is refused, the same description is tried in system
    // memory.
    if (LPDIRECTDRAWSURFACE7 surface = TryCreate(display, desc)) return surface;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    return TryCreate(display, desc);
  });
}

HRESULT ReloadBitmapSurface(LPDIRECTDRAWSURFACE7 surface, const char* name) {
  HBITMAP bitmap = LoadCopy(name);
  if (bitmap == nullptr) return E_FAIL;
  const HRESULT hr = CopyBitmapToSurface(surface, bitmap, 0, 0, 0, 0);
  DeleteObject(bitmap);
  return hr;
}

HRESULT CopyBitmapToSurface(LPDIRECTDRAWSURFACE7 surface, HBITMAP bitmap, std::int32_t x, std::int32_t y,
                            std::int32_t width, std::int32_t height) {
  if (bitmap == nullptr || surface == nullptr) return E_FAIL;
  // A lost surface gets its memory back but not its pixels; the stretch below writes the whole
  // surface again.
  surface->Restore();
  HDC image = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = nullptr;
  if (image != nullptr)
    previous = SelectObject(image, bitmap);
  else
    OutputDebugStringA("createcompatible dc failed\n");

  BITMAP bm;
  BitmapSize(bitmap, bm);
  // Zero stands for the bitmap's full size. These are source sizes; the target is always the whole
  // surface, so a 64 x 64 picture on a 128 x 32 surface is widened and flattened.
  if (width == 0) width = bm.bmWidth;
  if (height == 0) height = bm.bmHeight;
  DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof desc;
  surface->GetSurfaceDesc(&desc);
  HDC dc = nullptr;
  const HRESULT hr = surface->GetDC(&dc);
  if (SUCCEEDED(hr)) {
    StretchBlt(dc, 0, 0, static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight), image, x, y, width, height,
               SRCCOPY);
    surface->ReleaseDC(dc);
  }
  if (image != nullptr) {
    // The bitmap must be out of the device context before the caller deletes it, as GDI does not
    // delete a selected bitmap.
    if (previous != nullptr) SelectObject(image, previous);
    DeleteDC(image);
  }
  return hr;
}

LPDIRECTDRAWSURFACE7 CreatePlainSurface(LPDIRECTDRAW7 display, std::int32_t width, std::int32_t height) {
  // Checked before the cast, which would turn -1 into 4294967295.
  if (display == nullptr || width <= 0 || height <= 0) return nullptr;
  return TryCreate(display, SurfaceDesc(static_cast<DWORD>(width), static_cast<DWORD>(height),
                                        DDSCAPS_OFFSCREENPLAIN));
}

// Returns the pixel value that colour has in the surface's format, or 0xFFFFFFFF when the surface
// cannot be read. It borrows pixel (0, 0) and puts the old colour back, so it can run after the
// picture is copied.
std::uint32_t MatchSurfaceColor(LPDIRECTDRAWSURFACE7 surface, COLORREF colour) {
  constexpr std::uint32_t kNoValue = 0xFFFFFFFFu;
  if (surface == nullptr) return kNoValue;
  // GDI's conversion of the colour into the surface's format decides the value, so write it and read it back.
  COLORREF old = CLR_INVALID;
  HDC dc = nullptr;
  // With CLR_INVALID nothing is written, and the value of the pixel already there is returned. old
  // then stays CLR_INVALID, which also skips the write at the end.
  if (colour != CLR_INVALID && SUCCEEDED(surface->GetDC(&dc))) {
    old = GetPixel(dc, 0, 0);
    SetPixel(dc, 0, 0, colour);
    // GetDC holds the surface locked, so the context has to go before Lock can succeed.
    surface->ReleaseDC(dc);
  }

  DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof desc;
  HRESULT hr;
  while ((hr = surface->Lock(nullptr, &desc, DDLOCK_DONOTWAIT, nullptr)) == DDERR_WASSTILLDRAWING) {
  }
  std::uint32_t value = kNoValue;
  if (hr == DD_OK) {
    const DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
    value = 0;
    // Only the first pixel's bytes: a narrow surface has no second pixel to read.
    std::memcpy(&value, desc.lpSurface, bits < 32 ? (bits + 7) / 8 : 4);
    // Clears bits beyond the pixel, as for a 15-bit format read as two bytes. Pure green on a
    // 5-6-5 surface gives 0x07E0. At 32 bits the shift would be undefined, hence the test.
    if (bits < 32) value &= (std::uint32_t{1} << bits) - 1;
    surface->Unlock(nullptr);
  }

  // Only after Unlock, because a locked surface gives out no device context.
  if (old != CLR_INVALID && SUCCEEDED(surface->GetDC(&dc))) {
    SetPixel(dc, 0, 0, old);
    surface->ReleaseDC(dc);
  }
  return value;
}

HRESULT SetSurfaceColorKey(LPDIRECTDRAWSURFACE7 surface, COLORREF colour) {
  if (surface == nullptr) return E_FAIL;
  const std::uint32_t value = MatchSurfaceColor(surface, colour);
  // Equal low and high ends make the key a single colour, not a range.
  const DDCOLORKEY key = {value, value};
  return surface->SetColorKey(DDCKEY_SRCBLT, &key);
}

// Measures with the font selected in dc at that moment, so the caller selects it first.
std::int32_t GetTextWidth(HDC dc, const char* text) {
  if (text == nullptr) return 0;
  SIZE size = {};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size.cx;
}

std::int32_t GetTextHeight(HDC dc, const char* text) {
  if (text == nullptr) return 0;
  SIZE size = {};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size.cy;
}

std::int32_t ReadScreenDpi(HDC dc) {
  // Dots per inch down the screen, the measure for font heights: 18 points at 96 are 18 * 96 / 72
  // = 24 pixels.
  gScreenDpi = GetDeviceCaps(dc, LOGPIXELSY);
  return gScreenDpi;
}

// The table needs room for 256 entries. Only the returned number of them is written, so a caller
// that reads all 256 clears it first, as FixTexture does.
std::int32_t LoadBitmapColorTable(const char* name, RGBQUAD* table) {
  if (table == nullptr) return 0;
  HBITMAP bitmap = LoadCopy(name);
  if (bitmap == nullptr) return 0;
  std::int32_t count = 0;
  if (HDC dc = CreateCompatibleDC(nullptr)) {
    // GetDIBColorTable reads from the bitmap selected in the context, not from a bitmap handle.
    if (HGDIOBJ previous = SelectObject(dc, bitmap)) {
      count = static_cast<std::int32_t>(GetDIBColorTable(dc, 0, 256, table));
      SelectObject(dc, previous);
    }
    DeleteDC(dc);
  }
  DeleteObject(bitmap);
  return count;
}

LPDIRECTDRAWSURFACE7 LoadBitmapTexture(LPDIRECTDRAW7 display, const char* name) {
  return LoadInto(display, name, [display](DWORD width, DWORD height) {
    return TryCreate(display, SurfaceDesc(width, height, DDSCAPS_TEXTURE));
  });
}

LPDIRECTDRAWSURFACE7 LoadBitmapTextureWithFormat(LPDIRECTDRAW7 display, const char* name) {
  return LoadInto(display, name, [display](DWORD width, DWORD height) {
    DDSURFACEDESC2 desc = SurfaceDesc(width, height, DDSCAPS_TEXTURE);
    desc.dwFlags |= DDSD_PIXELFORMAT;
    desc.ddpfPixelFormat = kTexturePixelFormat;
    return TryCreate(display, desc);
  });
}

// The new surface has no defined pixels and no colour key until the caller sets them.
LPDIRECTDRAWSURFACE7 CreateTextureSurface(LPDIRECTDRAW7 display, std::int32_t width, std::int32_t height) {
  if (display == nullptr || width <= 0 || height <= 0) return nullptr;
  return TryCreate(display, SurfaceDesc(static_cast<DWORD>(width), static_cast<DWORD>(height), DDSCAPS_TEXTURE));
}
