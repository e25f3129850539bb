// Primary buffers (format, 3D listener) and secondary buffers (owned sound data, controls, 3D settings, the voice
// the mixer plays).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/audio_engine.h"
#include "platform/sound_hooks.h"

namespace plat::audio {
namespace {

// Builds the buffer objects behind the DirectSound interfaces: a primary buffer edits its device's
// output format and listener, a secondary buffer wraps sound bytes in a voice that the mixer
// plays. Creation checks the flags and format first, then hands out an object holding one
// reference, which deletes itself when the count reaches zero. Buffers share the device state, and
// duplicates also share the sound bytes. Voice state and committed 3D values change under the
// mixer's mutex, while deferred 3D values, the 3D buffer list and the primary format use the
// device's mutex. Where both are held, the device's comes first.
constexpr IID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The flags a caller may pass at creation. A bit outside this set makes both create functions
// answer DSERR_INVALIDPARAM.
constexpr DWORD kKnownFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_STATIC | DSBCAPS_LOCHARDWARE | DSBCAPS_LOCSOFTWARE |
                              DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                              DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_STICKYFOCUS | DSBCAPS_GLOBALFOCUS |
                              DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_MUTE3DATMAXDISTANCE | DSBCAPS_LOCDEFER;

bool ValidApply(DWORD apply) { return apply == DS3D_IMMEDIATE || apply == DS3D_DEFERRED; }

// Sets a deferred 3D value and, when applied at once, its committed twin, under the locks in their order.
template <typename Deferred, typename Write>
void Apply3D(DeviceState& device, DWORD apply, Deferred& deferred, Deferred& committed, Write write) {
  std::lock_guard lock(device.mutex);
  // The deferred copy is written even for an immediate change. CommitDeferredSettings copies it
  // whole over the committed one, so a value missing here would be undone by the next commit.
  write(deferred);
  if (apply == DS3D_IMMEDIATE) {
    std::lock_guard mixLock(device.engine->mixer().Mutex());
    // Only the field set by this call is written. After a deferred SetPosition, an immediate
    // SetVelocity puts the velocity into effect while the position still waits for the commit.
    write(committed);
  }
}

struct FreeBytes {
  void operator()(std::uint8_t* p) const { std::free(p); }
};
// calloc: a large buffer costs no time or memory until it is written.
struct BufferData {
  // Freed with std::free because the memory comes from calloc; a plain delete would not match it.
  std::unique_ptr<std::uint8_t, FreeBytes> bytes;
  // The full size asked for in bytes, set once at creation. Later reads therefore need no lock.
  DWORD size = 0;
};

// What both kinds of buffer share: the reference count (one for both interfaces) and QueryInterface, which shows
// the 3D interface only on a buffer made with DSBCAPS_CTRL3D.
template <typename ThreeD>
class BufferObject : public IDirectSoundBuffer, public ThreeD {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // IUnknown is answered with the buffer interface whichever interface is asked, so comparing
    // the IUnknown pointers of two references tells whether they are the same object.
    if (iid == kIidUnknown || iid == IID_IDirectSoundBuffer) {
      *out = static_cast<IDirectSoundBuffer*>(this);
    } else if (iid == threeDIid_ && (flags_ & DSBCAPS_CTRL3D) != 0) {
      *out = static_cast<ThreeD*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The result is kept in a local because the object, and the counter with it, may be gone by
    // the return.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Only a reference to the interface id is kept, so the argument must outlive the object; both
  // derived classes pass a namespace-scope constant.
  BufferObject(DWORD flags, const IID& threeDIid) : flags_(flags), threeDIid_(threeDIid) {}
  ~BufferObject() override = default;

  HRESULT Caps(LPDSBCAPS caps, DWORD bytes) const {
    // The caller must fill in dwSize beforehand; another value is refused and nothing is written.
    if (caps == nullptr || caps->dwSize != sizeof(DSBCAPS)) return DSERR_INVALIDPARAM;
    // Software placement is reported whether or not it was asked for, since the mixing is done in
    // software.
    caps->dwFlags = flags_ | DSBCAPS_LOCSOFTWARE;
    caps->dwBufferBytes = bytes;
    caps->dwUnlockTransferRate = 0;
    caps->dwPlayCpuOverhead = 0;
    return DS_OK;
  }
  static HRESULT CopyFormat(const WAVEFORMATEX& format, LPWAVEFORMATEX out, DWORD size, DWORD* written) {
    // A null target is a size query: the caller learns the 18 bytes needed, allocates them and
    // calls again. Without a place for the answer the query is an error.
    if (out == nullptr) {
      if (written == nullptr) return DSERR_INVALIDPARAM;
      *written = sizeof(WAVEFORMATEX);
      return DS_OK;
    }
    if (size < sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
    *out = format;
    if (written != nullptr) *written = sizeof(WAVEFORMATEX);
    return DS_OK;
  }

  const DWORD flags_;

 private:
  // Starts at 1, the reference that the create functions hand to their caller without an AddRef.
  std::atomic<ULONG> refs_{1};
  const IID& threeDIid_;
};

// The device's output side. It holds no sound data, so locking and positioning fail and the play
// state is only a flag to read back. Format and listener live in the shared DeviceState, so they
// belong to the device and not to this object; volume, pan and the play flag are atomics and need
// no lock.
class PrimaryBuffer final : public BufferObject<IDirectSound3DListener> {
 public:
  PrimaryBuffer(std::shared_ptr<DeviceState> device, DWORD flags)
      : BufferObject(flags, IID_IDirectSound3DListener), device_(std::move(device)) {}

  HRESULT GetCaps(LPDSBCAPS caps) override {
    std::lock_guard lock(device_->mutex);
    // With no data of its own, the buffer gives the format's bytes per second as its size.
    return Caps(caps, device_->primaryFormat.nAvgBytesPerSec);
  }
  HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override {
    if (play != nullptr) *play = 0;
    if (write != nullptr) *write = 0;
    return DS_OK;
  }
  HRESULT GetFormat(LPWAVEFORMATEX format, DWORD size, DWORD* written) override {
    std::lock_guard lock(device_->mutex);
    return CopyFormat(device_->primaryFormat, format, size, written);
  }
  HRESULT GetVolume(LONG* volume) override {
    if (volume == nullptr) return DSERR_INVALIDPARAM;
    if ((flags_ & DSBCAPS_CTRLVOLUME) == 0) return DSERR_CONTROLUNAVAIL;
    *volume = volume_;
    return DS_OK;
  }
  HRESULT GetPan(LONG* pan) override {
    if (pan == nullptr) return DSERR_INVALIDPARAM;
    if ((flags_ & DSBCAPS_CTRLPAN) == 0) return DSERR_CONTROLUNAVAIL;
    *pan = pan_;
    return DS_OK;
  }
  HRESULT GetFrequency(DWORD* frequency) override {
    if (frequency == nullptr) return DSERR_INVALIDPARAM;
    // CreatePrimaryBuffer refuses DSBCAPS_CTRLFREQUENCY, so no primary buffer can have this
    // control.
    return DSERR_CONTROLUNAVAIL;
  }
  HRESULT GetStatus(DWORD* status) override {
    if (status == nullptr) return DSERR_INVALIDPARAM;
    *status = playing_ ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : 0;
    return DS_OK;
  }
  // Clears the outputs before failing, so a caller that ignores the result finds null pointers and
  // zero lengths. The answer is the same at every cooperative level.
  HRESULT Lock(DWORD, DWORD, LPVOID* part1, DWORD* bytes1, LPVOID* part2, DWORD* bytes2, DWORD) override {
    if (part1 != nullptr) *part1 = nullptr;
    if (bytes1 != nullptr) *bytes1 = 0;
    if (part2 != nullptr) *part2 = nullptr;
    if (bytes2 != nullptr) *bytes2 = 0;
    return DSERR_PRIOLEVELNEEDED;
  }
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override {
    // The looping flag is required, not just allowed: a call with flags 0 fails.
    if (reserved != 0 || priority != 0 || flags != DSBPLAY_LOOPING) return DSERR_INVALIDPARAM;
    playing_ = true;
    return DS_OK;
  }
  HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDCALL; }
  HRESULT SetFormat(LPCWAVEFORMATEX format) override {
    if (device_->cooperativeLevel < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
    if (format == nullptr) return DSERR_INVALIDPARAM;
    SampleFormat checked;
    if (const HRESULT hr = CheckPcmFormat(format, checked); hr != DS_OK) return hr;
    std::lock_guard lock(device_->mutex);
    // Copies just the 16 bytes that CheckPcmFormat read, as the caller's structure may end there;
    // cbSize is then set to 0 so that GetFormat returns a defined value.
    std::memcpy(&device_->primaryFormat, format, 16);
    device_->primaryFormat.cbSize = 0;
    return DS_OK;
  }
  // The volume and pan of a primary buffer are kept and read back; the output keeps its own level.
  HRESULT SetVolume(LONG volume) override {
    if ((flags_ & DSBCAPS_CTRLVOLUME) == 0) return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    volume_ = volume;
    return DS_OK;
  }
  HRESULT SetPan(LONG pan) override {
    if ((flags_ & DSBCAPS_CTRLPAN) == 0) return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    pan_ = pan;
    return DS_OK;
  }
  HRESULT SetFrequency(DWORD) override { return DSERR_CONTROLUNAVAIL; }
  HRESULT Stop() override {
    playing_ = false;
    return DS_OK;
  }
  HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DSERR_PRIOLEVELNEEDED; }
  HRESULT Restore() override { return DS_OK; }

  // --- the listener ---
  HRESULT SetDopplerFactor(D3DVALUE factor, DWORD apply) override {
    // Written as a negated range test so that a NaN, for which both comparisons are false, is
    // refused too.
    if (!ValidApply(apply) || !(factor >= DS3D_MINDOPPLERFACTOR && factor <= DS3D_MAXDOPPLERFACTOR))
      return DSERR_INVALIDPARAM;
    SetListener(apply, [factor](ListenerParams& p) { p.dopplerFactor = factor; });
    return DS_OK;
  }
  HRESULT SetRolloffFactor(D3DVALUE factor, DWORD apply) override {
    if (!ValidApply(apply) || !(factor >= DS3D_MINROLLOFFFACTOR && factor <= DS3D_MAXROLLOFFFACTOR))
      return DSERR_INVALIDPARAM;
    SetListener(apply, [factor](ListenerParams& p) { p.rolloffFactor = factor; });
    return DS_OK;
  }
  HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override {
    if (!ValidApply(apply)) return DSERR_INVALIDPARAM;
    SetListener(apply, [=](ListenerParams& p) { p.position = {x, y, z}; });
    return DS_OK;
  }
  HRESULT SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override {
    if (!ValidApply(apply)) return DSERR_INVALIDPARAM;
    SetListener(apply, [=](ListenerParams& p) { p.velocity = {x, y, z}; });
    return DS_OK;
  }
  HRESULT SetOrientation(D3DVALUE fx, D3DVALUE fy, D3DVALUE fz, D3DVALUE tx, D3DVALUE ty, D3DVALUE tz,
                         DWORD apply) override {
    if (!ValidApply(apply)) return DSERR_INVALIDPARAM;
    // Both vectors go in with one write, so whoever holds the mixer's mutex never sees a new front
    // with an old top.
    SetListener(apply, [=](ListenerParams& p) {
      p.front = {fx, fy, fz};
      p.top = {tx, ty, tz};
    });
    return DS_OK;
  }
  HRESULT CommitDeferredSettings() override {
    std::lock_guard lock(device_->mutex);
    // Held over the listener and the whole list of buffers, so the mixer sees all the deferred
    // changes at once and not a half-moved scene.
    std::lock_guard mixLock(device_->engine->mixer().Mutex());
    device_->committedListener = device_->deferredListener;
    for (Buffer3DState* b : device_->buffers3d) b->committed = b->deferred;
    return DS_OK;
  }

 private:
  ~PrimaryBuffer() override = default;

  template <typename Write>
  void SetListener(DWORD apply, Write write) {
    Apply3D(*device_, apply, device_->deferredListener, device_->committedListener, write);
  }

  std::shared_ptr<DeviceState> device_;
  std::atomic<LONG> volume_{0};
  std::atomic<LONG> pan_{0};
  std::atomic<bool> playing_{false};
};

// Owned or shared sound bytes plus the voice that plays them. Setters keep the value as the caller
// gave it, for reading back, and derive from it the gains or step that the mixer uses; both must
// change together under the mixer's mutex.
class SecondaryBuffer final : public BufferObject<IDirectSound3DBuffer> {
 public:
  SecondaryBuffer(std::shared_ptr<DeviceState> device, std::shared_ptr<BufferData> data, DWORD flags,
                  const WAVEFORMATEX& wave, const SampleFormat& format)
      : BufferObject(flags, IID_IDirectSound3DBuffer), device_(std::move(device)), data_(std::move(data)),
        wave_(wave) {
    // Read through the members, because the constructor's parameters have already been moved from.
    voice_.data = data_->bytes.get();
    voice_.format = format;
    // Rounds down to whole frames: 10 bytes of 16-bit stereo give 2 frames, and the last 2 bytes
    // are never part of the ring. The smallest size, 4 bytes, equals the largest frame, so there
    // is at least one frame.
    voice_.frames = data_->size / format.blockAlign;
    voice_.step = StepForFrequency(format.rate);
    if ((flags_ & DSBCAPS_CTRL3D) != 0) {
      // The voice points into the device state and into this object. That is why the object holds
      // a share of the device, must stay at its address, and takes its voice out of the mixer
      // before it dies.
      voice_.listener = &device_->committedListener;
      voice_.params3d = &state3d_.committed;
    }
  }

