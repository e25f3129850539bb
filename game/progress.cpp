/*
 * Keeps the progress record and moves its saved part between memory, "score.dat" and the
 * hall-of-fame labels. Load parses the file or takes the defaults, publishes the chooser value to
 * gDifficultyChooserPending and refreshes the labels; Save takes that global back into its entry
 * before serializing. A new score goes through FindRank, a shift of the entries, Save and then
 * Load, so the record shown is the one on disk. ReadScoreFile and ScoreFileBytes must agree on
 * field order. Lives, stock and the running score stay out of the file.
 */
#include "game/progress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/byte_reader.h"
#include "game/play_state.h"
#include "game/saved_file.h"

TProgress gProgress;
TProgress gProgressAtLevelStart;
TProgress gProgressAtEnd;

namespace {

constexpr const char* kScoreFileName = "score.dat";

struct DefaultEntry {
  const char* name;
  std::int32_t score;
};
constexpr DefaultEntry kDefaultHallOfFame[kHallOfFameSize] = {
    {"McGrib", 20000},  {"de Grib", 15734},      {"O'Grib", 10550}, {"Gribski", 8294},  {"Gribberg", 6726},
    {"Chi Ngi Grib", 5302}, {"Gribsha", 4220}, {"Gribano", 3046}, {"Van Grib", 1970}, {"Grib in da House", 10},
};
// Three characters long, so that a record made from the defaults passes the validity test when it
// is read back.
constexpr const char* kDefaultSpareName = "A13";

}  // namespace

void THallOfFameEntry::SetName(std::string_view text) {
  const std::size_t n = std::min<std::size_t>(text.size(), kMaxNameLength);
  // The copy is skipped for empty text, whose data pointer may be null. Since n is at most 99, the
  // fill below leaves at least one terminating NUL and clears the rest of a longer old name.
  if (n > 0) std::memcpy(name, text.data(), n);
  std::memset(name + n, 0, sizeof(name) - n);
}

std::string_view THallOfFameEntry::Name() const { return std::string_view(name, strnlen(name, kMaxNameLength)); }

TProgress::TProgress() {
  std::fill(std::begin(perLevelA), std::end(perLevelA), 0);
  std::fill(std::begin(perLevelB), std::end(perLevelB), 0);
  std::fill(std::begin(perLevelC), std::end(perLevelC), 0);
}

void TProgress::SetDefaults() {
  std::fill(std::begin(perLevelA), std::end(perLevelA), 10);
  std::fill(std::begin(perLevelB), std::end(perLevelB), 10);
  std::fill(std::begin(perLevelC), std::end(perLevelC), 1);
  for (std::int32_t k = 0; k < kProgressEntries; ++k) {
    if (k < kHallOfFameSize) {
      entries[k].SetName(kDefaultHallOfFame[k].name);
      entries[k].score = kDefaultHallOfFame[k].score;
    } else {
      entries[k].SetName(kDefaultSpareName);
      entries[k].score = k == kChooserEntry ? 1 : 0;
    }
  }
  newestEntry = 0;
}

