// The software mixer: resampling by linear interpolation in 32.32 fixed point, Q16 gains, an int32 accumulator
// saturated to 16 bits.
#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat::audio {
namespace {

constexpr std::uint64_t kOne = std::uint64_t{1} << 32;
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

// Mixes count output frames whose source frames idx and idx + 1 both lie inside the buffer. Interpolate is false
// only when the voice steps whole frames, so the second read is not needed.
template <int Bits, int Channels, bool Interpolate>
void Run(const std::uint8_t* data, std::uint64_t& position, std::uint64_t step, std::int32_t* acc,
         std::size_t count, std::int32_t gainLeft, std::int32_t gainRight) {
  std::uint64_t pos = position;
  for (std::size_t k = 0; k < count; ++k) {
    const auto index = static_cast<std::uint32_t>(pos >> 32);
    std::int32_t l, r;
    ReadFrame<Bits, Channels>(data, index, l, r);
    if constexpr (Interpolate) {
      // 15 fraction bits keep (difference x fraction) inside int32.
      const auto f = static_cast<std::int32_t>(static_cast<std::uint32_t>(pos) >> 17);
      std::int32_t l1, r1;
      ReadFrame<Bits, Channels>(data, index + 1, l1, r1);
      l += ((l1 - l) * f) >> 15;
      if constexpr (Channels == 2) r += ((r1 - r) * f) >> 15;
    }
    if constexpr (Channels == 1) r = l;
    acc[2 * k] += (l * gainLeft) >> 16;
    acc[2 * k + 1] += (r * gainRight) >> 16;
    pos += step;
  }
  position = pos;
}

// One output frame at the last source frame, whose neighbour is the first frame (looping) or itself.
template <int Bits, int Channels>
void EdgeFrame(const Voice& v, std::int32_t* acc, std::int32_t gainLeft, std::int32_t gainRight) {
  const auto index = static_cast<std::uint32_t>(v.position >> 32);
  const std::uint32_t next = v.looping ? 0 : index;
  std::int32_t l, r, l1, r1;
  ReadFrame<Bits, Channels>(v.data, index, l, r);
  ReadFrame<Bits, Channels>(v.data, next, l1, r1);
  const auto f = static_cast<std::int32_t>(static_cast<std::uint32_t>(v.position) >> 17);
  l += ((l1 - l) * f) >> 15;
  r += ((r1 - r) * f) >> 15;
  acc[0] += (l * gainLeft) >> 16;
  acc[1] += (r * gainRight) >> 16;
}

template <int Bits, int Channels>
void MixFormat(Voice& v, std::int32_t* acc, std::size_t frames, std::int32_t gainLeft, std::int32_t gainRight) {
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
      } else if (v.step == kOne && (v.position & 0xFFFFFFFFu) == 0) {
        Run<Bits, Channels, false>(v.data, v.position, v.step, acc + 2 * done, count, gainLeft, gainRight);
      } else {
        Run<Bits, Channels, true>(v.data, v.position, v.step, acc + 2 * done, count, gainLeft, gainRight);
      }
      done += count;
    } else {
      if (!silent) EdgeFrame<Bits, Channels>(v, acc + 2 * done, gainLeft, gainRight);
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

std::int16_t Saturate(std::int32_t v) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
}

}  // namespace

std::int32_t GainQ16(LONG hundredthsDb) {
  if (hundredthsDb <= -10000) return 0;
  if (hundredthsDb >= 0) return 65536;
  return static_cast<std::int32_t>(std::lround(65536.0 * std::pow(10.0, hundredthsDb / 2000.0)));
}

void VolumePanGains(LONG volume, LONG pan, std::int32_t& left, std::int32_t& right) {
  const std::int32_t base = GainQ16(volume);
  const std::int64_t leftFactor = GainQ16(pan > 0 ? -pan : 0);
  const std::int64_t rightFactor = GainQ16(pan < 0 ? pan : 0);
  left = static_cast<std::int32_t>((base * leftFactor + 32768) >> 16);
  right = static_cast<std::int32_t>((base * rightFactor + 32768) >> 16);
}

std::uint64_t StepForFrequency(DWORD frequency) { return (static_cast<std::uint64_t>(frequency) << 32) / kOutputRate; }

Mixer::Mixer() : table_(kInitialVoices, nullptr), acc_(kChunkFrames * 2, 0) {}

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

void Mixer::MixVoice(Voice& v, std::int32_t* acc, std::size_t frames) {
  std::int32_t gainLeft = v.gainLeft;
  std::int32_t gainRight = v.gainRight;
  if (v.listener != nullptr && v.params3d != nullptr) {
    float left, right;
    Spatial(*v.listener, *v.params3d, left, right);
    gainLeft = static_cast<std::int32_t>(std::lround(gainLeft * left));
    gainRight = static_cast<std::int32_t>(std::lround(gainRight * right));
  }
  const bool stereo = v.format.channels == 2;
  if (v.format.bits == 8) {
    stereo ? MixFormat<8, 2>(v, acc, frames, gainLeft, gainRight)
           : MixFormat<8, 1>(v, acc, frames, gainLeft, gainRight);
  } else {
    stereo ? MixFormat<16, 2>(v, acc, frames, gainLeft, gainRight)
           : MixFormat<16, 1>(v, acc, frames, gainLeft, gainRight);
  }
}

void Mixer::Mix(std::int16_t* out, std::size_t frames) {
  std::lock_guard lock(mutex_);
  while (frames > 0) {
    const std::size_t n = std::min(frames, kChunkFrames);
    std::fill(acc_.begin(), acc_.begin() + static_cast<std::ptrdiff_t>(2 * n), 0);
    for (std::size_t i = 0; i < count_;) {
      Voice& v = *table_[i];
      MixVoice(v, acc_.data(), n);
      if (v.playing) {
        ++i;
      } else {
        Remove(v);  // the last voice moves into slot i and is mixed next
      }
    }
    for (std::size_t k = 0; k < 2 * n; ++k) out[k] = Saturate(acc_[k]);
    out += 2 * n;
    frames -= n;
  }
}

}  // namespace plat::audio