  // Joins the device's list of 3D buffers; done once the object is complete, before anyone else sees it.
  void Register3D() {
    if ((flags_ & DSBCAPS_CTRL3D) == 0) return;
    std::lock_guard lock(device_->mutex);
    device_->buffers3d.push_back(&state3d_);
  }

  HRESULT GetCaps(LPDSBCAPS caps) override { return Caps(caps, data_->size); }

  HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override {
    // One hold of the lock covers both cursors, so they describe the same moment.
    std::lock_guard lock(Mutex());
    const DWORD playBytes = PlayCursor();
    if (play != nullptr) *play = playBytes;
    if (write != nullptr) *write = WriteCursor(playBytes);
    return DS_OK;
  }

  HRESULT GetFormat(LPWAVEFORMATEX format, DWORD size, DWORD* written) override {
    return CopyFormat(wave_, format, size, written);
  }

  HRESULT GetVolume(LONG* volume) override {
    if (volume == nullptr) return DSERR_INVALIDPARAM;
    if ((flags_ & DSBCAPS_CTRLVOLUME) == 0) return DSERR_CONTROLUNAVAIL;
    std::lock_guard lock(Mutex());
    *volume = volume_;
    return DS_OK;
  }
  HRESULT GetPan(LONG* pan) override {
    if (pan == nullptr) return DSERR_INVALIDPARAM;
    if ((flags_ & DSBCAPS_CTRLPAN) == 0) return DSERR_CONTROLUNAVAIL;
    std::lock_guard lock(Mutex());
    *pan = pan_;
    return DS_OK;
  }
  HRESULT GetFrequency(DWORD* frequency) override {
    if (frequency == nullptr) return DSERR_INVALIDPARAM;
    if ((flags_ & DSBCAPS_CTRLFREQUENCY) == 0) return DSERR_CONTROLUNAVAIL;
    std::lock_guard lock(Mutex());
    *frequency = frequency_ != DSBFREQUENCY_ORIGINAL ? frequency_ : voice_.format.rate;
    return DS_OK;
  }

