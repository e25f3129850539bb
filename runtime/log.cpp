/*
 * Appends short text entries to a log stream and finds the folder the program runs from. The
 * number, date and error writers format into a local buffer and hand it to Put, the one function
 * that writes to the stream and flushes it; the line versions then add a newline by the same path.
 * Open must succeed before text reaches a file, and until then Put answers 0. Open needs
 * GetProgramDir only when it is given no path.
 */
#include "runtime/log.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/files.h"

// Constant-initialised, so it is already null when a TLog constructor runs, even for a global of
// another file.
TLog* gLogInstance = nullptr;
TLog gLog;

namespace {

struct ErrorText {
  std::uint32_t code;
  const char* text;
};

// Each text ends with the "]" that closes the bracket opened by WriteError's prefix; a new entry
// needs it too.
constexpr ErrorText kErrorTexts[] = {
    {0x0878000Au, "The buffer was created, but another 3-D algorithm was substituted.]"},
    {0x80004001u, "The function called is not supported at this time.]"},
    {0x80004002u, "The requested COM interface is not available.]"},
    {0x80004005u, "An undetermined error occurred inside the Direct3D subsystem.]"},
    {0x80040110u, "The object does not support aggregation.]"},
    {0x80070005u, "The request failed because access was denied.]"},
    {0x8007000Eu, "DirectX could not allocate sufficient memory to complete the call.]"},
    {0x80070057u, "An invalid parameter was passed to the returning function.]"},
    {0x8878000Au,
     "The request failed because resources, such as a priority level, were already in use by another caller.]"},
    {0x8878001Eu, "The buffer control (volume, pan, and so on) requested by the caller is not available.]"},
    {0x88780046u, "The caller does not have the priority level required for the function to succeed.]"},
    {0x88780064u, "The specified wave format is not supported.]"},
    {0x88780078u, "No sound driver is available for use, or the given GUID is not a valid DirectSound device ID.]"},
    {0x88780082u, "The object is already initialized.]"},
    {0x88780096u, "The buffer memory has been lost and must be restored.]"},
    {0x887800A0u, "Another application has a higher priority level, preventing this call from succeeding.]"},
    {0x887800AAu,
     "The IDirectSound8::Initialize method has not been called or has not been called successfully before other "
     "methods were called.]"},
};

}  // namespace

// For "/opt/game/run" the last '/' is at 9, so the folder is "/opt/game" and the result is 13, the
// full path's length. With size 5 only "/opt" is stored, one byte being kept for the terminator,
// and the result is still 13.
std::int32_t GetProgramDir(char* buffer, std::int32_t size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  char full[4096];
  const plat::DWORD length = plat::GetModuleFileNameA(nullptr, full, sizeof full);
  if (length == 0) return 0;
  std::string_view folder(full, length);
  const std::size_t cut = folder.rfind('/');
  if (cut != std::string_view::npos) folder = folder.substr(0, cut);
  const std::size_t kept = std::min(folder.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, folder.data(), kept);
  buffer[kept] = '\0';
  return static_cast<std::int32_t>(length);
}

TLog::TLog() {
  if (gLogInstance == nullptr) gLogInstance = this;
}

TLog::~TLog() {
  if (gLogInstance == this) gLogInstance = nullptr;
}

std::int32_t TLog::Open(const char* path) {
  if (file != nullptr) return 1;
  std::string name;
  if (path != nullptr) {
    name = path;
  } else {
    char folder[plat::MAX_PATH];
    if (GetProgramDir(folder, sizeof folder) == 0) return 0;
    name = std::string(folder) + "/log.txt";
  }
  // Append mode keeps the earlier sessions in the file.
  file = plat::OpenCFile(name.c_str(), "a");
  if (file == nullptr) return 0;
  plat::SYSTEMTIME now;
  plat::GetLocalTime(&now);
  NewLine();
  NewLine();
  WriteLine("Start new session");
  WriteDateLine(now);
  return 1;
}

std::int32_t TLog::Close() {
  if (file == nullptr) return 1;
  WriteLine("Close session");
  // The stream is gone after a failed close too: it must not be used again.
  const int result = plat::CloseCFile(file);
  file = nullptr;
  return result == 0 ? 1 : 0;
}

std::int32_t TLog::Put(const char* text) {
  if (file == nullptr || text == nullptr) return 0;
  const bool ok = std::fputs(text, file) >= 0;
  // The flush stands first in the condition, so it is tried even when fputs failed; 1 needs both
  // to succeed.
  return std::fflush(file) == 0 && ok ? 1 : 0;
}

std::int32_t TLog::Write(const char* text) { return Put(text); }

std::int32_t TLog::NewLine() { return Put("\n"); }

std::int32_t TLog::WriteInt(std::int32_t value) {
  // The longest value, "-2147483648", takes 12 bytes with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%i", value);
  return Put(text);
}

std::int32_t TLog::WriteFloat(float value) {
  // Without an exponent the largest float has 39 digits before the point; sign, point, two
  // decimals and terminator bring it to 44 bytes.
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  return Put(text);
}

std::int32_t TLog::WriteDate(const plat::SYSTEMTIME& time) {
  char text[64];
  std::snprintf(text, sizeof text, "Date - %02i.%02i.%i     Time - %02i:%02i.%02i", time.wDay, time.wMonth, time.wYear,
                time.wHour, time.wMinute, time.wSecond);
  return Put(text);
}

std::int32_t TLog::WriteError(std::int32_t code) {
  // The table holds unsigned codes, so a negative result must be converted first: -2147467259
  // becomes 0x80004005 and finds its text.
  const auto value = static_cast<std::uint32_t>(code);
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "ErrorCode: 0x%x [", value);
  const std::int32_t written = Put(prefix);
  for (const ErrorText& e : kErrorTexts)
    if (e.code == value) return Put(e.text) & written;
  return 0;
}

// A null text answers 0, yet an open log still gets the newline and so an empty line.
std::int32_t TLog::WriteLine(const char* text) {
  const std::int32_t result = Write(text);
  NewLine();
  return result;
}

std::int32_t TLog::WriteIntLine(std::int32_t value) {
  const std::int32_t result = WriteInt(value);
  NewLine();
  return result;
}

std::int32_t TLog::WriteFloatLine(float value) {
  const std::int32_t result = WriteFloat(value);
  NewLine();
  return result;
}

std::int32_t TLog::WriteDateLine(const plat::SYSTEMTIME& time) {
  const std::int32_t result = WriteDate(time);
  NewLine();
  return result;
}

std::int32_t TLog::WriteErrorLine(std::int32_t code) {
  const std::int32_t result = WriteError(code);
  // Ends the line for an unknown code as well, so the next entry does not run on after the bare
  // prefix.
  NewLine();
  return result;
}
