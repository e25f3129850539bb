/*
 * Keeps pictures as DirectDraw surfaces in an indexed list, and drops and refills those surfaces
 * without moving an index. A null surface is the sign that an entry needs loading: Get, Reload and
 * ReloadTexture test for it, and releasing sets it again. A loaded surface goes through Keyed
 * before use, and a new entry enters the list through Append, which also disposes of a refused
 * one. The texture functions follow the same cycle with other loaders and a black key, and
 * FixTexture then sets the transparency of kind-1 entries.
 */
#include "display/image_cache.h"

#include <cstring>

#include "display/shell_globals.h"
#include "display/surface_services.h"

using namespace plat;

TImageCache gImageCache;

namespace {

constexpr COLORREF kTextureKey = 0x00000000;  // black

// The surface keyed with colour, when there is one.
LPDIRECTDRAWSURFACE7 Keyed(LPDIRECTDRAWSURFACE7 surface, COLORREF colour) {
  // A failed load arrives here as null and passes through, so callers can store the result
  // unchecked.
  if (surface != nullptr) SetSurfaceColorKey(surface, colour);
  return surface;
}

}  // namespace

TImageCache::TImageCache() { TPtrArray::Clear(); }

TImageCache::~TImageCache() { Clear(); }

std::int32_t TImageCache::Find(const char* name) const {
  if (name == nullptr) return -1;
  for (std::int32_t i = 0; i < Count(); ++i) {
    const TImageEntry* entry = Entry(i);
    if (entry != nullptr && entry->name != nullptr && std::strcmp(entry->name, name) == 0) return i;
  }
  return -1;
}

std::int32_t TImageCache::Append(TImageEntry* entry) {
  const std::int32_t index = Add(entry);
  if (index < 0) {
    // A refused entry has no other owner, so its surface and then the entry go here. Callers must
    // not touch the entry after Append, only the index it returns.
    ReleaseSurface(*entry);
    delete entry;
  }
  return index;
}

void TImageCache::ReleaseSurface(TImageEntry& entry) {
  if (entry.surface != nullptr) entry.surface->Release();
  entry.surface = nullptr;
}

std::int32_t TImageCache::Load(LPDIRECTDRAW7 display, const char* name, std::int32_t keep) {
  auto* entry = new TImageEntry{name, nullptr, keep, 0};
  entry->surface = Keyed(DDLoadBitmap(display, name), kImageCacheKey);
  return Append(entry);
}

std::int32_t TImageCache::RestoreAll(LPDIRECTDRAW7 display) {
  // Must come first: Reload skips an entry that still has a surface, so a lost one would otherwise
  // stay. Entries with keep 0 are left null here and come back at their next Get.
  ReleaseAll();
  for (std::int32_t i = 0; i < Count(); ++i)
    if (const TImageEntry* entry = Entry(i); entry != nullptr && entry->keep != 0) Reload(display, i);
  return Count();
}

void TImageCache::Reload(LPDIRECTDRAW7 display, std::int32_t index) {
  TImageEntry* entry = Entry(index);
  if (entry == nullptr || entry->surface != nullptr) return;
  entry->surface = Keyed(DDLoadBitmap(display, entry->name), kImageCacheKey);
}

LPDIRECTDRAWSURFACE7 TImageCache::Get(std::int32_t index) {
  TImageEntry* entry = Entry(index);
  if (entry == nullptr) return nullptr;
  if (entry->surface == nullptr && gDirectDraw != nullptr) Reload(gDirectDraw, index);
  // Read again from the entry, because Reload stores its result there and returns nothing.
  return entry->surface;
}

void TImageCache::Release(std::int32_t index) {
  if (TImageEntry* entry = Entry(index)) ReleaseSurface(*entry);
}

LPDIRECTDRAWSURFACE7 TImageCache::GetByName(const char* name) {
  const std::int32_t index = Find(name);
  return index < 0 ? nullptr : Get(index);
}

std::int32_t TImageCache::AddEntry(const char* name, std::int32_t keep) {
  return Append(new TImageEntry{name, nullptr, keep, 0});
}

std::int32_t TImageCache::ReleaseAll() {
  for (std::int32_t i = 0; i < Count(); ++i)
    if (TImageEntry* entry = Entry(i)) ReleaseSurface(*entry);
  return Count();
}

// The surface objects stay the same, so pointers to them remain valid; only their pixels are
// rewritten. A picture that cannot be read leaves the old pixels, as ReloadBitmapSurface gives up
// before it touches the surface.
std::int32_t TImageCache::RereadAll() {
  for (std::int32_t i = 0; i < Count(); ++i)
    if (const TImageEntry* entry = Entry(i); entry != nullptr && entry->surface != nullptr)
      ReloadBitmapSurface(entry->surface, entry->name);
  return Count();
}

void TImageCache::Clear() {
  for (std::int32_t i = 0; i < Count(); ++i) {
    TImageEntry* entry = Entry(i);
    if (entry == nullptr) continue;
    ReleaseSurface(*entry);
    delete entry;
  }
  // Qualified, since a plain Clear would call this method again. The base list drops its pointers
  // only after the loop has freed what they point to.
  TPtrArray::Clear();
}