  HRESULT GetStatus(DWORD* status) override {
    if (status == nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard lock(Mutex());
    // A lost buffer reports only that; MarkLost has already stopped it.
    if (lost_) {
      *status = DSBSTATUS_BUFFERLOST;
    } else if (voice_.playing) {
      *status = DSBSTATUS_PLAYING | (voice_.looping ? DSBSTATUS_LOOPING : 0);
    } else {
      *status = 0;
    }
    return DS_OK;
  }

  HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2, DWORD* bytes2,
               DWORD flags) override {
    // The outputs are cleared before the first check, so every failure below leaves them null or
    // 0.
    if (part1 != nullptr) *part1 = nullptr;
    if (bytes1 != nullptr) *bytes1 = 0;
    if (part2 != nullptr) *part2 = nullptr;
    if (bytes2 != nullptr) *bytes2 = 0;
    if (part1 == nullptr || bytes1 == nullptr) return DSERR_INVALIDPARAM;
    if ((flags & ~(DSBLOCK_FROMWRITECURSOR | DSBLOCK_ENTIREBUFFER)) != 0) return DSERR_INVALIDPARAM;
    const DWORD size = data_->size;
    {
      std::lock_guard lock(Mutex());
      if (lost_) return DSERR_BUFFERLOST;
      // The write cursor replaces the caller's offset. It depends on the playing position, so it
      // must be read under the mutex.
      if ((flags & DSBLOCK_FROMWRITECURSOR) != 0) offset = WriteCursor(PlayCursor());
    }
    // Sets the length only. The offset still counts, so the whole buffer may come back in two
    // parts, the second starting at 0.
    if ((flags & DSBLOCK_ENTIREBUFFER) != 0) bytes = size;
    if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
    // Splits the range at the end of the data: with 1000 bytes, offset 800 and length 500 the
    // first part is 200 bytes and the second 300.
    const DWORD first = std::min(bytes, size - offset);
    const DWORD second = bytes - first;
    // A range that wraps needs somewhere to put its second part; the call fails rather than
    // silently handing out less than was asked.
    if (second != 0 && (part2 == nullptr || bytes2 == nullptr)) return DSERR_INVALIDPARAM;
    *part1 = data_->bytes.get() + offset;
    *bytes1 = first;
    if (second != 0) {
      *part2 = data_->bytes.get();
      *bytes2 = second;
    }
    return DS_OK;
  }

