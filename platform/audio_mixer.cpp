// The software mixer: positions in 32.32 fixed point, every voice mixed in spans that end before the next wrap or
// the buffer's end, so that the kernels run without bounds checks; the one frame at a buffer's end, whose neighbour
// is the first frame or itself, is mixed on its own. Sums are kept in float and saturated to 16 bits at the end.
//
// Two kernel sets. The portable one gathers the two source frames around each output frame in a scalar pass and
// interpolates four frames at a time in a vector pass. The AVX2 one, chosen when the processor has it, works on
// eight frames at a time: loads straight from the buffer when the voice plays at the output rate, frames shuffled
// out of short runs of frames when it resamples at up to twice the rate (hardware gathers are slow on some
// processors), gathers beyond, and fused multiply-adds for the interpolation and the gains.
#include "platform/audio_mixer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>

// The AVX2 forms rely on gcc's target pragma, which clang ignores; clang builds (the fuzz build) use the portable
// forms.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__)
#include <immintrin.h>
#define QB_MIX_X86 1
#endif

namespace plat::audio {
namespace {

static_assert(std::endian::native == std::endian::little, "the gather reads sample pairs as little-endian words");

constexpr std::size_t kInitialVoices = 1024;

template <int Bits>
inline std::int32_t Sample(const std::uint8_t* p) {
  if constexpr (Bits == 8) {
    return (static_cast<std::int32_t>(*p) - 128) * 256;
  } else {
    std::int16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
}

template <int Bits, int Channels>
inline void ReadFrame(const std::uint8_t* data, std::uint32_t index, std::int32_t& left, std::int32_t& right) {
  const std::uint8_t* p = data + static_cast<std::size_t>(index) * (Bits / 8 * Channels);
  left = Sample<Bits>(p);
  right = Channels == 2 ? Sample<Bits>(p + Bits / 8) : left;
}

// ---- The portable kernels.

// Pass one, scalar: for count output frames, the bytes of source frames idx and idx + 1 in one load: one word
// (16-bit stereo: two) per output frame.
template <int Bits, int Channels>
void Gather(const std::uint8_t* data, std::uint64_t& position, std::uint64_t step, std::size_t count,
            std::uint32_t* first, std::uint32_t* second) {
  std::uint64_t pos = position;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t* p = data + static_cast<std::size_t>(pos >> 32) * (Bits / 8 * Channels);
    if constexpr (Bits == 8 && Channels == 1) {
      std::uint16_t pair;
      std::memcpy(&pair, p, sizeof pair);
      first[k] = pair;
    } else {
      std::memcpy(first + k, p, 4);
      if constexpr (Bits == 16 && Channels == 2) std::memcpy(second + k, p + 4, 4);
    }
    pos += step;
  }
  position = pos;
}

constexpr float kFractionScale = 1.0f / 8388608.0f;  // 23 fraction bits

using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));
using U4 = std::uint32_t __attribute__((vector_size(16)));

// The samples of frames idx (l0, r0) and idx + 1 (l1, r1) out of the gathered words, as 16-bit values.
template <int Bits, int Channels>
void Unpack(U4 a, U4 b, I4& l0, I4& r0, I4& l1, I4& r1) {
  if constexpr (Bits == 16) {
    const I4 sa = reinterpret_cast<I4>(a);
    if constexpr (Channels == 1) {
      l0 = (sa << 16) >> 16;
      l1 = sa >> 16;
    } else {
      const I4 sb = reinterpret_cast<I4>(b);
      l0 = (sa << 16) >> 16;
      r0 = sa >> 16;
      l1 = (sb << 16) >> 16;
      r1 = sb >> 16;
    }
  } else {
    auto byte = [&a](int shift) { return (reinterpret_cast<I4>((a >> shift) & 0xFFu) - 128) * 256; };
    if constexpr (Channels == 1) {
      l0 = byte(0);
      l1 = byte(8);
    } else {
      l0 = byte(0);
      r0 = byte(8);
      l1 = byte(16);
      r1 = byte(24);
    }
  }
}

