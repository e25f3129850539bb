// DirectDraw 7 as the game uses it: the display object, its surfaces and their blits.
//
// Our own declarations with the usual names and values, so display code reads as it always did
// (lpDD->CreateSurface(&ddsd, &surf, nullptr), BltFast, Lock, GetDC, Flip). Everything underneath is software: a
// surface is a pixel buffer owned by the layer, X8R8G8B8 (uint32, R << 16 | G << 8 | B, top byte 0 in every pixel a
// blit writes), or 5-6-5 when a surface asks for that format (colour-matching tests). Used by display/, gui/, game/
// and app/; tests lose surfaces or make calls fail through platform/display_hooks.h.
//
// Rules the callers rely on:
// - Fast blits never clip: a rectangle that is empty, inverted or not wholly on its surface answers
//   DDERR_INVALIDRECT and nothing is drawn. Blt refuses such rectangles the same way (there are no clippers).
// - A source colour key matches by full 32-bit equality of the source pixel with the key's low value, so a key of
//   0xFFFFFFFF matches nothing. A keyed blit from a surface without a key copies every pixel.
// - Blits between overlapping parts of one surface behave as if the source were copied first.
// - A lost surface answers DDERR_SURFACELOST to Blt, BltFast, Lock, GetDC and Flip (also as a blit source) until
//   Restore or RestoreAllSurfaces; restoring clears it to zero. GetSurfaceDesc and the colour keys still work.
// - While a surface is locked or lends its device context, Blt, BltFast, Lock, GetDC and Flip on it (or from it)
//   answer DDERR_SURFACEBUSY.
// - Surfaces do not depend on the display object: they stay usable and releasable after it is released.
// - Releasing the primary takes its back buffer with it: the back buffer's pixels go, and a pointer still held to
//   it answers DDERR_INVALIDOBJECT until its own last Release.
#pragma once

#include "platform/win_types.h"

