// File services over POSIX: handles, C streams, the directory scan, temporary files, deletion and read-only
// mappings, with the registry of files the layer holds open or mapped.
//
// The registry is keyed by the file's identity (device and inode), so every spelling of a path, and every hard
// link, counts as the same file. Opening, deleting and renaming take the registry's lock around the system call
// and the registry change, so a delete on one thread never slips between another thread's open and its
// registration (the sound manager's stream thread opens and reads pack copies while the game thread deletes).
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
namespace {

struct FileId {
  dev_t dev;
  ino_t ino;
  auto operator<=>(const FileId&) const = default;
};

FileId IdOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

struct TempFile {
  std::string path;
  FileId id;
};

struct MappedView {
  FileId id;
  std::size_t length;
};

struct Registry {
  std::mutex mutex;
  // How many handles, streams, mapping objects and views hold each file.
  std::map<FileId, int> holders;
  std::map<std::FILE*, FileId> streams;
  std::map<const void*, MappedView> views;
  // Temporary copies this process made and has not deleted, removed at exit.
  std::vector<TempFile> temps;
  bool exitHookInstalled = false;
  std::mt19937 nameBits{std::random_device{}()};

  void Hold(FileId id) { ++holders[id]; }
  void Release(FileId id) {
    const auto it = holders.find(id);
    if (it != holders.end() && --it->second == 0) holders.erase(it);
  }
  bool Holds(FileId id) const { return holders.count(id) != 0; }
  void ForgetTemp(FileId id) {
    std::erase_if(temps, [id](const TempFile& t) { return t.id == id; });
  }
};

// Never destroyed: handles closed by static destructors and the exit hook still find it.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// A descriptor of a file the registry holds open; closing it hands the file back to the registry.
struct RegisteredDescriptor : KernelObject {
  RegisteredDescriptor(int fd, FileId id) : fd(fd), id(id) {}
  ~RegisteredDescriptor() override {
    ::close(fd);
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.Release(id);
  }
  int fd;
  FileId id;
};

struct FileObject final : RegisteredDescriptor {
  using RegisteredDescriptor::RegisteredDescriptor;
};

// Keeps its own descriptor, so views can be made after the file handle is closed.
struct MappingObject final : RegisteredDescriptor {
  MappingObject(int fd, FileId id, std::uint64_t size) : RegisteredDescriptor(fd, id), size(size) {}
  std::uint64_t size;
};

struct SearchObject final : KernelObject {
  std::vector<WIN32_FIND_DATAA> results;
  std::size_t next = 0;
};

// Bytes WriteFile may still write, or negative for no limit (SetWriteFileBudget).
std::atomic<std::int64_t> gWriteBudget{-1};

FileObject* AsFile(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  return dynamic_cast<FileObject*>(handle);
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

bool LessFolded(std::string_view a, std::string_view b) {
  const bool foldedLess = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(FoldAscii(x)) < static_cast<unsigned char>(FoldAscii(y));
  });
  if (foldedLess || !EqualFolded(a, b)) return foldedLess;
  return a < b;  // names equal but for case keep a fixed order
}

// The folder part of a path ("." when there is none) and the part after it.
void SplitPath(std::string_view path, std::string& folder, std::string_view& base, std::string_view& prefix) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) {
    folder.assign(1, '.');  // not = ".": gcc 12 at -O3 warns falsely of overlapping copies there (-Wrestrict)
    prefix = {};
    base = path;
  } else {
    folder = slash == 0 ? "/" : std::string(path.substr(0, slash));
    prefix = path.substr(0, slash + 1);
    base = path.substr(slash + 1);
  }
}

std::string HexName(Registry& r) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(r.nameBits()));
  return hex;
}

void InstallExitHook(Registry& r) {
  if (r.exitHookInstalled) return;
  r.exitHookInstalled = true;
  std::atexit([] { detail::RemoveProcessTempFiles(); });
}

