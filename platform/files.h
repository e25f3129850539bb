// Files: handles, C streams, the directory scan, temporary files, deletion and read-only mappings.
//
// Names are opened by their exact spelling, else by a case-insensitive match in the same folder (the game's files
// were written for a file system that ignores case). The layer keeps a registry of the files it holds open or
// mapped and DeleteFileA refuses those, as the original platform did; the sound manager relies on that to keep a
// streamed pack member alive. Temporary copies made by CreateUniqueTempFile are removed when the program exits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/win_types.h"

namespace plat {

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

// Opening never follows anything but the given name (or its case-insensitive match in the same folder).
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, void* security, DWORD creation, DWORD flags,
                   HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, DWORD* read, void* overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, DWORD* written, void* overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);

// Refuses (returns 0) a file the layer holds open or mapped, or one that does not exist.
BOOL DeleteFileA(LPCSTR name);
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);

BOOL SetCurrentDirectoryA(LPCSTR path);
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);

// The temporary folder ($TMPDIR, else /tmp) with a trailing separator; returns its length (0 when it does not fit).
DWORD GetTempPathA(DWORD size, LPSTR buffer);

// A new file "<prefix><hex digits>.tmp" in folder, created exclusively with mode 0600 and handed back open for
// writing, so the caller writes through this very handle (no window for another process between create and write).
// pathOut receives the full path (MAX_PATH bytes). INVALID_HANDLE_VALUE on failure.
HANDLE CreateUniqueTempFile(LPCSTR folder, LPCSTR prefix, LPSTR pathOut);

// Directory search for one folder and a pattern "*.ext" or "*" (the folder is the pattern's directory part):
// regular files only, the extension matched without regard to case, in order of their ASCII-case-folded names.
struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  char cFileName[MAX_PATH];
};
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);

// Read-only mapping of a whole file. A zero-length file fails; the view outlives both handles; the file counts as
// open while the mapping handle or any view of it lives. Both calls answer null on failure; a view's offset is a
// multiple of the page size.
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD FILE_MAP_READ = 0x04;
HANDLE CreateFileMappingA(HANDLE file, void* security, DWORD protect, DWORD sizeHigh, DWORD sizeLow, LPCSTR name);
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID view);

// C streams through the registry: opened with the case-insensitive fallback, counted as open until CloseCFile.
// The game's readers of saved files, level files, catalogue records and pictures use these, never fopen.
std::FILE* OpenCFile(LPCSTR name, LPCSTR mode);
int CloseCFile(std::FILE* stream);

// The existing file that name refers to: itself, else its case-insensitive match in the same folder.
bool ResolveFileName(LPCSTR name, std::string& resolved);

// True when the layer holds the file open or mapped (tests and DeleteFileA use it).
bool IsFileInUse(LPCSTR name);

// Writes data to name through a temporary file in the same folder renamed into place, so a crash never leaves a
// truncated file. Returns 1 on success.
BOOL WriteFileAtomically(LPCSTR name, LPCVOID data, SIZE_T size);

namespace detail {
// Removes the temporary files made by CreateUniqueTempFile that the process has not deleted (nor moved into place
// with MoveFileExA), whether or not they are still open. StopBackend calls it; an exit hook does it too when the
// backend never stopped.
void RemoveProcessTempFiles();

// Test hook: WriteFile behaves as on a full disk once this many more bytes have been written through it (the write
// that reaches the limit is cut short and fails). A negative value, the default, turns it off.
void SetWriteFileBudget(std::int64_t bytes);
}  // namespace detail

}  // namespace plat
