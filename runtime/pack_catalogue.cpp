/*
 * Finds the pack files in the working directory, keeps a record of each readable one and holds the
 * archive currently in use. ScanPacks clears the old state, lets CataloguePack fill gPackList and
 * the index globals, then opens the standard pack. The switch functions pick a path, for level and
 * graphics packs through those indices, and exchange gCurrentPak in ReplaceCurrentPak. They rely
 * on an earlier scan: without a record at the index, the level and graphics switches change
 * nothing.
 */
#include "runtime/pack_catalogue.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/system.h"

// Owns its records through untyped pointers; add only TPackInfo objects made with new, since
// ClearPackCatalogue deletes each entry as one.
TPtrArray gPackList;
std::int32_t gLevelPackCount = 0;
std::int32_t gLevelPackIndex = 0;
std::int32_t gGraphicsPackIndex = 0;
TGraphicsPackSlot gGraphicsPacks[kGraphicsPackSlots];
std::int32_t gGraphicsPackCount = 0;
const char* gStandardPakPath = "standart.pak";
std::unique_ptr<TPakArchive> gStandardPak;
std::unique_ptr<TPakArchive> gCurrentPak;
std::string gCurrentPakPath;
std::int32_t gCurrentPakKind = PACK_STANDARD;
std::int32_t gPackLevelCount = 0;
std::int32_t gLevelPackNumber = 0;
GraphicsPackPictureRefill gRefillGraphicsPackPictures = nullptr;

namespace {

// Deletes the records at exit, before gPackList itself goes (objects of one file end in reverse order).
struct CatalogueRelease {
  ~CatalogueRelease() { ClearPackCatalogue(); }
} gCatalogueRelease;

constexpr const char* kRecordName = "pak.dsc";

bool ReadInt32(std::FILE* f, std::int32_t& value) {
  unsigned char b[4];
  if (std::fread(b, 1, 4, f) != 4) return false;
  // Little-endian: the bytes 2C 01 00 00 give 44 + 1 * 256 = 300. The top byte is shifted as
  // unsigned because a value of 128 or more would reach the sign bit of an int.
  value = static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
  return true;
}

// Reads a "pak.dsc" record field by field. False when it ends before its last field or its description length
// reaches past its end.
bool ReadRecord(std::FILE* f, TPackInfo& info) {
  if (std::fseek(f, 0, SEEK_END) != 0) return false;
  const std::int64_t size = std::ftell(f);
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) return false;
  std::int32_t n = 0;
  if (!ReadInt32(f, info.kind) || !ReadInt32(f, n)) return false;
  if (n > 0) {
    // Seeking past the end of a file can succeed, so the length is checked against the bytes left.
    // In a 40-byte record 32 remain after the two integers, and a length of 33 is refused. Zero or
    // a negative length skips nothing.
    const std::int64_t left = size - std::ftell(f);
    if (static_cast<std::int64_t>(n) > left || std::fseek(f, n, SEEK_CUR) != 0) return false;
  }
  return ReadInt32(f, info.graphicsSet) && ReadInt32(f, info.packNumber) && ReadInt32(f, info.levelCount) &&
         ReadInt32(f, info.reserved);
}

// Catalogues one pack, when it carries a readable record.
void CataloguePack(const char* fileName) {
  TPakArchive pak(fileName, 0);
  const char* copy = pak.Extract(kRecordName, 1);
  std::FILE* f = copy != nullptr ? plat::OpenCFile(copy, "rb") : nullptr;
  if (f == nullptr) return;
  auto* info = new TPackInfo;
  info->fileName = fileName;
  const bool whole = ReadRecord(f, *info);
  plat::CloseCFile(f);
  // From a successful Add on, the list owns the record; a broken record or a failed Add leaves it
  // to be deleted here.
  const std::int32_t index = whole ? gPackList.Add(info) : -1;
  if (index < 0) {
    delete info;
    return;
  }
  if (info->kind == PACK_LEVELS) {
    ++gLevelPackCount;
    // If several level packs carry number 0, the last one found is kept.
    if (info->packNumber == 0) gLevelPackIndex = index;
  }
  if (info->kind == PACK_GRAPHICS) {
    if (info->graphicsSet == 0) gGraphicsPackIndex = index;
    // Graphics packs beyond the slot table stay in gPackList but get no slot.
    if (gGraphicsPackCount < kGraphicsPackSlots) gGraphicsPacks[gGraphicsPackCount++] = {info->graphicsSet, index};
  }
  // The temporary copy goes with the archive.
}