// Opens a regular file (by its name or its case-insensitive match) and holds it in the registry. The caller holds
// the registry's lock. Returns the descriptor, or -1.
int OpenHeld(Registry& r, LPCSTR name, int flags, mode_t mode, FileId& id) {
  if (name == nullptr || *name == '\0') return -1;
  std::string resolved;
  if (!ResolveFileName(name, resolved)) {
    if ((flags & O_CREAT) == 0) return -1;
    resolved = name;
  }
  // Non-blocking so that a FIFO under a game file's name cannot hang the open; it is refused just below.
  const int fd = ::open(resolved.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  id = IdOf(st);
  r.Hold(id);
  return fd;
}

bool WriteAll(int fd, const void* data, std::size_t size, std::size_t& written) {
  written = 0;
  const auto* bytes = static_cast<const char*>(data);
  while (written < size) {
    const ssize_t n = ::write(fd, bytes + written, size - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool ResolveFileName(LPCSTR name, std::string& resolved) {
  if (name == nullptr || *name == '\0') return false;
  struct stat st;
  if (::lstat(name, &st) == 0) {
    resolved = name;
    return true;
  }
  std::string folder;
  std::string_view base, prefix;
  SplitPath(name, folder, base, prefix);
  if (base.empty()) return false;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  std::string best;
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view candidate(entry->d_name);
    // Of several spellings the byte-wise first wins, so the choice does not depend on the directory's order.
    if (EqualFolded(candidate, base) && (!found || candidate < best)) {
      best = candidate;
      found = true;
    }
  }
  ::closedir(dir);
  if (!found) return false;
  resolved = std::string(prefix) + best;
  return true;
}

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD /*share*/, void* /*security*/, DWORD creation, DWORD /*flags*/,
                   HANDLE /*templateFile*/) {
  const bool reading = (access & GENERIC_READ) != 0;
  const bool writing = (access & GENERIC_WRITE) != 0;
  int flags = writing ? (reading ? O_RDWR : O_WRONLY) : O_RDONLY;
  switch (creation) {
    case CREATE_NEW:
      flags |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      flags |= O_CREAT | O_TRUNC;
      break;
    case OPEN_EXISTING:
      break;
    case OPEN_ALWAYS:
      flags |= O_CREAT;
      break;
    case TRUNCATE_EXISTING:
      if (!writing) return INVALID_HANDLE_VALUE;
      flags |= O_TRUNC;
      break;
    default:
      return INVALID_HANDLE_VALUE;
  }
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  FileId id;
  const int fd = OpenHeld(r, name, flags, 0666, id);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  return new FileObject(fd, id);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, DWORD* read, void* /*overlapped*/) {
  if (read != nullptr) *read = 0;
  FileObject* f = AsFile(file);
  if (f == nullptr || (buffer == nullptr && count != 0)) return 0;
  DWORD total = 0;
  while (total < count) {
    const ssize_t n = ::read(f->fd, static_cast<char*>(buffer) + total, count - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (read != nullptr) *read = total;
      return 0;
    }
    if (n == 0) break;  // end of file: a short read is a success
    total += static_cast<DWORD>(n);
  }
  if (read != nullptr) *read = total;
  return 1;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, DWORD* written, void* /*overlapped*/) {
  if (written != nullptr) *written = 0;
  FileObject* f = AsFile(file);
  if (f == nullptr || (buffer == nullptr && count != 0)) return 0;
  DWORD allowed = count;
  std::int64_t budget = gWriteBudget.load();
  while (budget >= 0) {
    allowed = static_cast<DWORD>(std::min<std::int64_t>(count, budget));
    if (gWriteBudget.compare_exchange_weak(budget, budget - allowed)) break;
    allowed = count;
  }
  std::size_t done = 0;
  const bool ok = WriteAll(f->fd, buffer, allowed, done) && allowed == count;
  if (written != nullptr) *written = static_cast<DWORD>(done);
  return ok ? 1 : 0;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method) {
  FileObject* f = AsFile(file);
  if (f == nullptr) return INVALID_SET_FILE_POINTER;
  // With a high part the two halves form one signed 64-bit distance, else the low part alone is signed.
  std::int64_t move = distance;
  if (distanceHigh != nullptr) {
    move = static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distanceHigh)) << 32) |
                                     static_cast<std::uint32_t>(distance));
  }
  int whence;
  switch (method) {
    case FILE_BEGIN:
      whence = SEEK_SET;
      break;
    case FILE_CURRENT:
      whence = SEEK_CUR;
      break;
    case FILE_END:
      whence = SEEK_END;
      break;
    default:
      return INVALID_SET_FILE_POINTER;
  }
  const off_t pos = ::lseek(f->fd, static_cast<off_t>(move), whence);
  if (pos < 0) return INVALID_SET_FILE_POINTER;
  if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(pos) >> 32);
  return static_cast<DWORD>(static_cast<std::uint64_t>(pos) & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
  FileObject* f = AsFile(file);
  struct stat st;
  if (f == nullptr || ::fstat(f->fd, &st) != 0) return INVALID_FILE_SIZE;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size >> 32);
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL SetEndOfFile(HANDLE file) {
  FileObject* f = AsFile(file);
  if (f == nullptr) return 0;
  const off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
  return pos >= 0 && ::ftruncate(f->fd, pos) == 0 ? 1 : 0;
}

BOOL FlushFileBuffers(HANDLE file) {
  FileObject* f = AsFile(file);
  return f != nullptr && ::fsync(f->fd) == 0 ? 1 : 0;
}

