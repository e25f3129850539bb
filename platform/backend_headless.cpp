// The headless backend: no window, virtual time that moves only when the program waits, input from a script of
// timed events, every presented frame kept for the tests (platform/headless.h).
#include <algorithm>
#include <deque>
#include <mutex>

#include "platform/backend.h"
#include "platform/detail/backend_driver.h"
#include "platform/detail/seams.h"
#include "platform/headless.h"

namespace plat {
namespace {

using headless::Frame;
using headless::InputEvent;
using headless::InputKind;

// Signed difference: the script keeps working across the wrap of the 32-bit clock.
bool Due(DWORD at, DWORD now) { return static_cast<std::int32_t>(now - at) >= 0; }

class HeadlessBackend final : public detail::BackendDriver {
 public:
  bool Start() override {
    std::lock_guard lock(mutex_);
    script_.clear();
    frames_.clear();
    keep_ = 0;
    presented_ = 0;
    displayAvailable_ = true;
    return true;
  }

  void Stop() override { Start(); }

  void Pump() override {
    // One event at a time, outside the lock: the window side may call back into the layer.
    for (;;) {
      InputEvent e;
      {
        std::lock_guard lock(mutex_);
        if (script_.empty() || !Due(script_.front().at, detail::VirtualNow())) return;
        e = script_.front();
        script_.pop_front();
      }
      Deliver(e);
    }
  }

  void Idle() override { detail::AdvanceVirtualTime(1); }

  // Runs the clock on to whatever comes next: the next scripted event or a background thread's wake-up, so that
  // both keep their order; with nothing at all ahead, one millisecond, so the wait still returns.
  void Wait() override {
    const DWORD now = detail::VirtualNow();
    bool have = false;
    DWORD step = 0;
    {
      std::lock_guard lock(mutex_);
      if (!script_.empty()) {
        have = true;
        step = Due(script_.front().at, now) ? 0 : script_.front().at - now;
      }
    }
    DWORD sleeper = 0;
    if (detail::NextSleeperDue(sleeper) && (!have || sleeper < step)) {
      have = true;
      step = sleeper;
    }
    if (!have) step = 1;
    if (step > 0) detail::AdvanceVirtualTime(step);
  }

  void OpenWindow(const char*) override {}
  void ShowWindow(bool) override {}
  void CloseWindow() override {}

  void Present(const detail::PixelView& view) override {
    if (!view.bits || view.width <= 0 || view.height <= 0) return;
    Frame f;
    f.time = detail::VirtualNow();
    f.width = view.width;
    f.height = view.height;
    f.pixels.resize(static_cast<std::size_t>(view.width) * view.height);
    for (int y = 0; y < view.height; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(view.bits) + static_cast<std::ptrdiff_t>(y) * view.pitchBytes;
      std::uint32_t* out = f.pixels.data() + static_cast<std::size_t>(y) * view.width;
      if (view.layout == detail::PixelLayout::X8R8G8B8) {
        const auto* px = reinterpret_cast<const std::uint32_t*>(row);
        for (int x = 0; x < view.width; ++x) out[x] = px[x] & 0x00FFFFFFu;
      } else {
        const auto* px = reinterpret_cast<const std::uint16_t*>(row);
        for (int x = 0; x < view.width; ++x)
          out[x] = detail::ColorToPixel(detail::PixelLayout::X8R8G8B8,
                                        detail::PixelToColor(detail::PixelLayout::R5G6B5, px[x]));
      }
    }
    std::lock_guard lock(mutex_);
    f.index = presented_++;
    frames_.push_back(std::move(f));
    TrimLocked();
  }

  bool DisplayAvailable() override {
    std::lock_guard lock(mutex_);
    return displayAvailable_;
  }

  void ShowDialog(const char*, const char*) override {}

