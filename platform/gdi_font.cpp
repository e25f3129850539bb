// Fonts and text on FreeType: the table of added font files, logical fonts with their metrics and glyph cache, and
// text drawn in monochrome (every glyph pixel exactly the text colour).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include "platform/files.h"
#include "platform/gdi_internal.h"

namespace plat::gdi {

using FontBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// One face of a font file, known by its family name.
struct FaceInfo {
  FontBytes bytes;
  // Position in the file as FreeType counts it, not in the list ScanFaces returns, which leaves
  // out faces it cannot use.
  int index = 0;
  std::string family;
  bool bold = false;
  bool italic = false;
};

// A rendered glyph kept as horizontal runs of set pixels, so drawing it takes one FillSpan per
// run. The default value has no width and draws nothing, which is also what a failed load leaves.
struct Glyph {
  struct Run {
    int x, y, length;  // x from the pen, y from the top of the cell
  };
  int advance = 0;
  std::vector<Run> runs;
};

// A logical font made real: its own FreeType face at the requested size, and the glyphs rendered so far.
struct RealizedFont {
  FontBytes bytes;  // the face reads from these
  FT_Face face = nullptr;
  int ascent = 0, descent = 0, em = 0;
  int weight = FW_NORMAL;
  bool italic = false, underline = false;
  // Styles the face lacks and GlyphOf has to imitate on the outline.
  bool emboldened = false, sheared = false;
  int underlineTop = 0, underlineHeight = 0;  // from the top of the cell
  int aveCharWidth = 0, maxCharWidth = 0;
  // Indexed by text byte and filled on demand by GlyphOf. The pointers keep unused slots small.
  std::array<std::unique_ptr<Glyph>, 256> glyphs;

  RealizedFont() = default;
  RealizedFont(const RealizedFont&) = delete;
  RealizedFont& operator=(const RealizedFont&) = delete;
  // The body runs before the members are destroyed, so the face is closed while its bytes still
  // exist.
  ~RealizedFont() {
    if (face) FT_Done_Face(face);
  }
  int Cell() const { return ascent + descent; }
  const Glyph& GlyphOf(std::uint8_t byte);
};

namespace {

// Code page 1252's 0x80..0x9F; every other byte is its own Unicode code point. Holes stay as they are.
constexpr std::array<std::uint16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// For example 0x80 becomes 0x20AC, while 0xE9 stays 0xE9.
std::uint32_t Cp1252ToUnicode(std::uint8_t byte) {
  return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
}

// Fonts asked larger than this are made this size: a glyph stays a few megabytes at most.
constexpr int kMaxEmPixels = 1024;
constexpr int kDefaultCell = 16;
constexpr std::size_t kMaxFontFileBytes = std::size_t{64} << 20;

// One entry per resolved path. Adding the same file again only raises registrations, and the entry
// goes when that count is back to zero.
struct AddedFile {
  std::string path;   // as resolved when it was added
  std::string given;  // as the caller named it
  int registrations = 0;
  std::vector<FaceInfo> faces;
};

// State shared by the whole process; the plat functions below touch it only with Lock() held.
struct FontTable {
  FT_Library library = nullptr;
  bool libraryTried = false;
  std::vector<AddedFile> files;
  bool defaultsTried = false;
  std::optional<FaceInfo> defaultRegular, defaultBold;
  HGDIOBJ stock = nullptr;
};

FontTable& Table() {
  static FontTable* t = new FontTable;  // never destroyed: fonts may be released during static destruction
  return *t;
}

// Starts FreeType on first use. A failed start is remembered and not tried again, so OpenFace then
// returns null every time.
FT_Library Library() {
  FontTable& t = Table();
  if (!t.libraryTried) {
    t.libraryTried = true;
    if (FT_Init_FreeType(&t.library) != 0) t.library = nullptr;
  }
  return t.library;
}

// Reads a whole file into memory. Null stands for a file that cannot be opened, is empty, fails
// while reading or is over the size limit.
FontBytes ReadFontFile(const std::string& path) {
  std::FILE* file = OpenCFile(path.c_str(), "rb");
  if (!file) return nullptr;
  auto bytes = std::make_shared<std::vector<std::uint8_t>>();
  std::uint8_t chunk[1 << 16];
  bool ok = true;
  for (;;) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, file);
    // Checked before the insert, so the buffer never grows past the limit.
    if (bytes->size() + n > kMaxFontFileBytes) {
      ok = false;
      break;
    }
    bytes->insert(bytes->end(), chunk, chunk + n);
    // A short read means the end or an error, and ferror tells which. A file of exactly 65536
    // bytes takes a second read, which returns 0 and ends the loop.
    if (n < sizeof chunk) {
      ok = !std::ferror(file);
      break;
    }
  }
  CloseCFile(file);
  if (!ok || bytes->empty()) return nullptr;
  return bytes;
}