BOOL DeleteFileA(LPCSTR name) {
  std::string resolved;
  if (!ResolveFileName(name, resolved)) return 0;
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  struct stat st;
  // A name that leads to a held file is refused, whether it is the file itself or a link to it.
  if (::stat(resolved.c_str(), &st) == 0 && r.Holds(IdOf(st))) return 0;
  if (::lstat(resolved.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  if (::unlink(resolved.c_str()) != 0) return 0;
  r.ForgetTemp(IdOf(st));
  return 1;
}

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  std::string source, target;
  if (!ResolveFileName(from, source) || to == nullptr || *to == '\0') return 0;
  if (!ResolveFileName(to, target)) target = to;
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  struct stat st;
  if (::lstat(source.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  const int result = (flags & MOVEFILE_REPLACE_EXISTING) != 0
                         ? ::rename(source.c_str(), target.c_str())
                         : ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
  if (result != 0) return 0;
  // A temporary copy moved into place is kept at exit.
  r.ForgetTemp(IdOf(st));
  return 1;
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
  std::string resolved;
  if (!ResolveFileName(path, resolved)) return 0;
  return ::chdir(resolved.c_str()) == 0 ? 1 : 0;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  std::vector<char> cwd(4096);
  while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
    if (errno != ERANGE || cwd.size() > (1u << 20)) return 0;
    cwd.resize(cwd.size() * 2);
  }
  const std::size_t length = std::strlen(cwd.data());
  // Too small a buffer: nothing is written and the size needed, with its terminator, is returned.
  if (buffer == nullptr || length + 1 > size) return static_cast<DWORD>(length + 1);
  std::memcpy(buffer, cwd.data(), length + 1);
  return static_cast<DWORD>(length);
}

DWORD GetTempPathA(DWORD size, LPSTR buffer) {
  const char* env = std::getenv("TMPDIR");
  std::string folder = (env != nullptr && *env != '\0') ? env : "/tmp";
  if (folder.back() != '/') folder += '/';
  if (buffer == nullptr || folder.size() + 1 > size) return 0;
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}

HANDLE CreateUniqueTempFile(LPCSTR folder, LPCSTR prefix, LPSTR pathOut) {
  if (folder == nullptr || prefix == nullptr || pathOut == nullptr) return INVALID_HANDLE_VALUE;
  std::string dir = folder;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string path = dir + prefix + HexName(r) + ".tmp";
    if (path.size() >= MAX_PATH) return INVALID_HANDLE_VALUE;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return INVALID_HANDLE_VALUE;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
      ::close(fd);
      ::unlink(path.c_str());
      return INVALID_HANDLE_VALUE;
    }
    const FileId id = IdOf(st);
    r.Hold(id);
    r.temps.push_back({path, id});
    InstallExitHook(r);
    std::memcpy(pathOut, path.c_str(), path.size() + 1);
    return new FileObject(fd, id);
  }
  return INVALID_HANDLE_VALUE;
}

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
  if (pattern == nullptr || data == nullptr) return INVALID_HANDLE_VALUE;
  std::string folder;
  std::string_view base, prefix;
  SplitPath(pattern, folder, base, prefix);
  std::string mask(base);
  if (mask.empty()) return INVALID_HANDLE_VALUE;
  if (mask == "*.*") mask = "*";
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return INVALID_HANDLE_VALUE;
  auto search = new SearchObject;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (std::strlen(name) >= MAX_PATH || ::fnmatch(mask.c_str(), name, FNM_CASEFOLD) != 0) continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    WIN32_FIND_DATAA found{};
    found.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    found.nFileSizeHigh = static_cast<DWORD>(static_cast<std::uint64_t>(st.st_size) >> 32);
    found.nFileSizeLow = static_cast<DWORD>(static_cast<std::uint64_t>(st.st_size) & 0xFFFFFFFFu);
    std::memcpy(found.cFileName, name, std::strlen(name) + 1);
    search->results.push_back(found);
  }
  ::closedir(dir);
  if (search->results.empty()) {
    delete search;
    return INVALID_HANDLE_VALUE;
  }
  std::sort(search->results.begin(), search->results.end(),
            [](const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) { return LessFolded(a.cFileName, b.cFileName); });
  *data = search->results[search->next++];
  return search;
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data) {
  if (search == nullptr || search == INVALID_HANDLE_VALUE || data == nullptr) return 0;
  auto* s = dynamic_cast<SearchObject*>(search);
  if (s == nullptr || s->next >= s->results.size()) return 0;
  *data = s->results[s->next++];
  return 1;
}

BOOL FindClose(HANDLE search) {
  if (search == nullptr || search == INVALID_HANDLE_VALUE) return 0;
  auto* s = dynamic_cast<SearchObject*>(search);
  if (s == nullptr) return 0;
  delete s;
  return 1;
}