  // Lock gives pointers straight into the data, so there is nothing to copy back. Only the ranges
  // are checked.
  HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) override {
    if (!InsideData(part1, bytes1)) return DSERR_INVALIDPARAM;
    if (part2 != nullptr && !InsideData(part2, bytes2)) return DSERR_INVALIDPARAM;
    return DS_OK;
  }

  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override {
    if (reserved != 0 || priority != 0 || (flags & ~DSBPLAY_LOOPING) != 0) return DSERR_INVALIDPARAM;
    Mixer& mixer = device_->engine->mixer();
    while (true) {
      // Room for the voice is made before the mutex is taken, so another thread can use it up in
      // between. Hence the loop, which also tests lost_ again on each pass.
      mixer.ReserveOneMore();
      std::lock_guard lock(mixer.Mutex());
      if (lost_) return DSERR_BUFFERLOST;
      // The position is left alone, so a stopped buffer resumes where it was, and a call on a
      // playing one just updates the looping flag.
      voice_.looping = (flags & DSBPLAY_LOOPING) != 0;
      voice_.playing = true;
      if (mixer.Add(voice_)) return DS_OK;
      voice_.playing = false;  // another thread took the room just made; make more
    }
  }

  HRESULT SetCurrentPosition(DWORD position) override {
    if (position >= data_->size) return DSERR_INVALIDPARAM;
    std::lock_guard lock(Mutex());
    // The position is a frame number in the upper 32 bits with the fraction below. In 16-bit
    // stereo, byte 5002 becomes frame 1250, which reads back as byte 5000.
    voice_.position = static_cast<std::uint64_t>(position / voice_.format.blockAlign) << 32;
    return DS_OK;
  }

