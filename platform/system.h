// Clock, sleeping, threads, critical sections, debugger output and the program's own path.
//
// Under the headless backend time is virtual: GetTickCount moves only when the program waits (Sleep, WaitMessage,
// GetMessage on an empty queue, an idle PeekMessage), so every run of a test is the same run.
#pragma once

#include <mutex>

#include "platform/win_types.h"

namespace plat {

// Milliseconds in 1 ms steps from a large start value; compare times by unsigned (or signed) difference.
DWORD GetTickCount();
void Sleep(DWORD ms);

// Threads. The start routine runs on a new std::thread; priorities are best effort.
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID param);
constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
HANDLE CreateThread(void* security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID param, DWORD flags,
                    DWORD* threadId);
BOOL SetThreadPriority(HANDLE thread, int priority);
// The exit code reads STILL_ACTIVE while the thread runs.
constexpr DWORD STILL_ACTIVE = 259;
BOOL GetExitCodeThread(HANDLE thread, DWORD* code);

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
// Waits for a thread to end. A timeout is counted in real milliseconds, whatever the backend.
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);

// Releases any kernel object: file, thread (joining it when it has ended, else detaching), mapping, search.
BOOL CloseHandle(HANDLE handle);

// Win32 critical sections are recursive locks.
struct CRITICAL_SECTION {
  std::recursive_mutex mutex;
};
void InitializeCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);

// Goes to stderr in debug builds only.
void OutputDebugStringA(LPCSTR text);

// Full path of the running program; always NUL-terminated within size. Returns the length written, 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

struct SYSTEMTIME {
  WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
void GetLocalTime(SYSTEMTIME* time);

}  // namespace plat
