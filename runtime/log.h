// TLog, the diagnostic text log with its fixed line format, and GetProgramDir, the program's own folder.
//
// The log object gLog exists for the whole run, but the game never opens it, so it writes no log file: every
// write answers 0 and does nothing while no file is open. Text is written as it is, never read as a format.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/system.h"

// The folder of the program's executable, without a trailing separator (a path without separator stays whole),
// always terminated within size. Returns the length of the full path as the system reported it, 0 on failure.
std::int32_t GetProgramDir(char* buffer, std::int32_t size);

class TLog {
 public:
  // The first log made registers itself as gLogInstance when none is registered.
  TLog();
  // Clears the registration when it is the registered log; does not close the file.
  virtual ~TLog();
  TLog(const TLog&) = delete;
  TLog& operator=(const TLog&) = delete;

  // Opens path (null: "log.txt" in the program's folder) for appending and starts a session: two empty lines,
  // "Start new session" and the date line. 1 when open (also when it already was), 0 on failure.
  std::int32_t Open(const char* path);
  // Ends the session with "Close session" and closes the file; 1 also when nothing was open.
  std::int32_t Close();
  bool IsOpen() const { return file != nullptr; }

  // Each write flushes at once and answers 1, or 0 when no file is open.
  std::int32_t Write(const char* text);
  std::int32_t NewLine();
  std::int32_t WriteInt(std::int32_t value);  // "%i"
  std::int32_t WriteFloat(float value);       // "%.2f"
  // "Date - dd.mm.yyyy     Time - hh:mm.ss"
  std::int32_t WriteDate(const plat::SYSTEMTIME& time);
  // "ErrorCode: 0x<hex> [" and the code's text; for a code without a text only the prefix, answering 0.
  std::int32_t WriteError(std::int32_t code);

  // The operation, then NewLine; the result is the operation's.
  std::int32_t WriteLine(const char* text);
  std::int32_t WriteIntLine(std::int32_t value);
  std::int32_t WriteFloatLine(float value);
  std::int32_t WriteDateLine(const plat::SYSTEMTIME& time);
  std::int32_t WriteErrorLine(std::int32_t code);

 private:
  std::int32_t Put(const char* text);

  std::FILE* file = nullptr;
};

extern TLog gLog;
extern TLog* gLogInstance;