  HRESULT SetFormat(LPCWAVEFORMATEX) override { return DSERR_INVALIDCALL; }

  HRESULT SetVolume(LONG volume) override {
    if ((flags_ & DSBCAPS_CTRLVOLUME) == 0) return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    std::lock_guard lock(Mutex());
    volume_ = volume;
    // Volume and pan combine into the same two gains, so a change of either recomputes both.
    VolumePanGains(volume_, pan_, voice_.gainLeft, voice_.gainRight);
    return DS_OK;
  }
  HRESULT SetPan(LONG pan) override {
    if ((flags_ & DSBCAPS_CTRLPAN) == 0) return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    std::lock_guard lock(Mutex());
    pan_ = pan;
    VolumePanGains(volume_, pan_, voice_.gainLeft, voice_.gainRight);
    return DS_OK;
  }
  HRESULT SetFrequency(DWORD frequency) override {
    if ((flags_ & DSBCAPS_CTRLFREQUENCY) == 0) return DSERR_CONTROLUNAVAIL;
    // 0 passes as the request for the format's own rate; 1 to 99 and values above 100000 are
    // refused.
    if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
      return DSERR_INVALIDPARAM;
    std::lock_guard lock(Mutex());
    frequency_ = frequency;
    voice_.step = StepForFrequency(frequency != DSBFREQUENCY_ORIGINAL ? frequency : voice_.format.rate);
    return DS_OK;
  }

