// How many levels of each level pack may be played, by pack number 0..9 (the number in the pack's catalogue
// record, which is also the difficulty); kept in "li.dat". The level choice offers and starts only unlocked
// levels; completing the last unlocked level of a pack unlocks the next (TLevel::CheckGoals).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

constexpr std::int32_t kUnlockedPacks = 10;

class TUnlockedLevels {
 public:
  void Load();  // "li.dat" in the current folder, or the defaults
  void Save();  // "li.dat", written atomically

  void SetDefaults();
  // Reads "li.dat" bytes over the record: fields the file does not supply stay as they were. Then every count
  // below 1 becomes 1, so that no pack is ever locked out entirely.
  void ReadFile(std::span<const std::uint8_t> bytes);
  std::vector<std::uint8_t> FileBytes() const;

  // The number of playable levels of a pack; 0 for a pack number outside 0..9, which has no count.
  std::int32_t Count(std::int32_t pack) const;
  bool IsUnlocked(std::int32_t pack, std::int32_t level) const;
  // Completing level of pack: when it is the last unlocked one, the next one unlocks (the count is not capped).
  void OnLevelCompleted(std::int32_t pack, std::int32_t level);

  std::int32_t packIds[kUnlockedPacks] = {};   // carried through the file, otherwise unused
  std::int32_t unlocked[kUnlockedPacks] = {};  // levels 0 .. unlocked[i] - 1 of pack i are playable
};

extern TUnlockedLevels gUnlockedLevels;
