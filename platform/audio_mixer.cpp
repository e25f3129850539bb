// The software mixer: positions in 32.32 fixed point; a scalar pass gathers the two source frames around each
// output frame in one load, a vector pass interpolates and applies the gains in float; the float sum is saturated
// to 16 bits.
#include "platform/audio_mixer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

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

// Pass one, scalar: for count output frames whose source frames idx and idx + 1 both lie inside the buffer, the
// bytes of both frames in one load: one word (16-bit stereo: two) per output frame.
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
    if constexpr (Bits == 16 && Channels == 2) std::memcpy(&b, second + k, sizeof b);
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

template <int Bits, int Channels>
void MixFormat(Voice& v, float* left, float* right, std::size_t frames, std::uint32_t* first,
               std::uint32_t* second, float gainLeft, float gainRight) {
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
      if (silent) {
        v.position += v.step * count;
      } else {
        const auto fraction = static_cast<std::uint32_t>(v.position);
        const auto fractionStep = static_cast<std::uint32_t>(v.step);
        Gather<Bits, Channels>(v.data, v.position, v.step, count, first, second);
        if (fraction == 0 && fractionStep == 0) {
          Accumulate<Bits, Channels, false>(first, second, 0, 0, count, left + done, right + done, gainLeft,
                                            gainRight);
        } else {
          Accumulate<Bits, Channels, true>(first, second, fraction, fractionStep, count, left + done, right + done,
                                           gainLeft, gainRight);
        }
      }
      done += count;
    } else {
      if (!silent) EdgeFrame<Bits, Channels>(v, left + done, right + done, gainLeft, gainRight);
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

// Rounds half away from zero; inline, where lrint would be a library call per sample.
std::int16_t Saturate(float v) {
  const float clamped = std::clamp(v, -32768.0f, 32767.0f);
  return static_cast<std::int16_t>(clamped + (clamped >= 0 ? 0.5f : -0.5f));
}

}  // namespace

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
    : table_(kInitialVoices, nullptr), left_(kChunkFrames), right_(kChunkFrames), scratch_(2 * (kChunkFrames + 4)) {}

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
  float gainLeft = v.gainLeft;
  float gainRight = v.gainRight;
  if (v.listener != nullptr && v.params3d != nullptr) {
    float left, right;
    Spatial(*v.listener, *v.params3d, left, right);
    gainLeft *= left;
    gainRight *= right;
  }
  std::uint32_t* first = scratch_.data();
  std::uint32_t* second = first + kChunkFrames + 4;
  float* left = left_.data();
  float* right = right_.data();
  const bool stereo = v.format.channels == 2;
  if (v.format.bits == 8) {
    stereo ? MixFormat<8, 2>(v, left, right, frames, first, second, gainLeft, gainRight)
           : MixFormat<8, 1>(v, left, right, frames, first, second, gainLeft, gainRight);
  } else {
    stereo ? MixFormat<16, 2>(v, left, right, frames, first, second, gainLeft, gainRight)
           : MixFormat<16, 1>(v, left, right, frames, first, second, gainLeft, gainRight);
  }
}

void Mixer::Mix(std::int16_t* out, std::size_t frames) {
  std::lock_guard lock(mutex_);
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
    for (std::size_t k = 0; k < n; ++k) {
      out[2 * k] = Saturate(left_[k]);
      out[2 * k + 1] = Saturate(right_[k]);
    }
    out += 2 * n;
    frames -= n;
  }
}

}  // namespace plat::audio
