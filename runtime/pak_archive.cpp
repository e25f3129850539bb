#include "runtime/pak_archive.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/system.h"
#include "runtime/ascii_fold.h"

namespace {

using plat::DWORD;
using plat::HANDLE;
using plat::INVALID_HANDLE_VALUE;

constexpr std::size_t kBlock = 64 * 1024;
// L, one name byte, offset and size: the least room a directory entry takes.
constexpr std::uint64_t kMinEntryBytes = 13;

bool IsOpen(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// A member name that can stand as a file name in the temporary folder without leaving it.
bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

bool SeekTo(HANDLE h, std::uint64_t position) {
  plat::LONG high = static_cast<plat::LONG>(position >> 32);
  const DWORD low = plat::SetFilePointer(h, static_cast<plat::LONG>(position & 0xFFFFFFFFu), &high, plat::FILE_BEGIN);
  return low == static_cast<DWORD>(position & 0xFFFFFFFFu) && static_cast<std::uint32_t>(high) == (position >> 32);
}

std::uint64_t SizeOf(HANDLE h) {
  DWORD high = 0;
  const DWORD low = plat::GetFileSize(h, &high);
  if (low == plat::INVALID_FILE_SIZE && high == 0) return 0;
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

bool WriteAll(HANDLE h, const void* data, std::size_t size) {
  DWORD written = 0;
  return plat::WriteFile(h, data, static_cast<DWORD>(size), &written, nullptr) == 1 && written == size;
}

bool WriteU32At(HANDLE h, std::uint64_t position, std::uint32_t value) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                 static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  return SeekTo(h, position) && WriteAll(h, bytes, 4);
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Reads the pack file front to back in blocks; every read either delivers all its bytes or fails.
class PackReader {
 public:
  explicit PackReader(HANDLE file) : file_(file), buffer_(kBlock) {}

  bool Bytes(void* out, std::size_t n) {
    auto* dst = static_cast<std::uint8_t*>(out);
    while (n > 0) {
      if (begin_ == end_ && !Refill()) return false;
      const std::size_t take = std::min(n, end_ - begin_);
      std::memcpy(dst, buffer_.data() + begin_, take);
      begin_ += take;
      dst += take;
      n -= take;
      position_ += take;
    }
    return true;
  }

  bool U32(std::uint32_t& value) {
    std::uint8_t b[4];
    if (!Bytes(b, 4)) return false;
    value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
  }

  bool SkipTo(std::uint64_t position) {
    begin_ = end_ = 0;
    position_ = position;
    return SeekTo(file_, position);
  }

  std::uint64_t Position() const { return position_; }

 private:
  bool Refill() {
    DWORD got = 0;
    if (plat::ReadFile(file_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &got, nullptr) != 1 || got == 0)
      return false;
    begin_ = 0;
    end_ = got;
    return true;
  }

  HANDLE file_;
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0, end_ = 0;
  std::uint64_t position_ = 0;
};

// Copies count bytes from the current position of one file to another; fewer when the source ends early.
// False on a write failure.
bool CopyBytes(HANDLE from, HANDLE to, std::uint64_t count, std::uint64_t* copied = nullptr) {
  std::vector<std::uint8_t> block(kBlock);
  std::uint64_t done = 0;
  while (done < count) {
    const auto want = static_cast<DWORD>(std::min<std::uint64_t>(block.size(), count - done));
    DWORD got = 0;
    if (plat::ReadFile(from, block.data(), want, &got, nullptr) != 1 || got == 0) break;
    if (!WriteAll(to, block.data(), got)) return false;
    done += got;
  }
  if (copied != nullptr) *copied = done;
  return true;
}

HANDLE OpenForWriting(const std::string& path) {
  return plat::CreateFileA(path.c_str(), plat::GENERIC_READ | plat::GENERIC_WRITE, 0, nullptr, plat::OPEN_ALWAYS,
                           plat::FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

TPakArchive::TPakArchive(const char* path, std::int32_t keepOpen)
    : file(INVALID_HANDLE_VALUE), path(path != nullptr ? path : "") {
  char folder[plat::MAX_PATH];
  if (plat::GetTempPathA(plat::MAX_PATH, folder) != 0) tempDir = folder;
  if (keepOpen != 0) Open(0);
  ReadDirectory();
}

TPakArchive::~TPakArchive() {
  DeleteTempFiles();
  if (keepOpen != 0) Close(0);
  ReleaseEntries();
}

void TPakArchive::ReleaseEntries() {
  for (std::int32_t i = 0; i < entries.Count(); ++i) delete EntryAt(i);
  entries.SetCount(0);
}

std::int32_t TPakArchive::Find(const char* name) const {
  if (name == nullptr) return -1;
  for (std::int32_t i = 0; i < entries.Count(); ++i)
    if (ascii::SameFolded(Entry(i)->name, name)) return i;
  return -1;
}

void TPakArchive::Open(std::int32_t temporary) {
  if (!IsOpen(file) && !path.empty())
    file = plat::CreateFileA(path.c_str(), plat::GENERIC_READ, plat::FILE_SHARE_READ, nullptr, plat::OPEN_EXISTING,
                             plat::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (temporary == 0) keepOpen = 1;
}

void TPakArchive::Close(std::int32_t temporary) {
  if (temporary != 0 && keepOpen != 0) return;
  if (IsOpen(file)) plat::CloseHandle(file);
  file = INVALID_HANDLE_VALUE;
  if (temporary == 0) keepOpen = 0;
}

void TPakArchive::ReadDirectory() {
  DeleteTempFiles();
  ReleaseEntries();
  dataSize = 0;
  Open(1);
  if (IsOpen(file)) {
    const std::uint64_t fileSize = SizeOf(file);
    PackReader reader(file);
    std::uint32_t n = 0, d = 0;
    // A header field that cannot be read whole counts as 0.
    if (reader.SkipTo(0) && reader.U32(n)) reader.U32(d);
    dataSize = d;
    const std::uint64_t directory = 8 + static_cast<std::uint64_t>(d);
    // With D = 0 the directory is not read, whatever N says.
    if (d != 0 && directory <= fileSize && reader.SkipTo(directory)) {
      // N cannot promise more entries than the directory area holds.
      const std::uint64_t count = std::min<std::uint64_t>(n, (fileSize - directory) / kMinEntryBytes);
      std::vector<char> name(kMaxNameLength);
      for (std::uint64_t i = 0; i < count; ++i) {
        std::uint32_t length = 0, offset = 0, size = 0;
        if (!reader.U32(length)) break;
        if (length < 1 || length > kMaxNameLength || length > fileSize - reader.Position()) break;
        if (!reader.Bytes(name.data(), length) || !reader.U32(offset) || !reader.U32(size)) break;
        // The name ends at its first NUL, and at L bytes when the file left it unterminated.
        auto* entry = new TPakEntry;
        entry->name.assign(name.data(), std::find(name.data(), name.data() + length, '\0'));
        entry->offset = offset;
        entry->size = size;
        if (entries.Add(entry) < 0) {
          delete entry;
          break;
        }
      }
    }
  }
  Close(1);
}

const char* TPakArchive::Extract(const char* name, std::int32_t uniqueName) {
  const std::int32_t index = Find(name);
  return index < 0 ? nullptr : ExtractAt(index, uniqueName);
}

const char* TPakArchive::ExtractAt(std::int32_t index, std::int32_t uniqueName) {
  TPakEntry* entry = EntryAt(index);
  if (entry == nullptr) return nullptr;
  if (entry->extracted != 0) return entry->tempPath.c_str();
  if (tempDir.empty()) return nullptr;

  char tempPath[plat::MAX_PATH];
  HANDLE copy = INVALID_HANDLE_VALUE;
  if (uniqueName == 0 && IsPlainFileName(entry->name) && tempDir.size() + entry->name.size() < plat::MAX_PATH) {
    std::memcpy(tempPath, tempDir.c_str(), tempDir.size());
    std::memcpy(tempPath + tempDir.size(), entry->name.c_str(), entry->name.size() + 1);
    copy = plat::CreateFileA(tempPath, plat::GENERIC_WRITE, 0, nullptr, plat::CREATE_ALWAYS,
                             plat::FILE_ATTRIBUTE_NORMAL, nullptr);
  } else {
    // Written through the handle the platform created it with: no one can slip in between create and write.
    copy = plat::CreateUniqueTempFile(tempDir.c_str(), "ru", tempPath);
  }
  if (!IsOpen(copy)) return nullptr;

  Open(1);
  bool written = true;
  // A member the pack cannot deliver whole (or a pack gone since) leaves the bytes that could be read.
  if (IsOpen(file) && SeekTo(file, entry->offset)) written = CopyBytes(file, copy, entry->size);
  Close(1);
  plat::CloseHandle(copy);
  if (!written) {
    // A short copy (disk full) must not pass for the member.
    plat::DeleteFileA(tempPath);
    return nullptr;
  }
  entry->extracted = 1;
  entry->tempPath = tempPath;
  return entry->tempPath.c_str();
}

std::int32_t TPakArchive::ExtractAll(std::int32_t uniqueName) {
  for (std::int32_t i = 0; i < entries.Count(); ++i) ExtractAt(i, uniqueName);
  return entries.Count();
}

void TPakArchive::DeleteTempAt(std::int32_t index) {
  TPakEntry* entry = EntryAt(index);
  if (entry == nullptr || entry->extracted == 0) return;
  // The platform refuses to delete a copy the game holds open or mapped (a sound still streaming from it);
  // such a copy keeps its path for the next Extract.
  if (plat::DeleteFileA(entry->tempPath.c_str()) == 0) {
    HANDLE still = plat::CreateFileA(entry->tempPath.c_str(), plat::GENERIC_READ, plat::FILE_SHARE_READ, nullptr,
                                     plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (IsOpen(still)) {
      plat::CloseHandle(still);
      return;
    }
  }
  entry->extracted = 0;
  entry->tempPath.clear();
}

void TPakArchive::DeleteTemp(const char* name) { DeleteTempAt(Find(name)); }

std::int32_t TPakArchive::DeleteTempFiles() {
  for (std::int32_t i = 0; i < entries.Count(); ++i) DeleteTempAt(i);
  return entries.Count();
}

bool TPakArchive::WriteDirectory(HANDLE pack) const {
  std::vector<std::uint8_t> bytes;
  for (std::int32_t i = 0; i < entries.Count(); ++i) {
    const TPakEntry* e = Entry(i);
    PutU32(bytes, static_cast<std::uint32_t>(e->name.size() + 1));
    bytes.insert(bytes.end(), e->name.begin(), e->name.end());
    bytes.push_back(0);
    PutU32(bytes, e->offset);
    PutU32(bytes, e->size);
  }
  return SeekTo(pack, 8 + static_cast<std::uint64_t>(dataSize)) && WriteAll(pack, bytes.data(), bytes.size()) &&
         plat::SetEndOfFile(pack) == 1 && WriteU32At(pack, 0, static_cast<std::uint32_t>(entries.Count())) &&
         WriteU32At(pack, 4, dataSize);
}

std::int32_t TPakArchive::AddFile(const char* sourcePath) {
  if (sourcePath == nullptr) return -1;
  const std::string source = sourcePath;
  const std::size_t cut = source.find_last_of("/\\");
  const std::string name = cut == std::string::npos ? source : source.substr(cut + 1);
  // A name the reader would refuse, or one already taken, makes no member.
  if (name.empty() || name.size() + 1 > kMaxNameLength || Find(name.c_str()) >= 0) return -1;

  HANDLE from = plat::CreateFileA(source.c_str(), plat::GENERIC_READ, plat::FILE_SHARE_READ, nullptr,
                                  plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!IsOpen(from)) return -1;
  const std::uint64_t size = SizeOf(from);
  // Offsets and D are 32-bit: the member must end below 4 GiB.
  if (8 + static_cast<std::uint64_t>(dataSize) + size > 0xFFFFFFFFu) {
    plat::CloseHandle(from);
    return -1;
  }
  auto* entry = new TPakEntry;
  entry->name = name;
  entry->offset = 8 + dataSize;
  entry->size = static_cast<std::uint32_t>(size);
  const std::int32_t index = entries.Add(entry);
  if (index < 0) {
    delete entry;
    plat::CloseHandle(from);
    return -1;
  }

  // The member's bytes go over the old directory; the new directory follows them.
  HANDLE pack = OpenForWriting(path);
  std::uint64_t copied = 0;
  const bool copiedWhole =
      IsOpen(pack) && SeekTo(pack, entry->offset) && CopyBytes(from, pack, size, &copied) && copied == size;
  plat::CloseHandle(from);
  bool ok = false;
  if (copiedWhole) {
    dataSize += entry->size;
    ok = WriteDirectory(pack);
    if (!ok) dataSize -= entry->size;
  }
  if (IsOpen(pack)) plat::CloseHandle(pack);
  if (!ok) {
    entries.RemoveAt(index);
    delete entry;
    return -1;
  }
  return index;
}

std::int32_t TPakArchive::Remove(const char* name) {
  const std::int32_t index = Find(name);
  if (index < 0) return -1;
  RemoveAt(index);
  return index;
}

void TPakArchive::RemoveAt(std::int32_t index) {
  TPakEntry* entry = EntryAt(index);
  if (entry == nullptr) return;
  const std::uint64_t start = entry->offset, size = entry->size;
  const std::uint64_t dataEnd = 8 + static_cast<std::uint64_t>(dataSize);
  // Only a member that lies inside the data area can be cut out of it.
  if (start < 8 || start + size > dataEnd) return;
  HANDLE pack = OpenForWriting(path);
  if (!IsOpen(pack)) return;
  DeleteTempAt(index);

  // Moves the bytes behind the member down over it, block by block from the front.
  std::vector<std::uint8_t> block(kBlock);
  bool ok = true;
  for (std::uint64_t from = start + size, to = start; ok && from < dataEnd;) {
    const auto want = static_cast<DWORD>(std::min<std::uint64_t>(block.size(), dataEnd - from));
    DWORD got = 0;
    ok = SeekTo(pack, from) && plat::ReadFile(pack, block.data(), want, &got, nullptr) == 1 && got == want &&
         SeekTo(pack, to) && WriteAll(pack, block.data(), got);
    from += got;
    to += got;
  }
  if (ok) {
    for (std::int32_t i = 0; i < entries.Count(); ++i) {
      TPakEntry* e = EntryAt(i);
      if (i != index && e->offset >= start + size) e->offset -= static_cast<std::uint32_t>(size);
    }
    dataSize -= static_cast<std::uint32_t>(size);
    entries.RemoveAt(index);
    delete entry;
    WriteDirectory(pack);
  }
  plat::CloseHandle(pack);
}
