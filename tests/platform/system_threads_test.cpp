// Threads, their handles, critical sections, the program path and sleeping on the virtual clock.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "platform/detail/backend_driver.h"
#include "platform/headless.h"
#include "platform/system.h"

namespace {

using namespace plat;

class SystemThreads : public testing::Test {
 protected:
  void SetUp() override { headless::Reset(); }
  void TearDown() override { headless::Reset(); }

  // Spins (no sleeping) until a background thread waits on the virtual clock.
  static void AwaitSleepers() {
    // Yields in real time, because a Sleep on the main thread would itself move the virtual clock.
    // The due time is not used, only the fact that somebody sleeps.
    DWORD due;
    while (!detail::NextSleeperDue(due)) std::this_thread::yield();
  }
};

// Hands the parameter back as the exit code, so one number proves both the passing in and the
// reporting out.
DWORD ReturnParam(LPVOID p) { return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(p)); }

DWORD SpinUntilReleased(LPVOID p) {
  auto* release = static_cast<std::atomic<bool>*>(p);
  while (!release->load()) std::this_thread::yield();
  return 7;
}

TEST_F(SystemThreads, ThreadRunsAndReportsItsExitCode) {
  DWORD id = 0;
  HANDLE t = CreateThread(nullptr, 0, ReturnParam, reinterpret_cast<LPVOID>(std::uintptr_t{42}), 0, &id);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_TIME_CRITICAL)) << "best effort never fails";
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_TRUE(CloseHandle(t));
}

TEST_F(SystemThreads, RunningThreadTimesOutReadsStillActiveAndSurvivesItsHandle) {
  std::atomic<bool> release{false};
  HANDLE t = CreateThread(nullptr, 0, SpinUntilReleased, &release, 0, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // Must come before the endless wait, as the thread returns only once it sees the flag.
  release = true;
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(t));

  // Closing the handle of a thread that still runs lets it run on by itself.
  std::atomic<bool> release2{false};
  HANDLE t2 = CreateThread(nullptr, 0, SpinUntilReleased, &release2, 0, nullptr);
  EXPECT_TRUE(CloseHandle(t2));
  release2 = true;
}

TEST_F(SystemThreads, BadHandlesAreRefused) {
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_FALSE(SetThreadPriority(nullptr, THREAD_PRIORITY_NORMAL));
  DWORD code;
  EXPECT_FALSE(GetExitCodeThread(nullptr, &code));
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
}

TEST_F(SystemThreads, CriticalSectionIsRecursive) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  EXPECT_TRUE(cs.mutex.try_lock()) << "released as often as entered";
  // Undoes the successful try_lock, so that the section is free when it is deleted.
  cs.mutex.unlock();
  DeleteCriticalSection(&cs);
}

TEST_F(SystemThreads, ModuleFileNameIsAlwaysTerminated) {
  char full[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, full, sizeof full);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::strlen(full), n);
  EXPECT_EQ(full[0], '/') << "a full path";

  char small[5];
  // Filled with x's so that the terminator found later must have been written by the call. Five
  // bytes hold four characters and the terminator, and the returned 4 leaves the terminator out.
  std::memset(small, 'x', sizeof small);
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 4u);
  EXPECT_EQ(small[4], '\0');
  EXPECT_EQ(std::string(small), std::string(full, 4));
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, 0), 0u);
}

TEST_F(SystemThreads, SleepOnTheMainThreadMovesVirtualTime) {
  const DWORD t0 = GetTickCount();
  Sleep(50);
  EXPECT_EQ(GetTickCount() - t0, 50u);
  Sleep(0);
  EXPECT_EQ(GetTickCount() - t0, 50u);
}

DWORD SleepFiftyThenNote(LPVOID p) {
  Sleep(50);
  *static_cast<DWORD*>(p) = GetTickCount();
  return 0;
}

TEST_F(SystemThreads, BackgroundSleepFollowsVirtualTime) {
  const DWORD t0 = GetTickCount();
  DWORD wokeAt = 0;
  HANDLE t = CreateThread(nullptr, 0, SleepFiftyThenNote, &wokeAt, 0, nullptr);
  // The thread must be asleep before the clock moves. If it began its 50 ms after the advance, it
  // would wake later than t0 + 50.
  AwaitSleepers();
  headless::AdvanceTime(49);
  DWORD due = 0;
  ASSERT_TRUE(detail::NextSleeperDue(due)) << "still asleep one millisecond short";
  // The due time is what remains, not a point on the clock: 50 - 49 = 1.
  EXPECT_EQ(due, 1u);
  headless::AdvanceTime(1);
  // The wait below moves no time: nobody sleeps on the clock any more once the thread woke.
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  // Read only after the wait has shown that the thread is finished, since wokeAt is a plain
  // variable.
  EXPECT_EQ(wokeAt, t0 + 50);
  CloseHandle(t);
}

DWORD SleepForever(LPVOID) {
  Sleep(0x7FFFFFFF);
  return 5;
}

TEST_F(SystemThreads, BackgroundSleepEndsWhenTheBackendStops) {
  HANDLE t = CreateThread(nullptr, 0, SleepForever, nullptr, 0, nullptr);
  AwaitSleepers();
  // Ends the sleep long before its 2147483647 ms are over. The thread then runs on to its own
  // return, which the exit code 5 proves.
  headless::Reset();
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(t, &code);
  EXPECT_EQ(code, 5u);
  CloseHandle(t);
}

// Shared by the test and its thread, hence the atomics. A pass is counted before its sleep, so
// passes is already 1 during the first one.
struct Streamer {
  std::atomic<bool> stop{false};
  std::atomic<int> passes{0};
};

DWORD StreamLoop(LPVOID p) {
  auto* s = static_cast<Streamer*>(p);
  while (!s->stop) {
    ++s->passes;
    Sleep(50);
  }
  return 0;
}

TEST_F(SystemThreads, WaitingForASleepingThreadLetsItsClockRun) {
  Streamer s;
  HANDLE t = CreateThread(nullptr, 0, StreamLoop, &s, 0, nullptr);
  AwaitSleepers();
  const DWORD t0 = GetTickCount();
  // Set while the thread sleeps, so it cannot be noticed before the 50 ms are over. The wait has
  // to move the clock itself, or both threads would wait forever. On waking, the loop ends before
  // a second pass, at most 50 ms after t0.
  s.stop = true;
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0) << "the stop is seen when the sleep ends";
  EXPECT_EQ(s.passes, 1);
  EXPECT_LE(GetTickCount() - t0, 50u);
  CloseHandle(t);
}

}  // namespace
