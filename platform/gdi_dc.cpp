// Device contexts and pixels: the handle registry, view contexts on surfaces, memory and screen contexts, object
// selection, single pixels, the stretching blit, device capabilities and bitmap descriptions.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "platform/gdi_internal.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace plat::gdi {
namespace {

struct Registry {
  std::mutex mutex;
  // Handles count up and are never reused, so a stale handle finds nothing.
  std::uintptr_t next = 0x1000;
  std::unordered_map<std::uintptr_t, std::unique_ptr<DeviceContext>> dcs;
  std::unordered_map<std::uintptr_t, std::unique_ptr<Object>> objects;
  HGDIOBJ stockBitmap = nullptr;
};

Registry& Reg() {
  static Registry* r = new Registry;  // never destroyed: contexts may be released during static destruction
  return *r;
}

std::uintptr_t Id(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

HDC AddDc(std::unique_ptr<DeviceContext> dc) {
  auto& r = Reg();
  const std::uintptr_t id = r.next++;
  r.dcs.emplace(id, std::move(dc));
  return reinterpret_cast<HDC>(id);
}

HGDIOBJ StockBitmap() {
  auto& r = Reg();
  if (!r.stockBitmap) {
    Pixels one;
    one.width = one.height = 1;
    one.pixels.assign(1, 0);
    auto object = std::make_unique<BitmapObject>();
    object->picture = std::move(one);
    object->stock = true;
    r.stockBitmap = AddObject(std::move(object));
  }
  return r.stockBitmap;
}

PixelView ViewOf(BitmapObject& b) {
  PixelView v;
  v.bits = b.picture.pixels.data();
  v.width = b.picture.width;
  v.height = b.picture.height;
  v.pitchBytes = b.picture.width * 4;
  v.layout = PixelLayout::X8R8G8B8;
  return v;
}

void Deselect(HGDIOBJ handle) {
  if (Object* o = FindObject(handle)) --o->selections;
}

// Lets go of what the context holds selected, then forgets it.
void DestroyDc(HDC handle) {
  auto& r = Reg();
  auto it = r.dcs.find(Id(handle));
  if (it == r.dcs.end()) return;
  Deselect(it->second->bitmap);
  Deselect(it->second->font);
  r.dcs.erase(it);
}

bool Inside(const PixelView& v, int x, int y) {
  return v.bits && x >= 0 && y >= 0 && x < v.width && y < v.height;
}

std::uint8_t* RowAt(const PixelView& v, int y) {
  return static_cast<std::uint8_t*>(v.bits) + static_cast<std::ptrdiff_t>(y) * v.pitchBytes;
}
std::ptrdiff_t PixelBytes(const PixelView& v) { return v.layout == PixelLayout::R5G6B5 ? 2 : 4; }

// The source pixels of one target row: `count` pixels, from source column `first` on when straight (a same-width
// blit), else from the source columns listed, one a target pixel.
struct BlitSpan {
  int count = 0;
  bool straight = false;
  int first = 0;
  const int* columns = nullptr;
};

// One target row from one source row for a pair of layouts. Pixels keep their value within a layout (32-bit ones
// lose their top byte) and take the colour-key conversion across layouts.
template <class From, class To, class Convert>
void BlitRow(std::uint8_t* target, const std::uint8_t* source, const BlitSpan& span, Convert convert) {
  auto* __restrict d = reinterpret_cast<To*>(target);
  const auto* __restrict s = reinterpret_cast<const From*>(source);
  if (span.straight) {
    s += span.first;
    for (int i = 0; i < span.count; ++i) d[i] = convert(s[i]);
  } else {
    for (int i = 0; i < span.count; ++i) d[i] = convert(s[span.columns[i]]);
  }
}

// The straight 32-bit row, the way every picture reaches its surface: a masked copy, four pixels a step.
void StraightRowXrgb(std::uint8_t* target, const std::uint8_t* source, const BlitSpan& span) {
  auto* d = reinterpret_cast<std::uint32_t*>(target);
  const auto* s = reinterpret_cast<const std::uint32_t*>(source) + span.first;
  int i = 0;
#ifdef __SSE2__
  const __m128i keep = _mm_set1_epi32(0x00FFFFFF);
  for (; i + 8 <= span.count; i += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(a, keep));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 4), _mm_and_si128(b, keep));
  }
