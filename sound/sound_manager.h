// The sound manager: named sounds on the music device, either held whole in a static buffer or streamed through a
// 128 KiB ring that the stream thread refills from the sound's decoder (sound_source.h) every 50 ms.
//
// The shell uses it for the music only: InitSoundManager and SetGroupVolume(0.8, SOUND_GROUP_MUSIC) in the first
// frame, then gMusic = GetSound(track, SOUND_GROUP_MUSIC) driven by SetVolume, Play(1), Stop and DeleteSound, and
// ShutdownSoundManager at close. A music-group sound is always streamed. A sound made without the device, or whose
// file does not open, has no buffer and ignores every operation, so the shell needs no tests.
//
// Two threads meet here. Every manager function and every operation of a sound runs under the manager's one lock,
// as does each pass of the stream thread over the list (which does not hold it while it sleeps). The message box
// for a file that does not open is shown once that lock is let go, so the stream thread never waits on a dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dsound.h"
#include "platform/win_types.h"
#include "sound/sound_source.h"

constexpr std::int32_t SOUND_GROUP_DEFAULT = 0;
constexpr std::int32_t SOUND_GROUP_MUSIC = 1;

constexpr std::uint32_t STREAM_RING_BYTES = 131072;
// Sounds outside the music group with more PCM data than this are streamed too.
constexpr std::uint32_t STREAM_MIN_BYTES = 1048576;
constexpr plat::DWORD STREAM_REFILL_MS = 50;
// Requested names this long or longer are refused.
constexpr std::size_t kMaxSoundNameLength = 512;

// The primary format's rate, the base of the frequency ratio.
constexpr std::uint32_t GetMixerRate() { return 44100; }

// A playable sound of the manager. Made only by GetSound (or Duplicate, PlayOneShot); owned by gSoundList. The
// fields are guarded by the manager's lock.
class TSound {
 public:
  TSound() = default;
  TSound(const TSound&) = delete;
  TSound& operator=(const TSound&) = delete;
  // Takes the sound out of gSoundList.
  virtual ~TSound();

  virtual void Load() {}
  virtual void Unload() {}
  virtual void Play(std::int32_t /*loop*/) {}
  virtual void Pause() {}
  virtual void Stop() {}
  virtual void SetVolume(float /*volume*/) {}
  virtual void SetFrequencyRatio(float /*ratio*/) {}
  virtual void SetPan(float /*pan*/) {}
  virtual TSound* Duplicate() { return this; }
  virtual float GetFrequencyRatio() { return 0.0f; }
  virtual float GetVolume() { return volume; }
  virtual float GetPan() { return pan; }
  // -1 while playing, 0 when not.
  virtual std::int32_t IsPlaying() { return 0; }
  // One refill of a streamed ring; only the stream thread calls it.
  virtual void Update() {}

  // The name asked for; Load replaces it by the path actually opened (for a pack member, its temporary copy).
  std::string name;
  // The name asked for, unchanged: FindSound's key, compared without regard to ASCII case.
  std::string key;
  float volume = 1.0f;  // linear, 0..1
  float pan = 0.0f;     // -1 left .. 1 right
  bool playing = false;
  bool loop = false;       // the last Play's loop argument, passed to the decoder on every refill
  std::int32_t group = 0;  // SOUND_GROUP_DEFAULT or SOUND_GROUP_MUSIC
  bool streaming = false;  // set by Play on a streamed sound: the stream thread refills only these
  bool oneShot = false;    // PlayOneShot's: PurgeOneShots deletes it once finished
};

// The manager's sound on a DirectSound buffer of the music device.
class TDsSound final : public TSound {
 public:
  TDsSound() = default;
  ~TDsSound() override;

  // Resolves the name (current archive, standard archive, plain path), opens a decoder and makes a static or a
  // streamed buffer, filled from the start.
  void Load() override;
  void Unload() override;
  // Plays from the current position; a streamed ring always plays looping.
  void Play(std::int32_t loop) override;
  // Stops; the position stays.
  void Pause() override;
  // Stops and rewinds: a streamed ring is refilled from the start of the data.
  void Stop() override;
  void SetVolume(float volume) override;
  void SetFrequencyRatio(float ratio) override;
  void SetPan(float pan) override;
  TSound* Duplicate() override;
  float GetFrequencyRatio() override;
  float GetVolume() override;
  float GetPan() override;
  std::int32_t IsPlaying() override;
  void Update() override;

