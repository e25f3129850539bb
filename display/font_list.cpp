/*
 * Keeps a list of fonts of two kinds, GDI fonts and glyph sheets held in gImageCache, and draws or
 * measures text with them by list index. The Add methods build an entry, store its cell size and
 * hand back its index, negative when the list refuses it; the other methods look the entry up by
 * that index. DrawString branches on the entry's kind, while the measuring methods use only the
 * stored cell size. The list owns its entries and their GDI fonts, which Clear deletes.
 */
#include "display/font_list.h"

#include <algorithm>
#include <cstring>

#include "display/image_cache.h"
#include "display/surface_services.h"

using namespace plat;

TFontList gFontList;

namespace {

// A surface's device context with a font selected, both given back at the end of the scope (a font still selected
// into a context could not be deleted).
class SurfaceText {
 public:
  // A failed GetDC leaves dc_ null; callers test dc() for that, and the destructor then gives
  // nothing back.
  SurfaceText(LPDIRECTDRAWSURFACE7 surface, HFONT font) : surface_(surface) {
    if (surface_ == nullptr || FAILED(surface_->GetDC(&dc_))) {
      dc_ = nullptr;
      return;
    }
    previous_ = SelectObject(dc_, font);
  }
  // The old font goes back first, because the context may not be used once it is released.
  ~SurfaceText() {
    if (dc_ == nullptr) return;
    if (previous_ != nullptr) SelectObject(dc_, previous_);
    surface_->ReleaseDC(dc_);
  }
  SurfaceText(const SurfaceText&) = delete;
  SurfaceText& operator=(const SurfaceText&) = delete;

  HDC dc() const { return dc_; }

