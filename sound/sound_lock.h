// The sound manager's one lock, shared by its files (sound/ only).
//
// Held by every manager function and sound operation of the user-interface thread and by each pass of the stream
// thread. It is recursive (a Duplicate loads inside GetSound). Messages about files that did not open are queued
// while it is held and shown when the outermost hold ends.
#pragma once

#include <string>

class TSoundLock {
 public:
  TSoundLock();
  ~TSoundLock();
  TSoundLock(const TSoundLock&) = delete;
  TSoundLock& operator=(const TSoundLock&) = delete;
};

// "sound file is bad" with the path, owned by gSoundWindow; call with the lock held.
void ReportBadSoundFile(const std::string& path);