  // Writes decoded data into [offset, offset + bytes) of the ring (both parts of the lock).
  void Fill(std::uint32_t offset, std::uint32_t bytes);
  bool IsStreamed() const { return source != nullptr; }

  plat::IDirectSoundBuffer* buffer = nullptr;
  // Kept while the sound is streamed, or when its file did not open (a duplicate then tries again).
  std::unique_ptr<TSoundSource> source;
  // Bytes written into the ring since the last Load or Stop; may wrap, the ring position is written mod 131072.
  std::uint32_t written = 0;
};

// Every sound of the manager. A slot is null after its sound left; count includes such slots.
class TSoundList {
 public:
  explicit TSoundList(std::int32_t capacity) { Init(capacity); }
  TSoundList(const TSoundList&) = delete;
  TSoundList& operator=(const TSoundList&) = delete;
  ~TSoundList() { Destroy(); }

  void Init(std::int32_t capacity);
  std::int32_t Count() const { return count; }
  std::int32_t Capacity() const { return capacity; }
  // Null for an index outside 0..Count()-1.
  TSound* At(std::int32_t index) const;
  // The first slot holding p, or -1; a null p finds the first empty slot.
  std::int32_t IndexOf(const TSound* p) const;
  // Into the first empty slot, else behind the last (growing by half the capacity when full).
  std::int32_t Add(TSound* p);
  // Empties the slot of p; count stays. p, or null when not listed.
  TSound* Remove(const TSound* p);
  // A block of n slots holding the first copied slots (all when copied is negative); n 0 clears the list.
  void Resize(std::int32_t n, std::int32_t copied);
  // Deletes every sound still listed and frees the block.
  void Clear();
  void Destroy() { Clear(); }

 private:
  std::vector<TSound*> items;
  std::int32_t count = 0;
  std::int32_t capacity = 0;
};

extern TSoundList gSoundList;
// The music device; null before InitSoundManager, after a failed start and after shutdown.
extern plat::IDirectSound* gStreamDirectSound;
// The window given to InitSoundManager: cooperative level and owner of the message box.
extern plat::HWND gSoundWindow;
// One factor per group, 0 until set; the game sets the music group's to 0.8.
extern float gGroupVolume[2];
// The stream thread, null when none runs.
extern plat::HANDLE gSoundThread;
// The current music track, the shell's; null after ShutdownSoundManager.
extern TSound* gMusic;

// Creates the music device (priority level, 44100 Hz 16-bit stereo primary format) and starts the stream thread at
// time-critical priority. Any failure undoes the start through ShutdownSoundManager, silently: sounds made then
// have no buffer.
void InitSoundManager(plat::HWND window);
// Stops the stream thread and waits for its end, then deletes every sound and releases the music device; no
// decoder holds a file afterwards.
void ShutdownSoundManager();
bool HasStreamDevice();

// Null for a null or empty name or one of 512 characters or more; else a new listed sound (a duplicate with its
// own decoder and ring when the name is already listed).
TSound* GetSound(const char* name, std::int32_t group);
TSound* FindSound(const char* name);
TSound* AddSound(TSound* sound, const char* name, std::int32_t group);
// Deletes a listed sound; an unlisted one is left alone.
void DeleteSound(TSound* sound);
void SetGroupVolume(float volume, std::int32_t group);
float GetGroupVolume(std::int32_t group);
void StopSoundGroup(std::int32_t group);
// Plays a sound once and leaves it to PurgeOneShots; null for an empty name or a group below 0.01.
TSound* PlayOneShot(const char* name, std::int32_t group);
void PurgeOneShots();

// The volume law: linear 0..1 (clamped) to hundredths of a decibel, 1 giving 0 and 0 giving -10000, and back.
std::int32_t VolumeToDb(float volume);
float DbToVolume(std::int32_t db);
