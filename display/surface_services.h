// Surface services: a picture named by its file name, found in the packs and decoded, copied into a new surface in
// the display's pixel format; a lost surface refilled from its file; plain surfaces; a GDI colour turned into a
// surface's pixel value and set as its source colour key; text measures and the screen's dots per inch.
//
// The shell, the image cache, the font list and every control reach the screen through these. A name is looked up
// in gCurrentPak, then gStandardPak, then as a plain file (opened with the platform's case-insensitive fallback);
// the reader is chosen by a substring of the upper-cased name, anywhere in it: ".JPG" or ".JPEG", ".GIF", ".TGA",
// ".PCX", else the BMP loader. No temporary copy of a pack member stays behind a load. Results are DirectX result
// values; E_FAIL is the failure these functions make themselves.
#pragma once

#include <cstdint>

#include "platform/ddraw.h"
#include "platform/gdi.h"
#include "platform/win_types.h"

// The screen's vertical dots per inch, set by ReadScreenDpi; the font list turns point sizes into pixels with it.
extern std::int32_t gScreenDpi;

// Upper-cases name in place (ASCII letters): callers that must keep their name pass a copy, as every loader below
// does. Null when no archive holds the picture and no readable file has its name, or when its reader fails.
plat::HBITMAP LoadImageBitmap(char* name);
// A picture file through the image-file library's reader of typeId; null on failure.
plat::HBITMAP DecodeImageToBitmap(const char* path, std::int32_t typeId);

// A new off-screen surface of the picture's size in the display's pixel format (video memory, else system memory)
// holding the picture; null when the picture cannot be had or no surface can be made.
plat::LPDIRECTDRAWSURFACE7 DDLoadBitmap(plat::LPDIRECTDRAW7 display, const char* name);
// Refills the surface from the picture, stretched to the surface's size. E_FAIL, with the surface untouched, when
// the picture cannot be had.
plat::HRESULT ReloadBitmapSurface(plat::LPDIRECTDRAWSURFACE7 surface, const char* name);
// Stretches the bitmap's rectangle from (x, y) of width x height (0: the bitmap's own) over the whole surface,
// restoring a lost surface first. The result of getting the surface's device context.
plat::HRESULT CopyBitmapToSurface(plat::LPDIRECTDRAWSURFACE7 surface, plat::HBITMAP bitmap, std::int32_t x,
                                  std::int32_t y, std::int32_t width, std::int32_t height);
// An off-screen surface in the display's format; null on failure.
plat::LPDIRECTDRAWSURFACE7 CreatePlainSurface(plat::LPDIRECTDRAW7 display, std::int32_t width, std::int32_t height);

// The surface's pixel value of a GDI colour: written into pixel (0, 0) through GDI, read back through Lock, and
// the pixel's old colour put back. Colour CLR_INVALID (-1) reads pixel (0, 0) as it is. 0xFFFFFFFF when the
// surface cannot be locked.
std::uint32_t MatchSurfaceColor(plat::LPDIRECTDRAWSURFACE7 surface, plat::COLORREF colour);
// The source colour key for blits, low = high = MatchSurfaceColor(surface, colour).
plat::HRESULT SetSurfaceColorKey(plat::LPDIRECTDRAWSURFACE7 surface, plat::COLORREF colour);

// The text's width and height in the font selected into dc; 0 for a null text.
std::int32_t GetTextWidth(plat::HDC dc, const char* text);
std::int32_t GetTextHeight(plat::HDC dc, const char* text);
// Stores the device's vertical dots per inch in gScreenDpi and returns it.
std::int32_t ReadScreenDpi(plat::HDC dc);

// Texture variants, used only by the texture cache.
// Up to 256 colour-table entries of a paletted picture into table; returns their number.
std::int32_t LoadBitmapColorTable(const char* name, plat::RGBQUAD* table);
// As DDLoadBitmap, as a texture surface in the display's format, one attempt.
plat::LPDIRECTDRAWSURFACE7 LoadBitmapTexture(plat::LPDIRECTDRAW7 display, const char* name);
// As LoadBitmapTexture, in the stored texture pixel format. Nothing fills that format, so it is all zero, which no
// display accepts: the result is null.
plat::LPDIRECTDRAWSURFACE7 LoadBitmapTextureWithFormat(plat::LPDIRECTDRAW7 display, const char* name);
plat::LPDIRECTDRAWSURFACE7 CreateTextureSurface(plat::LPDIRECTDRAW7 display, std::int32_t width,
                                                std::int32_t height);