// Pass two, four frames at a time in vector registers: interpolation (fractions from the position's low word,
// which steps by the low word of the step) and gains into the planar accumulators. The last group may reach past
// count into the scratch, but only count frames are stored.
template <int Bits, int Channels, bool Interpolate>
void Accumulate(const std::uint32_t* first, const std::uint32_t* second, std::uint32_t fraction,
                std::uint32_t fractionStep, std::size_t count, float* left, float* right, float gainLeft,
                float gainRight) {
  U4 frac = U4{0, 1, 2, 3} * fractionStep + fraction;
  const std::uint32_t fracStep4 = fractionStep * 4;
  for (std::size_t k = 0; k < count; k += 4) {
    U4 a, b{};
    std::memcpy(&a, first + k, sizeof a);
    if constexpr (Bits == 16 && Channels == 2 && Interpolate) std::memcpy(&b, second + k, sizeof b);
    I4 l0, r0, l1, r1;
    Unpack<Bits, Channels>(a, b, l0, r0, l1, r1);
    F4 l = __builtin_convertvector(l0, F4);
    F4 r = l;
    if constexpr (Channels == 2) r = __builtin_convertvector(r0, F4);
    if constexpr (Interpolate) {
      const F4 f = __builtin_convertvector(reinterpret_cast<I4>(frac >> 9), F4) * kFractionScale;
      l += (__builtin_convertvector(l1, F4) - l) * f;
      if constexpr (Channels == 2) {
        r += (__builtin_convertvector(r1, F4) - r) * f;
      } else {
        r = l;
      }
      frac += fracStep4;
    }
    l *= gainLeft;
    r *= gainRight;
    if (k + 4 <= count) {
      F4 accL, accR;
      std::memcpy(&accL, left + k, sizeof accL);
      std::memcpy(&accR, right + k, sizeof accR);
      accL += l;
      accR += r;
      std::memcpy(left + k, &accL, sizeof accL);
      std::memcpy(right + k, &accR, sizeof accR);
    } else {
      for (std::size_t j = 0; j < count - k; ++j) {
        left[k + j] += l[j];
        right[k + j] += r[j];
      }
    }
  }
}

template <int Bits, int Channels>
void SpanPortable(const std::uint8_t* data, std::uint64_t position, std::uint64_t step, std::size_t count,
                  std::size_t /*available*/, float* left, float* right, float gainLeft, float gainRight) {
  constexpr std::size_t kBlock = 64;
  // Zeroed, as the vector pass reads up to three words past a block.
  std::uint32_t first[kBlock + 4] = {};
  std::uint32_t second[kBlock + 4] = {};
  // Whole steps from a whole frame: every output frame is a source frame.
  const bool exact = static_cast<std::uint32_t>(position) == 0 && static_cast<std::uint32_t>(step) == 0;
  if constexpr (Bits == 16 && Channels == 2) {
    // At the output rate, the words of 16-bit stereo frames are those the gather would make: whole groups of four
    // straight from the buffer.
    if (exact && step == std::uint64_t{1} << 32 && count >= 4) {
      const std::size_t whole = count & ~std::size_t{3};
      const auto* frames = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(position >> 32) * 4);
      Accumulate<16, 2, false>(frames, nullptr, 0, 0, whole, left, right, gainLeft, gainRight);
      position += step * whole;
      left += whole;
      right += whole;
      count -= whole;
    }
  }
  while (count > 0) {
    const std::size_t n = std::min(count, kBlock);
    const auto fraction = static_cast<std::uint32_t>(position);
    Gather<Bits, Channels>(data, position, step, n, first, second);
    if (exact) {
      Accumulate<Bits, Channels, false>(first, second, 0, 0, n, left, right, gainLeft, gainRight);
    } else {
      Accumulate<Bits, Channels, true>(first, second, fraction, static_cast<std::uint32_t>(step), n, left, right,
                                       gainLeft, gainRight);
    }
    left += n;
    right += n;
    count -= n;
  }
}

// Rounds half away from zero; inline, where lrint would be a library call per sample.
std::int16_t Saturate(float v) {
  const float clamped = std::clamp(v, -32768.0f, 32767.0f);
  return static_cast<std::int16_t>(clamped + (clamped >= 0 ? 0.5f : -0.5f));
}

void SaturatePortable(const float* left, const float* right, std::size_t count, std::int16_t* out) {
  for (std::size_t k = 0; k < count; ++k) {
    out[2 * k] = Saturate(left[k]);
    out[2 * k + 1] = Saturate(right[k]);
  }
}

