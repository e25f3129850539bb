// Clock, sleeping, threads, critical sections, debugger output, the program's path and the local time.
//
// Threads are std::threads behind a kernel-object handle. The state a thread shares with its handle lives apart
// from both, so closing the handle of a running thread (which detaches it) leaves the thread nothing dangling.
#include "platform/system.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>

#include "platform/backend.h"
#include "platform/detail/backend_driver.h"
#include "platform/detail/seams.h"

namespace plat {
namespace {

// The real clock starts at the same high value as the virtual one: wrap-around shows up early, not after 49 days.
constexpr DWORD kRealClockStart = 0x7FF00000u;

struct ThreadShared {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  DWORD exitCode = STILL_ACTIVE;
  pid_t tid = 0;
  bool priorityPending = false;
  int priority = THREAD_PRIORITY_NORMAL;
};

// Win32 priorities as Linux nice values of the one thread. Raising needs privileges; without them nothing changes.
int NiceOf(int priority) {
  if (priority >= THREAD_PRIORITY_TIME_CRITICAL) return -10;
  if (priority <= THREAD_PRIORITY_IDLE) return 19;
  return -2 * priority;
}

void ApplyPriority(pid_t tid, int priority) {
  (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceOf(priority));
}

struct ThreadObject final : KernelObject {
  std::shared_ptr<ThreadShared> shared = std::make_shared<ThreadShared>();
  std::thread thread;

  ~ThreadObject() override {
    if (!thread.joinable()) return;
    bool done;
    {
      std::lock_guard lock(shared->mutex);
      done = shared->done;
    }
    // A thread that has ended is about to return: joining costs nothing. One still running goes on by itself.
    if (done && thread.get_id() != std::this_thread::get_id())
      thread.join();
    else
      thread.detach();
  }
};

ThreadObject* AsThread(HANDLE h) {
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return nullptr;
  return dynamic_cast<ThreadObject*>(h);
}

std::atomic<DWORD> gNextThreadId{1};

}  // namespace

DWORD GetTickCount() {
  if (ActiveBackend() == BackendKind::Headless) return detail::VirtualNow();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  return kRealClockStart + static_cast<DWORD>(ms.count());
}

void Sleep(DWORD ms) {
  if (ActiveBackend() == BackendKind::Headless) {
    if (detail::OnClockThread()) {
      if (ms > 0) detail::AdvanceVirtualTime(ms);
      return;
    }
    if (detail::WaitVirtual(ms)) return;
  }
  if (ms == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

HANDLE CreateThread(void* /*security*/, SIZE_T /*stackSize*/, LPTHREAD_START_ROUTINE start, LPVOID param,
                    DWORD /*flags*/, DWORD* threadId) {
  if (start == nullptr) return nullptr;
  auto obj = std::make_unique<ThreadObject>();
  std::shared_ptr<ThreadShared> shared = obj->shared;
  try {
    obj->thread = std::thread([shared, start, param] {
      {
        std::lock_guard lock(shared->mutex);
        shared->tid = ::gettid();
        if (shared->priorityPending) ApplyPriority(shared->tid, shared->priority);
      }
      const DWORD code = start(param);
      {
        std::lock_guard lock(shared->mutex);
        shared->exitCode = code;
        shared->done = true;
      }
      shared->ended.notify_all();
    });
  } catch (const std::system_error&) {
    return nullptr;
  }
  if (threadId) *threadId = gNextThreadId++;
  return obj.release();
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  ThreadObject* t = AsThread(thread);
  if (!t) return 0;
  std::lock_guard lock(t->shared->mutex);
  t->shared->priority = priority;
  if (t->shared->tid != 0 && !t->shared->done)
    ApplyPriority(t->shared->tid, priority);
  else
    t->shared->priorityPending = true;
  return 1;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* code) {
  ThreadObject* t = AsThread(thread);
  if (!t || !code) return 0;
  std::lock_guard lock(t->shared->mutex);
  *code = t->shared->exitCode;
  return 1;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD ms) {
  ThreadObject* t = AsThread(handle);
  if (!t) return WAIT_FAILED;
  ThreadShared& sh = *t->shared;
  const bool headless = ActiveBackend() == BackendKind::Headless && BackendStarted() && detail::OnClockThread();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  std::unique_lock lock(sh.mutex);
  for (;;) {
    if (sh.done) return WAIT_OBJECT_0;
    const auto now = std::chrono::steady_clock::now();
    if (ms != INFINITE && now >= deadline) return WAIT_TIMEOUT;
    auto until = ms == INFINITE ? now + std::chrono::hours(1) : deadline;
    if (headless) {
      // Waiting on the clock thread is waiting: virtual time runs on to the next background sleeper, so a thread
      // asked to stop while it sleeps wakes up and ends.
      lock.unlock();
      DWORD due = 0;
      if (detail::NextSleeperDue(due)) detail::AdvanceVirtualTime(due > 0 ? due : 0);
      lock.lock();
      if (sh.done) return WAIT_OBJECT_0;
      until = std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(2));
    }
    sh.ended.wait_until(lock, until);
  }
}

BOOL CloseHandle(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return 0;
  delete handle;
  return 1;
}

void InitializeCriticalSection(CRITICAL_SECTION* /*cs*/) {}
void DeleteCriticalSection(CRITICAL_SECTION* /*cs*/) {}
void EnterCriticalSection(CRITICAL_SECTION* cs) { cs->mutex.lock(); }
void LeaveCriticalSection(CRITICAL_SECTION* cs) { cs->mutex.unlock(); }

void OutputDebugStringA(LPCSTR text) {
#ifndef NDEBUG
  if (text) std::fputs(text, stderr);
#else
  (void)text;
#endif
}

DWORD GetModuleFileNameA(HMODULE /*module*/, LPSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof path) {
    buffer[0] = '\0';
    return 0;
  }
  const DWORD len = std::min<DWORD>(static_cast<DWORD>(n), size - 1);
  std::copy(path, path + len, buffer);
  buffer[len] = '\0';
  return len;
}

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  ::localtime_r(&t, &tm);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  time->wYear = static_cast<WORD>(tm.tm_year + 1900);
  time->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  time->wDay = static_cast<WORD>(tm.tm_mday);
  time->wHour = static_cast<WORD>(tm.tm_hour);
  time->wMinute = static_cast<WORD>(tm.tm_min);
  time->wSecond = static_cast<WORD>(tm.tm_sec);
  time->wMilliseconds = static_cast<WORD>(ms);
}

}  // namespace plat
