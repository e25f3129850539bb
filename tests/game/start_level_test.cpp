/*
 * Checks StartLevel from the pack on disk to the globals it leaves behind. The helpers turn a text
 * map into level file bytes, wrap them in a pack and scan it into the catalogue; StartLevel then
 * finds its level through that catalogue. A test must therefore call MakePack first. The checks
 * cover which level was loaded, what survives a failed load, which panels come up, and the order
 * of the steps around the progress backup and the replaced level.
 */
#include "game/start_level.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/level.h"
#include "game/level_file.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "runtime/pack_catalogue.h"
#include "tests/game/world_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using qbtest::WorldTest;

// Lowest byte first, as the pack and level files store numbers: Int(24) is the bytes 24, 0, 0, 0.
std::string Int(std::uint32_t v) {
  std::string out;
  for (int b = 0; b < 4; ++b) out += static_cast<char>(v >> (8 * b));
  return out;
}

// A pack file: member count, data size, the data, then the directory (name length with NUL, name, offset, size).
std::string PackBytes(const std::vector<std::pair<std::string, std::string>>& members) {
  // Offsets count from the start of the file, so they begin at 8, after the two header numbers.
  // The directory line must run before the member's bytes are appended, while data.size() is still
  // its start: a 24-byte first member lies at 8 and the next at 32.
  std::string data, directory;
  for (const auto& [name, bytes] : members) {
    directory += Int(static_cast<std::uint32_t>(name.size() + 1)) + name + '\0' +
                 Int(static_cast<std::uint32_t>(8 + data.size())) + Int(static_cast<std::uint32_t>(bytes.size()));
    data += bytes;
  }
  return Int(static_cast<std::uint32_t>(members.size())) + Int(static_cast<std::uint32_t>(data.size())) + data +
         directory;
}

// Six numbers, 24 bytes in all; the pack number is the fourth and the level count the fifth.
std::string LevelPackRecord(std::int32_t packNumber, std::int32_t levelCount) {
  return Int(1) + Int(0) + Int(0) + Int(static_cast<std::uint32_t>(packNumber)) +
         Int(static_cast<std::uint32_t>(levelCount)) + Int(0);
}

std::string LevelFile(const std::string& map) {
  const TLevelParseResult parsed = ParseLevelText("map\n" + map);
  // EXPECT, because ASSERT cannot be used in a function that returns a value; value_or lets the
  // function finish after a failed parse.
  EXPECT_TRUE(parsed.level.has_value()) << parsed.error;
  const std::vector<std::uint8_t> bytes = SerializeLevelFile(parsed.level.value_or(TLevelData{}));
  return std::string(bytes.begin(), bytes.end());
}

class StartLevelTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The catalogue and the variables below are global, so each test starts them from known
    // values.
    ClearPackCatalogue();
    gLevelLoaded = 0;
    gLevelLoadDone = 1;
    // On this screen StartLevel raises neither panel, so tests that are not about panels are
    // unaffected.
    gScreen = SCREEN_LEVEL_CHOICE;
    gProgress.lives = gInitialLives;
  }
  void TearDown() override {
    ClearPackCatalogue();
    WorldTest::TearDown();
  }
  // levels0.pak with these members besides its catalogue record; then the catalogue is read.
  void MakePack(std::vector<std::pair<std::string, std::string>> members) {
    // The scan needs this record to know the file as pack 0 with 30 levels. The list is taken by
    // value, so the caller's members stay as they were.
    members.insert(members.begin(), {"pak.dsc", LevelPackRecord(0, 30)});
    dir.write("levels0.pak", PackBytes(members));
    ASSERT_EQ(ScanPacks(), 1);
  }

  qbtest::TempDir dir;
  qbtest::ScopedCurrentDir inDir{dir.path()};
};

TEST_F(StartLevelTest, LoadsTheMemberNamedByTheLevelNumber) {
  // The index counts from 0 and the member names from 1: index 0 loads "1.gl_" and 29 loads
  // "30.gl_". The widths 3 and 5 tell which was read.
  MakePack({{"1.gl_", LevelFile("#@#\n")}, {"30.gl_", LevelFile("##@##\n")}});
  ASSERT_EQ(StartLevel(0), 1);
  EXPECT_EQ(gLevel->width, 3);
  EXPECT_EQ(gLevelLoaded, 1);
  EXPECT_EQ(gLevelLoadDone, 1);
  ASSERT_EQ(StartLevel(29), 1);
  EXPECT_EQ(gLevel->width, 5);
  EXPECT_EQ(gLevel->levelIndex, 29);
  EXPECT_EQ(gLevelIndex, 29);
  EXPECT_EQ(gHero, gLevel->hero.get());
  EXPECT_EQ(gHero->col, 2);
  EXPECT_EQ(gLevelPackNumber, 0);
}

TEST_F(StartLevelTest, MemberMissingFromThePackIsReadAsAPlainFile) {
  MakePack({{"1.gl_", LevelFile("#@#\n")}});
  // The current folder is the temporary one, so the bare name "2.gl_" finds this file; width 4
  // shows that it was used.
  dir.write("2.gl_", LevelFile("#@ #\n"));
  ASSERT_EQ(StartLevel(1), 1);
  EXPECT_EQ(gLevel->width, 4);
}