std::int32_t TTextureCache::LoadTexture(LPDIRECTDRAW7 display, const char* name, std::int32_t keep) {
  auto* entry = new TImageEntry{name, nullptr, keep, 0};
  entry->surface = Keyed(LoadBitmapTexture(display, name), kTextureKey);
  return Append(entry);
}

std::int32_t TTextureCache::LoadPalettedTexture(LPDIRECTDRAW7 display, const char* name, std::int32_t keep) {
  auto* entry = new TImageEntry{name, nullptr, keep, 1};
  entry->surface = Keyed(LoadBitmapTextureWithFormat(display, name), kTextureKey);
  // Needs the surface in place, and must run before Append, which may delete the entry.
  FixTexture(display, entry);
  return Append(entry);
}

std::int32_t TTextureCache::AddTextureEntry(const char* name, std::int32_t keep) {
  return Append(new TImageEntry{name, nullptr, keep, 1});
}

void TTextureCache::ReloadTexture(LPDIRECTDRAW7 display, std::int32_t index) {
  TImageEntry* entry = Entry(index);
  if (entry == nullptr || entry->surface != nullptr) return;
  // Each kind goes back through the loader that first made it, so a restored texture gets the same
  // form.
  if (entry->kind == 1) {
    entry->surface = Keyed(LoadBitmapTextureWithFormat(display, entry->name), kTextureKey);
    FixTexture(display, entry);
  } else {
    entry->surface = Keyed(LoadBitmapTexture(display, entry->name), kTextureKey);
  }
}

std::int32_t TTextureCache::RestoreAllTextures(LPDIRECTDRAW7 display) {
  ReleaseAll();
  for (std::int32_t i = 0; i < Count(); ++i)
    if (const TImageEntry* entry = Entry(i); entry != nullptr && entry->keep != 0) ReloadTexture(display, i);
  return Count();
}

void TTextureCache::FixTexture(LPDIRECTDRAW7 display, TImageEntry* entry) {
  if (entry == nullptr || entry->kind == 0 || entry->surface == nullptr) return;
  LPDIRECTDRAWSURFACE7 surface = entry->surface;
  DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof desc;
  if (FAILED(surface->GetSurfaceDesc(&desc))) return;
  const DDPIXELFORMAT& format = desc.ddpfPixelFormat;

  if (format.dwRGBBitCount == 8 && display != nullptr) {
    RGBQUAD table[256] = {};
    // Entries the picture does not supply stay zero, so they count as black below.
    LoadBitmapColorTable(entry->name, table);
    PALETTEENTRY palette[256] = {};
    for (int i = 0; i < 256; ++i) {
      const RGBQUAD& q = table[i];
      const bool black = q.rgbRed == 0 && q.rgbGreen == 0 && q.rgbBlue == 0;
      // With DDPCAPS_ALPHA the fourth byte of a palette entry is its alpha: 0 for black, 255 for
      // the rest.
      palette[i] = {q.rgbRed, q.rgbGreen, q.rgbBlue, static_cast<BYTE>(black ? 0 : 255)};
    }
    LPDIRECTDRAWPALETTE made = nullptr;
    if (SUCCEEDED(display->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, palette, &made, nullptr))) {
      surface->SetPalette(made);
      // SetPalette takes its own reference, so this one is given up and the palette lives as long
      // as the surface uses it.
      made->Release();
    }
  }

  if (format.dwRGBAlphaBitMask == 0) return;
  const DWORD bits = format.dwRGBBitCount;
  if (bits != 16 && bits != 32) return;
  HRESULT hr;
  // DDLOCK_DONOTWAIT returns at once from a busy surface, so the loop asks again until the lock
  // succeeds or fails for another reason.
  while ((hr = surface->Lock(nullptr, &desc, DDLOCK_DONOTWAIT, nullptr)) == DDERR_WASSTILLDRAWING) {
  }
  if (hr != DD_OK) return;
  const DWORD colour = format.dwRBitMask | format.dwGBitMask | format.dwBBitMask;
  auto* row = static_cast<std::uint8_t*>(desc.lpSurface);
  // Rows are lPitch bytes apart, which may be more than the width times the pixel size.
  for (DWORD y = 0; y < desc.dwHeight; ++y, row += desc.lPitch) {
    for (DWORD x = 0; x < desc.dwWidth; ++x) {
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, row + x * (bits / 8), bits / 8);
      // Old alpha is dropped before the test for black. With masks 0x7FFF for colour and 0x8000
      // for alpha, 0x8000 becomes 0 and stays transparent, while 0x001F becomes 0x801F.
      pixel &= colour;
      if (pixel != 0) pixel |= format.dwRGBAlphaBitMask;
      std::memcpy(row + x * (bits / 8), &pixel, bits / 8);
    }
  }
  surface->Unlock(nullptr);
}