// FreeType reads from the buffer for as long as the face is open and does not copy it, so the
// caller must keep the bytes alive until its own FT_Done_Face.
FT_Face OpenFace(const FontBytes& bytes, int index) {
  FT_Library lib = Library();
  FT_Face face = nullptr;
  if (!lib || FT_New_Memory_Face(lib, bytes->data(), static_cast<FT_Long>(bytes->size()), index, &face) != 0)
    return nullptr;
  return face;
}

// The scalable faces of a file, each under its family name.
std::vector<FaceInfo> ScanFaces(const FontBytes& bytes) {
  std::vector<FaceInfo> faces;
  FT_Face first = OpenFace(bytes, 0);
  if (!first) return faces;
  // Face 0 is opened just to learn how many faces the file holds. The count is held to 1..64, so a
  // file cannot ask for an endless scan.
  const long count = std::clamp<long>(first->num_faces, 1, 64);
  FT_Done_Face(first);
  for (int i = 0; i < count; ++i) {
    FT_Face face = OpenFace(bytes, i);
    if (!face) continue;
    // Realize needs outlines it can size freely, and FindFace matches by family, so bitmap-only
    // and nameless faces are left out.
    if (FT_IS_SCALABLE(face) && face->family_name && face->family_name[0]) {
      faces.push_back({bytes, i, face->family_name, (face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                       (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0});
    }
    FT_Done_Face(face);
  }
  return faces;
}

// The default face is DejaVu Sans, found at the usual places of the distributions' font packages.
void LoadDefaults() {
  FontTable& t = Table();
  if (t.defaultsTried) return;
  // Set before the search, so missing fonts cost one look through the folders and not one per font
  // created.
  t.defaultsTried = true;
  static constexpr const char* kFolders[] = {
      "/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/", "/usr/share/fonts/TTF/",
      "/usr/share/fonts/dejavu-sans-fonts/", "/usr/share/fonts/truetype/"};
  // Takes the first folder whose file yields a usable face; an unreadable file just moves the
  // search on.
  auto find = [&](const char* file) -> std::optional<FaceInfo> {
    for (const char* folder : kFolders) {
      if (FontBytes bytes = ReadFontFile(std::string(folder) + file)) {
        auto faces = ScanFaces(bytes);
        if (!faces.empty()) return faces.front();
      }
    }
    return std::nullopt;
  };
  t.defaultRegular = find("DejaVuSans.ttf");
  t.defaultBold = find("DejaVuSans-Bold.ttf");
}

// Ignores case for ASCII letters only and does not depend on the locale; bytes from 0x80 up must
// match exactly. "DEJAVU SANS" equals "DejaVu Sans".
bool SameName(const std::string& a, const char* b) {
  const std::size_t n = std::char_traits<char>::length(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The added face of that family that best matches the style asked for, the earliest added among equals.
const FaceInfo* FindFace(const char* family, bool bold, bool italic) {
  // No name matches nothing, which sends CreateFontA to the default face. The pointer returned
  // below leads into the table, so it is good only until the table changes; use it under the same
  // lock.
  if (!family || !family[0]) return nullptr;
  const FaceInfo* best = nullptr;
  int bestScore = -1;
  for (const AddedFile& file : Table().files) {
    for (const FaceInfo& face : file.faces) {
      if (!SameName(face.family, family)) continue;
      // Weight counts more than slant. Asked for bold italic, an upright bold face scores 2 and
      // beats a regular italic with 1. A face that matches neither scores 0 and still beats the
      // starting -1.
      const int score = (face.bold == bold ? 2 : 0) + (face.italic == italic ? 1 : 0);
      if (score > bestScore) best = &face, bestScore = score;
    }
  }
  return best;
}

// Font units to whole pixels: 1901 units at 16 pixels with 2048 units per em is 14.85, so 15. The
// divisor must not be zero.
int Scale(long units, int pixels, long unitsPerEm) {
  return static_cast<int>(std::lround(static_cast<double>(units) * pixels / unitsPerEm));
}

// Builds a font at the given size and never returns null. A negative height is the em, a positive
// one the whole cell, and zero means the default cell. Without a usable face the metrics are still
// filled in, so callers need no special case.
std::shared_ptr<RealizedFont> Realize(const FaceInfo* info, int height, int weight, bool italic, bool underline) {
  auto f = std::make_shared<RealizedFont>();
  f->weight = weight;
  f->italic = italic;
  f->underline = underline;
  const int cell = height == 0 ? kDefaultCell : std::min(std::abs(height), kMaxEmPixels);
  if (info) {
    f->bytes = info->bytes;
    f->face = OpenFace(info->bytes, info->index);
  }
  FT_Face face = f->face;
  if (!face || face->units_per_EM == 0) {
    // No face at all: text measures its cell and draws nothing.
    f->em = cell;
    f->ascent = cell * 4 / 5;
    // Taken as the remainder so that both add up to the cell: 16 gives 12 and 4.
    f->descent = cell - f->ascent;
    return f;
  }
  const long units = face->units_per_EM;
  // FreeType's descender is negative below the baseline; both values here are distances, normally
  // positive.
  long above = face->ascender, below = -face->descender;
  // The cell is the Windows ascent and descent of the OS/2 table when the face has one.
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    above = os2->usWinAscent;
    below = os2->usWinDescent;
  }
  // Also keeps the divisions by above + below from dividing by zero.
  if (above + below <= 0) above = units * 4 / 5, below = units / 5;
  if (height < 0) {
    // The cell follows from the em. With 2048 units, 1901 above and 483 below, height -16 gives
    // ascent 15 and descent 4, a cell of 19.
    f->em = cell;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(f->em));
    f->ascent = Scale(above, f->em, units);
    f->descent = Scale(below, f->em, units);
  } else {
    // A positive height is the cell: the em is what makes ascent + descent that tall.
    const double em = static_cast<double>(units) * cell / static_cast<double>(above + below);
    // The size is in 64ths of a point, and at 72 dpi a point is a pixel, so the em keeps its
    // fraction. With the same face, a cell of 16 needs an em of 13.745 pixels, passed as 880.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72);
    f->em = static_cast<int>(std::lround(em));
    f->ascent = Scale(above, cell, above + below);
    // The remainder, not a second rounding, so the cell is exactly the height asked for: 13 and 3
    // for 16.
    f->descent = cell - f->ascent;
  }
  // A very small cell can round the em to 0; the metrics below use at least 1.
  const int em = std::max(f->em, 1);
  // 600 is also where CreateFontA starts to look for a bold face, so the two must stay in step.
  f->emboldened = weight >= 600 && !(face->style_flags & FT_STYLE_FLAG_BOLD);
  f->sheared = italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
  f->underlineHeight = std::max(1, Scale(face->underline_thickness, em, units));
  // FreeType gives the middle of the line, negative below the baseline; hence the sign change and
  // the half thickness taken off.
  f->underlineTop = f->ascent + Scale(-face->underline_position, em, units) - f->underlineHeight / 2;
  f->maxCharWidth = Scale(face->max_advance_width, em, units);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // GlyphOf caches what it renders, so this call must come after the size, the ascent and the two
  // imitated styles are set; otherwise a wrong 'x' would stay in the cache.
  f->aveCharWidth = os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0 ? Scale(os2->xAvgCharWidth, em, units)
                                                                            : f->GlyphOf('x').advance;
  return f;
}

// A context with no font selected uses the stock font. The reference belongs to the font object,
// so the callers hold the lock while they use it.
RealizedFont& FontOf(const DeviceContext& d) {
  HGDIOBJ handle = d.font ? d.font : StockFont();
  return *static_cast<FontObject*>(FindObject(handle))->font;
}

// Sums whole-pixel advances without kerning, just as TextOutA moves its pen, so measured and drawn
// widths agree. Measuring also fills the glyph cache.
std::int64_t TextWidth(RealizedFont& f, const char* text, int length) {
  std::int64_t width = 0;
  for (int i = 0; i < length; ++i) width += f.GlyphOf(static_cast<std::uint8_t>(text[i])).advance;
  return width;
}

// Fills [x0, x1) x [y0, y1) cut to the view.
void FillClipped(const PixelView& v, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                 std::uint32_t pixel) {
  // Clipping in 64 bits first makes the casts to int below lossless, even for text placed far
  // outside the view.
  x0 = std::max<std::int64_t>(x0, 0), y0 = std::max<std::int64_t>(y0, 0);
  x1 = std::min<std::int64_t>(x1, v.width), y1 = std::min<std::int64_t>(y1, v.height);
  for (std::int64_t y = y0; y < y1 && x0 < x1; ++y)
    FillSpan(v, static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1), pixel);
}

}  // namespace

