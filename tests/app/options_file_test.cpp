// "opt.dat": seven little-endian integers read in order onto the options, the chosen level and the pack; a short
// file leaves what it does not cover (at start-up, the built-in values), and values outside what the game can use
// are brought into range.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/options.h"
#include "game/byte_reader.h"
#include "game/play_state.h"
#include "platform/files.h"
#include "tests/support/temp_dir.h"

namespace {

// cut drops bytes from the end to imitate a short file. It must not exceed four times the number
// of values, or the subtraction would wrap to a huge size.
std::vector<std::uint8_t> Bytes(std::initializer_list<std::int32_t> values, std::size_t cut = 0) {
  ByteWriter w;
  for (std::int32_t v : values) w.WriteInt32(v);
  std::vector<std::uint8_t> bytes = w.Take();
  bytes.resize(bytes.size() - cut);
  return bytes;
}

struct Fields {
  std::int32_t musicOn, effectsOn, gameSpeed, effectsVolume, musicVolume, level, pack;
  bool operator==(const Fields&) const = default;
};

// Both globals are reset first, so a field the bytes don't cover shows 0 instead of a value left
// by an earlier case.
Fields Read(const std::vector<std::uint8_t>& bytes) {
  TOptions options;
  gLevelIndex = 0;
  gDifficulty = 0;
  options.ReadFile(bytes);
  return {options.musicOn,     options.effectsOn, options.gameSpeed, options.effectsVolume,
          options.musicVolume, gLevelIndex,       gDifficulty};
}

}  // namespace

TEST(OptionsFile, FieldsAreReadInOrderAndKeptInTheirRanges) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    Fields expected;
  };
  // The ranges show in the last two rows: speed 10 to 19, volumes 0 to 100, level 0 to 29, pack 0
  // to 2, and a non-zero switch becomes 1. Fields the bytes don't reach aren't brought into range,
  // so the speed stays 0 after "switches only". Cutting one byte from 28 leaves the pack with
  // three, and it is not read at all.
  const Case cases[] = {
      {"as saved", Bytes({0, 1, 12, 46, 59, 2, 1}), {0, 1, 12, 46, 59, 2, 1}},
      {"switches only", Bytes({1, 1}), {1, 1, 0, 0, 0, 0, 0}},
      {"the last field cut short", Bytes({1, 0, 19, 94, 92, 1, 2}, 1), {1, 0, 19, 94, 92, 1, 0}},
      {"bytes beyond the seventh field", Bytes({1, 1, 15, 70, 70, 0, 1, 99}), {1, 1, 15, 70, 70, 0, 1}},
      {"empty", {}, {0, 0, 0, 0, 0, 0, 0}},
      {"out of range", Bytes({7, -1, 1000, 300, -5, 77, 5}), {1, 1, 19, 100, 0, 29, 2}},
      {"below range", Bytes({0, 0, -2147483647 - 1, -1, 101, -3, -1}), {0, 0, 10, 0, 100, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.bytes), c.expected) << c.what;
}

TEST(OptionsFile, SavedBytesReadBackTheSame) {
  TOptions saved;
  saved.SetDefaults();
  saved.gameSpeed = 11;
  saved.musicOn = 0;
  gLevelIndex = 2;
  gDifficulty = 1;
  const std::vector<std::uint8_t> bytes = saved.FileBytes();
  // Seven fields of four bytes each. The bytes are taken before Read resets the globals, so the
  // level 2 and pack 1 compared next can come from nowhere but the bytes.
  EXPECT_EQ(bytes.size(), 28u);
  EXPECT_EQ(Read(bytes), (Fields{0, 1, 11, 70, 70, 2, 1}));
}

TEST(OptionsFile, LoadGivesTheBuiltInValuesWhereTheFileIsMissingOrShort) {
  struct Case {
    const char* what;
    bool write;
    std::vector<std::uint8_t> bytes;
    Fields expected;
  };
  // Load starts from the built-in values, so uncovered fields show 15 and 70 here where the first
  // test expects 0. In the last row 12 - 2 = 10 bytes remain, which leaves two for the speed, and
  // it keeps 15.
  const Case cases[] = {
      {"no file", false, {}, {1, 1, 15, 70, 70, 0, 0}},
      {"empty file", true, {}, {1, 1, 15, 70, 70, 0, 0}},
      {"switches only", true, Bytes({0, 0}), {0, 0, 15, 70, 70, 0, 0}},
      {"cut inside the speed", true, Bytes({1, 0, 12}, 2), {1, 0, 15, 70, 70, 0, 0}},
  };
  for (const Case& c : cases) {
    // Each case gets its own directory, so an opt.dat written by one case can't be found by
    // another. The current directory guard is declared second and is therefore destroyed before
    // the directory object.
    qbtest::TempDir dir;
    qbtest::ScopedCurrentDir here(dir.path());
    if (c.write) {
      ASSERT_TRUE(plat::WriteFileAtomically("opt.dat", c.bytes.data(), c.bytes.size()) != 0) << c.what;
    }
    TOptions options;
    gLevelIndex = 0;
    gDifficulty = 0;
    options.Load();
    EXPECT_EQ((Fields{options.musicOn, options.effectsOn, options.gameSpeed, options.effectsVolume,
                      options.musicVolume, gLevelIndex, gDifficulty}),
              c.expected)
        << c.what;
  }
}
