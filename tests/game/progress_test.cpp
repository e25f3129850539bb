/*
 * Checks how a TProgress record goes to and from "score.dat", how a score is ranked and inserted,
 * and how a result compares with the stored level records. The expected default file is built byte
 * by byte without TProgress, and several tests compare with it or patch a copy at fixed offsets.
 * Each test runs in a temporary folder, so Load and Save work on the file there.
 * gDifficultyChooserPending is global and travels in the file as entry 15's score, so what a save
 * writes depends on it.
 */
#include "game/progress.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/play_state.h"
#include "tests/support/temp_dir.h"

namespace {

// Appends the lowest byte first. Shifting the unsigned value keeps negative numbers exact: 20000
// (0x4E20) becomes 20 4E 00 00, and -1 becomes four FF bytes.
void PutInt(std::vector<std::uint8_t>& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(u >> (8 * b)));
}

// "score.dat" as the content manual lays out the defaults: 90 triples of 1, 10, 10; the ten hall-of-fame entries;
// ten entries "A13" (entry 15 with score 1); newestEntry 0.
std::vector<std::uint8_t> DocumentedDefaultFile() {
  const std::pair<const char*, std::int32_t> fame[10] = {
      {"McGrib", 20000}, {"de Grib", 15734}, {"O'Grib", 10550},       {"Gribski", 8294}, {"Gribberg", 6726},
      {"Chi Ngi Grib", 5302}, {"Gribsha", 4220}, {"Gribano", 3046}, {"Van Grib", 1970}, {"Grib in da House", 10}};
  std::vector<std::uint8_t> out;
  // The triples take 90 * 12 = 1080 bytes, so entry 0's score starts at offset 1080.
  for (int i = 0; i < 90; ++i) {
    PutInt(out, 1);
    PutInt(out, 10);
    PutInt(out, 10);
  }
  // An entry is a score, a name length and the name without a NUL. The ten named ones take 164
  // bytes and end at 1244; each "A13" entry takes 4 + 4 + 3 = 11, so entry k from 10 up starts at
  // 1244 + 11 * (k - 10). The patch offsets in the tests below rest on this.
  for (int k = 0; k < 20; ++k) {
    const std::string name = k < 10 ? fame[k].first : "A13";
    PutInt(out, k < 10 ? fame[k].second : (k == 15 ? 1 : 0));
    PutInt(out, static_cast<std::int32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
  }
  PutInt(out, 0);
  return out;
}

// The iterator range keeps zero bytes, where building from a char pointer would stop at the first
// one.
std::string AsString(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class ProgressTest : public testing::Test {
 protected:
  void SetUp() override {
    // The flag outlives a test, so it is reset to stop one test's value from reaching the next.
    gDifficultyChooserPending = 0;
    record = TProgress();
  }
  // dir must be declared before inDir, which reads its path on construction; destruction runs in
  // reverse, so inDir goes first.
  qbtest::TempDir dir;
  qbtest::ScopedCurrentDir inDir{dir.path()};
  TProgress record;
};

TEST_F(ProgressTest, MissingFileGivesTheDefaultsThatSaveAsTheDocumentedBytes) {
  record.Load();
  EXPECT_EQ(record.entries[0].Name(), "McGrib");
  EXPECT_EQ(record.entries[9].score, 10);
  EXPECT_EQ(gDifficultyChooserPending, 1);
  EXPECT_STREQ(record.scoreTexts[1], "15734");
  record.Save();
  const std::string saved = dir.read("score.dat");
  // 1080 for the level values, 164 and 110 for the entries, and 4 for newestEntry.
  EXPECT_EQ(saved.size(), 1358u);
  EXPECT_EQ(saved, AsString(DocumentedDefaultFile()));
  EXPECT_EQ(DefaultScoreFileBytes(), DocumentedDefaultFile());
}

TEST_F(ProgressTest, SavedRecordLoadsBackUnchanged) {
  record.SetDefaults();
  // Each array gets its own run of values, so a swapped array or a shifted index would show;
  // perLevelB also covers negative numbers.
  for (int i = 0; i < kLevelValueCount; ++i) {
    record.perLevelA[i] = i;
    record.perLevelB[i] = -i;
    record.perLevelC[i] = 1000 + i;
  }
  // The extremes of an entry: an empty name, the largest score and the longest name kept.
  record.entries[4].SetName("");
  record.entries[16].score = 0x7FFFFFFF;
  record.entries[19].SetName(std::string(99, 'z'));
  record.newestEntry = 6;
  // Save stores this flag as entry 15's score, which is why that score is expected to be 0 after
  // loading.
  gDifficultyChooserPending = 0;
  record.Save();

  TProgress loaded;
  loaded.Load();
  EXPECT_EQ(loaded.ScoreFileBytes(), record.ScoreFileBytes());
  EXPECT_EQ(loaded.entries[15].score, 0);
  EXPECT_EQ(gDifficultyChooserPending, 0);
  EXPECT_EQ(loaded.entries[19].Name(), std::string(99, 'z'));
}

TEST_F(ProgressTest, InvalidFilesLoadAsTheDefaults) {
  struct Case {
    const char* name;
    std::size_t offset;  // where the four bytes go
    std::int32_t value;
  };
  // Entry 0's name length at 1084; entry 13's at 1281.
  const Case cases[] = {
      {"validity name of 2 characters", 1281, 2},  {"name length 100", 1084, 100}, {"name length -1", 1084, -1},
      {"name length 2^31 - 1", 1084, 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = DocumentedDefaultFile();
    // Only the low byte changes, so a file taken by mistake would give 20067 instead of 20000.
    bytes[1080] = 99;  // entry 0's score changes: the defaults show the file was not taken
    std::vector<std::uint8_t> v;
    PutInt(v, c.value);
    std::memcpy(bytes.data() + c.offset, v.data(), 4);
    TProgress r;
    // A refused file must leave the whole record at the defaults, not just the entry that was
    // patched.
    EXPECT_FALSE(r.ReadScoreFile(bytes)) << c.name;
    EXPECT_EQ(r.entries[0].score, 20000) << c.name;
    EXPECT_EQ(r.ScoreFileBytes(), DocumentedDefaultFile()) << c.name;
  }
}

TEST_F(ProgressTest, FileEndingEarlyKeepsWhatItDoesNotSupply) {
  const std::vector<std::uint8_t> full = DocumentedDefaultFile();
  // This comes to 1288: from that length on, the file counts as valid although later entries are
  // missing.
  const std::size_t validFrom = 1277 + 4 + 4 + 3;  // entry 13's whole name is there
  for (std::size_t n = 0; n < full.size(); ++n) {
    TProgress r;
    // Marker values that differ from the file's zeros, so a field that was kept can be told from
    // one that was read.
    r.newestEntry = 7;
    r.entries[17].score = 55;
    const bool valid = r.ReadScoreFile(std::span(full.data(), n));
    EXPECT_EQ(valid, n >= validFrom) << n;
    if (!valid) {
      EXPECT_EQ(r.ScoreFileBytes(), full) << n;
      continue;
    }
    // The last four bytes are never complete in this loop, as n stops at 1357, so the marker
    // stays.
    EXPECT_EQ(r.newestEntry, 7) << n;
    EXPECT_EQ(r.entries[17].score, n < 1321 + 4 ? 55 : 0) << n;  // entry 17's score lies at 1321
  }
  TProgress r;
  r.entries[19].SetName("keep");
  // Entry 19 starts at 1343 and its length field at 1347, so 1350 bytes cut that field after three
  // of its four bytes. Unlike a number, the name does not keep its earlier value.
  ASSERT_TRUE(r.ReadScoreFile(std::span(full.data(), 1350)));
  EXPECT_EQ(r.entries[19].Name(), "") << "a name the file does not supply is empty";
}

TEST_F(ProgressTest, ChooserFlagOutsideZeroToTwoLoadsAsTwo) {
  struct Case {
    std::int32_t stored, loaded;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}, {-1, 2}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = DocumentedDefaultFile();
    std::vector<std::uint8_t> v;
    PutInt(v, c.stored);
    // 1299 is entry 15's score: 1244 + 5 * 11.
    std::memcpy(bytes.data() + 1299, v.data(), 4);
    dir.write("score.dat", AsString(bytes));
    record.Load();
    EXPECT_EQ(gDifficultyChooserPending, c.loaded) << c.stored;
  }
  // The last case left the flag at 2; a saved 0 must come back as 0 and not as the default 1.
  gDifficultyChooserPending = 0;
  record.Save();
  record.Load();
  EXPECT_EQ(gDifficultyChooserPending, 0);
}

TEST_F(ProgressTest, RanksAgainstTheDefaults) {
  struct Case {
    std::int32_t score, rank;
  };
  // A score must beat an entry to take its place, so a tie ranks below: 15734 equals entry 1 and
  // gets 2, and 10 equals entry 9 and gets no rank.
  const Case cases[] = {{10, -1}, {11, 9}, {1971, 8}, {15734, 2}, {20000, 1}, {20001, 0}, {-5, -1}};
  for (const Case& c : cases) {
    record.SetDefaults();
    record.newestEntry = 4;
    EXPECT_EQ(record.FindRank(c.score), c.rank) << c.score;
    // FindRank also records the rank in newestEntry, but leaves it alone when it returns -1. The
    // record is therefore set up again for each case.
    EXPECT_EQ(record.newestEntry, c.rank < 0 ? 4 : c.rank) << c.score;
  }
}

TEST_F(ProgressTest, AddedEntryPushesTheRestDownAndIsSaved) {
  record.Load();
  record.AddEntry(11, "Newcomer");
  EXPECT_EQ(record.entries[9].Name(), "Newcomer");
  // The tenth entry moves into the rows past the hall of fame instead of being dropped.
  EXPECT_EQ(record.entries[10].Name(), "Grib in da House");
  EXPECT_EQ(record.entries[11].Name(), "A13");
  EXPECT_EQ(record.newestEntry, 9);

  record.AddEntry(20001, std::string(150, 'x'));
  EXPECT_EQ(record.entries[0].Name(), std::string(99, 'x')) << "names keep at most 99 characters";
  EXPECT_EQ(record.entries[1].Name(), "McGrib");
  EXPECT_EQ(record.entries[9].Name(), "Van Grib");
  EXPECT_EQ(record.entries[10].Name(), "Newcomer");
  EXPECT_EQ(record.entries[11].Name(), "Grib in da House");
  EXPECT_EQ(record.newestEntry, 0);
  EXPECT_STREQ(record.scoreTexts[0], "20001");

  TProgress reloaded;
  reloaded.Load();
  EXPECT_EQ(reloaded.ScoreFileBytes(), record.ScoreFileBytes());
}

TEST_F(ProgressTest, EntryThatCannotBeSavedStaysForTheRun) {
  // A folder in the file's place: the save fails, and reading back would give the defaults.
  ASSERT_TRUE(std::filesystem::create_directory(dir.file("score.dat")));
  record.Load();
  // AddEntry tries to save here and fails; the record in memory must keep the new entry all the
  // same.
  record.AddEntry(20001, "Kept");
  EXPECT_EQ(record.entries[0].Name(), "Kept");
  EXPECT_EQ(record.entries[1].Name(), "McGrib");
  EXPECT_EQ(record.newestEntry, 0);
  EXPECT_STREQ(record.scoreTexts[0], "20001") << "the labels show it";
  EXPECT_FALSE(record.Save());
}

TEST_F(ProgressTest, ScoreThatRanksNowhereChangesNothingAndSavesNothing) {
  record.SetDefaults();
  const std::vector<std::uint8_t> before = record.ScoreFileBytes();
  record.AddEntry(10, "Nobody");
  EXPECT_EQ(record.ScoreFileBytes(), before);
  EXPECT_FALSE(dir.exists("score.dat"));
}

TEST_F(ProgressTest, LabelTextsStayValidAcrossRecordCopies) {
  gProgress.SetDefaults();
  gProgress.ShowHallOfFame();
  // These pointers lead into gProgress itself. Assigning a record must overwrite the same
  // characters in place, so labels holding such pointers show the restored text.
  const char* name = gProgress.entries[0].name;
  const char* score = gProgress.scoreTexts[0];
  TProgress other;
  other.SetDefaults();
  other.entries[0].SetName("Restored");
  std::snprintf(other.scoreTexts[0], sizeof(other.scoreTexts[0]), "%d", 12345);
  gProgressAtLevelStart = other;
  gProgress = gProgressAtLevelStart;
  EXPECT_STREQ(name, "Restored");
  EXPECT_STREQ(score, "12345");
  // gProgress is shared with other tests, so it is put back to a fresh record.
  gProgress = TProgress();
}

TEST_F(ProgressTest, LevelRecordComparison) {
  record.SetDefaults();
  record.perLevelA[4] = 50;
  record.perLevelB[4] = 60;
  struct Case {
    std::int32_t a, b, n, result;
  };
  // n counts from 1, so 5 reads index 4. The result adds 1 when a is below the stored 50 and 2
  // when b is below the stored 60; equal values add nothing. Numbers outside 1 to 90 give 0, even
  // with zeros that would otherwise be low enough.
  const Case cases[] = {{49, 59, 5, 3}, {50, 59, 5, 2}, {49, 60, 5, 1}, {50, 60, 5, 0},
                        {0, 0, 0, 0},   {0, 0, 91, 0},  {0, 0, -3, 0}};
  for (const Case& c : cases) EXPECT_EQ(record.CompareLevelRecord(c.a, c.b, c.n), c.result) << c.a << c.b << c.n;
}

}  // namespace