const TPackInfo* RecordAt(std::int32_t index) { return static_cast<const TPackInfo*>(gPackList.Get(index)); }

void ReplaceCurrentPak(const char* path, const std::string& recordedPath, std::int32_t kind) {
  gCurrentPakPath = recordedPath;
  if (gCurrentPak) gCurrentPak->DeleteTempFiles();
  gCurrentPak.reset();
  // The old archive is destroyed before this line; assigning straight over it would construct the
  // new one while the old still existed.
  gCurrentPak = std::make_unique<TPakArchive>(path, 0);
  gCurrentPakKind = kind;
}

}  // namespace

void ClearPackCatalogue() {
  for (std::int32_t i = 0; i < gPackList.Count(); ++i) delete static_cast<TPackInfo*>(gPackList.Get(i));
  // Drops the pointers just deleted, so a second call, such as the one at exit, finds no records
  // to delete again.
  gPackList.SetCount(0);
  gLevelPackCount = 0;
  gLevelPackIndex = 0;
  gGraphicsPackIndex = 0;
  for (auto& slot : gGraphicsPacks) slot = {};
  gGraphicsPackCount = 0;
  gStandardPak.reset();
  gCurrentPak.reset();
  gCurrentPakPath.clear();
  gCurrentPakKind = PACK_STANDARD;
  gPackLevelCount = 0;
  gLevelPackNumber = 0;
}

std::int32_t ScanPacks() {
  ClearPackCatalogue();
  gStandardPakPath = "standart.pak";
  gCurrentPakPath = gStandardPakPath;
  plat::WIN32_FIND_DATAA found;
  plat::HANDLE search = plat::FindFirstFileA("*.pak", &found);
  // With no pack found, both archives stay null, as ClearPackCatalogue left them.
  if (search == plat::INVALID_HANDLE_VALUE) return 0;
  // FindFirstFileA has already filled in the first match, so the body must run before
  // FindNextFileA.
  do CataloguePack(found.cFileName);
  while (plat::FindNextFileA(search, &found) != 0);
  plat::FindClose(search);
  gStandardPak = std::make_unique<TPakArchive>(gStandardPakPath, 0);
  gCurrentPak = std::make_unique<TPakArchive>(gStandardPakPath, 0);
  return 1;
}

void SwitchToStandardPack() {
  if (gCurrentPakKind == PACK_STANDARD) return;
  ReplaceCurrentPak(gStandardPakPath, std::string(), PACK_STANDARD);
}

// Has no early return for a pack of the same kind: gLevelPackIndex may have moved from one level
// pack to another, so each call with a valid record reopens the archive.
void SwitchToLevelPack() {
  const TPackInfo* info = RecordAt(gLevelPackIndex);
  if (info == nullptr) return;
  ReplaceCurrentPak(info->fileName.c_str(), info->fileName, PACK_LEVELS);
}

void SwitchToGraphicsPack() {
  if (gCurrentPakKind == PACK_GRAPHICS) return;
  const TPackInfo* info = RecordAt(gGraphicsPackIndex);
  if (info == nullptr) return;
  ReplaceCurrentPak(info->fileName.c_str(), info->fileName, PACK_GRAPHICS);
}

void CopyLevelPackInfo() {
  const TPackInfo* info = RecordAt(gLevelPackIndex);
  if (info == nullptr) return;
  gPackLevelCount = info->levelCount;
  gLevelPackNumber = info->packNumber;
}

void OnGraphicsPackChanged() {}

void ReloadGraphicsPackImages() {
  SwitchToGraphicsPack();
  // Runs after the switch, so the callback finds the graphics pack current, and also when that
  // pack was current already.
  if (gRefillGraphicsPackPictures != nullptr) gRefillGraphicsPackPictures();
}

// Bubble sort by packNumber: 3, 1, 2 becomes 1, 2, 3 in the first pass. The strict comparison
// keeps packs of equal number in their order. The result is count - 1, or the count itself below
// two records.
std::int32_t SortPacksByNumber() {
  const std::int32_t count = gPackList.Count();
  if (count < 2) return count;
  for (std::int32_t pass = 0; pass < count - 1; ++pass)
    for (std::int32_t i = 0; i + 1 < count; ++i)
      if (RecordAt(i + 1)->packNumber < RecordAt(i)->packNumber) gPackList.Swap(i, i + 1);
  return count - 1;
}