const MixKernels kPortable = {"portable",
                              {{SpanPortable<8, 1>, SpanPortable<8, 2>}, {SpanPortable<16, 1>, SpanPortable<16, 2>}},
                              SaturatePortable};

// ---- The AVX2 kernels.

#ifdef QB_MIX_X86
#pragma GCC push_options
#pragma GCC target("avx2,fma")

constexpr std::uint64_t kUnitStep = std::uint64_t{1} << 32;

// Lanes 0..7 below `remaining` (all of them from 8 up).
inline __m256i FirstLanes(std::size_t remaining) {
  const int n = static_cast<int>(std::min<std::size_t>(remaining, 8));
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

inline __m256 ToFloat(__m256i v) { return _mm256_cvtepi32_ps(v); }
inline __m256i LowHalf16(__m256i v) { return _mm256_srai_epi32(_mm256_slli_epi32(v, 16), 16); }
inline __m256i HighHalf16(__m256i v) { return _mm256_srai_epi32(v, 16); }
// Byte n of every word as a signed value.
template <int N>
inline __m256i Byte8(__m256i v) {
  return _mm256_srai_epi32(_mm256_slli_epi32(v, 24 - 8 * N), 24);
}

inline __m256 Lerp(__m256 x0, __m256 x1, __m256 f) { return _mm256_fmadd_ps(_mm256_sub_ps(x1, x0), f, x0); }

// A source frame in one 32-bit word, so that every format is shuffled and gathered alike: 16-bit stereo as stored
// (left in the low half), 16-bit mono sign-extended, 8-bit samples with their top bit flipped (the unsigned sample
// less 128 as a signed byte: left in byte 0, right in byte 1).
template <int Bits, int Channels>
inline __m256i LoadWords(const std::uint8_t* p) {
  const auto* q = reinterpret_cast<const __m128i*>(p);
  if constexpr (Bits == 16 && Channels == 2) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  } else if constexpr (Bits == 16) {
    return _mm256_cvtepi16_epi32(_mm_loadu_si128(q));
  } else if constexpr (Channels == 2) {
    return _mm256_xor_si256(_mm256_cvtepu16_epi32(_mm_loadu_si128(q)), _mm256_set1_epi32(0x8080));
  } else {
    return _mm256_cvtepi8_epi32(_mm_xor_si128(_mm_loadl_epi64(q), _mm_set1_epi8(-128)));
  }
}

// The samples of eight words (a mono source gives the same to both sides). 8-bit samples stay in their byte range;
// their gains carry the factor 256.
template <int Bits, int Channels>
inline void Decode(__m256i w, __m256& l, __m256& r) {
  if constexpr (Channels == 1) {
    l = r = ToFloat(w);
  } else if constexpr (Bits == 16) {
    l = ToFloat(LowHalf16(w));
    r = ToFloat(HighHalf16(w));
  } else {
    l = ToFloat(Byte8<0>(w));
    r = ToFloat(Byte8<1>(w));
  }
}

// Adds eight frames with their gains into the accumulators; only the lanes of mask when partial.
template <bool Partial>
inline void AddInto(float* left, float* right, __m256 l, __m256 r, __m256 gainLeft, __m256 gainRight,
                    __m256i mask) {
  if constexpr (Partial) {
    _mm256_maskstore_ps(left, mask, _mm256_fmadd_ps(l, gainLeft, _mm256_maskload_ps(left, mask)));
    _mm256_maskstore_ps(right, mask, _mm256_fmadd_ps(r, gainRight, _mm256_maskload_ps(right, mask)));
  } else {
    _mm256_storeu_ps(left, _mm256_fmadd_ps(l, gainLeft, _mm256_loadu_ps(left)));
    _mm256_storeu_ps(right, _mm256_fmadd_ps(r, gainRight, _mm256_loadu_ps(right)));
  }
}

// Eight output frames from the words of source frames idx (first) and idx + 1 (second).
template <int Bits, int Channels, bool Partial>
inline void MixWords(__m256i first, __m256i second, __m256 f, float* left, float* right, __m256 gainLeft,
                     __m256 gainRight, __m256i mask) {
  __m256 l0, r0, l1, r1;
  Decode<Bits, Channels>(first, l0, r0);
  Decode<Bits, Channels>(second, l1, r1);
  const __m256 l = Lerp(l0, l1, f);
  const __m256 r = Channels == 2 ? Lerp(r0, r1, f) : l;
  AddInto<Partial>(left, right, l, r, gainLeft, gainRight, mask);
}