  HRESULT Stop() override {
    std::lock_guard lock(Mutex());
    StopLocked();
    return DS_OK;
  }

  HRESULT Restore() override {
    std::lock_guard lock(Mutex());
    // Only the mark is cleared. The buffer stays stopped, with its position and bytes as they
    // were, until Play is called.
    lost_ = false;
    return DS_OK;
  }

  // --- the 3D buffer ---
  HRESULT SetMinDistance(D3DVALUE distance, DWORD apply) override {
    // The first comparison fails for zero, negative values and NaN, and isfinite removes infinity.
    if (!ValidApply(apply) || !(distance > 0.0f && std::isfinite(distance))) return DSERR_INVALIDPARAM;
    Set3D(apply, [distance](Buffer3DParams& p) { p.minDistance = distance; });
    return DS_OK;
  }
  HRESULT SetMaxDistance(D3DVALUE distance, DWORD apply) override {
    if (!ValidApply(apply) || !(distance > 0.0f && std::isfinite(distance))) return DSERR_INVALIDPARAM;
    Set3D(apply, [distance](Buffer3DParams& p) { p.maxDistance = distance; });
    return DS_OK;
  }
  HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override {
    if (!ValidApply(apply)) return DSERR_INVALIDPARAM;
    Set3D(apply, [=](Buffer3DParams& p) { p.position = {x, y, z}; });
    return DS_OK;
  }
  HRESULT SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override {
    if (!ValidApply(apply)) return DSERR_INVALIDPARAM;
    Set3D(apply, [=](Buffer3DParams& p) { p.velocity = {x, y, z}; });
    return DS_OK;
  }

  // Copies the controls the duplicate inherits (volume, pan, frequency).
  void CopyControlsTo(SecondaryBuffer& copy) {
    // This is the source's lock. The copy needs none, as nobody else can see it until
    // DuplicateBuffer returns it.
    std::lock_guard lock(Mutex());
    copy.volume_ = volume_;
    copy.pan_ = pan_;
    copy.frequency_ = frequency_;
    copy.voice_.gainLeft = voice_.gainLeft;
    copy.voice_.gainRight = voice_.gainRight;
    copy.voice_.step = StepForFrequency(frequency_ != DSBFREQUENCY_ORIGINAL ? frequency_ : voice_.format.rate);
  }
  std::shared_ptr<BufferData> Data() const { return data_; }
  DWORD Flags() const { return flags_; }
  const WAVEFORMATEX& Wave() const { return wave_; }
  const SampleFormat& Format() const { return voice_.format; }

  void MarkLost() {
    std::lock_guard lock(Mutex());
    lost_ = true;
    StopLocked();
  }

 private:
  // Undoes both registrations while the members still exist: the device's list and the mixer hold
  // raw pointers into this object. The device's mutex is released before the mixer's is taken, and
  // the device itself is let go only after this body ends.
  ~SecondaryBuffer() override {
    if ((flags_ & DSBCAPS_CTRL3D) != 0) {
      std::lock_guard lock(device_->mutex);
      std::erase(device_->buffers3d, &state3d_);
    }
    std::lock_guard lock(Mutex());
    device_->engine->mixer().Remove(voice_);
  }

