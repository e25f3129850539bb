// The filter graph: one object behind its four interfaces (one reference count), holding the rendered sound in a
// buffer of its own DirectSound device. Where the media stands is read from that buffer: its play cursor while it
// plays, the stored rest position while it does not, and the end once a running buffer has stopped by itself.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/dshow.h"
#include "platform/dshow_internal.h"
#include "platform/dsound.h"
#include "platform/files.h"

namespace plat::dshow {
namespace {

// The largest sound a DirectSound buffer holds, and a little more for a WAV file's chunks around it.
constexpr std::size_t kMaxPcmBytes = DSBSIZE_MAX;
constexpr std::size_t kMaxFileBytes = kMaxPcmBytes + (1u << 20);

enum class ReadResult { Ok, Missing, TooLarge, Failed };

ReadResult ReadWholeFile(const std::string& name, std::vector<std::uint8_t>& out) {
  std::FILE* file = OpenCFile(name.c_str(), "rb");
  if (file == nullptr) return ReadResult::Missing;
  ReadResult result = ReadResult::Ok;
  constexpr std::size_t kStep = 1u << 16;
  for (;;) {
    const std::size_t have = out.size();
    out.resize(have + kStep);
    const std::size_t got = std::fread(out.data() + have, 1, kStep, file);
    out.resize(have + got);
    if (got < kStep) {
      if (std::ferror(file) != 0) result = ReadResult::Failed;
      break;
    }
    if (out.size() > kMaxFileBytes) {
      result = ReadResult::TooLarge;
      break;
    }
  }
  CloseCFile(file);
  return result;
}

class FilterGraph final : public IGraphBuilder, public IMediaControl, public IMediaPosition, public IBasicAudio {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IGraphBuilder) {
      *out = static_cast<IGraphBuilder*>(this);
    } else if (iid == IID_IMediaControl) {
      *out = static_cast<IMediaControl*>(this);
    } else if (iid == IID_IMediaPosition) {
      *out = static_cast<IMediaPosition*>(this);
    } else if (iid == IID_IBasicAudio) {
      *out = static_cast<IBasicAudio*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  // --- IGraphBuilder ---
  HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) override {
    if (file == nullptr) return E_POINTER;
    if (playList != nullptr) return E_INVALIDARG;
    if (buffer_ != nullptr) return E_UNEXPECTED;
    std::string name;
    if (!detail::WideToUtf8(file, name) || name.empty()) return VFW_E_NOT_FOUND;
    std::vector<std::uint8_t> bytes;
    switch (ReadWholeFile(name, bytes)) {
      case ReadResult::Ok:
        break;
      case ReadResult::Missing:
        return VFW_E_NOT_FOUND;
      case ReadResult::TooLarge:
        return VFW_E_UNSUPPORTED_STREAM;
      case ReadResult::Failed:
        return VFW_E_INVALID_FILE_FORMAT;
    }
    DecodedSound sound;
    switch (DecodeSoundImage(bytes, kMaxPcmBytes, sound)) {
      case DecodeResult::Ok:
        break;
      case DecodeResult::Unsupported:
        return VFW_E_UNSUPPORTED_STREAM;
      case DecodeResult::Invalid:
        return VFW_E_INVALID_FILE_FORMAT;
    }
    bytes = {};
    return Load(sound);
  }

  // --- IMediaControl ---
  HRESULT Run() override {
    NoteEnd();
    state_ = State_Running;
    Start();
    return S_OK;
  }
  HRESULT Pause() override { return Halt(State_Paused); }
  HRESULT Stop() override { return Halt(State_Stopped); }
  HRESULT GetState(LONG, OAFilterState* state) override {
    if (state == nullptr) return E_POINTER;
    *state = state_;
    return S_OK;
  }

  // --- IMediaPosition ---
  HRESULT get_Duration(REFTIME* length) override {
    if (length == nullptr) return E_POINTER;
    if (buffer_ == nullptr) return E_NOTIMPL;
    *length = Seconds(frames_);
    return S_OK;
  }
  HRESULT put_CurrentPosition(REFTIME time) override {
    if (buffer_ == nullptr) return E_NOTIMPL;
    if (std::isnan(time)) return E_INVALIDARG;
    const double frame = std::clamp(std::round(time * rate_), 0.0, static_cast<double>(frames_));
    buffer_->Stop();
    ended_ = frame >= frames_;
    rest_ = ended_ ? 0 : static_cast<DWORD>(frame);
    Start();
    return S_OK;
  }
  HRESULT get_CurrentPosition(REFTIME* time) override {
    if (time == nullptr) return E_POINTER;
    if (buffer_ == nullptr) return E_NOTIMPL;
    *time = Seconds(CurrentFrame());
    return S_OK;
  }

