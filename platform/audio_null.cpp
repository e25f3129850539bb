// The null output of the headless backend: no sound card; the mixer is pulled by the virtual clock, exactly the
// frames that the elapsed virtual time holds (44100 a second, the remainder carried so nothing drifts).
#include <algorithm>
#include <array>

#include "platform/audio_engine.h"
#include "platform/detail/seams.h"
#include "platform/sound_hooks.h"

namespace plat::audio {
namespace {

constexpr std::size_t kPullFrames = 1024;

// Lives for the whole process, so a time listener still being called while the output closes never sees it
// freed; the mutex makes that close wait for the listener.
struct NullState {
  std::mutex mutex;
  Mixer* mixer = nullptr;
  DWORD lastMs = 0;
  std::uint64_t remainder = 0;  // frames x 1000 not yet pulled
  int listenerId = 0;
  bool capturing = false;
  std::vector<std::int16_t> captured;
  std::array<std::int16_t, 2 * kPullFrames> chunk{};
};

NullState& State() {
  static NullState state;
  return state;
}

void OnVirtualTime(void* context, DWORD nowMs) {
  auto& s = *static_cast<NullState*>(context);
  std::lock_guard lock(s.mutex);
  if (s.mixer == nullptr) return;
  // A clock started anew (the backend restarted) is behind us: no time has passed for the output.
  const auto elapsed = static_cast<std::int32_t>(nowMs - s.lastMs);
  s.lastMs = nowMs;
  if (elapsed <= 0) return;
  const std::uint64_t total = static_cast<std::uint64_t>(elapsed) * kOutputRate + s.remainder;
  std::uint64_t frames = total / 1000;
  s.remainder = total % 1000;
  while (frames > 0) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(frames, kPullFrames));
    s.mixer->Mix(s.chunk.data(), n);
    if (s.capturing) s.captured.insert(s.captured.end(), s.chunk.begin(), s.chunk.begin() + 2 * n);
    frames -= n;
  }
}

class NullOutput final : public Output {
 public:
  ~NullOutput() override {
    auto& s = State();
    detail::RemoveTimeListener(s.listenerId);
    std::lock_guard lock(s.mutex);
    s.mixer = nullptr;
    s.listenerId = 0;
  }
};

}  // namespace

std::unique_ptr<Output> OpenNullOutput(Mixer& mixer) {
  auto& s = State();
  {
    std::lock_guard lock(s.mutex);
    s.mixer = &mixer;
    s.lastMs = detail::VirtualNow();
    s.remainder = 0;
  }
  const int id = detail::AddTimeListener(OnVirtualTime, &s);
  std::lock_guard lock(s.mutex);
  s.listenerId = id;
  return std::make_unique<NullOutput>();
}

}  // namespace plat::audio

namespace plat::test {

void StartAudioCapture() {
  auto& s = audio::State();
  std::lock_guard lock(s.mutex);
  s.capturing = true;
  s.captured.clear();
}

std::vector<std::int16_t> TakeAudioCapture() {
  auto& s = audio::State();
  std::lock_guard lock(s.mutex);
  s.capturing = false;
  return std::move(s.captured);
}

}  // namespace plat::test
