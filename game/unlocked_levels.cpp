/*
 * Tracks how many levels of each pack are open and keeps the counts in "li.dat". Load fills the
 * record from the file or the defaults, queries go through Count, and OnLevelCompleted raises a
 * count in memory, which reaches the disk when Save is called.
 */
#include "game/unlocked_levels.h"

#include "game/byte_reader.h"
#include "game/saved_file.h"

TUnlockedLevels gUnlockedLevels;

namespace {
constexpr const char* kUnlockedFileName = "li.dat";

bool ValidPack(std::int32_t pack) { return pack >= 0 && pack < kUnlockedPacks; }
}  // namespace

void TUnlockedLevels::SetDefaults() {
  for (std::int32_t i = 0; i < kUnlockedPacks; ++i) {
    packIds[i] = i;
    unlocked[i] = 1;
  }
}

void TUnlockedLevels::ReadFile(std::span<const std::uint8_t> bytes) {
  ByteReader in(bytes);
  for (std::int32_t i = 0; i < kUnlockedPacks; ++i) {
    if (!in.ReadInt32(packIds[i]) || !in.ReadInt32(unlocked[i])) break;
  }
  for (std::int32_t& count : unlocked) {
    if (count < 1) count = 1;
  }
}

std::vector<std::uint8_t> TUnlockedLevels::FileBytes() const {
  ByteWriter out;
  for (std::int32_t i = 0; i < kUnlockedPacks; ++i) {
    out.WriteInt32(packIds[i]);
    out.WriteInt32(unlocked[i]);
  }
  return out.Take();
}

void TUnlockedLevels::Load() {
  std::vector<std::uint8_t> bytes;
  if (ReadSavedFile(kUnlockedFileName, kMaxUnlockedFileSize, bytes)) {
    ReadFile(bytes);
  } else {
    SetDefaults();
  }
}

void TUnlockedLevels::Save() { WriteSavedFile(kUnlockedFileName, FileBytes()); }

std::int32_t TUnlockedLevels::Count(std::int32_t pack) const { return ValidPack(pack) ? unlocked[pack] : 0; }

bool TUnlockedLevels::IsUnlocked(std::int32_t pack, std::int32_t level) const {
  // An invalid pack has count 0, so no level of it passes.
  return level >= 0 && level < Count(pack);
}

void TUnlockedLevels::OnLevelCompleted(std::int32_t pack, std::int32_t level) {
  if (!ValidPack(pack)) return;
  // With 3 levels unlocked, completing level 2 makes the count 4, while replaying level 0 changes
  // nothing. The 64-bit subtraction and the upper bound keep both sums from overflowing.
  if (static_cast<std::int64_t>(level) == static_cast<std::int64_t>(unlocked[pack]) - 1 && level < INT32_MAX - 1)
    unlocked[pack] = level + 2;
}
