// What the DirectSound objects share inside the layer: the one mixer and output of the process (Engine), the
// state of one logical device, and the outputs that pull the mixer.
//
// Internal to platform/. dsound_device.cpp makes devices and the engine, dsound_buffer.cpp the buffers,
// audio_sdl.cpp and audio_null.cpp the outputs.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio_mixer.h"
#include "platform/dsound.h"

namespace plat::audio {

// A real output pulling the mixer from its own thread; closing it (destruction) waits until it no longer does.
class Output {
 public:
  virtual ~Output() = default;
};
// Null when no output can be opened.
std::unique_ptr<Output> OpenSdlOutput(Mixer& mixer);
std::unique_ptr<Output> OpenNullOutput(Mixer& mixer);

// The mixer and the output of the process. Devices, buffers and listeners hold it, so it outlives every object
// that may still touch the mixer; the output itself is open while at least one device exists.
class Engine {
 public:
  // For a new device: the engine (made when none is alive), with its output opened at the first device.
  // Null when the output cannot be opened.
  static std::shared_ptr<Engine> AttachDevice();
  // The engine alive now, if any.
  static std::shared_ptr<Engine> Current();
  // A device went away; the last one closes the output.
  void DetachDevice();
  bool OutputOpen();

  Mixer& mixer() { return mixer_; }

  ~Engine();

 private:
  Mixer mixer_;
  std::mutex outputMutex_;
  int devices_ = 0;
  std::unique_ptr<Output> output_;
};

// Deferred and committed 3D settings of one buffer; registered with its device so that the listener's
// CommitDeferredSettings reaches it. committed is read by the mixer.
struct Buffer3DState {
  Buffer3DParams deferred;
  Buffer3DParams committed;
};

// One logical device, shared by its IDirectSound object, its primary buffers and its secondary buffers.
struct DeviceState {
  std::shared_ptr<Engine> engine;
  std::atomic<DWORD> cooperativeLevel{0};

  // Guards everything below except committedListener, which the mixer reads under its own mutex. Order: this
  // mutex first, then the mixer's.
  std::mutex mutex;
  WAVEFORMATEX primaryFormat{WAVE_FORMAT_PCM, 2, 22050, 22050 * 2, 2, 8, 0};
  ListenerParams deferredListener;
  ListenerParams committedListener;
  std::vector<Buffer3DState*> buffers3d;
};

HRESULT CreatePrimaryBuffer(const std::shared_ptr<DeviceState>& device, DWORD flags, IDirectSoundBuffer** out);
HRESULT CreateSecondaryBuffer(const std::shared_ptr<DeviceState>& device, const DSBUFFERDESC& desc,
                              IDirectSoundBuffer** out);
HRESULT DuplicateBuffer(const std::shared_ptr<DeviceState>& device, IDirectSoundBuffer* original,
                        IDirectSoundBuffer** out);

// The checks every PCM format passes (DS_OK, DSERR_BADFORMAT or DSERR_INVALIDPARAM); reads at most 16 bytes.
HRESULT CheckPcmFormat(const WAVEFORMATEX* format, SampleFormat& checked);

// Test hook state: whether outputs may open.
extern std::atomic<bool> gOutputAvailable;

}  // namespace plat::audio
