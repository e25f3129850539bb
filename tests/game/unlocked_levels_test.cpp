/*
 * Checks the record of how many levels are open in each of ten packs: the counts without a file,
 * the effect of completing a level, and loading from short or damaged data. The expected bytes of
 * li.dat are built here by Pairs and not by the class under test, so a layout changed in both Load
 * and Save would still show. Load and Save take no path, so the fixture makes a temporary
 * directory the current one.
 */
#include "game/unlocked_levels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

// Lays out each pair as eight bytes, low byte first whatever the host's order: {1, 2} gives 01 00
// 00 00 02 00 00 00.
std::string Pairs(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs) {
  std::string out;
  for (auto [a, b] : pairs) {
    for (std::int32_t v : {a, b}) {
      // Shifting the unsigned form keeps negative counts well defined: -5 becomes 0xFFFFFFFB,
      // written FB FF FF FF.
      const auto u = static_cast<std::uint32_t>(v);
      for (int k = 0; k < 4; ++k) out += static_cast<char>(u >> (8 * k));
    }
  }
  return out;
}

std::string DefaultFile() {
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
  for (std::int32_t i = 0; i < 10; ++i) pairs.push_back({i, 1});
  return Pairs(pairs);
}

class UnlockedLevelsTest : public testing::Test {
 protected:
  qbtest::TempDir dir;
  // Declared after dir, so it is built from a finished directory and destroyed before that
  // directory is.
  qbtest::ScopedCurrentDir inDir{dir.path()};
  TUnlockedLevels levels;
};

TEST_F(UnlockedLevelsTest, WithoutAFileOnlyTheFirstLevelOfEachPackIsPlayable) {
  levels.Load();
  for (std::int32_t pack = 0; pack < 10; ++pack) {
    EXPECT_TRUE(levels.IsUnlocked(pack, 0));
    EXPECT_FALSE(levels.IsUnlocked(pack, 1));
  }
  levels.Save();
  EXPECT_EQ(dir.read("li.dat"), DefaultFile());
}

TEST_F(UnlockedLevelsTest, CompletingTheFirstLevelOfPackOneIsSaved) {
  levels.Load();
  levels.OnLevelCompleted(1, 0);
  levels.OnLevelCompleted(1, 0);  // completing it again changes nothing
  levels.Save();
  EXPECT_EQ(dir.read("li.dat"), Pairs({{0, 1}, {1, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}}));
  TUnlockedLevels again;
  again.Load();
  EXPECT_EQ(again.Count(1), 2);
}

TEST_F(UnlockedLevelsTest, ShortOrCorruptFilesNeverLockAPackOut) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::int32_t> counts;  // packs 0..3
  };
  const Case cases[] = {
      {"empty", "", {1, 1, 1, 1}},
      {"one pair and a half", Pairs({{0, 7}}) + Pairs({{1, 0}}).substr(0, 6), {7, 1, 1, 1}},
      {"zero and negative counts", Pairs({{0, 0}, {1, -5}, {2, 3}, {3, -2147483647 - 1}}), {1, 1, 3, 1}},
      {"huge count kept", Pairs({{0, 2147483647}}), {2147483647, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    dir.write("li.dat", c.file);
    TUnlockedLevels loaded;
    loaded.Load();
    for (std::int32_t pack = 0; pack < 4; ++pack) EXPECT_EQ(loaded.Count(pack), c.counts[pack]) << c.name << pack;
    for (std::int32_t pack = 4; pack < 10; ++pack) EXPECT_EQ(loaded.Count(pack), 1) << c.name << pack;
  }
}

TEST_F(UnlockedLevelsTest, ShortFileLeavesTheFieldsItDoesNotSupply) {
  levels.Load();
  levels.unlocked[3] = 9;
  levels.packIds[3] = 42;
  dir.write("li.dat", Pairs({{5, 4}}));
  levels.Load();
  // The pair {5, 4} lands in slot 0, the first in the file, and Count(0) reads that slot: counts
  // go by position, not by the stored pack id.
  EXPECT_EQ(levels.packIds[0], 5);
  EXPECT_EQ(levels.Count(0), 4);
  EXPECT_EQ(levels.Count(3), 9);
  EXPECT_EQ(levels.packIds[3], 42);
}

TEST_F(UnlockedLevelsTest, PackNumbersOutsideZeroToNineHaveNoCount) {
  levels.SetDefaults();
  for (std::int32_t pack : {-1, 10, 255, -2147483647 - 1}) {
    EXPECT_EQ(levels.Count(pack), 0);
    EXPECT_FALSE(levels.IsUnlocked(pack, 0));
    levels.OnLevelCompleted(pack, 0);
  }
  const std::string defaults = DefaultFile();
  EXPECT_EQ(levels.FileBytes(), std::vector<std::uint8_t>(defaults.begin(), defaults.end()));
}

}  // namespace