  // Test API.
  void Schedule(const InputEvent& e) {
    std::lock_guard lock(mutex_);
    // After every event due at or before it, so equal times keep the order they were scheduled in.
    auto later = [&](const InputEvent& other) { return !Due(other.at, e.at); };
    script_.insert(std::find_if(script_.begin(), script_.end(), later), e);
  }
  std::size_t Pending() {
    std::lock_guard lock(mutex_);
    return script_.size();
  }
  void Keep(std::size_t count) {
    std::lock_guard lock(mutex_);
    keep_ = count;
    TrimLocked();
  }
  std::size_t Presented() {
    std::lock_guard lock(mutex_);
    return presented_;
  }
  bool HasFrame() {
    std::lock_guard lock(mutex_);
    return !frames_.empty();
  }
  Frame Last() {
    std::lock_guard lock(mutex_);
    return frames_.empty() ? Frame{} : frames_.back();
  }
  std::vector<Frame> Kept() {
    std::lock_guard lock(mutex_);
    return {frames_.begin(), frames_.end()};
  }
  void SetDisplay(bool available) {
    std::lock_guard lock(mutex_);
    displayAvailable_ = available;
  }

 private:
  void TrimLocked() {
    const std::size_t limit = keep_ == headless::kAllFrames ? keep_ : keep_ + 1;
    while (frames_.size() > limit) frames_.pop_front();
  }

  static void Deliver(const InputEvent& e) {
    detail::InputTranslator& in = detail::WindowInput();
    switch (e.kind) {
      case InputKind::KeyDown:
      case InputKind::KeyUp: {
        const detail::KeyCode key = detail::KeyFromVirtualKey(e.code);
        const bool down = e.kind == InputKind::KeyDown;
        // A key pressed again without its release is the keyboard's auto-repeat.
        in.Key(key, down, down && in.IsDown(key.vk));
        break;
      }
      case InputKind::Char: in.Character(e.code); break;
      case InputKind::MouseMove: in.MouseMove(e.x, e.y); break;
      case InputKind::LeftDown: in.MouseButton(true, true, e.x, e.y); break;
      case InputKind::LeftUp: in.MouseButton(true, false, e.x, e.y); break;
      case InputKind::RightDown: in.MouseButton(false, true, e.x, e.y); break;
      case InputKind::RightUp: in.MouseButton(false, false, e.x, e.y); break;
      case InputKind::FocusLost: in.Activate(false, false); break;
      case InputKind::FocusGained: in.Activate(true, false); break;
      case InputKind::Minimize: in.Activate(false, true); break;
      case InputKind::Restore: in.Activate(true, false); break;
      case InputKind::Close: in.Close(); break;
    }
  }

  std::mutex mutex_;
  std::deque<InputEvent> script_;
  std::deque<Frame> frames_;
  std::size_t keep_ = 0;
  std::size_t presented_ = 0;
  bool displayAvailable_ = true;
};

HeadlessBackend& Backend() {
  static HeadlessBackend backend;
  return backend;
}

}  // namespace

namespace detail {
BackendDriver& HeadlessDriver() { return Backend(); }
}  // namespace detail

namespace headless {

void Reset() { StartBackend(BackendKind::Headless); }
DWORD Now() { return detail::VirtualNow(); }
void AdvanceTime(DWORD ms) { detail::AdvanceVirtualTime(ms); }
bool NextSleeperDue(DWORD& remaining) { return detail::NextSleeperDue(remaining); }
void Schedule(const InputEvent& event) { Backend().Schedule(event); }
void Schedule(const std::vector<InputEvent>& events) {
  for (const auto& e : events) Backend().Schedule(e);
}
std::size_t PendingInput() { return Backend().Pending(); }
void KeepFrames(std::size_t count) { Backend().Keep(count); }
std::size_t FramesPresented() { return Backend().Presented(); }
bool HasFrame() { return Backend().HasFrame(); }
Frame LastFrame() { return Backend().Last(); }
std::vector<Frame> KeptFrames() { return Backend().Kept(); }
void SetDisplayAvailable(bool available) { Backend().SetDisplay(available); }

}  // namespace headless
}  // namespace plat