// Copies the source frames from p that a group near a span's end reads, so that no load reaches past the frame
// after the span's last one; the rest of the copy is zero.
struct TailCopy {
  alignas(32) std::uint8_t bytes[24 * 4];
  const std::uint8_t* From(const std::uint8_t* p, std::size_t size) {
    std::memset(bytes, 0, sizeof bytes);
    std::memcpy(bytes, p, size);
    return bytes;
  }
};

// A voice at the output rate: source frame idx + k for output frame k, all with the same fraction.
template <int Bits, int Channels, bool Interpolate, bool Partial>
inline void StraightGroup(const std::uint8_t* p, float* left, float* right, __m256 f, __m256 gainLeft,
                          __m256 gainRight, __m256i mask) {
  constexpr int kFrameBytes = Bits / 8 * Channels;
  const __m256i first = LoadWords<Bits, Channels>(p);
  if constexpr (Interpolate) {
    MixWords<Bits, Channels, Partial>(first, LoadWords<Bits, Channels>(p + kFrameBytes), f, left, right, gainLeft,
                                      gainRight, mask);
  } else {
    __m256 l, r;
    Decode<Bits, Channels>(first, l, r);
    AddInto<Partial>(left, right, l, r, gainLeft, gainRight, mask);
  }
}

template <int Bits, int Channels, bool Interpolate>
void StraightAvx2(const std::uint8_t* p, std::uint32_t fraction, std::size_t count, std::size_t available,
                  float* left, float* right, __m256 gainLeft, __m256 gainRight) {
  constexpr int kFrameBytes = Bits / 8 * Channels;
  const __m256 f = _mm256_set1_ps(static_cast<float>(fraction >> 9) * kFractionScale);
  const __m256i all = _mm256_set1_epi32(-1);
  std::size_t k = 0;
  for (; k + 8 <= count; k += 8)
    StraightGroup<Bits, Channels, Interpolate, false>(p + k * kFrameBytes, left + k, right + k, f, gainLeft,
                                                      gainRight, all);
  if (k == count) return;
  TailCopy tail;
  const std::uint8_t* from = p + k * kFrameBytes;
  if (k + 9 > available) from = tail.From(from, (available - k) * kFrameBytes);
  StraightGroup<Bits, Channels, Interpolate, true>(from, left + k, right + k, f, gainLeft, gainRight,
                                                   FirstLanes(count - k));
}

// The source frame of each of eight lanes, relative to the span's first (rel), and its fraction with the top bit
// flipped, so that a signed compare finds the carry of an unsigned add; advanced eight output frames at a time.
struct Lanes {
  __m256i rel, frac, whole8, part8, part8Flipped;

  Lanes(std::uint64_t position, std::uint64_t step) {
    alignas(32) std::int32_t rel0[8];
    alignas(32) std::uint32_t frac0[8];
    for (int k = 0; k < 8; ++k) {
      const std::uint64_t offset = static_cast<std::uint32_t>(position) + static_cast<std::uint64_t>(k) * step;
      rel0[k] = static_cast<std::int32_t>(offset >> 32);
      frac0[k] = static_cast<std::uint32_t>(offset) ^ 0x80000000u;
    }
    rel = _mm256_load_si256(reinterpret_cast<const __m256i*>(rel0));
    frac = _mm256_load_si256(reinterpret_cast<const __m256i*>(frac0));
    const std::uint64_t step8 = step * 8;
    whole8 = _mm256_set1_epi32(static_cast<std::int32_t>(step8 >> 32));
    part8 = _mm256_set1_epi32(static_cast<std::int32_t>(static_cast<std::uint32_t>(step8)));
    part8Flipped = _mm256_xor_si256(part8, _mm256_set1_epi32(static_cast<std::int32_t>(0x80000000u)));
  }
  // (frac - 2^31) >> 9 is (frac >> 9) - 2^22: the multiply-add gives the half back.
  __m256 Fraction() const {
    return _mm256_fmadd_ps(ToFloat(_mm256_srai_epi32(frac, 9)), _mm256_set1_ps(kFractionScale),
                           _mm256_set1_ps(0.5f));
  }
  void Advance() {
    frac = _mm256_add_epi32(frac, part8);
    const __m256i carry = _mm256_cmpgt_epi32(part8Flipped, frac);  // -1 where the fraction wrapped
    rel = _mm256_sub_epi32(_mm256_add_epi32(rel, whole8), carry);
  }
};