// Renders a byte's glyph on first use and returns the cached one afterwards. The slot is filled
// before anything can fail, so a failure is cached too and not tried again.
const Glyph& RealizedFont::GlyphOf(std::uint8_t byte) {
  auto& slotFor = glyphs[byte];
  if (slotFor) return *slotFor;
  slotFor = std::make_unique<Glyph>();
  Glyph& g = *slotFor;
  if (!face) return g;
  const FT_UInt index = FT_Get_Char_Index(face, Cp1252ToUnicode(byte));
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) return g;
  FT_GlyphSlot slot = face->glyph;
  // Both change the outline, so they come before rendering; emboldening also widens the advance,
  // so it comes before that is read.
  if (emboldened) FT_GlyphSlot_Embolden(slot);
  if (sheared) FT_GlyphSlot_Oblique(slot);
  // Rounds 64ths of a pixel: 600 is 9.375 pixels and gives 9. It is set before rendering, so a
  // space, which has no bitmap, still moves the pen.
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return g;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO || !bm.buffer) return g;
  const int pitch = std::abs(bm.pitch);
  for (unsigned row = 0; row < bm.rows; ++row) {
    const unsigned char* bits = bm.buffer + static_cast<std::ptrdiff_t>(row) * pitch;
    // bitmap_top counts up from the baseline: with ascent 15 and bitmap_top 9, the first row lies
    // at 6 from the top of the cell.
    const int y = ascent - slot->bitmap_top + static_cast<int>(row);
    for (unsigned col = 0; col < bm.width;) {
      // The leftmost pixel is the highest bit of the first byte.
      auto on = [&](unsigned c) { return (bits[c >> 3] >> (7 - (c & 7))) & 1; };
      if (!on(col)) {
        ++col;
        continue;
      }
      const unsigned start = col;
      while (col < bm.width && on(col)) ++col;
      // A row of 01110010 gives two runs, 3 pixels from column 1 and 1 from column 6. bitmap_left
      // can be negative, so a run may start left of the pen.
      g.runs.push_back({slot->bitmap_left + static_cast<int>(start), y, static_cast<int>(col - start)});
    }
  }
  return g;
}

