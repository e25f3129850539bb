// The software mixer behind every DirectSound device: sums the playing secondary buffers into the 44100 Hz 16-bit
// stereo output, with volume, pan, frequency (linear interpolation) and the 3D distance and pan.
//
// Internal to platform/. The buffers (dsound_buffer.cpp) own their Voice records and change them under Mutex()
// for a few field writes at a time; the output thread (audio_sdl.cpp, audio_null.cpp) calls Mix, which holds the
// mutex while it mixes one call's frames. Mix never allocates and never calls out of the layer. The mixing kernels
// are declared here too, so that their tests can hold every set this processor runs against the same sums, and the
// mixer benchmark can say which set it measured.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "platform/win_types.h"

namespace plat::audio {

constexpr std::uint32_t kOutputRate = 44100;
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

// The checked PCM format of a buffer: 8-bit unsigned or 16-bit signed, 1 or 2 channels.
struct SampleFormat {
  std::uint16_t channels = 2;
  std::uint16_t bits = 16;
  std::uint32_t rate = kOutputRate;
  std::uint16_t blockAlign = 4;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

struct ListenerParams {
  float dopplerFactor = 1.0f;
  float rolloffFactor = 1.0f;
  Vec3 position;
  Vec3 velocity;
  Vec3 front{0, 0, 1};
  Vec3 top{0, 1, 0};
};

struct Buffer3DParams {
  float minDistance = 1.0f;
  float maxDistance = 1000000000.0f;
  Vec3 position;
  Vec3 velocity;
};

// Adds count output frames of one voice into the planar accumulators. Output frame k interpolates source frames
// idx = (position + k * step) >> 32 and idx + 1 (position and step in 32.32 frames). The caller makes sure that
// `available` source frames from frame position >> 32 on may be read and that they hold idx + 1 of every k, and
// that count * step stays below 2^28 frames. The gains are those of 16-bit samples; 8-bit samples are scaled to
// the same range.
using SpanKernel = void (*)(const std::uint8_t* data, std::uint64_t position, std::uint64_t step, std::size_t count,
                            std::size_t available, float* left, float* right, float gainLeft, float gainRight);
// The planar sums as interleaved 16-bit stereo: saturated, rounded half away from zero.
using SaturateKernel = void (*)(const float* left, const float* right, std::size_t count, std::int16_t* out);

struct MixKernels {
  const char* name;
  SpanKernel spans[2][2];  // [16-bit][stereo]
  SaturateKernel saturate;
};

// Every kernel set this processor can run, the portable one first; the mixer uses the best.
std::span<const MixKernels* const> AvailableMixKernels();
const MixKernels& BestMixKernels();

// The mixer's view of one secondary buffer; every field is guarded by Mixer::Mutex().
struct Voice {
  const std::uint8_t* data = nullptr;
  std::uint32_t frames = 0;
  SampleFormat format;
  std::uint64_t position = 0;  // frames, 32.32 fixed point
  std::uint64_t step = 0;      // source frames per output frame, 32.32
  float gainLeft = 1.0f;  // from volume and pan
  float gainRight = 1.0f;
  bool playing = false;
  bool looping = false;
  // Committed 3D settings, both set for a buffer made with DSBCAPS_CTRL3D.
  const ListenerParams* listener = nullptr;
  const Buffer3DParams* params3d = nullptr;
  std::size_t slot = kNoSlot;  // index in the mixer's table while playing
};

class Mixer {
 public:
  Mixer();

  std::mutex& Mutex() { return mutex_; }

  // Without the mutex, on the game's thread: makes sure the table has room for one more voice (allocating, if
  // needed, here and not in Mix).
  void ReserveOneMore();
  // With the mutex held: puts a voice into the table (false when there is no room: reserve and try again) or
  // takes it out. Neither allocates.
  bool Add(Voice& voice);
  void Remove(Voice& voice);
  std::size_t PlayingCount() const { return count_; }

  // Mixes interleaved stereo frames into out; takes the mutex. A voice that reaches the end of a non-looping
  // buffer stops, goes back to 0 and leaves the table.
  void Mix(std::int16_t* out, std::size_t frames);

 private:
  // One output callback's worth: fewer span set-ups, and the two sums still sit in the first-level cache.
  static constexpr std::size_t kChunkFrames = 1024;

  void MixVoice(Voice& voice, std::size_t frames);

  const MixKernels& kernels_;
  std::mutex mutex_;
  std::vector<Voice*> table_;  // first count_ entries are playing voices
  std::size_t count_ = 0;
  // Planar accumulators of one chunk, allocated once.
  std::vector<float> left_, right_;
  // The master volume's gains, read once a Mix call.
  float masterLeft_ = 1.0f, masterRight_ = 1.0f;
};

// The output's master volume (the wave-out volume): left channel in the low word, right in the high, 0xFFFF full,
// linear. Kept for the whole process, whatever devices come and go; Mix scales its sums by it (through each
// voice's gains).
void SetMasterVolume(DWORD packed);
DWORD MasterVolume();

// Gain of an attenuation in hundredths of a decibel (-10000 and below: silence).
float Gain(LONG hundredthsDb);
// Left and right gains of a volume and a pan.
void VolumePanGains(LONG volume, LONG pan, float& left, float& right);
// Source frames per output frame at a playback frequency.
std::uint64_t StepForFrequency(DWORD frequency);

}  // namespace plat::audio