// A voice resampled at less than two source frames an output frame: each lane's words shuffled out of loads of
// eight frames in a row. Up to one source frame an output frame (Narrow), the eight output frames of a group read
// nine source frames from the group's first on: frame idx from one load, idx + 1 from the next. Up to two, four
// output frames read at most eight, so each half of the group has a load of its own.
template <int Bits, int Channels, bool Narrow>
void ResampleShuffleAvx2(const std::uint8_t* base, std::uint64_t position, std::uint64_t step, std::size_t count,
                         std::size_t available, float* left, float* right, __m256 gainLeft, __m256 gainRight) {
  constexpr int kFrameBytes = Bits / 8 * Channels;
  Lanes lanes(position, step);
  std::uint64_t offset = static_cast<std::uint32_t>(position);
  const __m256i halves = _mm256_setr_epi32(0, 0, 0, 0, 4, 4, 4, 4);
  const __m256i one = _mm256_set1_epi32(1);
  TailCopy tail;
  for (std::size_t k = 0; k < count; k += 8) {
    const std::uint64_t r0 = offset >> 32;
    const std::uint8_t* window = base + r0 * kFrameBytes;
    __m256i first, second;
    if constexpr (Narrow) {
      // Near the buffer's end: the loads from a copy.
      if (r0 + 9 > available) window = tail.From(window, (available - r0) * kFrameBytes);
      const __m256i at = _mm256_sub_epi32(lanes.rel, _mm256_broadcastd_epi32(_mm256_castsi256_si128(lanes.rel)));
      first = _mm256_permutevar8x32_epi32(LoadWords<Bits, Channels>(window), at);
      second = _mm256_permutevar8x32_epi32(LoadWords<Bits, Channels>(window + kFrameBytes), at);
    } else {
      const std::uint64_t r4 = (offset + 4 * step) >> 32;
      // Near the buffer's end (then less than 17 frames from r0 on): the loads from a copy.
      if (r4 + 8 > available) window = tail.From(window, (available - r0) * kFrameBytes);
      const __m256i w0 = LoadWords<Bits, Channels>(window);
      const __m256i w4 = LoadWords<Bits, Channels>(window + (r4 - r0) * kFrameBytes);
      const __m256i at = _mm256_sub_epi32(lanes.rel, _mm256_permutevar8x32_epi32(lanes.rel, halves));
      const __m256i next = _mm256_add_epi32(at, one);
      first = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(w0, at), _mm256_permutevar8x32_epi32(w4, at), 0xF0);
      second =
          _mm256_blend_epi32(_mm256_permutevar8x32_epi32(w0, next), _mm256_permutevar8x32_epi32(w4, next), 0xF0);
    }
    if (k + 8 <= count) {
      MixWords<Bits, Channels, false>(first, second, lanes.Fraction(), left + k, right + k, gainLeft, gainRight,
                                      _mm256_set1_epi32(-1));
    } else {
      MixWords<Bits, Channels, true>(first, second, lanes.Fraction(), left + k, right + k, gainLeft, gainRight,
                                     FirstLanes(count - k));
    }
    lanes.Advance();
    offset += 8 * step;
  }
}

