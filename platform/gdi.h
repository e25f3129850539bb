// GDI: device contexts, bitmaps, the BMP loader, fonts and text.
//
// The display services put pictures on surfaces through a memory device context and StretchBlt, match colour keys
// with SetPixel/GetPixel, and the font list and the controls write text with CreateFontA, TextOutA and
// GetTextExtentPoint32A on a surface's device context (IDirectDrawSurface7::GetDC). The image library turns its
// in-memory pictures into bitmaps with CreateDIBitmap; BMP files are read by LoadImageA.
//
// Handles are ids that are never reused: a call given a deleted or foreign handle fails instead of touching freed
// memory. A bitmap is the layer's own 32-bit pixel buffer; text is drawn in monochrome (every glyph pixel is
// exactly the text colour), so it can land on colour-keyed surfaces.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace plat {

// Device-independent bitmaps.
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // positive: rows stored bottom-up; negative: top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;  // 0: 2^biBitCount entries for 8 bits or fewer
  DWORD biClrImportant;
};
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
// The palette follows the header, biSize bytes after its start (the usual trailing one-entry array).
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
// The 14 bytes at the start of a BMP file; the loader reads them field by field, never through this layout.
#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType;  // "BM"
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;  // where the pixel rows start
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);
static_assert(sizeof(BITMAPINFOHEADER) == 40);

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;

// What GetObjectA tells of a bitmap. bmBits is always null: the pixels stay the layer's.
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

// Limits of every bitmap: larger ones are refused rather than allocated.
constexpr int kMaxBitmapSide = 16384;
constexpr std::int64_t kMaxBitmapBytes = std::int64_t{256} << 20;

// Device contexts. GetDC(HWND) gives a screen context (works with a null window too): the reference for
// CreateCompatibleDC and CreateDIBitmap; it has no pixels of its own, so reads fail and drawing on it is cut away.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
// A memory context starts with a stock 1 x 1 bitmap and the stock font selected.
HDC CreateCompatibleDC(HDC dc);
// Memory contexts only; a surface's context goes back through the surface's ReleaseDC.
BOOL DeleteDC(HDC dc);
// Selects a bitmap (memory contexts only; one context at a time) or a font; returns the object it replaces, null
// on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Fails (0) for an object still selected into a context; stock objects are never deleted.
BOOL DeleteObject(HGDIOBJ object);
// A bitmap's BITMAP: the size needed when out is null, the bytes written, 0 for anything else.
int GetObjectA(HGDIOBJ object, int size, LPVOID out);

// The colour of a pixel, CLR_INVALID outside the context's pixels.
COLORREF GetPixel(HDC dc, int x, int y);
// Returns the colour the pixel now has (the nearest the layout holds), CLR_INVALID when nothing was written.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);

// SRCCOPY only; nearest neighbour; only pixels inside both contexts are copied. Negative sizes (mirroring) fail.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int swidth, int sheight,
                DWORD rop);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
// Accepted and remembered; every mode stretches by nearest neighbour. Returns the previous mode, 0 on failure.
int SetStretchBltMode(HDC dc, int mode);

constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
// 96 dots per inch, an 800 x 600 screen, 32 bits per pixel (16 on a 5-6-5 surface's context).
int GetDeviceCaps(HDC dc, int index);

// The palette of an 8-bit or smaller picture's bitmap selected into a memory context; returns the entries copied.
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);

// Bitmaps from device-independent images: 1, 4, 8, 16, 24 or 32 bits, BI_RGB, BI_BITFIELDS (16, 32) or RLE (with
// biSizeImage), rows padded to 4 bytes, bottom-up or top-down. header gives the size; with CBM_INIT the bits are
// read in the format that info describes (its size must agree with header's). A palette index beyond the palette
// is black. Null on failure.
constexpr DWORD CBM_INIT = 0x04;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage);

// BMP files (LR_LOADFROMFILE, IMAGE_BITMAP only): core, 40, 52, 56, 108 and 124-byte info headers; 1, 4 and 8 bits
// with palettes, 16 (5-5-5 or bit fields), 24 and 32 bits (with or without bit fields), RLE4 and RLE8, bottom-up
// and top-down. A non-zero width or height stretches the picture to it. Any malformed file gives null: truncated
// data, sizes beyond the limits above, offsets past the end, RLE runs that leave a row or the picture. Pixels an RLE
// picture never writes are palette index 0; a palette index beyond the palette is black.
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
HBITMAP LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);

// Font files: registered under the family names read from the file (TrueType and OpenType, through FreeType).
// Returns the faces added, 0 when the file is missing or unreadable. Adding a file again counts one more
// registration; RemoveFontResourceA takes one away and answers 0 for a file that is not registered.
int AddFontResourceA(LPCSTR path);
BOOL RemoveFontResourceA(LPCSTR path);

constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr DWORD ANSI_CHARSET = 0;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD OUT_TT_PRECIS = 4;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD NONANTIALIASED_QUALITY = 3;
constexpr DWORD ANTIALIASED_QUALITY = 4;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr DWORD FF_DONTCARE = 0;

// A negative height is the em size in pixels, a positive one the cell height (ascent + descent), 0 a cell of 16;
// sizes beyond 1024 pixels are made 1024.
// Weight 600 and above is bold (emboldened when the family has no bold face); italic is sheared when the family has
// no italic face. Width, angles, strike-out, character set, precision, quality and pitch are ignored: glyphs are
// always monochrome. An unknown face name takes the default face (DejaVu Sans); this never fails.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR faceName);

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT GDI_ERROR = 0xFFFFFFFFu;

// Each returns the previous value: CLR_INVALID, 0 or GDI_ERROR when the context is unknown. A new context writes
// black text on an opaque white background, aligned left and top.
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
// Horizontal (left, centre, right) and vertical (top, baseline, bottom) anchors; TA_UPDATECP is refused.
UINT SetTextAlign(HDC dc, UINT align);

// Draws length bytes of text (code page 1252) with the anchor at (x, y): by default the top left of the text cell,
// so the baseline is at y + ascent. Advances are summed without kerning; drawing is cut at the context's pixels.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
// cx: the sum of the advances; cy: the cell height (ascent + descent), whatever the text, also for an empty one.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size);

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);

}  // namespace plat
