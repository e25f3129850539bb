// The pixel work of the blits: fills, copies, colour-keyed copies and raster OR, straight or stretched.
//
// These loops are the frame's cost (a clear, the play field's tiles, every control's face), so the 32-bit ones
// come in a portable form that the compiler vectorises and in hand-vectorised forms chosen once for the processor.
// The 16-bit format only serves colour-matching tests and uses the portable form.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/ddraw_internal.h"

// The AVX2 forms rely on gcc's target pragma, which clang ignores; clang builds (the fuzz build) use the portable
// forms.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__)
#include <immintrin.h>
#define QB_DDRAW_X86 1
#endif

namespace plat::ddraw {
namespace {

template <class P>
P* Advance(P* p, std::ptrdiff_t bytes) {
  using Byte = std::conditional_t<std::is_const_v<P>, const std::byte, std::byte>;
  return reinterpret_cast<P*>(reinterpret_cast<Byte*>(p) + bytes);
}

// Bits of a pixel that a blit keeps: 32-bit pixels lose their top byte.
template <class P>
constexpr std::uint32_t kKeepMask = sizeof(P) == 4 ? kRgbMask : 0xFFFFu;

// The portable forms, for any pixel size. A key compares the whole (zero-extended) source pixel. Every pixel is
// stored, keyed or not, so that the compiler can vectorise the loops.
#pragma GCC push_options
#pragma GCC optimize("tree-vectorize")
template <class P>
void FillPortable(P* d, std::ptrdiff_t dp, int w, int h, std::uint32_t value) {
  const P v = static_cast<P>(value & kKeepMask<P>);
  for (int y = 0; y < h; ++y, d = Advance(d, dp))
    for (int x = 0; x < w; ++x) d[x] = v;
}

template <class P>
void CopyPortable(P* d, std::ptrdiff_t dp, const P* s, std::ptrdiff_t sp, int w, int h) {
  for (int y = 0; y < h; ++y, d = Advance(d, dp), s = Advance(s, sp))
    for (int x = 0; x < w; ++x) d[x] = static_cast<P>(s[x] & kKeepMask<P>);
}

template <class P>
void CopyKeyPortable(P* d, std::ptrdiff_t dp, const P* s, std::ptrdiff_t sp, int w, int h, std::uint32_t key) {
  for (int y = 0; y < h; ++y, d = Advance(d, dp), s = Advance(s, sp))
    for (int x = 0; x < w; ++x) d[x] = s[x] != key ? static_cast<P>(s[x] & kKeepMask<P>) : d[x];
}

template <class P>
void PaintPortable(P* d, std::ptrdiff_t dp, const P* s, std::ptrdiff_t sp, int w, int h) {
  for (int y = 0; y < h; ++y, d = Advance(d, dp), s = Advance(s, sp))
    for (int x = 0; x < w; ++x) d[x] = static_cast<P>((d[x] | s[x]) & kKeepMask<P>);
}

template <class P>
void PaintKeyPortable(P* d, std::ptrdiff_t dp, const P* s, std::ptrdiff_t sp, int w, int h, std::uint32_t key) {
  for (int y = 0; y < h; ++y, d = Advance(d, dp), s = Advance(s, sp))
    for (int x = 0; x < w; ++x) d[x] = s[x] != key ? static_cast<P>((d[x] | s[x]) & kKeepMask<P>) : d[x];
}

#pragma GCC pop_options

const Kernels32 kPortable = {"portable",
                             FillPortable<std::uint32_t>,
                             CopyPortable<std::uint32_t>,
                             CopyKeyPortable<std::uint32_t>,
                             PaintPortable<std::uint32_t>,
                             PaintKeyPortable<std::uint32_t>};

#ifdef QB_DDRAW_X86
#pragma GCC push_options
#pragma GCC target("avx2")

// Eight pixels a step. A row of at least eight ends with one step aligned to its end, which may go over pixels
// already done: every operation here gives the same result when done twice, so that is harmless and saves a
// scalar tail. Shorter rows go pixel by pixel.
template <class Vector, class Scalar>
__attribute__((always_inline)) inline void Rows8(std::uint32_t* d, std::ptrdiff_t dp, const std::uint32_t* s,
                                                 std::ptrdiff_t sp, int w, int h, Vector vector, Scalar scalar) {
  for (int y = 0; y < h; ++y, d = Advance(d, dp), s = Advance(s, sp)) {
    if (w < 8) {
      for (int x = 0; x < w; ++x) d[x] = scalar(s[x], d[x]);
      continue;
    }
    const auto step = [&](int x) {
      auto* dv = reinterpret_cast<__m256i*>(d + x);
      const auto sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
      _mm256_storeu_si256(dv, vector(sv, dv));
    };
    int x = 0;
    for (; x + 16 <= w; x += 16) {
      step(x);
      step(x + 8);
    }
    if (x + 8 <= w) {
      step(x);
      x += 8;
    }
    if (x < w) step(w - 8);
  }
}

void FillAvx2(std::uint32_t* d, std::ptrdiff_t dp, int w, int h, std::uint32_t value) {
  value &= kRgbMask;
  const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
  Rows8(
      d, dp, d, dp, w, h, [v](__m256i, __m256i*) { return v; },
      [value](std::uint32_t, std::uint32_t) { return value; });
}

void CopyAvx2(std::uint32_t* d, std::ptrdiff_t dp, const std::uint32_t* s, std::ptrdiff_t sp, int w, int h) {
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(kRgbMask));
  Rows8(
      d, dp, s, sp, w, h, [mask](__m256i sv, __m256i*) { return _mm256_and_si256(sv, mask); },
      [](std::uint32_t sv, std::uint32_t) { return sv & kRgbMask; });
}

void CopyKeyAvx2(std::uint32_t* d, std::ptrdiff_t dp, const std::uint32_t* s, std::ptrdiff_t sp, int w, int h,
                 std::uint32_t key) {
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(kRgbMask));
  const __m256i k = _mm256_set1_epi32(static_cast<int>(key));
  Rows8(
      d, dp, s, sp, w, h,
      [mask, k](__m256i sv, __m256i* dv) {
        return _mm256_blendv_epi8(_mm256_and_si256(sv, mask), _mm256_loadu_si256(dv), _mm256_cmpeq_epi32(sv, k));
      },
      [key](std::uint32_t sv, std::uint32_t dv) { return sv != key ? sv & kRgbMask : dv; });
}

