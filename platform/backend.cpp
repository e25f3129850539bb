// Backend choice and the virtual clock of the headless backend.
//
// A first cut that lets every part of the layer link and run under tests; the window, input and SDL parts of the
// backends grow from here.
#include "platform/backend.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/detail/seams.h"
#include "platform/system.h"

namespace plat {
namespace {

struct Listener {
  int id;
  detail::TimeListener fn;
  void* context;
};

struct BackendState {
  std::mutex mutex;
  bool started = false;
  BackendKind kind = BackendKind::Headless;
  // Starts high so that code comparing times by difference is tested across large values from the first frame.
  DWORD virtualNow = 0x7FF00000u;
  std::vector<Listener> listeners;
  int nextListenerId = 1;
};

BackendState& State() {
  static BackendState state;
  return state;
}

}  // namespace

bool StartBackend(BackendKind kind) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.started = true;
  s.kind = kind;
  return true;
}

void StopBackend() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.started = false;
  s.listeners.clear();
}

BackendKind ActiveBackend() { return State().kind; }
bool BackendStarted() { return State().started; }

namespace detail {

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

// Advances the virtual clock and lets the listeners (the null audio output) catch up, outside the lock.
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
  for (const auto& l : listeners) l.fn(l.context, now);
}

DWORD VirtualNow() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.virtualNow;
}

}  // namespace detail
}  // namespace plat