#endif
  for (; i < span.count; ++i) d[i] = s[i] & 0x00FFFFFFu;
}

// The stretched 32-bit row: four gathered pixels go out in one 16-byte store, which costs hardly more than one
// narrow store on a target that is not in the cache.
void StretchedRowXrgb(std::uint8_t* target, const std::uint8_t* source, const BlitSpan& span) {
  auto* d = reinterpret_cast<std::uint32_t*>(target);
  const auto* s = reinterpret_cast<const std::uint32_t*>(source);
  const int* c = span.columns;
  int i = 0;
#ifdef __SSE2__
  const __m128i keep = _mm_set1_epi32(0x00FFFFFF);
  for (; i + 4 <= span.count; i += 4) {
    const __m128i four = _mm_setr_epi32(static_cast<int>(s[c[i]]), static_cast<int>(s[c[i + 1]]),
                                        static_cast<int>(s[c[i + 2]]), static_cast<int>(s[c[i + 3]]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(four, keep));
  }
#endif
  for (; i < span.count; ++i) d[i] = s[c[i]] & 0x00FFFFFFu;
}

using BlitRowFn = void (*)(std::uint8_t*, const std::uint8_t*, const BlitSpan&);

BlitRowFn ChooseBlitRow(PixelLayout from, PixelLayout to) {
  using X = std::uint32_t;
  using R = std::uint16_t;
  constexpr auto x = PixelLayout::X8R8G8B8, r = PixelLayout::R5G6B5;
  if (from == x && to == x) {
    return [](std::uint8_t* t, const std::uint8_t* s, const BlitSpan& span) {
      if (span.straight) {
        StraightRowXrgb(t, s, span);
      } else {
        StretchedRowXrgb(t, s, span);
      }
    };
  }
  if (from == r && to == r)
    return [](std::uint8_t* t, const std::uint8_t* s, const BlitSpan& span) {
      BlitRow<R, R>(t, s, span, [](R p) { return p; });
    };
  if (from == r)
    return [](std::uint8_t* t, const std::uint8_t* s, const BlitSpan& span) {
      BlitRow<R, X>(t, s, span, [](R p) { return detail::ColorToPixel(x, detail::PixelToColor(r, p)); });
    };
  return [](std::uint8_t* t, const std::uint8_t* s, const BlitSpan& span) {
    BlitRow<X, R>(t, s, span,
                  [](X p) { return static_cast<R>(detail::ColorToPixel(r, detail::PixelToColor(x, p))); });
  };
}

}  // namespace

std::unique_lock<std::mutex> Lock() { return std::unique_lock(Reg().mutex); }

DeviceContext* FindDc(HDC dc) {
  auto& r = Reg();
  auto it = r.dcs.find(Id(dc));
  return it == r.dcs.end() ? nullptr : it->second.get();
}

Object* FindObject(HGDIOBJ object) {
  auto& r = Reg();
  auto it = r.objects.find(Id(object));
  return it == r.objects.end() ? nullptr : it->second.get();
}

HGDIOBJ AddObject(std::unique_ptr<Object> object) {
  auto& r = Reg();
  const std::uintptr_t id = r.next++;
  r.objects.emplace(id, std::move(object));
  return reinterpret_cast<HGDIOBJ>(id);
}

HBITMAP AddBitmap(Pixels picture, bool dibSection) {
  auto object = std::make_unique<BitmapObject>();
  object->picture = std::move(picture);
  object->dibSection = dibSection;
  return AddObject(std::move(object));
}

bool SizeAllowed(std::int64_t width, std::int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
         width * height * 4 <= kMaxBitmapBytes;
}

void FillSpan(const PixelView& v, int y, int x0, int x1, std::uint32_t pixel) {
  auto* row = static_cast<std::uint8_t*>(v.bits) + static_cast<std::ptrdiff_t>(y) * v.pitchBytes;
  if (v.layout == PixelLayout::R5G6B5) {
    std::fill(reinterpret_cast<std::uint16_t*>(row) + x0, reinterpret_cast<std::uint16_t*>(row) + x1,
              static_cast<std::uint16_t>(pixel));
  } else {
    std::fill(reinterpret_cast<std::uint32_t*>(row) + x0, reinterpret_cast<std::uint32_t*>(row) + x1, pixel);
  }
}

}  // namespace plat::gdi

