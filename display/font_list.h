// TFontList: the fonts the controls write with, addressed by index, and the drawing of a string in one of them
// with alignment and a normal, highlighted or disabled look.
//
// The game uses two GDI fonts, added at the first frame on the back buffer: FONT_SMALL "Graffiti1CTT" at 18 points
// and FONT_LARGE "Graffiti2CTT" at 28 points. After a lost display they are added again under the next indexes;
// 0 and 1 stay valid, since a GDI font does not depend on a surface. Bitmap fonts draw from a glyph sheet of
// gImageCache: 9 rows of 32 cells, rows 0-2 the codes 32-127 in order, rows 3-5 the same highlighted, rows 6-8
// disabled. The controls read cellWidth and cellHeight of an entry to size and place their text.
#pragma once

#include <cstdint>

#include "platform/ddraw.h"
#include "platform/gdi.h"
#include "runtime/ptr_array.h"

constexpr std::int32_t FONT_SMALL = 0;
constexpr std::int32_t FONT_LARGE = 1;

constexpr std::int32_t FONT_STYLE_BOLD = 1;
constexpr std::int32_t FONT_STYLE_ITALIC = 2;
constexpr std::int32_t FONT_STYLE_UNDERLINE = 4;

// Other values align as 0.
constexpr std::int32_t HALIGN_LEFT = 0;
constexpr std::int32_t HALIGN_CENTER = 1;
constexpr std::int32_t HALIGN_RIGHT = 2;
constexpr std::int32_t VALIGN_TOP = 0;
constexpr std::int32_t VALIGN_MIDDLE = 1;
constexpr std::int32_t VALIGN_BOTTOM = 2;

struct TFontEntry {
  const char* name = nullptr;  // GDI font: face name; bitmap font: glyph sheet name (the caller's string)
  std::int32_t imageIndex = 0;  // bitmap font: the glyph sheet in gImageCache
  std::int32_t cellWidth = 0;   // GDI font: width of "W"; bitmap font: one glyph cell
  std::int32_t cellHeight = 0;  // GDI font: height of "W"; bitmap font: one glyph cell
  std::int32_t isGdi = 0;
  plat::HFONT font = nullptr;  // GDI fonts only
};

class TFontList : public TPtrArray {
 public:
  // Empty, with capacity 0.
  TFontList();
  ~TFontList() override;
  TFontList(const TFontList&) = delete;
  TFontList& operator=(const TFontList&) = delete;

  // A GDI font of pointSize at gScreenDpi with the FONT_STYLE_ bits, measured on the surface's device context.
  // The new index, or -1 when the list cannot take it.
  std::int32_t AddGdiFont(plat::LPDIRECTDRAWSURFACE7 surface, const char* faceName, std::int32_t pointSize,
                          std::int32_t style);
  // The glyph sheet is found in gImageCache or loaded there with the keep flag. The new index, or -1.
  std::int32_t AddBitmapFont(plat::LPDIRECTDRAW7 display, const char* sheetName);
  // Nothing for a font index outside the list or a null text. Disabled halves each channel of colour; highlighted
  // (and enabled) adds half the largest channel to each, up to 255. Bitmap fonts take their look from the sheet's
  // rows and ignore colour.
  void DrawString(std::int32_t font, std::int32_t highlighted, std::int32_t enabled, std::int32_t hAlign,
                  std::int32_t vAlign, plat::LPDIRECTDRAWSURFACE7 surface, std::int32_t x, std::int32_t y,
                  const char* text, plat::COLORREF colour);
  // (length + 1) x cellWidth; 0 for a bad index or a null text.
  std::int32_t MeasureWidth(std::int32_t font, const char* text) const;
  // 0 for an index outside the list.
  std::int32_t GetCellHeight(std::int32_t font) const;
  // Deletes every GDI font and every entry.
  void Clear();

  TFontEntry* Entry(std::int32_t index) const { return static_cast<TFontEntry*>(Get(index)); }
};

extern TFontList gFontList;