namespace plat {

constexpr HRESULT MakeDDHResult(std::uint32_t code) { return MakeHResult(0x88760000u | code); }

constexpr HRESULT DD_OK = S_OK;
constexpr HRESULT DD_FALSE = S_FALSE;
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DDERR_INVALIDCAPS = MakeDDHResult(100);
constexpr HRESULT DDERR_INVALIDMODE = MakeDDHResult(120);
constexpr HRESULT DDERR_INVALIDOBJECT = MakeDDHResult(130);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDDHResult(145);
constexpr HRESULT DDERR_INVALIDRECT = MakeDDHResult(150);
constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = MakeDDHResult(212);
constexpr HRESULT DDERR_NOCOLORKEY = MakeDDHResult(215);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeDDHResult(225);
constexpr HRESULT DDERR_NOTFOUND = MakeDDHResult(255);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDDHResult(430);
constexpr HRESULT DDERR_SURFACELOST = MakeDDHResult(450);
constexpr HRESULT DDERR_WASSTILLDRAWING = MakeDDHResult(540);
constexpr HRESULT DDERR_NODIRECTDRAWHW = MakeDDHResult(563);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeDDHResult(564);
constexpr HRESULT DDERR_NOTFLIPPABLE = MakeDDHResult(582);
constexpr HRESULT DDERR_NOTLOCKED = MakeDDHResult(584);
constexpr HRESULT DDERR_CANTCREATEDC = MakeDDHResult(585);
constexpr HRESULT DDERR_NODC = MakeDDHResult(586);
constexpr HRESULT DDERR_DCALREADYCREATED = MakeDDHResult(620);

// DDSURFACEDESC2::dwFlags: which members are valid.
constexpr DWORD DDSD_CAPS = 0x00000001u;
constexpr DWORD DDSD_HEIGHT = 0x00000002u;
constexpr DWORD DDSD_WIDTH = 0x00000004u;
constexpr DWORD DDSD_PITCH = 0x00000008u;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x00000020u;
constexpr DWORD DDSD_LPSURFACE = 0x00000800u;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000u;
constexpr DWORD DDSD_CKSRCBLT = 0x00010000u;
constexpr DWORD DDSD_REFRESHRATE = 0x00040000u;

// DDSCAPS2::dwCaps.
constexpr DWORD DDSCAPS_BACKBUFFER = 0x00000004u;
constexpr DWORD DDSCAPS_COMPLEX = 0x00000008u;
constexpr DWORD DDSCAPS_FLIP = 0x00000010u;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x00000020u;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040u;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200u;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800u;
constexpr DWORD DDSCAPS_TEXTURE = 0x00001000u;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000u;
constexpr DWORD DDSCAPS_VISIBLE = 0x00008000u;
constexpr DWORD DDSCAPS_LOCALVIDMEM = 0x10000000u;
constexpr DWORD DDSCAPS_NONLOCALVIDMEM = 0x20000000u;

// DDPIXELFORMAT::dwFlags.
constexpr DWORD DDPF_ALPHAPIXELS = 0x00000001u;
constexpr DWORD DDPF_RGB = 0x00000040u;

// Blt flags.
constexpr DWORD DDBLT_ASYNC = 0x00000200u;
constexpr DWORD DDBLT_COLORFILL = 0x00000400u;
constexpr DWORD DDBLT_KEYSRC = 0x00008000u;
constexpr DWORD DDBLT_KEYSRCOVERRIDE = 0x00010000u;
constexpr DWORD DDBLT_ROP = 0x00020000u;
constexpr DWORD DDBLT_WAIT = 0x01000000u;
constexpr DWORD DDBLT_DONOTWAIT = 0x08000000u;

// BltFast transfer types.
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x00000000u;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x00000001u;
constexpr DWORD DDBLTFAST_DESTCOLORKEY = 0x00000002u;
constexpr DWORD DDBLTFAST_WAIT = 0x00000010u;
constexpr DWORD DDBLTFAST_DONOTWAIT = 0x00000020u;

// Colour key kinds (SetColorKey, GetColorKey). Only the source key for blits exists here.
constexpr DWORD DDCKEY_COLORSPACE = 0x00000001u;
constexpr DWORD DDCKEY_DESTBLT = 0x00000002u;
constexpr DWORD DDCKEY_DESTOVERLAY = 0x00000004u;
constexpr DWORD DDCKEY_SRCBLT = 0x00000008u;
constexpr DWORD DDCKEY_SRCOVERLAY = 0x00000010u;

// Lock flags.
constexpr DWORD DDLOCK_SURFACEMEMORYPTR = 0x00000000u;
constexpr DWORD DDLOCK_WAIT = 0x00000001u;
constexpr DWORD DDLOCK_READONLY = 0x00000010u;
constexpr DWORD DDLOCK_WRITEONLY = 0x00000020u;
constexpr DWORD DDLOCK_NOSYSLOCK = 0x00000800u;
constexpr DWORD DDLOCK_DONOTWAIT = 0x00004000u;

// Cooperative levels.
constexpr DWORD DDSCL_FULLSCREEN = 0x00000001u;
constexpr DWORD DDSCL_ALLOWREBOOT = 0x00000002u;
constexpr DWORD DDSCL_NOWINDOWCHANGES = 0x00000004u;
constexpr DWORD DDSCL_NORMAL = 0x00000008u;
constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010u;
constexpr DWORD DDSCL_MULTITHREADED = 0x00000400u;

// Flip flags.
constexpr DWORD DDFLIP_WAIT = 0x00000001u;
constexpr DWORD DDFLIP_NOVSYNC = 0x00000008u;
constexpr DWORD DDFLIP_DONOTWAIT = 0x00000020u;

// Palette capabilities (CreatePalette, which this layer does not offer).
constexpr DWORD DDPCAPS_8BIT = 0x00000004u;
constexpr DWORD DDPCAPS_ALLOW256 = 0x00000040u;
constexpr DWORD DDPCAPS_ALPHA = 0x00000400u;

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};

struct DDSCAPS2 {
  DWORD dwCaps;
  DWORD dwCaps2;
  DWORD dwCaps3;
  DWORD dwCaps4;
};

struct DDPIXELFORMAT {
  DWORD dwSize;  // sizeof(DDPIXELFORMAT), 32
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};
static_assert(sizeof(DDPIXELFORMAT) == 32);

struct DDSURFACEDESC2 {
  DWORD dwSize;  // sizeof(DDSURFACEDESC2), checked by every call that takes one
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  union {
    LONG lPitch;  // bytes from one row to the next
    DWORD dwLinearSize;
  };
  DWORD dwBackBufferCount;
  union {
    DWORD dwMipMapCount;
    DWORD dwRefreshRate;
  };
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  LPVOID lpSurface;  // set by Lock: the first pixel of the locked rectangle
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS2 ddsCaps;
  DWORD dwTextureStage;
};

struct DDBLTFX {
  DWORD dwSize;  // sizeof(DDBLTFX); needed when the flags use the structure
  DWORD dwDDFX;
  DWORD dwROP;  // with DDBLT_ROP: SRCCOPY or SRCPAINT
  DWORD dwDDROP;
  DWORD dwRotationAngle;
  union {
    DWORD dwFillColor;  // with DDBLT_COLORFILL: a pixel value of the target's format
    DWORD dwFillPixel;
  };
  DDCOLORKEY ddckDestColorkey;
  DDCOLORKEY ddckSrcColorkey;  // with DDBLT_KEYSRCOVERRIDE
};