 private:
  LPDIRECTDRAWSURFACE7 surface_;
  HDC dc_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

// Disabled wins over highlighted. Highlighting adds half the strongest channel to all three,
// capped at 255: (200, 100, 0) becomes (255, 200, 100), and disabled it is (100, 50, 0).
COLORREF TextColour(COLORREF colour, std::int32_t highlighted, std::int32_t enabled) {
  int channels[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
  if (enabled == 0) {
    for (int& c : channels) c /= 2;
  } else if (highlighted != 0) {
    const int m = std::max({channels[0], channels[1], channels[2]}) / 2;
    for (int& c : channels) c = std::min(c + m, 255);
  }
  return RGB(channels[0], channels[1], channels[2]);
}

// The offset of a text of size `extent` from its anchor.
std::int32_t AlignOffset(std::int32_t align, std::int32_t extent) {
  if (align == 1) return extent / 2;
  if (align == 2) return extent;
  return 0;
}

}  // namespace

TFontList::TFontList() { TPtrArray::Clear(); }

TFontList::~TFontList() { Clear(); }

// Points become pixels through the screen's dpi: 18 points at 96 dpi give -1728 / 72 = -24.
std::int32_t TFontList::AddGdiFont(LPDIRECTDRAWSURFACE7 surface, const char* faceName, std::int32_t pointSize,
                                   std::int32_t style) {
  // A negative height asks for the character height, not the cell height.
  const std::int32_t height = static_cast<std::int32_t>(-(std::int64_t{pointSize} * gScreenDpi) / 72);
  HFONT font = CreateFontA(height, 0, 0, 0, (style & FONT_STYLE_BOLD) ? FW_BOLD : FW_NORMAL,
                           (style & FONT_STYLE_ITALIC) ? 1 : 0, (style & FONT_STYLE_UNDERLINE) ? 1 : 0, 0,
                           ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                           faceName);
  auto* entry = new TFontEntry;
  entry->name = faceName;
  entry->isGdi = 1;
  entry->font = font;
  {
    // The inner block puts the font out of the context before a refused entry's font is deleted
    // below.
    SurfaceText text(surface, font);
    if (text.dc() != nullptr) {
      entry->cellWidth = GetTextWidth(text.dc(), "W");
      entry->cellHeight = GetTextHeight(text.dc(), "W");
    }
  }
  const std::int32_t index = Add(entry);
  if (index < 0) {
    DeleteObject(font);
    delete entry;
  }
  return index;
}

std::int32_t TFontList::AddBitmapFont(LPDIRECTDRAW7 display, const char* sheetName) {
  // A sheet already in the cache is shared, not loaded again.
  std::int32_t image = gImageCache.Find(sheetName);
  if (image < 0) image = gImageCache.Load(display, sheetName, 1);
  auto* entry = new TFontEntry;
  entry->name = sheetName;
  entry->imageIndex = image;
  if (LPDIRECTDRAWSURFACE7 sheet = gImageCache.Get(image)) {
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    if (SUCCEEDED(sheet->GetSurfaceDesc(&desc))) {
      // A sheet is 32 cells wide and 9 high, so 512 x 288 gives cells of 16 x 32.
      entry->cellWidth = static_cast<std::int32_t>(desc.dwWidth / 32);
      entry->cellHeight = static_cast<std::int32_t>(desc.dwHeight / 9);
    }
  }
  const std::int32_t index = Add(entry);
  if (index < 0) delete entry;
  return index;
}

void TFontList::DrawString(std::int32_t font, std::int32_t highlighted, std::int32_t enabled, std::int32_t hAlign,
                           std::int32_t vAlign, LPDIRECTDRAWSURFACE7 surface, std::int32_t x, std::int32_t y,
                           const char* text, COLORREF colour) {
  const TFontEntry* entry = Entry(font);
  if (entry == nullptr || text == nullptr || surface == nullptr) return;
  const auto length = static_cast<std::int32_t>(std::strlen(text));

  if (entry->isGdi != 0) {
    SurfaceText on(surface, entry->font);
    if (on.dc() == nullptr) return;
    const std::int32_t w = GetTextWidth(on.dc(), text), h = GetTextHeight(on.dc(), text);
    SetBkMode(on.dc(), TRANSPARENT);
    SetTextColor(on.dc(), TextColour(colour, highlighted, enabled));
    TextOutA(on.dc(), x - AlignOffset(hAlign, w), y - AlignOffset(vAlign, h), text, length);
    return;
  }

  const std::int32_t cw = entry->cellWidth, ch = entry->cellHeight;
  std::int32_t px = x - AlignOffset(hAlign, length * cw);
  const std::int32_t py = y - AlignOffset(vAlign, ch);
  // The nine rows form three blocks of three: normal, highlighted, disabled. Disabled again takes
  // precedence.
  const std::int32_t rowStart = enabled == 0 ? 6 * ch : (highlighted != 0 ? 3 * ch : 0);
  LPDIRECTDRAWSURFACE7 sheet = gImageCache.Get(entry->imageIndex);
  if (sheet == nullptr || cw <= 0 || ch <= 0) return;
  // px advances even for a skipped character, so the rest keep their places: starting at -20 with
  // 16-pixel cells, two glyphs are dropped and the third lands at 12.
  for (std::int32_t i = 0; i < length; ++i, px += cw) {
    const int code = static_cast<unsigned char>(text[i]) - 32;
    // Codes below 32 have no cell; a copy that would leave either surface is refused by the blit itself.
    if (code < 0 || px < 0 || py < 0) continue;
    // 'A' (65) has code 33, so column 1, row 1 of its block; highlighted, with 16 x 32 cells, it
    // is cut from (16, 128).
    const LONG left = (code % 32) * cw, top = rowStart + (code / 32) * ch;
    const RECT cell = {left, top, left + cw, top + ch};
    surface->BltFast(static_cast<DWORD>(px), static_cast<DWORD>(py), sheet, &cell,
                     DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
  }
}

std::int32_t TFontList::MeasureWidth(std::int32_t font, const char* text) const {
  const TFontEntry* entry = Entry(font);
  if (entry == nullptr || text == nullptr) return 0;
  // Counts one cell more than the text has characters: five characters in 10-pixel cells give 60.
  // For a GDI font the cell is the width of "W", so this differs from the width DrawString aligns
  // by.
  return (static_cast<std::int32_t>(std::strlen(text)) + 1) * entry->cellWidth;
}

std::int32_t TFontList::GetCellHeight(std::int32_t font) const {
  const TFontEntry* entry = Entry(font);
  return entry == nullptr ? 0 : entry->cellHeight;
}

// Entries are freed before the base call drops their pointers. A glyph sheet's image is left in
// gImageCache.
void TFontList::Clear() {
  for (std::int32_t i = 0; i < Count(); ++i) {
    TFontEntry* entry = Entry(i);
    if (entry == nullptr) continue;
    if (entry->isGdi != 0 && entry->font != nullptr) DeleteObject(entry->font);
    delete entry;
  }
  TPtrArray::Clear();
}