  // --- IBasicAudio ---
  HRESULT put_Volume(LONG volume) override {
    if (buffer_ == nullptr) return E_NOTIMPL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return E_INVALIDARG;
    volume_ = volume;
    return buffer_->SetVolume(volume) == DS_OK ? S_OK : E_FAIL;
  }
  HRESULT get_Volume(LONG* volume) override {
    if (volume == nullptr) return E_POINTER;
    if (buffer_ == nullptr) return E_NOTIMPL;
    *volume = volume_;
    return S_OK;
  }

 private:
  ~FilterGraph() override {
    if (buffer_ != nullptr) buffer_->Release();
    if (device_ != nullptr) device_->Release();
  }

  HRESULT Load(DecodedSound& sound) {
    const WORD align = sound.format.nBlockAlign;
    const auto frames = static_cast<DWORD>(sound.pcm.size() / align);
    // The shortest buffer DirectSound makes may hold more than a tiny sound: silence fills it, and the position
    // never counts it.
    const std::uint8_t silence = sound.format.wBitsPerSample == 8 ? 0x80 : 0x00;
    if (sound.pcm.size() < DSBSIZE_MIN) sound.pcm.resize(DSBSIZE_MIN, silence);

    if (DirectSoundCreate(nullptr, &device_, nullptr) != DS_OK) return VFW_E_NO_AUDIO_HARDWARE;
    device_->SetCooperativeLevel(nullptr, DSSCL_NORMAL);
    DSBUFFERDESC desc{};
    desc.dwSize = DSBUFFERDESC_CLASSIC_SIZE;
    desc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
    desc.dwBufferBytes = static_cast<DWORD>(sound.pcm.size());
    desc.lpwfxFormat = &sound.format;
    IDirectSoundBuffer* buffer = nullptr;
    if (device_->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK) return Unload(E_OUTOFMEMORY);
    void* part1 = nullptr;
    DWORD bytes1 = 0;
    if (buffer->Lock(0, 0, &part1, &bytes1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER) != DS_OK ||
        bytes1 != sound.pcm.size()) {
      buffer->Release();
      return Unload(E_FAIL);
    }
    std::memcpy(part1, sound.pcm.data(), bytes1);
    buffer->Unlock(part1, bytes1, nullptr, 0);
    buffer->SetVolume(volume_);
    buffer_ = buffer;
    frames_ = frames;
    rate_ = sound.format.nSamplesPerSec;
    align_ = align;
    rest_ = 0;
    ended_ = false;
    Start();
    return S_OK;
  }
  HRESULT Unload(HRESULT result) {
    device_->Release();
    device_ = nullptr;
    return result;
  }

  double Seconds(DWORD frame) const { return static_cast<double>(frame) / rate_; }

  bool BufferPlaying() const {
    DWORD status = 0;
    return buffer_->GetStatus(&status) == DS_OK && (status & DSBSTATUS_PLAYING) != 0;
  }
  // A running buffer that has stopped by itself reached the end of the media.
  void NoteEnd() {
    if (buffer_ != nullptr && state_ == State_Running && !ended_ && !BufferPlaying()) ended_ = true;
  }
  DWORD CurrentFrame() {
    // The cursor first: a buffer that ends in between is then seen as ended, not as back at its start.
    DWORD play = 0;
    buffer_->GetCurrentPosition(&play, nullptr);
    NoteEnd();
    if (ended_) return frames_;
    if (state_ != State_Running) return rest_;
    return std::min(play / align_, frames_);
  }
  // Plays from the rest position when running and not at the end.
  void Start() {
    if (buffer_ == nullptr || state_ != State_Running || ended_ || BufferPlaying()) return;
    buffer_->SetCurrentPosition(rest_ * align_);
    buffer_->Play(0, 0, 0);
  }
  HRESULT Halt(OAFilterState state) {
    if (buffer_ != nullptr) {
      rest_ = CurrentFrame();
      if (rest_ >= frames_) rest_ = 0;
      buffer_->Stop();
    }
    state_ = state;
    return S_OK;
  }

  std::atomic<ULONG> refs_{1};
  OAFilterState state_ = State_Stopped;
  IDirectSound* device_ = nullptr;
  IDirectSoundBuffer* buffer_ = nullptr;  // null until a file is rendered
  DWORD frames_ = 0;
  DWORD rate_ = 1;
  WORD align_ = 1;
  DWORD rest_ = 0;  // the frame to play from while not playing
  bool ended_ = false;
  LONG volume_ = 0;
};

}  // namespace

HRESULT CreateFilterGraph(REFIID iid, void** out) {
  auto* graph = new (std::nothrow) FilterGraph();
  if (graph == nullptr) return E_OUTOFMEMORY;
  const HRESULT result = graph->QueryInterface(iid, out);
  graph->Release();
  return result;
}

}  // namespace plat::dshow