  std::mutex& Mutex() { return device_->engine->mixer().Mutex(); }

  // The caller must already hold the mixer's mutex, which a thread cannot lock twice; this is why
  // MarkLost calls this and not Stop.
  void StopLocked() {
    voice_.playing = false;
    device_->engine->mixer().Remove(voice_);
  }

  // Drops the fraction of the position and turns whole frames into bytes. Needs the mixer's mutex,
  // as does WriteCursor.
  DWORD PlayCursor() const {
    return static_cast<DWORD>(voice_.position >> 32) * voice_.format.blockAlign;
  }
  // About 10 ms ahead of the play cursor while playing, where writing is no longer safe.
  DWORD WriteCursor(DWORD play) const {
    if (!voice_.playing) return play;
    const DWORD rate = frequency_ != DSBFREQUENCY_ORIGINAL ? frequency_ : voice_.format.rate;
    // Wrapped by whole frames: a size that is no multiple of the frame keeps its tail out of the ring.
    const std::uint64_t frame = play / voice_.format.blockAlign + rate / 100;
    // For 44100 Hz 16-bit stereo with 1000 frames, a play cursor at byte 3200 is frame 800; adding
    // 441 gives 1241, which wraps to frame 241, byte 964.
    return static_cast<DWORD>(frame % voice_.frames) * voice_.format.blockAlign;
  }

  bool InsideData(const void* part, DWORD bytes) const {
    const auto* p = static_cast<const std::uint8_t*>(part);
    const std::uint8_t* base = data_->bytes.get();
    if (p == nullptr || p < base || p > base + data_->size) return false;
    // Compares with the bytes left rather than adding to the pointer, so a huge length cannot
    // overflow. At offset 800 of 1000, 200 bytes pass and 201 do not; at the very end only 0
    // passes.
    return bytes <= static_cast<DWORD>(base + data_->size - p);
  }

  template <typename Write>
  void Set3D(DWORD apply, Write write) {
    Apply3D(*device_, apply, state3d_.deferred, state3d_.committed, write);
  }