// Any other step: the words gathered, each lane from its own frame.
template <int Bits, int Channels>
void ResampleGatherAvx2(const std::uint8_t* base, std::uint64_t position, std::uint64_t step, std::size_t count,
                        float* left, float* right, __m256 gainLeft, __m256 gainRight) {
  static_assert(!(Bits == 8 && Channels == 1), "an 8-bit mono pair is narrower than a gathered word");
  constexpr int kScale = Bits / 8 * Channels < 4 ? 2 : 4;
  const auto* words = reinterpret_cast<const int*>(base);
  Lanes lanes(position, step);
  auto group = [&](std::size_t k, __m256i mask, auto partial) {
    constexpr bool kPartial = decltype(partial)::value;
    __m256i a, b;
    if constexpr (kPartial) {
      a = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), words, lanes.rel, mask, kScale);
      if constexpr (kScale == 4) b = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), words + 1, lanes.rel, mask, 4);
    } else {
      a = _mm256_i32gather_epi32(words, lanes.rel, kScale);
      if constexpr (kScale == 4) b = _mm256_i32gather_epi32(words + 1, lanes.rel, 4);
    }
    if constexpr (Bits == 16 && Channels == 1) {
      b = HighHalf16(a);
      a = LowHalf16(a);
    } else if constexpr (Bits == 8) {
      a = _mm256_xor_si256(a, _mm256_set1_epi32(0x80808080));
      b = _mm256_srli_epi32(a, 16);
    }
    MixWords<Bits, Channels, kPartial>(a, b, lanes.Fraction(), left + k, right + k, gainLeft, gainRight, mask);
    lanes.Advance();
  };
  std::size_t k = 0;
  for (; k + 8 <= count; k += 8) group(k, _mm256_set1_epi32(-1), std::false_type{});
  if (k < count) group(k, FirstLanes(count - k), std::true_type{});
}

template <int Bits, int Channels>
void SpanAvx2(const std::uint8_t* data, std::uint64_t position, std::uint64_t step, std::size_t count,
              std::size_t available, float* left, float* right, float gainLeft, float gainRight) {
  constexpr int kFrameBytes = Bits / 8 * Channels;
  constexpr float kUnit = Bits == 8 ? 256.0f : 1.0f;
  const __m256 gl = _mm256_set1_ps(gainLeft * kUnit);
  const __m256 gr = _mm256_set1_ps(gainRight * kUnit);
  const std::uint8_t* base = data + static_cast<std::size_t>(position >> 32) * kFrameBytes;
  const auto fraction = static_cast<std::uint32_t>(position);
  if (step == kUnitStep) {
    fraction == 0 ? StraightAvx2<Bits, Channels, false>(base, 0, count, available, left, right, gl, gr)
                  : StraightAvx2<Bits, Channels, true>(base, fraction, count, available, left, right, gl, gr);
  } else if (step < kUnitStep) {
    ResampleShuffleAvx2<Bits, Channels, true>(base, position, step, count, available, left, right, gl, gr);
  } else if (step < 2 * kUnitStep) {
    ResampleShuffleAvx2<Bits, Channels, false>(base, position, step, count, available, left, right, gl, gr);
  } else if constexpr (Bits == 8 && Channels == 1) {
    SpanPortable<8, 1>(data, position, step, count, available, left, right, gainLeft, gainRight);
  } else {
    ResampleGatherAvx2<Bits, Channels>(base, position, step, count, left, right, gl, gr);
  }
}

// The same rounding as Saturate: clamp, add a half of the value's sign, truncate.
inline __m256i SaturateLanes(__m256 v) {
  v = _mm256_min_ps(_mm256_max_ps(v, _mm256_set1_ps(-32768.0f)), _mm256_set1_ps(32767.0f));
  const __m256 half = _mm256_or_ps(_mm256_and_ps(v, _mm256_set1_ps(-0.0f)), _mm256_set1_ps(0.5f));
  return _mm256_cvttps_epi32(_mm256_add_ps(v, half));
}

void SaturateAvx2(const float* left, const float* right, std::size_t count, std::int16_t* out) {
  std::size_t k = 0;
  for (; k + 8 <= count; k += 8) {
    const __m256i l = SaturateLanes(_mm256_loadu_ps(left + k));
    const __m256i r = SaturateLanes(_mm256_loadu_ps(right + k));
    const __m256i frames = _mm256_or_si256(_mm256_slli_epi32(r, 16), _mm256_and_si256(l, _mm256_set1_epi32(0xFFFF)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * k), frames);
  }
  SaturatePortable(left + k, right + k, count - k, out + 2 * k);
}

const MixKernels kAvx2 = {"avx2",
                          {{SpanAvx2<8, 1>, SpanAvx2<8, 2>}, {SpanAvx2<16, 1>, SpanAvx2<16, 2>}},
                          SaturateAvx2};