void PaintAvx2(std::uint32_t* d, std::ptrdiff_t dp, const std::uint32_t* s, std::ptrdiff_t sp, int w, int h) {
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(kRgbMask));
  Rows8(
      d, dp, s, sp, w, h,
      [mask](__m256i sv, __m256i* dv) { return _mm256_and_si256(_mm256_or_si256(sv, _mm256_loadu_si256(dv)), mask); },
      [](std::uint32_t sv, std::uint32_t dv) { return (sv | dv) & kRgbMask; });
}

void PaintKeyAvx2(std::uint32_t* d, std::ptrdiff_t dp, const std::uint32_t* s, std::ptrdiff_t sp, int w, int h,
                  std::uint32_t key) {
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(kRgbMask));
  const __m256i k = _mm256_set1_epi32(static_cast<int>(key));
  Rows8(
      d, dp, s, sp, w, h,
      [mask, k](__m256i sv, __m256i* dv) {
        const __m256i old = _mm256_loadu_si256(dv);
        const __m256i painted = _mm256_and_si256(_mm256_or_si256(sv, old), mask);
        return _mm256_blendv_epi8(painted, old, _mm256_cmpeq_epi32(sv, k));
      },
      [key](std::uint32_t sv, std::uint32_t dv) { return sv != key ? (sv | dv) & kRgbMask : dv; });
}

const Kernels32 kAvx2 = {"avx2", FillAvx2, CopyAvx2, CopyKeyAvx2, PaintAvx2, PaintKeyAvx2};

#pragma GCC pop_options
#endif  // QB_DDRAW_X86

struct KernelChoice {
  const Kernels32* sets[2] = {};
  int count = 0;
  KernelChoice() {
    sets[count++] = &kPortable;
#ifdef QB_DDRAW_X86
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) sets[count++] = &kAvx2;
#endif
  }
};

const KernelChoice& Choice() {
  static const KernelChoice choice;
  return choice;
}