struct IDirectDrawSurface7;

// Palettes exist only as a name: no surface here is palettized.
struct IDirectDrawPalette : IUnknown {};

struct IDirectDraw7 : IUnknown {
  // Not offered: answers DDERR_UNSUPPORTED.
  virtual HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** palette, IUnknown* outer) = 0;
  // The flipping primary with one back buffer (DDSD_CAPS | DDSD_BACKBUFFERCOUNT, DDSCAPS_PRIMARYSURFACE |
  // DDSCAPS_FLIP | DDSCAPS_COMPLEX; needs the exclusive full-screen level), or an off-screen surface (DDSD_WIDTH |
  // DDSD_HEIGHT, optionally DDSD_PIXELFORMAT of 32-bit X8R8G8B8 or 16-bit 5-6-5). New surfaces are zero-filled.
  virtual HRESULT CreateSurface(const DDSURFACEDESC2* desc, IDirectDrawSurface7** surface, IUnknown* outer) = 0;
  // 800 x 600, 32 bits, X8R8G8B8.
  virtual HRESULT GetDisplayMode(DDSURFACEDESC2* desc) = 0;
  // Restores every surface made by this display object.
  virtual HRESULT RestoreAllSurfaces() = 0;
  // DDSCL_NORMAL, or DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN with a window.
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
  // Only 800 x 600 x 32 exists; needs the exclusive level.
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate, DWORD flags) = 0;
};

struct IDirectDrawSurface7 : IUnknown {
  // Colour fill, copy, stretch (nearest neighbour), source key or key override, SRCPAINT. A null rectangle means
  // the whole surface.
  virtual HRESULT Blt(const RECT* destRect, IDirectDrawSurface7* source, const RECT* sourceRect, DWORD flags,
                      const DDBLTFX* fx) = 0;
  // Copies the source rectangle (null: the whole source) to (x, y), with or without the source key. A null source
  // answers DDERR_INVALIDPARAMS.
  virtual HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, const RECT* sourceRect, DWORD flags) = 0;
  // On the primary: shows the back buffer. The back buffer stays the back buffer and keeps its pixels.
  virtual HRESULT Flip(IDirectDrawSurface7* target, DWORD flags) = 0;
  // The primary's back buffer (DDSCAPS_BACKBUFFER), AddRef'd.
  virtual HRESULT GetAttachedSurface(const DDSCAPS2* caps, IDirectDrawSurface7** surface) = 0;
  virtual HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
  // A GDI device context that draws straight into the pixels until ReleaseDC.
  virtual HRESULT GetDC(HDC* dc) = 0;
  virtual HRESULT GetPixelFormat(DDPIXELFORMAT* format) = 0;
  virtual HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) = 0;
  virtual HRESULT IsLost() = 0;
  // The pixels of the whole surface (null rectangle) or of a rectangle, until Unlock.
  virtual HRESULT Lock(const RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT ReleaseDC(HDC dc) = 0;
  virtual HRESULT Restore() = 0;
  // DDCKEY_SRCBLT only; a null key removes the key.
  virtual HRESULT SetColorKey(DWORD flags, const DDCOLORKEY* key) = 0;
  // Not offered: answers DDERR_UNSUPPORTED.
  virtual HRESULT SetPalette(IDirectDrawPalette* palette) = 0;
  virtual HRESULT Unlock(const RECT* rect) = 0;
};

using LPDIRECTDRAW7 = IDirectDraw7*;
using LPDIRECTDRAWSURFACE7 = IDirectDrawSurface7*;
using LPDIRECTDRAWPALETTE = IDirectDrawPalette*;
using LPDDSURFACEDESC2 = DDSURFACEDESC2*;
using LPDDPIXELFORMAT = DDPIXELFORMAT*;
using LPDDCOLORKEY = DDCOLORKEY*;
using LPDDBLTFX = DDBLTFX*;
using LPDDSCAPS2 = DDSCAPS2*;

inline constexpr IID IID_IDirectDraw7 = {0x15e65ec0, 0x3b9c, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};
inline constexpr IID IID_IDirectDrawSurface7 = {
    0x06675a80, 0x3b9b, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};

// Creates the display object (device: null for the default). Fails with DDERR_NODIRECTDRAWHW when no display can
// be opened.
HRESULT DirectDrawCreateEx(GUID* device, void** out, REFIID iid, IUnknown* outer);

}  // namespace plat