#pragma GCC pop_options
#endif  // QB_MIX_X86

struct KernelChoice {
  const MixKernels* sets[2] = {};
  std::size_t count = 0;
  KernelChoice() {
    sets[count++] = &kPortable;
#ifdef QB_MIX_X86
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) sets[count++] = &kAvx2;
#endif
  }
};

const KernelChoice& Choice() {
  static const KernelChoice choice;
  return choice;
}

// ---- Voices.

// One output frame at the last source frame, whose neighbour is the first frame (looping) or itself.
template <int Bits, int Channels>
void EdgeFrame(const Voice& v, float* left, float* right, float gainLeft, float gainRight) {
  const auto index = static_cast<std::uint32_t>(v.position >> 32);
  const std::uint32_t next = v.looping ? 0 : index;
  std::int32_t l0, r0, l1, r1;
  ReadFrame<Bits, Channels>(v.data, index, l0, r0);
  ReadFrame<Bits, Channels>(v.data, next, l1, r1);
  const float f = static_cast<float>(static_cast<std::uint32_t>(v.position) >> 9) * kFractionScale;
  *left += (static_cast<float>(l0) + static_cast<float>(l1 - l0) * f) * gainLeft;
  *right += (static_cast<float>(r0) + static_cast<float>(r1 - r0) * f) * gainRight;
}

using EdgeKernel = void (*)(const Voice&, float*, float*, float, float);

// The spans of one voice up to frames output frames, wrapping a looping voice and stopping one at its end.
void MixSpans(Voice& v, SpanKernel span, EdgeKernel edge, float* left, float* right, std::size_t frames,
              float gainLeft, float gainRight) {
  const bool silent = gainLeft == 0 && gainRight == 0;
  const std::uint64_t end = static_cast<std::uint64_t>(v.frames) << 32;
  const std::uint64_t last = static_cast<std::uint64_t>(v.frames - 1) << 32;
  std::size_t done = 0;
  while (true) {
    if (v.position >= end) {
      if (!v.looping) {
        v.playing = false;
        v.position = 0;
        return;
      }
      const auto index = static_cast<std::uint32_t>(v.position >> 32) % v.frames;
      v.position = (static_cast<std::uint64_t>(index) << 32) | (v.position & 0xFFFFFFFFu);
    }
    if (done == frames) return;
    if (v.position < last) {
      const std::uint64_t reachable = (last - v.position + v.step - 1) / v.step;
      const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(reachable, frames - done));
      if (!silent) {
        const std::size_t available = v.frames - static_cast<std::uint32_t>(v.position >> 32);
        span(v.data, v.position, v.step, count, available, left + done, right + done, gainLeft, gainRight);
      }
      v.position += v.step * count;
      done += count;
    } else {
      if (!silent) edge(v, left + done, right + done, gainLeft, gainRight);
      v.position += v.step;
      ++done;
    }
  }
}

Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Distance attenuation (inverse distance between the minimum and maximum distance, raised to the rolloff factor)
// and a simple pan: the ear turned away from the source loses up to 10 dB.
void Spatial(const ListenerParams& listener, const Buffer3DParams& buffer, float& left, float& right) {
  left = right = 1.0f;
  const Vec3 d = Minus(buffer.position, listener.position);
  const float distance = std::sqrt(Dot(d, d));
  if (!std::isfinite(distance) || distance <= 0.0f) return;
  const float minDistance = buffer.minDistance;
  const float maxDistance = std::max(buffer.maxDistance, minDistance);
  const float clamped = std::clamp(distance, minDistance, maxDistance);
  const float gain = std::pow(minDistance / clamped, listener.rolloffFactor);
  left = right = std::isfinite(gain) ? gain : 1.0f;

  Vec3 side = Cross(listener.top, listener.front);
  const float sideLength = std::sqrt(Dot(side, side));
  if (!std::isfinite(sideLength) || sideLength <= 0.0f) {
    side = {1, 0, 0};
  } else {
    side = {side.x / sideLength, side.y / sideLength, side.z / sideLength};
  }
  const float across = std::clamp(Dot(d, side) / distance, -1.0f, 1.0f);
  const float far = std::pow(10.0f, -0.5f * std::fabs(across));
  if (across > 0) {
    left *= far;
  } else {
    right *= far;
  }
}

}  // namespace

