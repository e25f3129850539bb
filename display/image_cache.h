// TImageCache: named pictures as surfaces, handed out by index.
//
// Every control draws its pictures from gImageCache, and so do the font list's glyph sheets and the cursor's frame
// sheets. A control finds (or loads) its picture's index once, releases the surface when it is hidden and gets it
// back when it is shown: a surface that is not there when asked for is loaded again from its file at that moment.
// Every picture of the cache is keyed pure green. The cache owns its entries and their surfaces; entries are never
// removed while the game runs, so an index stays valid for the whole run. The surfaces belong to the display: the
// shutdown releases them with ReleaseAll before the display object goes.
//
// TTextureCache is the texture form of the cache (black keys, texture surfaces); nothing in the game makes one.
#pragma once

#include <cstdint>

#include "platform/ddraw.h"
#include "runtime/ptr_array.h"

constexpr plat::COLORREF kImageCacheKey = 0x0000FF00;  // pure green

struct TImageEntry {
  const char* name = nullptr;  // the caller's string, not copied: it must live as long as the entry
  plat::LPDIRECTDRAWSURFACE7 surface = nullptr;  // null while released or when loading failed
  std::int32_t keep = 0;  // RestoreAll loads this entry again
  std::int32_t kind = 0;  // 0 plain picture, 1 paletted texture
};

class TImageCache : public TPtrArray {
 public:
  // Empty, with capacity 0.
  TImageCache();
  ~TImageCache() override;
  TImageCache(const TImageCache&) = delete;
  TImageCache& operator=(const TImageCache&) = delete;

  // The first entry whose name equals name byte for byte (case counts), or -1; -1 for a null name.
  std::int32_t Find(const char* name) const;
  // Appends a new entry, even when the picture cannot be loaded (its surface is then null), without looking for one
  // of the same name. -1 when the list cannot take it.
  virtual std::int32_t Load(plat::LPDIRECTDRAW7 display, const char* name, std::int32_t keep);
  // Releases every surface, then loads again the entries whose keep flag is set. Returns the entry count.
  virtual std::int32_t RestoreAll(plat::LPDIRECTDRAW7 display);
  // Loads the entry's picture when it has no surface; an entry with a surface, lost or not, is left alone.
  virtual void Reload(plat::LPDIRECTDRAW7 display, std::int32_t index);

  // The entry's surface, loaded through gDirectDraw when it has none; null for an index outside the list or a
  // picture that cannot be loaded (tried again at every call).
  plat::LPDIRECTDRAWSURFACE7 Get(std::int32_t index);
  // Drops the entry's surface for every user of the index; the next Get loads it again.
  void Release(std::int32_t index);
  // Get of the first entry with that name.
  plat::LPDIRECTDRAWSURFACE7 GetByName(const char* name);
  // Appends an entry without a surface; it is loaded at its first Get. -1 when the list cannot take it.
  std::int32_t AddEntry(const char* name, std::int32_t keep);
  // Releases every surface and keeps the entries. Returns the entry count.
  std::int32_t ReleaseAll();
  // Refills every entry that has a surface from its file. Returns the entry count.
  std::int32_t RereadAll();
  // Releases every surface and deletes every entry.
  void Clear();

  TImageEntry* Entry(std::int32_t index) const { return static_cast<TImageEntry*>(TPtrArray::Get(index)); }

 protected:
  // Appends an entry that already holds its surface; on refusal releases the surface and answers -1.
  std::int32_t Append(TImageEntry* entry);
  static void ReleaseSurface(TImageEntry& entry);
};

class TTextureCache : public TImageCache {
 public:
  // A kind-0 entry from LoadBitmapTexture, keyed black.
  std::int32_t LoadTexture(plat::LPDIRECTDRAW7 display, const char* name, std::int32_t keep);
  // A kind-1 entry from LoadBitmapTextureWithFormat, keyed black and fixed by FixTexture.
  std::int32_t LoadPalettedTexture(plat::LPDIRECTDRAW7 display, const char* name, std::int32_t keep);
  // A kind-1 entry without a surface.
  std::int32_t AddTextureEntry(const char* name, std::int32_t keep);
  // Loads the entry by its kind when it has no surface.
  void ReloadTexture(plat::LPDIRECTDRAW7 display, std::int32_t index);
  // Releases every surface and reloads the entries with the keep flag as ReloadTexture does. The entry count.
  std::int32_t RestoreAllTextures(plat::LPDIRECTDRAW7 display);
  // Kind-1 entries only: an 8-bit surface gets the picture's palette with black transparent; on a surface with an
  // alpha mask, black becomes fully transparent and every other colour fully opaque.
  virtual void FixTexture(plat::LPDIRECTDRAW7 display, TImageEntry* entry);
};

extern TImageCache gImageCache;
