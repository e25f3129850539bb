// Wave-out handles: each one a user of the audio output, as a DirectSound device is, and known to a registry so
// that a stale or made-up handle is refused.
#include "platform/winmm.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/audio_engine.h"

namespace plat {

struct WaveOutObject {
  std::shared_ptr<audio::Engine> engine;
};

namespace {

constexpr UINT kOnlyDevice = 0;

struct Registry {
  std::mutex mutex;
  std::vector<WaveOutObject*> open;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

bool IsOpen(HWAVEOUT waveOut) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return std::find(r.open.begin(), r.open.end(), waveOut) != r.open.end();
}

}  // namespace

// With CALLBACK_NULL the callback argument is not looked at.
MMRESULT waveOutOpen(LPHWAVEOUT waveOut, UINT device, LPCWAVEFORMATEX format, DWORD_PTR, DWORD_PTR, DWORD flags) {
  if (waveOut == nullptr || format == nullptr) return MMSYSERR_INVALPARAM;
  *waveOut = nullptr;
  if (device != WAVE_MAPPER && device != kOnlyDevice) return MMSYSERR_BADDEVICEID;
  if ((flags & ~WAVE_ALLOWSYNC) != CALLBACK_NULL) return MMSYSERR_INVALFLAG;
  audio::SampleFormat checked;
  if (audio::CheckPcmFormat(format, checked) != DS_OK) return WAVERR_BADFORMAT;

  auto* opened = new (std::nothrow) WaveOutObject();
  if (opened == nullptr) return MMSYSERR_NOMEM;
  opened->engine = audio::Engine::AttachDevice();
  if (!opened->engine) {
    delete opened;
    return MMSYSERR_NODRIVER;
  }
  Registry& r = TheRegistry();
  {
    std::lock_guard lock(r.mutex);
    r.open.push_back(opened);
  }
  *waveOut = opened;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT waveOut) {
  Registry& r = TheRegistry();
  {
    std::lock_guard lock(r.mutex);
    const auto it = std::find(r.open.begin(), r.open.end(), waveOut);
    if (it == r.open.end()) return MMSYSERR_INVALHANDLE;
    r.open.erase(it);
  }
  // Closing the output may wait for its thread: done outside the registry's lock.
  waveOut->engine->DetachDevice();
  delete waveOut;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetVolume(HWAVEOUT waveOut, DWORD* volume) {
  if (!IsOpen(waveOut)) return MMSYSERR_INVALHANDLE;
  if (volume == nullptr) return MMSYSERR_INVALPARAM;
  *volume = audio::MasterVolume();
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT waveOut, DWORD volume) {
  if (!IsOpen(waveOut)) return MMSYSERR_INVALHANDLE;
  audio::SetMasterVolume(volume);
  return MMSYSERR_NOERROR;
}

}  // namespace plat
