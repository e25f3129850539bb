// The sound-effects engine: WAV samples mapped read-only from the standard pack (or plain files), each play a
// fresh static buffer on the effects device holding its own copy of the data, kept as a voice until Update finds
// it finished.
//
// One engine exists, gSoundEffects. The game registers its samples through the effect table (effect_table.h) and
// plays them by handle, the index a sample got from LoadSample; the options screen disables, enables and sets the
// volume; the level load and the first frame call Update. User-interface thread only; no lock.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dsound.h"
#include "runtime/ptr_array.h"

// The effects device and its primary buffer and listener, made by InitEffectsSound (effect_table.h).
extern plat::IDirectSound* gEffectsDirectSound;
extern plat::IDirectSoundBuffer* gEffectsPrimaryBuffer;
extern plat::IDirectSound3DListener* gEffectsListener;

struct TVector3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;

  static TVector3 Minus(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  // Exact equality of all three components.
  static bool Equals(const TVector3& a, const TVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

// One loaded sample: its id, the description every play creates a buffer from, and the data in the mapped view.
struct TSoundSample {
  TSoundSample() = default;
  TSoundSample(const TSoundSample&) = delete;
  TSoundSample& operator=(const TSoundSample&) = delete;
  // Unmaps the view.
  ~TSoundSample();

  std::string id;
  // The sample's own copy of its "fmt " chunk; description.lpwfxFormat points here.
  plat::WAVEFORMATEX format{};
  plat::DSBUFFERDESC description{};
  const std::uint8_t* data = nullptr;  // in the view
  const void* view = nullptr;
};

// One voice: a playing (or paused) buffer of its own with a copy of a sample's data. The 3D fields serve the 3D
// variant of the engine only.
struct TSoundInstance {
  TSoundInstance(std::int32_t sampleIndex, const TVector3& start);
  TSoundInstance(const TSoundInstance&) = delete;
  TSoundInstance& operator=(const TSoundInstance&) = delete;
  // Stops and releases the buffer (and the 3D buffer, when there is one).
  virtual ~TSoundInstance();

  std::int32_t sample = 0;  // the sample's index when the voice started
  std::int32_t paused = 0;
  std::int32_t loop = 0;
  plat::IDirectSoundBuffer* buffer = nullptr;
  TVector3 previousPosition;
  TVector3 position;
  std::uint32_t minDistance = 500;
  std::uint32_t maxDistance = 5000;
  plat::IDirectSound3DBuffer* buffer3d = nullptr;
};

class TSoundEffects {
 public:
  // Buffer description flags of every voice: static, software, 3D-capable, frequency and volume controls.
  static constexpr plat::DWORD kVoiceFlags = plat::DSBCAPS_STATIC | plat::DSBCAPS_LOCSOFTWARE |
                                             plat::DSBCAPS_CTRL3D | plat::DSBCAPS_CTRLFREQUENCY |
                                             plat::DSBCAPS_CTRLVOLUME | plat::DSBCAPS_STICKYFOCUS;

  TSoundEffects() = default;
  TSoundEffects(const TSoundEffects&) = delete;
  TSoundEffects& operator=(const TSoundEffects&) = delete;
  // ReleaseAll, then whatever the lists still own.
  virtual ~TSoundEffects();

  // Releases the voices that have finished (a lost one is restored first; a paused one stays). Nothing without the
  // device or while disabled.
  virtual void Update();

  // The file from the standard pack, else as a plain path; the new sample's index, or -1 (no device, no such file,
  // no RIFF/WAVE image with "fmt " and "data" chunks). The same id may be loaded more than once.
  std::int32_t LoadSample(const char* id, const char* file);
  // The first sample with this id (case counts), or -1.
  std::int32_t FindSample(const char* id) const;
  // Later samples move down one index.
  void UnloadSample(std::int32_t index);
  void UnloadSampleByName(const char* id);
  void UnloadAll();

  // The new voice's index, valid until a voice before it is removed; -1 without the device, while disabled, for an
  // index outside the samples, or when no buffer can be made and filled.
  std::int32_t Play(std::int32_t sample, std::int32_t loop);
  std::int32_t PlayByName(const char* id, std::int32_t loop);
  // The first voice whose sample (still loaded) has this id, or -1.
  std::int32_t FindPlaying(const char* id) const;
  void Stop(std::int32_t voice);
  void StopByName(const char* id);
  void StopAll();
  void Pause(std::int32_t voice);
  void PauseByName(const char* id);
  void PauseAll();
  void Resume(std::int32_t voice);
  void ResumeByName(const char* id);
  void ResumeAll();

  // Stops every voice and refuses plays until Enable; both work without the device.
  void Disable();
  void Enable() { disabled = 0; }
  std::int32_t IsDisabled() const { return disabled; }
  // 0..100 (clamped): every voice plays at (volume - 100) x 50 hundredths of a decibel.
  void SetVolume(std::int32_t volume);
  std::int32_t GetVolume() const { return volume; }
  // With the device: UnloadAll, then StopAll.
  void ReleaseAll();

  std::int32_t SampleCount() const { return samples.Count(); }
  const TSoundSample* Sample(std::int32_t index) const { return static_cast<const TSoundSample*>(samples.Get(index)); }
  std::int32_t VoiceCount() const { return voices.Count(); }
  const TSoundInstance* Voice(std::int32_t index) const {
    return static_cast<const TSoundInstance*>(voices.Get(index));
  }

  // (volume - 100) x 50.
  static plat::LONG VoiceVolume(std::int32_t volume) { return (volume - 100) * 50; }

 protected:
  TSoundInstance* VoiceAt(std::int32_t index) const { return static_cast<TSoundInstance*>(voices.Get(index)); }
  void DeleteVoiceAt(std::int32_t index);
  // A new buffer of the effects device holding the sample's data, or nullptr when none can be made and filled.
  static plat::IDirectSoundBuffer* MakeFilledBuffer(const TSoundSample& sample);

  std::int32_t disabled = 0;
  std::int32_t volume = 100;
  TPtrArray samples;  // of TSoundSample, owned; a sample's index is its handle
  TPtrArray voices;   // of TSoundInstance, owned
};

extern TSoundEffects gSoundEffects;
