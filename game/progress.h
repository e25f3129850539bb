// The progress record: the hall of fame with its saved companions ("score.dat") and, not saved, the running
// game's lives, weapon stock, placed TNT, bottle start and score.
//
// Three instances live for the whole run: gProgress, the current record; gProgressAtLevelStart, copied from it at
// every level start; gProgressAtEnd, copied just before the play frame rolls the progress back. Names and score
// texts are fixed arrays inside the record: the hall-of-fame labels keep pointers to them, which stay valid
// across those copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

constexpr std::int32_t kLevelValueCount = 90;
constexpr std::int32_t kProgressEntries = 20;
constexpr std::int32_t kHallOfFameSize = 10;
constexpr std::int32_t kMaxNameLength = 99;
constexpr std::int32_t kWeaponStockSlots = 10;
// Entry roles beyond the hall of fame.
constexpr std::int32_t kValidityEntry = 13;  // its name must be 3 characters long
constexpr std::int32_t kChooserEntry = 15;   // its score holds gDifficultyChooserPending

struct THallOfFameEntry {
  std::int32_t score = 0;
  char name[kMaxNameLength + 1] = {};  // NUL-terminated

  void SetName(std::string_view text);
  std::string_view Name() const;
};

class TProgress {
 public:
  TProgress();

  void Load();  // "score.dat" in the current folder, or the defaults
  // Entry 15 = gDifficultyChooserPending, then "score.dat" written atomically; false when it could not be written.
  bool Save();
  // Inserts (score, name) at its rank, saves and loads again; a score that ranks nowhere changes nothing. When the
  // file cannot be written the record is not read back, so the new entry stays for the rest of the run.
  void AddEntry(std::int32_t score, std::string_view name);
  // The first rank 0..9 whose score is lower, also stored as newestEntry; -1 (newestEntry kept) when none.
  std::int32_t FindRank(std::int32_t score);
  // Puts the names and scores on the labels "Label0" .. "Label19" and colours them.
  void ShowHallOfFame();
  // 0..3 for a level number n counted from 1; 0 for a number outside 1..90.
  std::int32_t CompareLevelRecord(std::int32_t a, std::int32_t b, std::int32_t n) const;

  void SetDefaults();
  // Reads "score.dat" bytes over this record; false (record then holding the defaults) when the file is invalid.
  bool ReadScoreFile(std::span<const std::uint8_t> bytes);
  std::vector<std::uint8_t> ScoreFileBytes() const;

  std::int32_t perLevelA[kLevelValueCount];
  std::int32_t perLevelB[kLevelValueCount];
  THallOfFameEntry entries[kProgressEntries];
  std::int32_t perLevelC[kLevelValueCount];
  std::int32_t newestEntry = 0;
  std::int32_t lives = 0;
  std::int32_t weaponStock[kWeaponStockSlots] = {};
  std::int32_t placedTnt = 0;    // cell index of the TNT the hero has placed, 0 when none
  std::int32_t bottleStart = 0;  // when the protection bottle was used
  std::int32_t score = 0;
  // Decimal texts of the hall-of-fame scores, shown by the labels.
  char scoreTexts[kHallOfFameSize][12] = {};
};

extern TProgress gProgress;
extern TProgress gProgressAtLevelStart;
extern TProgress gProgressAtEnd;
// The placed TNT of the current record.
inline std::int32_t& gPlacedTnt = gProgress.placedTnt;

// The widget side of TProgress::ShowHallOfFame: the labels "Label0" .. "Label19" get the record's names and score
// texts (they keep the pointers) and their colours.
void ShowHallOfFameLabels(TProgress& record);

// The file bytes that the built-in defaults save as.
std::vector<std::uint8_t> DefaultScoreFileBytes();