  std::shared_ptr<DeviceState> device_;
  // Shared with duplicates, so bytes written through one are heard in all; freed with the last
  // buffer using them.
  std::shared_ptr<BufferData> data_;
  const WAVEFORMATEX wave_;
  // Guarded by the mixer's mutex.
  Voice voice_;
  LONG volume_ = 0;
  LONG pan_ = 0;
  DWORD frequency_ = DSBFREQUENCY_ORIGINAL;
  bool lost_ = false;
  Buffer3DState state3d_;
};

}  // namespace

// The format must not be null; the callers test that first. The output is filled only on success.
// An unplayable coding, channel count, sample size or rate gives DSERR_BADFORMAT, an inconsistent
// frame size DSERR_INVALIDPARAM.
HRESULT CheckPcmFormat(const WAVEFORMATEX* format, SampleFormat& checked) {
  // Only the PCM part is read: a pointer into a WAV file's "fmt " chunk may end right after it.
  WAVEFORMATEX f{};
  std::memcpy(&f, format, 16);
  if (f.wFormatTag != WAVE_FORMAT_PCM) return DSERR_BADFORMAT;
  if (f.nChannels != 1 && f.nChannels != 2) return DSERR_BADFORMAT;
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return DSERR_BADFORMAT;
  if (f.nSamplesPerSec < DSBFREQUENCY_MIN || f.nSamplesPerSec > DSBFREQUENCY_MAX) return DSERR_BADFORMAT;
  // A frame is one sample per channel: 2 channels of 16 bits must give 4 bytes. Cursor arithmetic
  // divides by this value, so it has to be right and not zero.
  if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return DSERR_INVALIDPARAM;
  checked.channels = f.nChannels;
  checked.bits = f.wBitsPerSample;
  checked.rate = f.nSamplesPerSec;
  checked.blockAlign = f.nBlockAlign;
  return DS_OK;
}

HRESULT CreatePrimaryBuffer(const std::shared_ptr<DeviceState>& device, DWORD flags, IDirectSoundBuffer** out) {
  if ((flags & ~kKnownFlags) != 0 || (flags & (DSBCAPS_CTRLFREQUENCY | DSBCAPS_STATIC)) != 0)
    return DSERR_INVALIDPARAM;
  auto* buffer = new (std::nothrow) PrimaryBuffer(device, flags);
  if (buffer == nullptr) return DSERR_OUTOFMEMORY;
  *out = buffer;
  return DS_OK;
}

HRESULT CreateSecondaryBuffer(const std::shared_ptr<DeviceState>& device, const DSBUFFERDESC& desc,
                              IDirectSoundBuffer** out) {
  const DWORD flags = desc.dwFlags;
  if ((flags & ~kKnownFlags) != 0) return DSERR_INVALIDPARAM;
  // Hardware placement together with software or deferred placement contradicts itself. This is
  // tested before the plain hardware request so that the two cases get different results.
  if ((flags & DSBCAPS_LOCHARDWARE) != 0 && (flags & (DSBCAPS_LOCSOFTWARE | DSBCAPS_LOCDEFER)) != 0)
    return DSERR_INVALIDPARAM;
  // Everything is mixed in software; there are no hardware buffers to place a sound in.
  if ((flags & DSBCAPS_LOCHARDWARE) != 0) return DSERR_UNSUPPORTED;
  if (desc.dwBufferBytes < DSBSIZE_MIN || desc.dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
  if (desc.lpwfxFormat == nullptr) return DSERR_INVALIDPARAM;
  SampleFormat format;
  if (const HRESULT hr = CheckPcmFormat(desc.lpwfxFormat, format); hr != DS_OK) return hr;
  // Only a mono sound can be placed in space, so a stereo format with the 3D flag is refused.
  if ((flags & DSBCAPS_CTRL3D) != 0 && format.channels != 1) return DSERR_INVALIDPARAM;

  WAVEFORMATEX wave{};
  std::memcpy(&wave, desc.lpwfxFormat, 16);
  auto data = std::make_shared<BufferData>();
  data->bytes.reset(static_cast<std::uint8_t*>(std::calloc(desc.dwBufferBytes, 1)));
  if (!data->bytes) return DSERR_OUTOFMEMORY;
  data->size = desc.dwBufferBytes;
  auto* buffer = new (std::nothrow) SecondaryBuffer(device, std::move(data), flags, wave, format);
  if (buffer == nullptr) return DSERR_OUTOFMEMORY;
  buffer->Register3D();
  *out = buffer;
  return DS_OK;
}

HRESULT DuplicateBuffer(const std::shared_ptr<DeviceState>& device, IDirectSoundBuffer* original,
                        IDirectSoundBuffer** out) {
  // The cast also yields null for a null pointer, which therefore gets the same answer as a
  // primary buffer.
  auto* source = dynamic_cast<SecondaryBuffer*>(original);
  if (source == nullptr) return DSERR_INVALIDCALL;  // a primary buffer has no data to share
  if (source->Data() == nullptr) return DSERR_INVALIDCALL;
  auto* copy =
      new (std::nothrow) SecondaryBuffer(device, source->Data(), source->Flags(), source->Wave(), source->Format());
  if (copy == nullptr) return DSERR_OUTOFMEMORY;
  // Done before the copy is handed out. Position, play state, lost mark and 3D settings are not
  // copied, so the duplicate begins stopped at 0 with default 3D values.
  source->CopyControlsTo(*copy);
  copy->Register3D();
  *out = copy;
  return DS_OK;
}

}  // namespace plat::audio

namespace plat::test {

// Puts a secondary buffer into the lost state, so that Play and Lock fail until Restore. A primary
// buffer or null is ignored.
void MarkSoundBufferLost(IDirectSoundBuffer* buffer) {
  if (auto* secondary = dynamic_cast<audio::SecondaryBuffer*>(buffer)) secondary->MarkLost();
}

}  // namespace plat::test