bool TProgress::ReadScoreFile(std::span<const std::uint8_t> bytes) {
  ByteReader in(bytes);
  // A file that ends early leaves the fields it does not supply as they were and the names it does not supply
  // empty; the validity test below then normally falls back to the defaults.
  bool ended = false;
  // After the first failed read nothing more is taken from the input, so later fields cannot pick
  // up bytes from the wrong position.
  auto read = [&](std::int32_t& field) {
    if (!ended && !in.ReadInt32(field)) ended = true;
  };
  for (std::int32_t i = 0; i < kLevelValueCount; ++i) {
    read(perLevelC[i]);
    read(perLevelA[i]);
    read(perLevelB[i]);
  }
  bool valid = true;
  for (THallOfFameEntry& e : entries) {
    read(e.score);
    std::int32_t length = 0;
    std::span<const std::uint8_t> text;
    if (!ended && !in.ReadInt32(length)) ended = true;
    if (!ended && (length < 0 || length > kMaxNameLength)) {
      // A length the 100-byte name cannot hold makes the whole file invalid.
      valid = false;
      ended = true;
    }
    if (!ended && !in.ReadBytes(static_cast<std::size_t>(length), text)) ended = true;
    e.SetName(ended ? std::string_view() : std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  }
  read(newestEntry);

  // A file that ends before this entry's name leaves it empty, with size 0, and is rejected. One
  // that ends later is still accepted.
  if (!valid || entries[kValidityEntry].Name().size() != 3) {
    SetDefaults();
    return false;
  }
  return true;
}

std::vector<std::uint8_t> TProgress::ScoreFileBytes() const {
  ByteWriter out;
  for (std::int32_t i = 0; i < kLevelValueCount; ++i) {
    out.WriteInt32(perLevelC[i]);
    out.WriteInt32(perLevelA[i]);
    out.WriteInt32(perLevelB[i]);
  }
  for (const THallOfFameEntry& e : entries) {
    const std::string_view name = e.Name();
    out.WriteInt32(e.score);
    // The length excludes the NUL: "McGrib" takes 4 bytes of score, 4 of length and 6 of text.
    out.WriteInt32(static_cast<std::int32_t>(name.size()));
    out.WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
  }
  out.WriteInt32(newestEntry);
  return out.Take();
}

std::vector<std::uint8_t> DefaultScoreFileBytes() {
  TProgress record;
  record.SetDefaults();
  return record.ScoreFileBytes();
}

void TProgress::Load() {
  std::vector<std::uint8_t> bytes;
  if (ReadSavedFile(kScoreFileName, kMaxScoreFileSize, bytes)) {
    ReadScoreFile(bytes);
  } else {
    SetDefaults();
  }
  std::int32_t pending = entries[kChooserEntry].score;
  // A value outside 0..2 becomes 2 in the global; the entry itself keeps the file's value until
  // the next Save.
  if (pending < 0 || pending > 2) pending = 2;
  gDifficultyChooserPending = pending;
  ShowHallOfFame();
}

bool TProgress::Save() {
  entries[kChooserEntry].score = gDifficultyChooserPending;
  return WriteSavedFile(kScoreFileName, ScoreFileBytes());
}

std::int32_t TProgress::FindRank(std::int32_t value) {
  for (std::int32_t r = 0; r < kHallOfFameSize; ++r) {
    // The comparison is strict, so an equal score ranks below the existing one: against the
    // defaults, 5302 passes rank 5 and gets rank 6.
    if (entries[r].score < value) {
      newestEntry = r;
      return r;
    }
  }
  return -1;
}

void TProgress::AddEntry(std::int32_t value, std::string_view name) {
  // FindRank also sets newestEntry, which the Save below writes, so the index survives the reload.
  const std::int32_t r = FindRank(value);
  if (r < 0) return;
  // Entries r..10 move one place down: the old 10th place lands in entry 10, entry 10's content in entry 11.
  for (std::int32_t k = 11; k > r; --k) entries[k] = entries[k - 1];
  entries[r].score = value;
  entries[r].SetName(name);
  // Reading back a file that was not written would drop the entry just made (or fall back to the defaults).
  if (Save()) {
    Load();
  } else {
    ShowHallOfFame();
  }
}

std::int32_t TProgress::CompareLevelRecord(std::int32_t a, std::int32_t b, std::int32_t n) const {
  if (n < 1 || n > kLevelValueCount) return 0;
  // Lower values are better and a tie does not count. The result adds 1 for a and 2 for b: against
  // the default 10 and 10, a = 9 with b = 10 gives 1.
  const bool betterA = a < perLevelA[n - 1];
  const bool betterB = b < perLevelB[n - 1];
  if (betterA && betterB) return 3;
  if (betterB) return 2;
  if (betterA) return 1;
  return 0;
}

void TProgress::ShowHallOfFame() {
  for (std::int32_t i = 0; i < kHallOfFameSize; ++i) {
    // Twelve bytes hold the longest 32-bit value, "-2147483648", with its NUL.
    std::snprintf(scoreTexts[i], sizeof(scoreTexts[i]), "%d", static_cast<int>(entries[i].score));
  }
  ShowHallOfFameLabels(*this);
}