namespace plat::detail {

HDC CreateViewDC(const PixelView& view) {
  if (!view.bits || view.width <= 0 || view.height <= 0) return nullptr;
  auto lock = gdi::Lock();
  auto dc = std::make_unique<gdi::DeviceContext>();
  dc->kind = gdi::DcKind::View;
  dc->view = view;
  return gdi::AddDc(std::move(dc));
}

void DestroyViewDC(HDC dc) {
  auto lock = gdi::Lock();
  const gdi::DeviceContext* d = gdi::FindDc(dc);
  if (d && d->kind == gdi::DcKind::View) gdi::DestroyDc(dc);
}

}  // namespace plat::detail

namespace plat {

using namespace gdi;

HDC GetDC(HWND /*hwnd*/) {
  auto lock = Lock();
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = DcKind::Screen;
  return AddDc(std::move(dc));
}

int ReleaseDC(HWND /*hwnd*/, HDC dc) {
  auto lock = Lock();
  const DeviceContext* d = FindDc(dc);
  if (!d || d->kind != DcKind::Screen) return 0;
  DestroyDc(dc);
  return 1;
}

HDC CreateCompatibleDC(HDC reference) {
  auto lock = Lock();
  if (reference && !FindDc(reference)) return nullptr;
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = DcKind::Memory;
  dc->bitmap = StockBitmap();
  auto* stock = static_cast<BitmapObject*>(FindObject(dc->bitmap));
  ++stock->selections;
  dc->view = ViewOf(*stock);
  return AddDc(std::move(dc));
}

BOOL DeleteDC(HDC dc) {
  auto lock = Lock();
  const DeviceContext* d = FindDc(dc);
  if (!d || d->kind != DcKind::Memory) return 0;
  DestroyDc(dc);
  return 1;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  auto lock = Lock();
  DeviceContext* d = FindDc(dc);
  Object* o = FindObject(object);
  if (!d || !o) return nullptr;
  if (auto* bitmap = dynamic_cast<BitmapObject*>(o)) {
    if (d->kind != DcKind::Memory) return nullptr;
    if (d->bitmap == object) return object;
    // A bitmap lends its pixels to one context at a time.
    if (!bitmap->stock && bitmap->selections > 0) return nullptr;
    HGDIOBJ previous = d->bitmap;
    Deselect(previous);
    ++bitmap->selections;
    d->bitmap = object;
    d->view = ViewOf(*bitmap);
    return previous;
  }
  if (dynamic_cast<FontObject*>(o)) {
    HGDIOBJ previous = d->font ? d->font : StockFont();
    if (previous == object) return object;
    Deselect(d->font);
    ++o->selections;
    d->font = object;
    return previous;
  }
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
  auto lock = Lock();
  Object* o = FindObject(object);
  if (!o) return 0;
  if (o->stock) return 1;
  if (o->selections > 0) return 0;
  Reg().objects.erase(Id(object));
  return 1;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID out) {
  auto lock = Lock();
  const auto* b = dynamic_cast<const BitmapObject*>(FindObject(object));
  if (!b) return 0;
  if (!out) return static_cast<int>(sizeof(BITMAP));
  if (size < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP info{};
  info.bmWidth = b->picture.width;
  info.bmHeight = b->picture.height;
  info.bmPlanes = 1;
  // A DIB section keeps the picture's own depth; any other bitmap has the screen's.
  info.bmBitsPixel = static_cast<WORD>(b->dibSection ? b->picture.sourceBits : 32);
  info.bmWidthBytes = b->dibSection ? static_cast<LONG>(DibStride(info.bmWidth, info.bmBitsPixel))
                                    : info.bmWidth * 4;
  std::memcpy(out, &info, sizeof info);
  return static_cast<int>(sizeof info);
}

COLORREF GetPixel(HDC dc, int x, int y) {
  auto lock = Lock();
  const DeviceContext* d = FindDc(dc);
  if (!d || !Inside(d->view, x, y)) return CLR_INVALID;
  return detail::PixelToColor(d->view.layout, ReadPixel(d->view, x, y));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  auto lock = Lock();
  const DeviceContext* d = FindDc(dc);
  if (!d || !Inside(d->view, x, y)) return CLR_INVALID;
  const std::uint32_t pixel = detail::ColorToPixel(d->view.layout, color & 0x00FFFFFFu);
  WritePixel(d->view, x, y, pixel);
  return detail::PixelToColor(d->view.layout, pixel);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int swidth, int sheight,
                DWORD rop) {
  auto lock = Lock();
  const DeviceContext* d = FindDc(dest);
  const DeviceContext* s = FindDc(source);
  if (!d || !s || rop != SRCCOPY || width <= 0 || height <= 0 || swidth <= 0 || sheight <= 0) return 0;
  const PixelView& to = d->view;
  PixelView from = s->view;
  if (!to.bits || !from.bits) return 1;  // nothing lies inside both

  // Target pixel (x + i, y + j) takes source pixel (sx + i * swidth / width, sy + j * sheight / height), the rule
  // the surface blits use; pixels whose either end falls outside its context are left alone.
  auto sourceCoord = [](int i, int span, int sspan, int origin) {
    return origin + static_cast<std::int64_t>(i) * sspan / span;
  };
  int i0 = std::max(0, -x), i1 = static_cast<int>(std::min<std::int64_t>(width, std::int64_t{to.width} - x));
  const int j0 = std::max(0, -y), j1 = static_cast<int>(std::min<std::int64_t>(height, std::int64_t{to.height} - y));
  if (i0 >= i1 || j0 >= j1) return 1;
  // Source columns never fall as i rises, so the target columns whose source is inside form one run.
  while (i0 < i1 && sourceCoord(i0, width, swidth, sx) < 0) ++i0;
  while (i1 > i0 && sourceCoord(i1 - 1, width, swidth, sx) >= from.width) --i1;
  if (i0 >= i1) return 1;

  BlitSpan span;
  span.count = i1 - i0;
  span.straight = width == swidth;  // then target column i takes source column sx + i
  span.first = static_cast<int>(sourceCoord(i0, width, swidth, sx));
  std::vector<int> columns;
  if (!span.straight) {
    columns.resize(static_cast<std::size_t>(span.count));
    for (int i = i0; i < i1; ++i)
      columns[static_cast<std::size_t>(i - i0)] = static_cast<int>(sourceCoord(i, width, swidth, sx));
    span.columns = columns.data();
  }

  // A blit within one context reads from a copy, so it never reads what it has just written.
  std::vector<std::uint8_t> copy;
  if (from.bits == to.bits) {
    copy.assign(static_cast<const std::uint8_t*>(from.bits),
                static_cast<const std::uint8_t*>(from.bits) + static_cast<std::size_t>(from.pitchBytes) * from.height);
    from.bits = copy.data();
  }
  const BlitRowFn blitRow = ChooseBlitRow(from.layout, to.layout);
  for (int j = j0; j < j1; ++j) {
    const std::int64_t row = sourceCoord(j, height, sheight, sy);
    if (row < 0 || row >= from.height) continue;
    blitRow(RowAt(to, y + j) + PixelBytes(to) * (static_cast<std::ptrdiff_t>(x) + i0),
            RowAt(from, static_cast<int>(row)), span);
  }
  return 1;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
  return StretchBlt(dest, x, y, width, height, source, sx, sy, width, height, rop);
}

int SetStretchBltMode(HDC dc, int mode) {
  auto lock = Lock();
  DeviceContext* d = FindDc(dc);
  if (!d || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return std::exchange(d->stretchMode, mode);
}

int GetDeviceCaps(HDC dc, int index) {
  auto lock = Lock();
  const DeviceContext* d = FindDc(dc);
  if (!d) return 0;
  switch (index) {
    case HORZRES: return 800;
    case VERTRES: return 600;
    case BITSPIXEL: return d->view.bits && d->view.layout == PixelLayout::R5G6B5 ? 16 : 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}

UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors) {
  auto lock = Lock();
  const DeviceContext* d = FindDc(dc);
  if (!d || !colors || d->kind != DcKind::Memory) return 0;
  const auto* b = dynamic_cast<const BitmapObject*>(FindObject(d->bitmap));
  if (!b) return 0;
  const auto& palette = b->picture.palette;
  if (start >= palette.size()) return 0;
  const auto n = static_cast<UINT>(std::min<std::size_t>(count, palette.size() - start));
  std::copy_n(palette.begin() + start, n, colors);
  return n;
}

}  // namespace plat