// Nearest-neighbour stretch: target pixel (x, y) takes source pixel (x * sw / dw, y * sh / dh). A one-pixel-wide
// source makes every target row a fill, so the frame's clear (one pixel over the whole screen) costs a fill.
template <class P>
void StretchRows(const PixelRect& target, const PixelRect& source, RasterOp op, std::uint32_t key) {
  const int dw = target.width, dh = target.height, sw = source.width, sh = source.height;
  const Kernels32& best = BestKernels();
  const auto sourceRow = [&](int y) {
    const auto sy = static_cast<std::ptrdiff_t>(static_cast<std::int64_t>(y) * sh / dh);
    return reinterpret_cast<const P*>(source.bits + sy * source.pitch);
  };
  const auto fill = [&](P* row, int rows, std::uint32_t v) {
    if constexpr (sizeof(P) == 4)
      best.fill(row, target.pitch, dw, rows, v);
    else
      FillPortable(row, target.pitch, dw, rows, v);
  };

  if (sw == 1 && op == RasterOp::Copy) {
    // One source row covers all target rows when the source is one pixel high too.
    for (int y = 0; y < dh;) {
      const P* s = sourceRow(y);
      int rows = 1;
      while (y + rows < dh && sourceRow(y + rows) == s) ++rows;
      if (*s != key) fill(reinterpret_cast<P*>(target.bits + y * target.pitch), rows, *s);
      y += rows;
    }
    return;
  }

  const int step = sw / dw, stepRemainder = sw % dw;
  for (int y = 0; y < dh; ++y) {
    const P* s = sourceRow(y);
    P* d = reinterpret_cast<P*>(target.bits + y * target.pitch);
    int sx = 0, remainder = 0;
    for (int x = 0; x < dw; ++x) {
      const P v = s[sx];
      if (v != key) {
        const std::uint32_t out = op == RasterOp::Copy ? v : (v | d[x]);
        d[x] = static_cast<P>(out & kKeepMask<P>);
      }
      sx += step;
      remainder += stepRemainder;
      if (remainder >= dw) {
        remainder -= dw;
        ++sx;
      }
    }
  }
}

template <class P>
void SameSizeRows(const PixelRect& target, const PixelRect& source, RasterOp op, std::uint32_t key) {
  auto* d = reinterpret_cast<P*>(target.bits);
  const auto* s = reinterpret_cast<const P*>(source.bits);
  const int w = target.width, h = target.height;
  const bool keyed = key != kNoKey;
  if constexpr (sizeof(P) == 4) {
    const Kernels32& k = BestKernels();
    if (op == RasterOp::Copy)
      keyed ? k.copyKey(d, target.pitch, s, source.pitch, w, h, key) : k.copy(d, target.pitch, s, source.pitch, w, h);
    else
      keyed ? k.paintKey(d, target.pitch, s, source.pitch, w, h, key) : k.paint(d, target.pitch, s, source.pitch, w, h);
  } else {
    if (op == RasterOp::Copy)
      keyed ? CopyKeyPortable(d, target.pitch, s, source.pitch, w, h, key)
            : CopyPortable(d, target.pitch, s, source.pitch, w, h);
    else
      keyed ? PaintKeyPortable(d, target.pitch, s, source.pitch, w, h, key)
            : PaintPortable(d, target.pitch, s, source.pitch, w, h);
  }
}

template <class P>
void Blit(const PixelRect& target, const PixelRect& source, RasterOp op, std::uint32_t key) {
  // A key no pixel of this size can equal draws like no key, on the faster path.
  if (key > static_cast<std::uint32_t>(static_cast<P>(~P{0}))) key = kNoKey;
  if (target.width == source.width && target.height == source.height)
    SameSizeRows<P>(target, source, op, key);
  else
    StretchRows<P>(target, source, op, key);
}

}  // namespace

std::span<const Kernels32* const> AvailableKernels() {
  const auto& c = Choice();
  return {c.sets, static_cast<std::size_t>(c.count)};
}

const Kernels32& BestKernels() {
  static const Kernels32& best = *Choice().sets[Choice().count - 1];
  return best;
}

void FillRect(PixelLayout layout, const PixelRect& target, std::uint32_t value) {
  if (layout == PixelLayout::X8R8G8B8)
    BestKernels().fill(reinterpret_cast<std::uint32_t*>(target.bits), target.pitch, target.width, target.height, value);
  else
    FillPortable(reinterpret_cast<std::uint16_t*>(target.bits), target.pitch, target.width, target.height, value);
}

void BlitRect(PixelLayout layout, const PixelRect& target, const PixelRect& source, RasterOp op, std::uint32_t key) {
  if (layout == PixelLayout::X8R8G8B8)
    Blit<std::uint32_t>(target, source, op, key);
  else
    Blit<std::uint16_t>(target, source, op, key);
}

}  // namespace plat::ddraw