HANDLE CreateFileMappingA(HANDLE file, void* /*security*/, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                          LPCSTR /*name*/) {
  FileObject* f = AsFile(file);
  if (f == nullptr || protect != PAGE_READONLY) return nullptr;
  struct stat st;
  if (::fstat(f->fd, &st) != 0 || st.st_size <= 0) return nullptr;
  const auto fileSize = static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t requested = (static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow;
  // A read-only mapping cannot grow the file.
  if (requested > fileSize) return nullptr;
  const int fd = ::fcntl(f->fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.Hold(f->id);
  return new MappingObject(fd, f->id, requested != 0 ? requested : fileSize);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
  if (mapping == nullptr || mapping == INVALID_HANDLE_VALUE || (access & FILE_MAP_READ) == 0) return nullptr;
  auto* m = dynamic_cast<MappingObject*>(mapping);
  if (m == nullptr) return nullptr;
  const std::uint64_t offset = (static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow;
  const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  if (offset >= m->size || offset % page != 0) return nullptr;
  const std::uint64_t length = bytes != 0 ? bytes : m->size - offset;
  if (length > m->size - offset) return nullptr;
  void* view = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, m->fd, static_cast<off_t>(offset));
  if (view == MAP_FAILED) return nullptr;
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.Hold(m->id);
  r.views[view] = {m->id, static_cast<std::size_t>(length)};
  return view;
}

BOOL UnmapViewOfFile(LPCVOID view) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  const auto it = r.views.find(view);
  if (it == r.views.end()) return 0;
  ::munmap(const_cast<void*>(it->first), it->second.length);
  r.Release(it->second.id);
  r.views.erase(it);
  return 1;
}

std::FILE* OpenCFile(LPCSTR name, LPCSTR mode) {
  if (mode == nullptr) return nullptr;
  const bool update = std::strchr(mode, '+') != nullptr;
  int flags;
  switch (mode[0]) {
    case 'r':
      flags = update ? O_RDWR : O_RDONLY;
      break;
    case 'w':
      flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
      break;
    case 'a':
      flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      break;
    default:
      return nullptr;
  }
  // Text and binary mode are the same here.
  const std::string streamMode = std::string(1, mode[0]) + (update ? "+" : "");
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  FileId id;
  const int fd = OpenHeld(r, name, flags, 0666, id);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, streamMode.c_str());
  if (stream == nullptr) {
    ::close(fd);
    r.Release(id);
    return nullptr;
  }
  r.streams[stream] = id;
  return stream;
}

int CloseCFile(std::FILE* stream) {
  if (stream == nullptr) return EOF;
  {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    const auto it = r.streams.find(stream);
    if (it != r.streams.end()) {
      r.Release(it->second);
      r.streams.erase(it);
    }
  }
  return std::fclose(stream);
}

bool IsFileInUse(LPCSTR name) {
  std::string resolved;
  if (!ResolveFileName(name, resolved)) return false;
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  struct stat st;
  return ::stat(resolved.c_str(), &st) == 0 && r.Holds(IdOf(st));
}

BOOL WriteFileAtomically(LPCSTR name, LPCVOID data, SIZE_T size) {
  if (name == nullptr || *name == '\0' || (data == nullptr && size != 0)) return 0;
  std::string target;
  if (!ResolveFileName(name, target)) target = name;
  std::string folder;
  std::string_view base, prefix;
  SplitPath(target, folder, base, prefix);
  if (base.empty()) return 0;
  struct stat existing;
  const bool replacing = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);

  std::string temp;
  int fd = -1;
  {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (int attempt = 0; attempt < 1000 && fd < 0; ++attempt) {
      temp = std::string(prefix) + "." + std::string(base) + "." + HexName(r) + ".new";
      // A new file gets the usual permissions; a replaced one keeps its own (set below).
      fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, replacing ? 0600 : 0666);
      if (fd < 0 && errno != EEXIST) return 0;
    }
  }
  if (fd < 0) return 0;
  std::size_t written = 0;
  bool ok = WriteAll(fd, data, size, written);
  if (ok && replacing) ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return 0;
  }
  // Makes the rename itself durable.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return 1;
}

namespace detail {

void RemoveProcessTempFiles() {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  for (const TempFile& t : r.temps) {
    struct stat st;
    // Only the file this process made: the name may since have been taken by another file.
    if (::lstat(t.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && IdOf(st) == t.id) ::unlink(t.path.c_str());
  }
  r.temps.clear();
}

void SetWriteFileBudget(std::int64_t bytes) { gWriteBudget = bytes; }

}  // namespace detail
}  // namespace plat