TEST_F(StartLevelTest, LevelThatCannotBeLoadedIsNeverUsed) {
  const std::string good = LevelFile("#@#\n");
  // Each case spoils the second level in one way. The width is the first number of the file, and
  // the number 36 bytes before the end is replaced by 7, beyond a map 3 cells wide.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"member missing", ""},
      {"truncated", good.substr(0, good.size() - 5)},
      {"zero width", Int(0) + good.substr(4)},
      {"start outside", good.substr(0, good.size() - 36) + Int(7) + good.substr(good.size() - 32)},
  };
  for (const auto& [name, bytes] : cases) {
    MakePack({{"1.gl_", good}, {"2.gl_", bytes}});
    // Packs again without the second member, and no plain "2.gl_" exists here to stand in for it.
    if (std::string(name) == "member missing") MakePack({{"1.gl_", good}});
    // A good level comes first, so there is something that the failed load must leave in place.
    ASSERT_EQ(StartLevel(0), 1);
    TLevel* before = gLevel;
    gLevelIndex = 0;
    EXPECT_EQ(StartLevel(1), 0) << name;
    EXPECT_EQ(gLevelLoaded, 0) << name;
    EXPECT_EQ(gLevelLoadDone, 1) << name;
    EXPECT_EQ(gLevel, before) << name << ": the previous level stays, nothing half-read replaces it";
    EXPECT_EQ(gLevelIndex, 0) << name;
  }
  // A negative index must fail in the same way, with loading marked as done.
  EXPECT_EQ(StartLevel(-1), 0);
  EXPECT_EQ(gLevelLoaded, 0);
  EXPECT_EQ(gLevelLoadDone, 1);
}

TEST_F(StartLevelTest, PlayScreenShowsTheControlsPanelOnlyAtTheStartOfARun) {
  MakePack({{"1.gl_", LevelFile("#@#\n")}, {"2.gl_", LevelFile("#@#\n")}});
  struct Case {
    std::int32_t screen, index, lives;
    std::int32_t controls, start;
  };
  // The controls panel needs the play screen, the first level and 10 lives together; on the play
  // screen any other case here gets the start panel instead.
  const Case cases[] = {
      {SCREEN_PLAY, 0, 10, 1, 0},
      {SCREEN_PLAY, 0, 9, 0, 1},
      {SCREEN_PLAY, 1, 10, 0, 1},
      {SCREEN_LEVEL_CHOICE, 0, 10, 0, 0},
  };
  for (const Case& c : cases) {
    gScreen = c.screen;
    gProgress.lives = c.lives;
    // Cleared each time, since flags left from the case before would hide a panel that was not
    // raised. gHudShown and gPaused start opposite to what the play screen should leave.
    gControlsPanelShown = gControlsPanelIn = gStartPanelShown = gStartPanelIn = 0;
    gHudShown = 1;
    gPaused = 0;
    ASSERT_EQ(StartLevel(c.index), 1);
    EXPECT_EQ(gControlsPanelShown, c.controls);
    EXPECT_EQ(gControlsPanelIn, c.controls);
    EXPECT_EQ(gStartPanelShown, c.start);
    EXPECT_EQ(gStartPanelIn, c.start);
    EXPECT_EQ(gHudShown, c.screen == SCREEN_PLAY ? 0 : 1);
    EXPECT_EQ(gPaused, 1);
    EXPECT_EQ(gHudStep, 9);
  }
}

TEST_F(StartLevelTest, PlacedTntIsForgottenBeforeTheProgressBackup) {
  MakePack({{"1.gl_", LevelFile("#@#\n")}});
  // Were the backup taken before the reset, going back to it would bring cell 33 back; the score
  // shows that the rest of the progress is copied.
  gPlacedTnt = 33;
  gTntKeyLatch = 1;
  gProgress.score = 1234;
  ASSERT_EQ(StartLevel(0), 1);
  EXPECT_EQ(gPlacedTnt, 0);
  EXPECT_EQ(gTntKeyLatch, 0);
  EXPECT_EQ(gProgressAtLevelStart.placedTnt, 0);
  EXPECT_EQ(gProgressAtLevelStart.score, 1234);
}

TEST_F(StartLevelTest, ReplacedLevelIsRetiredAndEffectsAreRegisteredAgain) {
  // A lambda without captures is needed for the port's plain function pointer, and it can still
  // reach a static. The static keeps its value between runs, so it is set to 0 separately.
  static int reloads = 0;
  reloads = 0;
  SetGameEffectPort({nullptr, nullptr, [] { ++reloads; }});
  MakePack({{"1.gl_", LevelFile("#@#\n")}});
  ASSERT_EQ(StartLevel(0), 1);
  TLevel* first = gLevel;
  ASSERT_EQ(StartLevel(0), 1);
  // The first level still exists at this point, so the new one cannot have been given the same
  // address.
  EXPECT_NE(gLevel, first);
  EXPECT_EQ(RetiredLevelCount(), 1u);
  EXPECT_EQ(first->width, 3) << "still readable by the frame that replaced it";
  // After this call, first must not be read again.
  ReleaseRetiredLevels();
  // One registration for each of the two StartLevel calls.
  EXPECT_EQ(reloads, 2);
}

}  // namespace
