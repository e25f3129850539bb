// DirectSoundCreate, the device object, the engine shared by all devices, and the hooks that look at it.
#include <algorithm>
#include <new>

#include "platform/audio_engine.h"
#include "platform/backend.h"
#include "platform/sound_hooks.h"

namespace plat {
namespace audio {

// Hands out DirectSound devices that share one mixing engine and its output, which opens with the
// first device and closes with the last. DirectSoundCreate attaches to the engine before it builds
// a Device, and the Device's final Release detaches again, so the two calls must stay paired. The
// test hooks reach the same engine through Engine::Current. Where both locks are needed,
// gEngineMutex is taken before the engine's outputMutex_.
std::atomic<bool> gOutputAvailable{true};

namespace {

constexpr IID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {279AFA83-4981-11CE-A521-0020AF0BE560}
constexpr IID kIidDirectSound = {0x279AFA83, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};

std::mutex gEngineMutex;
// Weak, so this global never keeps the engine alive; once it has expired, the next AttachDevice
// builds a new engine.
std::weak_ptr<Engine> gEngine;

class Device final : public IDirectSound {
 public:
  explicit Device(std::shared_ptr<DeviceState> state) : state_(std::move(state)) {}

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!(iid == kIidUnknown || iid == kIidDirectSound)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IDirectSound*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) {
      // Must come before the delete, which destroys state_ and with it this object's path to the
      // engine.
      state_->engine->DetachDevice();
      delete this;
    }
    return left;
  }

  HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, IUnknown* outer) override {
    if (buffer == nullptr) return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (outer != nullptr) return DSERR_NOAGGREGATION;
    if (desc == nullptr) return DSERR_INVALIDPARAM;
    if (desc->dwSize != DSBUFFERDESC_CLASSIC_SIZE && desc->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
    if ((desc->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0) {
      // A primary buffer takes neither size nor format from the caller: both must be zero and
      // null.
      if (desc->dwBufferBytes != 0 || desc->lpwfxFormat != nullptr) return DSERR_INVALIDPARAM;
      return CreatePrimaryBuffer(state_, desc->dwFlags, buffer);
    }
    return CreateSecondaryBuffer(state_, *desc, buffer);
  }

  HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) override {
    if (duplicate == nullptr) return DSERR_INVALIDPARAM;
    *duplicate = nullptr;
    if (original == nullptr) return DSERR_INVALIDPARAM;
    return DuplicateBuffer(state_, original, duplicate);
  }

  HRESULT SetCooperativeLevel(HWND, DWORD level) override {
    switch (level) {
      case DSSCL_NORMAL:
      case DSSCL_PRIORITY:
      case DSSCL_EXCLUSIVE:
        state_->cooperativeLevel = level;
        return DS_OK;
      case DSSCL_WRITEPRIMARY:
        // The mixer owns the primary buffer; writing it directly is not offered.
        return DSERR_UNSUPPORTED;
      default:
        return DSERR_INVALIDPARAM;
    }
  }

 private:
  // Private, so outside code cannot delete a device past its reference count and skip the detach.
  ~Device() override = default;

  // Starts at 1 for the pointer DirectSoundCreate returns; a successful QueryInterface makes it 2,
  // so two Releases are then needed.
  std::atomic<ULONG> refs_{1};
  std::shared_ptr<DeviceState> state_;
};

}  // namespace

std::shared_ptr<Engine> Engine::AttachDevice() {
  std::lock_guard lock(gEngineMutex);
  std::shared_ptr<Engine> engine = gEngine.lock();
  if (!engine) {
    engine.reset(new (std::nothrow) Engine());
    if (!engine) return nullptr;
    gEngine = engine;
  }
  // Declared after engine, so a failed return unlocks the mutex before the last reference can
  // destroy it.
  std::lock_guard outputLock(engine->outputMutex_);
  // Also true for a surviving engine whose devices have all gone: its output is reopened. The
  // count rises only after success, so a failed open leaves it at 0.
  if (engine->devices_ == 0) {
    if (!gOutputAvailable) return nullptr;
    engine->output_ = ActiveBackend() == BackendKind::Sdl ? OpenSdlOutput(engine->mixer_)
                                                          : OpenNullOutput(engine->mixer_);
    if (!engine->output_) return nullptr;
  }
  ++engine->devices_;
  return engine;
}

std::shared_ptr<Engine> Engine::Current() {
  std::lock_guard lock(gEngineMutex);
  return gEngine.lock();
}

void Engine::DetachDevice() {
  std::unique_ptr<Output> closing;
  {
    std::lock_guard lock(outputMutex_);
    // With two devices, the first detach goes from 2 to 1 and keeps the output; the second reaches
    // 0 and takes it. The first test stops a surplus call from counting below zero.
    if (devices_ > 0 && --devices_ == 0) closing = std::move(output_);
  }
  // Closing waits for the output thread, which may be inside Mix: done without holding our locks.
  closing.reset();
}

bool Engine::OutputOpen() {
  std::lock_guard lock(outputMutex_);
  return output_ != nullptr;
}

// The output was opened on mixer_, so it is closed before any member is destroyed.
Engine::~Engine() { output_.reset(); }

}  // namespace audio

HRESULT DirectSoundCreate(const GUID* device, LPDIRECTSOUND* directSound, IUnknown* outer) {
  if (directSound == nullptr) return DSERR_INVALIDPARAM;
  *directSound = nullptr;
  if (outer != nullptr) return DSERR_NOAGGREGATION;
  if (device != nullptr) return DSERR_NODRIVER;  // only the default device exists
  auto state = std::make_shared<audio::DeviceState>();
  state->engine = audio::Engine::AttachDevice();
  if (!state->engine) return DSERR_NODRIVER;
  auto* created = new (std::nothrow) audio::Device(state);
  // No Device exists whose Release would detach, so the attach is undone here.
  if (created == nullptr) {
    state->engine->DetachDevice();
    return DSERR_OUTOFMEMORY;
  }
  *directSound = created;
  return DS_OK;
}

namespace test {

// Read only when the first device attaches; an output already open stays open.
void SetAudioOutputAvailable(bool available) { audio::gOutputAvailable = available; }

bool AudioOutputOpen() {
  auto engine = audio::Engine::Current();
  return engine && engine->OutputOpen();
}

bool PullAudioFrames(std::span<std::int16_t> out) {
  auto engine = audio::Engine::Current();
  if (!engine) {
    std::fill(out.begin(), out.end(), std::int16_t{0});
    return false;
  }
  // Mix counts frames of two samples: a span of 7 gets 3 frames in the first 6 samples, and the
  // last is zeroed below.
  engine->mixer().Mix(out.data(), out.size() / 2);
  if (out.size() % 2 != 0) out.back() = 0;
  return true;
}

std::size_t PlayingVoiceCount() {
  auto engine = audio::Engine::Current();
  if (!engine) return 0;
  std::lock_guard lock(engine->mixer().Mutex());
  return engine->mixer().PlayingCount();
}

}  // namespace test
}  // namespace plat