std::span<const MixKernels* const> AvailableMixKernels() {
  const KernelChoice& choice = Choice();
  return {choice.sets, choice.count};
}

const MixKernels& BestMixKernels() { return *AvailableMixKernels().back(); }

float Gain(LONG hundredthsDb) {
  if (hundredthsDb <= -10000) return 0.0f;
  if (hundredthsDb >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

void VolumePanGains(LONG volume, LONG pan, float& left, float& right) {
  const float base = Gain(volume);
  left = base * Gain(pan > 0 ? -pan : 0);
  right = base * Gain(pan < 0 ? pan : 0);
}

std::uint64_t StepForFrequency(DWORD frequency) { return (static_cast<std::uint64_t>(frequency) << 32) / kOutputRate; }

Mixer::Mixer()
    : kernels_(BestMixKernels()), table_(kInitialVoices, nullptr), left_(kChunkFrames), right_(kChunkFrames) {}

void Mixer::ReserveOneMore() {
  std::size_t capacity;
  {
    std::lock_guard lock(mutex_);
    if (count_ < table_.size()) return;
    capacity = table_.size() * 2;
  }
  std::vector<Voice*> bigger(capacity, nullptr);
  std::lock_guard lock(mutex_);
  if (count_ < table_.size() || bigger.size() <= table_.size()) return;
  std::copy(table_.begin(), table_.begin() + static_cast<std::ptrdiff_t>(count_), bigger.begin());
  table_.swap(bigger);
  // The old table is freed here, a rare and short stall only when a burst outgrows the table.
}

bool Mixer::Add(Voice& voice) {
  if (voice.slot != kNoSlot) return true;
  if (count_ == table_.size()) return false;
  voice.slot = count_;
  table_[count_++] = &voice;
  return true;
}

void Mixer::Remove(Voice& voice) {
  if (voice.slot == kNoSlot) return;
  Voice* moved = table_[--count_];
  table_[voice.slot] = moved;
  moved->slot = voice.slot;
  table_[count_] = nullptr;
  voice.slot = kNoSlot;
}

void Mixer::MixVoice(Voice& v, std::size_t frames) {
  // The master volume scales the sum; scaling each voice's gains instead costs no pass of its own.
  float gainLeft = v.gainLeft * masterLeft_;
  float gainRight = v.gainRight * masterRight_;
  if (v.listener != nullptr && v.params3d != nullptr) {
    float left, right;
    Spatial(*v.listener, *v.params3d, left, right);
    gainLeft *= left;
    gainRight *= right;
  }
  const bool wide = v.format.bits == 16;
  const bool stereo = v.format.channels == 2;
  EdgeKernel edge;
  if (wide) {
    edge = stereo ? EdgeFrame<16, 2> : EdgeFrame<16, 1>;
  } else {
    edge = stereo ? EdgeFrame<8, 2> : EdgeFrame<8, 1>;
  }
  MixSpans(v, kernels_.spans[wide][stereo], edge, left_.data(), right_.data(), frames, gainLeft, gainRight);
}

namespace {
std::atomic<DWORD> gMasterVolume{0xFFFFFFFFu};
}  // namespace

void SetMasterVolume(DWORD packed) { gMasterVolume = packed; }
DWORD MasterVolume() { return gMasterVolume; }

void Mixer::Mix(std::int16_t* out, std::size_t frames) {
  const DWORD master = gMasterVolume;
  std::lock_guard lock(mutex_);
  masterLeft_ = static_cast<float>(master & 0xFFFFu) / 65535.0f;
  masterRight_ = static_cast<float>(master >> 16) / 65535.0f;
  while (frames > 0) {
    const std::size_t n = std::min(frames, kChunkFrames);
    std::fill(left_.begin(), left_.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
    std::fill(right_.begin(), right_.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
    for (std::size_t i = 0; i < count_;) {
      Voice& v = *table_[i];
      MixVoice(v, n);
      if (v.playing) {
        ++i;
      } else {
        Remove(v);  // the last voice moves into slot i and is mixed next
      }
    }
    kernels_.saturate(left_.data(), right_.data(), n, out);
    out += 2 * n;
    frames -= n;
  }
}

}  // namespace plat::audio