// Made on first use and then kept. If no default face was found it still exists, with a 16-pixel
// cell and nothing to draw.
HGDIOBJ StockFont() {
  FontTable& t = Table();
  if (!t.stock) {
    LoadDefaults();
    auto object = std::make_unique<FontObject>();
    object->stock = true;
    object->font = Realize(t.defaultRegular ? &*t.defaultRegular : nullptr, kDefaultCell, FW_NORMAL, false, false);
    t.stock = AddObject(std::move(object));
  }
  return t.stock;
}

}  // namespace plat::gdi

namespace plat {

using namespace gdi;

// Returns the number of usable faces in the file, or 0 on failure. Adding a file that is already
// in the table reads nothing and returns the same number.
int AddFontResourceA(LPCSTR path) {
  if (!path || !path[0]) return 0;
  std::string resolved;
  if (!ResolveFileName(path, resolved)) return 0;
  auto lock = Lock();
  for (AddedFile& file : Table().files) {
    if (file.path == resolved) {
      ++file.registrations;
      return static_cast<int>(file.faces.size());
    }
  }
  FontBytes bytes = ReadFontFile(resolved);
  if (!bytes) return 0;
  auto faces = ScanFaces(bytes);
  if (faces.empty()) return 0;
  const int count = static_cast<int>(faces.size());
  // This can move the entries, so no FaceInfo pointer from FindFace may be held across it.
  Table().files.push_back({resolved, path, 1, std::move(faces)});
  return count;
}

BOOL RemoveFontResourceA(LPCSTR path) {
  if (!path || !path[0]) return 0;
  std::string resolved;
  const bool exists = ResolveFileName(path, resolved);
  auto lock = Lock();
  auto& files = Table().files;
  // A file deleted since it was added is still found by the name it was added under.
  auto it = std::find_if(files.begin(), files.end(), [&](const AddedFile& f) {
    // The given name is the one from the first add and is compared exactly, case included.
    return exists ? f.path == resolved : f.given == path;
  });
  if (it == files.end()) return 0;
  if (--it->registrations == 0) files.erase(it);  // fonts made from it keep their own copy of the face
  return 1;
}

// Unnamed parameters have no effect. An unknown family gets a default face, and the font is made
// even when there is none.
HFONT CreateFontA(int height, int /*width*/, int /*escapement*/, int /*orientation*/, int weight, DWORD italic,
                  DWORD underline, DWORD /*strikeOut*/, DWORD /*charSet*/, DWORD /*outPrecision*/,
                  DWORD /*clipPrecision*/, DWORD /*quality*/, DWORD /*pitchAndFamily*/, LPCSTR faceName) {
  auto lock = Lock();
  const bool bold = weight >= 600;
  const FaceInfo* face = FindFace(faceName, bold, italic != 0);
  if (!face) {
    LoadDefaults();
    const FontTable& t = Table();
    // Without a bold default the regular face serves, and Realize has it emboldened.
    face = bold && t.defaultBold ? &*t.defaultBold : t.defaultRegular ? &*t.defaultRegular : nullptr;
  }
  auto object = std::make_unique<FontObject>();
  object->font = Realize(face, height, weight == FW_DONTCARE ? FW_NORMAL : weight, italic != 0, underline != 0);
  return AddObject(std::move(object));
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  auto lock = Lock();
  DeviceContext* d = FindDc(dc);
  // Stored as given; TextOutA uses only the low 24 bits.
  return d ? std::exchange(d->textColor, color) : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  auto lock = Lock();
  DeviceContext* d = FindDc(dc);
  return d ? std::exchange(d->bkColor, color) : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode) {
  auto lock = Lock();
  DeviceContext* d = FindDc(dc);
  // Both accepted modes are nonzero, so a return of 0 can only mean failure.
  if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(d->bkMode, mode);
}

UINT SetTextAlign(HDC dc, UINT align) {
  auto lock = Lock();
  DeviceContext* d = FindDc(dc);
  // No current position is kept, so a request to update it is refused. Zero is a valid earlier
  // alignment, so failure needs its own value.
  if (!d || (align & TA_UPDATECP)) return GDI_ERROR;
  return std::exchange(d->textAlign, align);
}

// Finds the cell's top left corner from the alignment, then paints background, glyphs and
// underline in that order, each over the one before.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
  if (length < 0 || (!text && length > 0)) return 0;
  auto lock = Lock();
  const DeviceContext* d = FindDc(dc);
  if (!d) return 0;
  RealizedFont& f = FontOf(*d);
  // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so each serves as
  // the mask for its whole field.
  const UINT horizontal = d->textAlign & TA_CENTER, vertical = d->textAlign & TA_BASELINE;
  // The common case (left, transparent, no underline) needs no width and walks the text once.
  const bool needWidth = horizontal != TA_LEFT || d->bkMode == OPAQUE || f.underline;
  const std::int64_t width = needWidth ? TextWidth(f, text, length) : 0;
  std::int64_t left = x, top = y;
  if (horizontal == TA_CENTER) left -= width / 2;
  else if (horizontal == TA_RIGHT) left -= width;
  if (vertical == TA_BASELINE) top -= f.ascent;
  else if (vertical == TA_BOTTOM) top -= f.Cell();
  const PixelView& v = d->view;
  // With no pixels to draw on, the call still counts as a success.
  if (!v.bits) return 1;

