// Static DirectSound buffers made from WAV sounds stored as the program's resources of type "WAV" or as files,
// refilled after a loss, and small round-robin sets of buffers of one sound so that it can overlap itself.
//
// Plain functions beside the effects engine (which makes its buffers itself); nothing of the game calls them. A
// name is first looked up as a resource of the program (platform/resources.h) and only then taken as a file path.
// Every failure answers null or 0 and reports nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dsound.h"
#include "platform/win_types.h"

// One sound in count buffers: the first made from the sound, the others duplicates sharing its data where the
// device allows, else separate buffers.
struct TSoundBufferSet {
  TSoundBufferSet() = default;
  TSoundBufferSet(const TSoundBufferSet&) = delete;
  TSoundBufferSet& operator=(const TSoundBufferSet&) = delete;

  const std::uint8_t* data = nullptr;  // the sound's wave data, to refill a lost buffer
  std::uint32_t size = 0;
  std::int32_t count = 0;              // at least 1
  std::int32_t current = 0;            // the buffer played last
  std::vector<plat::IDirectSoundBuffer*> buffers;
  // The mapped file that data lies in, for a set made from a file (a resource's data lives in the resource
  // table); FreeBufferSet unmaps it.
  const void* view = nullptr;
};

// Buffer flags: static, software, frequency and volume controls; the 3D ones add 3D control and sticky focus, as
// the effects engine's voices have.
constexpr plat::DWORD kWaveBufferFlags = plat::DSBCAPS_STATIC | plat::DSBCAPS_LOCSOFTWARE |
                                         plat::DSBCAPS_CTRLFREQUENCY | plat::DSBCAPS_CTRLVOLUME;
constexpr plat::DWORD kWave3dBufferFlags = kWaveBufferFlags | plat::DSBCAPS_CTRL3D | plat::DSBCAPS_STICKYFOCUS;

// The resource (module, name, "WAV") parsed as a RIFF/WAVE image (ParseWaveImage, wave_file.h): the format copied
// out, data pointing into the resource. Each output may be null. 1 when it is there and parses, else 0.
std::int32_t FindWaveResource(plat::HMODULE module, const char* name, plat::WAVEFORMATEX* format,
                              const std::uint8_t** data, std::uint32_t* size);

// A new buffer on the device holding the sound, or null.
plat::IDirectSoundBuffer* CreateWaveBuffer(plat::IDirectSound* device, const char* name);
// The same with 3D control; the sound must be mono.
plat::IDirectSoundBuffer* CreateWave3dBuffer(plat::IDirectSound* device, const char* name);
// Restores the buffer and fills it with the sound again: 1 when the fill succeeds; 0 for a null buffer, a sound
// not found, a failed restore or fill.
std::int32_t ReloadWaveBuffer(plat::IDirectSoundBuffer* buffer, const char* name);

// A set of count buffers (a count below 1 makes 1), or null when the sound is not found or any of its buffers
// cannot be made.
TSoundBufferSet* CreateBufferSet(plat::IDirectSound* device, const char* name, std::int32_t count);
// Releases every buffer and frees the set; a null set is ignored.
void FreeBufferSet(TSoundBufferSet* set);
// The buffer to play next: the current one when it is not playing, else the next one round, stopped and rewound
// when it is playing too (the sound started longest ago is cut off). Null for a null set, for a playing set of
// one buffer, or when a lost buffer cannot be restored and refilled.
plat::IDirectSoundBuffer* GetFreeSetBuffer(TSoundBufferSet* set);
// Plays GetFreeSetBuffer's buffer from where it stands with the play flags; DSBPLAY_LOOPING only for a set of one
// buffer. 1 when it plays.
std::int32_t PlayBufferSet(TSoundBufferSet* set, plat::DWORD flags);
// Stops and rewinds every buffer; 0 only for a null set.
std::int32_t StopBufferSet(TSoundBufferSet* set);
