// TPakArchive: one pack file (*.pak) known by its path, with its directory of named members and the temporary
// copies into which members are extracted on demand.
//
// Every reader of the game (pictures, sounds, music, levels, the catalogue) opens a member through the path of its
// temporary copy: Extract makes the copy on the first call and hands out the same path until DeleteTempFiles
// removes it; a copy still in use stays on disk and stays extracted. The pack file is opened for reading only while
// an operation runs; a missing or damaged pack reads as a pack with fewer (or no) members, never more.
//
// The pack format (integers unsigned 32-bit little-endian): N, D, the data area of D bytes, then N directory
// entries of L (name length with its NUL), the name, the member's offset from the start of the file and its size.
// AddFile and RemoveAt are the writer (the pack tool and the content build use them; the game never writes packs):
// they keep the members in directory order without gaps, the first at offset 8.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win_types.h"
#include "runtime/ptr_array.h"

struct TPakEntry {
  std::string name;  // as stored
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  std::int32_t extracted = 0;
  std::string tempPath;  // valid while extracted
};

class TPakArchive {
 public:
  // Directory entries whose name is longer than this (with its NUL) end the directory.
  static constexpr std::uint32_t kMaxNameLength = 4096;

  // Copies the path, finds the temporary folder and reads the directory. keepOpen holds the pack file open
  // between operations (nothing in the game uses it).
  TPakArchive(const char* path, std::int32_t keepOpen);
  // Deletes the temporary copies that are not in use.
  virtual ~TPakArchive();
  TPakArchive(const TPakArchive&) = delete;
  TPakArchive& operator=(const TPakArchive&) = delete;

  // The first entry whose name equals name with ASCII letters folded, or -1.
  std::int32_t Find(const char* name) const;
  // The path of the member's temporary copy, or null when there is no such member or no copy can be made.
  // uniqueName 1 names the copy "ru<hex>.tmp" in the temporary folder; 0 uses the member's own name there when it
  // is a plain file name (else a unique name as for 1).
  const char* Extract(const char* name, std::int32_t uniqueName);
  const char* ExtractAt(std::int32_t index, std::int32_t uniqueName);
  // Extracts every member; returns the entry count.
  std::int32_t ExtractAll(std::int32_t uniqueName);
  // Deletes the copy unless the game still holds it open or mapped; then it stays extracted with the same path.
  void DeleteTempAt(std::int32_t index);
  void DeleteTemp(const char* name);
  // DeleteTempAt for every entry; returns the entry count.
  std::int32_t DeleteTempFiles();

  void ReadDirectory();
  // A temporary Open or Close serves one operation; a non-temporary one turns keep-open mode on or off.
  void Open(std::int32_t temporary);
  void Close(std::int32_t temporary);

  // Appends a disk file as a member named after the last part of its path; the new index, or -1 when the name
  // is taken, the file cannot be read, or the pack cannot take it.
  std::int32_t AddFile(const char* path);
  // Find, then RemoveAt; -1 when no entry has the name.
  std::int32_t Remove(const char* name);
  void RemoveAt(std::int32_t index);

  std::int32_t Count() const { return entries.Count(); }
  // Null for an index outside 0..Count()-1.
  const TPakEntry* Entry(std::int32_t index) const { return static_cast<const TPakEntry*>(entries.Get(index)); }
  const std::string& Path() const { return path; }
  std::uint32_t DataSize() const { return dataSize; }

 private:
  TPakEntry* EntryAt(std::int32_t index) { return static_cast<TPakEntry*>(entries.Get(index)); }
  void ReleaseEntries();
  bool WriteDirectory(plat::HANDLE pack) const;

  std::int32_t keepOpen = 0;
  plat::HANDLE file;
  std::string path;
  std::string tempDir;  // with a trailing separator
  TPtrArray entries;    // of TPakEntry, owned
  std::uint32_t dataSize = 0;
};