  if (d->bkMode == OPAQUE)
    FillClipped(v, left, top, left + width, top + f.Cell(), detail::ColorToPixel(v.layout, d->bkColor & 0xFFFFFFu));
  const std::uint32_t ink = detail::ColorToPixel(v.layout, d->textColor & 0xFFFFFFu);
  std::int64_t pen = left;
  for (int i = 0; i < length; ++i) {
    const Glyph& g = f.GlyphOf(static_cast<std::uint8_t>(text[i]));
    for (const Glyph::Run& run : g.runs) {
      const std::int64_t row = top + run.y;
      if (row < 0 || row >= v.height) continue;
      // Each run is cut to the view on its own, so a glyph half outside still shows its visible
      // part.
      const std::int64_t a = std::max<std::int64_t>(pen + run.x, 0);
      const std::int64_t b = std::min<std::int64_t>(pen + run.x + run.length, v.width);
      if (a < b) FillSpan(v, static_cast<int>(row), static_cast<int>(a), static_cast<int>(b), ink);
    }
    pen += g.advance;
  }
  if (f.underline)
    FillClipped(v, left, top + f.underlineTop, left + width, top + f.underlineTop + f.underlineHeight, ink);
  return 1;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size) {
  if (!size || length < 0 || (!text && length > 0)) return 0;
  auto lock = Lock();
  const DeviceContext* d = FindDc(dc);
  if (!d) return 0;
  RealizedFont& f = FontOf(*d);
  // The sum is 64 bits wide and is capped at the largest LONG instead of wrapping. Empty text
  // gives width 0 but the full cell height.
  size->cx = static_cast<LONG>(std::min<std::int64_t>(TextWidth(f, text, length), 0x7FFFFFFF));
  size->cy = f.Cell();
  return 1;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  if (!metrics) return 0;
  auto lock = Lock();
  const DeviceContext* d = FindDc(dc);
  if (!d) return 0;
  const RealizedFont& f = FontOf(*d);
  TEXTMETRICA m{};
  m.tmHeight = f.Cell();
  m.tmAscent = f.ascent;
  m.tmDescent = f.descent;
  // The part of the cell beyond the em: a cell of 19 with an em of 16 gives 3. It is held at 0
  // when the em is the taller.
  m.tmInternalLeading = std::max(0, f.Cell() - f.em);
  m.tmAveCharWidth = f.aveCharWidth;
  m.tmMaxCharWidth = f.maxCharWidth;
  m.tmWeight = f.weight;
  m.tmDigitizedAspectX = m.tmDigitizedAspectY = 96;
  m.tmFirstChar = 0x20;
  m.tmLastChar = 0xFF;
  m.tmDefaultChar = 0x1F;
  m.tmBreakChar = 0x20;
  m.tmItalic = f.italic ? 1 : 0;
  m.tmUnderlined = f.underline ? 1 : 0;
  m.tmCharSet = static_cast<BYTE>(ANSI_CHARSET);
  *metrics = m;
  return 1;
}

}  // namespace plat
