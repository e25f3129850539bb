// Backend choice, the virtual clock of the headless backend, its time listeners and the background threads that
// sleep on it.
//
// Virtual time moves only on the clock thread (the one that started the backend), when the program waits there.
// A background thread's Sleep waits for the clock to pass its deadline instead, so a thread like the sound
// manager's stream thread runs in step with virtual time, and every such wait ends when the backend stops.
#include "platform/backend.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/detail/backend_driver.h"
#include "platform/detail/seams.h"
#include "platform/files.h"
#include "platform/system.h"

namespace plat {
namespace {

// Starts high so that code comparing times by difference is tested across large values from the first frame.
constexpr DWORD kVirtualStart = 0x7FF00000u;

struct Listener {
  int id;
  detail::TimeListener fn;
  void* context;
};

struct Sleeper {
  DWORD start;
  DWORD ms;
};

struct BackendState {
  std::mutex mutex;
  std::condition_variable clockMoved;
  bool started = false;
  BackendKind kind = BackendKind::Headless;
  detail::BackendDriver* driver = nullptr;
  std::thread::id clockThread;
  // Bumped by every stop, so a sleeper of an ended backend never waits on for the next one.
  unsigned generation = 0;
  DWORD virtualNow = kVirtualStart;
  std::vector<Listener> listeners;
  int nextListenerId = 1;
  std::vector<const Sleeper*> sleepers;
};

BackendState& State() {
  static BackendState state;
  return state;
}

void StopLocked(BackendState& s, std::unique_lock<std::mutex>& lock) {
  detail::BackendDriver* driver = s.driver;
  s.driver = nullptr;
  s.started = false;
  s.listeners.clear();
  ++s.generation;
  lock.unlock();
  s.clockMoved.notify_all();
  // The window goes before its backend, so the window procedure still sees a working layer in WM_DESTROY.
  detail::ResetWindowSystem();
  detail::ResetMessageBoxes();
  if (driver) driver->Stop();
  detail::RemoveProcessTempFiles();
  lock.lock();
}

}  // namespace

bool StartBackend(BackendKind kind) {
  auto& s = State();
  std::unique_lock lock(s.mutex);
  if (s.started) StopLocked(s, lock);
  s.kind = kind;
  s.virtualNow = kVirtualStart;
  s.clockThread = std::this_thread::get_id();
  detail::BackendDriver* driver = kind == BackendKind::Sdl ? &detail::SdlDriver() : &detail::HeadlessDriver();
  lock.unlock();
  detail::ResetWindowSystem();
  detail::ResetMessageBoxes();
  const bool ok = driver->Start();
  lock.lock();
  if (!ok) return false;
  s.driver = driver;
  s.started = true;
  return true;
}

void StopBackend() {
  auto& s = State();
  std::unique_lock lock(s.mutex);
  if (s.started) StopLocked(s, lock);
}

BackendKind ActiveBackend() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.kind;
}

bool BackendStarted() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.started;
}

namespace detail {

BackendDriver* ActiveDriver() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.driver;
}

void PresentFrame(const PixelView& frame) {
  if (BackendDriver* d = ActiveDriver()) d->Present(frame);
}

bool DisplayAvailable() {
  BackendDriver* d = ActiveDriver();
  return d && d->DisplayAvailable();
}

bool OnClockThread() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Before any start every thread may move the clock; after a stop, the thread that drove it keeps doing so.
  return s.clockThread == std::thread::id() || s.clockThread == std::this_thread::get_id();
}

bool WaitVirtual(DWORD ms) {
  auto& s = State();
  std::unique_lock lock(s.mutex);
  if (!s.started || s.kind != BackendKind::Headless) return false;
  const Sleeper me{s.virtualNow, ms};
  const unsigned generation = s.generation;
  s.sleepers.push_back(&me);
  s.clockMoved.wait(lock, [&] { return s.generation != generation || s.virtualNow - me.start >= me.ms; });
  std::erase(s.sleepers, &me);
  return true;
}

bool NextSleeperDue(DWORD& remaining) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  bool any = false;
  for (const Sleeper* sl : s.sleepers) {
    const DWORD elapsed = s.virtualNow - sl->start;
    const DWORD left = elapsed >= sl->ms ? 0 : sl->ms - elapsed;
    if (!any || left < remaining) remaining = left;
    any = true;
  }
  return any;
}

int AddTimeListener(TimeListener listener, void* context) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.listeners.push_back({s.nextListenerId, listener, context});
  return s.nextListenerId++;
}

void RemoveTimeListener(int id) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.listeners, [id](const Listener& l) { return l.id == id; });
}

// Advances the virtual clock, wakes the background sleepers and lets the listeners (the null audio output) catch
// up, outside the lock.
void AdvanceVirtualTime(DWORD ms) {
  auto& s = State();
  std::vector<Listener> listeners;
  DWORD now;
  {
    std::lock_guard lock(s.mutex);
    s.virtualNow += ms;
    now = s.virtualNow;
    listeners = s.listeners;
  }
  s.clockMoved.notify_all();
  for (const auto& l : listeners) l.fn(l.context, now);
}

DWORD VirtualNow() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.virtualNow;
}

}  // namespace detail
}  // namespace plat
