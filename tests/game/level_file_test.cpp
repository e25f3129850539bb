/*
 * Checks the conversions between binary level files, TLevelData and the text form of a level, in
 * both directions. One 7 x 5 example is kept as text and as the integers it compiles to, and most
 * tests start from it. A test of bad input takes the sound example, spoils one thing and looks for
 * a piece of the error message, so the reason for the refusal is checked and not just the refusal.
 * Parsers report failure through an empty optional and an error text, while the serializer returns
 * no bytes.
 */
#include "game/level_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/cell.h"

namespace {

// The worked example of the content manual: a 7 x 5 level with every parameter kind.
constexpr const char* kExampleText =
    "goal gold 1\n"
    "goal enemies 1\n"
    "map\n"
    "#######\n"
    "#@.o$.#\n"
    "#.. ..#\n"
    "#W 1sX#\n"
    "#######\n"
    "blocks\n"
    "04\n";

// The 72 integers it compiles to.
const std::vector<std::int32_t> kExampleInts = {
    7, 5,
    2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3,
    2, 3, 4, 0, 1, 0, 3, 0, 2, 3,
    2, 3, 0, 0, 4, 0, 0, 2, 3,
    2, 3, 11, 4, 13, 0, 15, 3, 22, 0, 2, 3,
    2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3,
    0, 4,
    1, 1,
    1, 1, 1, 1, 0, 0, 0,
};

// Writes each integer as four bytes, lowest first, whatever the byte order of the machine. So 257
// becomes 1, 1, 0, 0. The unsigned copy keeps the bit pattern of negative values, and -1 becomes
// four bytes of 255.
std::vector<std::uint8_t> Bytes(const std::vector<std::int32_t>& ints) {
  std::vector<std::uint8_t> out;
  for (std::int32_t v : ints) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(u >> (8 * b)));
  }
  return out;
}

// For text that is expected to parse. ASSERT macros cannot be used in a function that returns a
// value, so a failure is recorded here and the caller goes on with an empty level.
TLevelData ParseText(const std::string& text) {
  TLevelParseResult r = ParseLevelText(text);
  EXPECT_TRUE(r.level.has_value()) << r.error;
  return r.level.value_or(TLevelData{});
}

// The integers have no fixed step per cell: an empty or grass cell takes one, while a wall or a
// stone takes a second for its parameter. The '@' is stored as an ordinary empty cell, and only
// the start fields tell where the hero begins.
TEST(LevelFileTest, ExampleTextCompilesToTheDocumentedIntegers) {
  const TLevelData level = ParseText(kExampleText);
  EXPECT_EQ(SerializeLevelFile(level), Bytes(kExampleInts));
  EXPECT_EQ(level.startCol, 1);
  EXPECT_EQ(level.startRow, 1);
  // Blocks span 5 x 5 cells and a partial one counts, so 7 x 5 cells need 2 x 1 blocks.
  EXPECT_EQ(level.blocks, (std::vector<std::int32_t>{0, 4}));
}

TEST(LevelFileTest, BytesAndTextRoundTrip) {
  const std::vector<std::uint8_t> bytes = Bytes(kExampleInts);
  const TLevelParseResult parsed = ParseLevelFile(bytes);
  ASSERT_TRUE(parsed.level.has_value()) << parsed.error;
  EXPECT_EQ(parsed.bytesUsed, bytes.size());
  EXPECT_FALSE(parsed.startFromFallback);
  EXPECT_EQ(SerializeLevelFile(*parsed.level), bytes);

  const TLevelTextResult text = LevelToText(*parsed.level);
  ASSERT_TRUE(text.text.has_value()) << text.error;
  EXPECT_EQ(*text.text, kExampleText);
  // Comparing the parsed data as well covers fields that do not show in the text.
  EXPECT_EQ(ParseText(*text.text), *parsed.level);
}

// Puts the cell characters into a single row and sends it through text, data, bytes, data and text
// again. A character whose kind or parameter got lost on the way would change the row.
TEST(LevelFileTest, EveryTextCharacterRoundTrips) {
  const std::string row = "#()O.o q$B*^HTEWZF123456789ampsgctbXxPSGC@";
  const TLevelData level = ParseText("map\n" + row + "\n");
  // Stops here if a character was dropped, because the lookups below use positions in the row as
  // cell indices.
  ASSERT_EQ(level.width, static_cast<std::int32_t>(row.size()));
  const TLevelParseResult again = ParseLevelFile(SerializeLevelFile(level));
  ASSERT_TRUE(again.level.has_value()) << again.error;
  EXPECT_EQ(*again.level, level);
  const TLevelTextResult text = LevelToText(level);
  ASSERT_TRUE(text.text.has_value()) << text.error;
  EXPECT_NE(text.text->find(row), std::string::npos);
  // A few that the levels of every pack rely on.
  EXPECT_EQ(level.cells[0], (TLevelCellData{CELL_WALL, 3}));
  EXPECT_EQ(level.cells[1], (TLevelCellData{CELL_WALL, 0}));
  EXPECT_EQ(level.cells[3], (TLevelCellData{CELL_WALL, 1}));
  EXPECT_EQ(level.cells[row.find('q')], (TLevelCellData{CELL_STONE, 1}));
  // The digits count from 1 and the subtypes from 0, so '9' is subtype 8.
  EXPECT_EQ(level.cells[row.find('9')], (TLevelCellData{CELL_MINERAL, 8}));
  EXPECT_EQ(level.cells[row.find('b')], (TLevelCellData{CELL_WEAPON_PACK, 7}));
  EXPECT_EQ(level.cells[row.find('x')], (TLevelCellData{CELL_TRIGGER, 1}));
}

TEST(LevelFileTest, TrailingBytesAreIgnoredButReported) {
  std::vector<std::uint8_t> bytes = Bytes(kExampleInts);
  const std::size_t size = bytes.size();
  // Five bytes are not a whole number of integers, so the tail cannot be read as further fields.
  // bytesUsed must stay at 72 * 4 = 288.
  bytes.insert(bytes.end(), {1, 2, 3, 4, 5});
  const TLevelParseResult parsed = ParseLevelFile(bytes);
  ASSERT_TRUE(parsed.level.has_value()) << parsed.error;
  EXPECT_EQ(parsed.bytesUsed, size);
}

// A file that stops where the start fields begin keeps the old fallback: the start column is the number of
// blocks above kind 0, the start row 3, and every level parameter 0.
TEST(LevelFileTest, FileEndingAtTheStartFieldsUsesTheFallbackStart) {
  // Drops the two start fields and the seven level parameters, which leaves 63 integers. Of the
  // blocks 0 and 4 one is above kind 0, hence start column 1. That equals the real start column,
  // so it is row 3 instead of 1 that shows the fallback.
  std::vector<std::int32_t> ints(kExampleInts.begin(), kExampleInts.end() - 9);
  const TLevelParseResult parsed = ParseLevelFile(Bytes(ints));
  ASSERT_TRUE(parsed.level.has_value()) << parsed.error;
  EXPECT_TRUE(parsed.startFromFallback);
  EXPECT_EQ(parsed.level->startCol, 1);
  EXPECT_EQ(parsed.level->startRow, 3);
  EXPECT_EQ(parsed.level->goldGoalOn, 0);
  EXPECT_EQ(parsed.level->enemyGoal, 0);
}

// Tries each length from 0 to 287 bytes, including cuts in the middle of an integer. The one
// exception is 288 - 36 = 252 bytes, where the file ends exactly before the start fields.
TEST(LevelFileTest, EveryTruncationButTheFallbackFailsCleanly) {
  const std::vector<std::uint8_t> bytes = Bytes(kExampleInts);
  const std::size_t fallbackAt = bytes.size() - 9 * 4;
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const TLevelParseResult parsed = ParseLevelFile(std::span(bytes.data(), n));
    if (n == fallbackAt) continue;
    EXPECT_FALSE(parsed.level.has_value()) << "accepted a file cut at " << n;
    EXPECT_NE(parsed.error.find("ends early"), std::string::npos) << n << ": " << parsed.error;
  }
}

// Replaces one integer at a time in a file that is otherwise valid. The huge width matters because
// multiplied by 5 rows it no longer fits in 32 bits, so the sides have to be checked before any
// product is used as a size.
TEST(LevelFileTest, BadFieldsAreRefused) {
  struct Case {
    const char* name;
    std::size_t index;  // integer to replace
    std::int32_t value;
    const char* message;
  };
  // Offsets into kExampleInts: 0 width, 1 height, 40 the mineral's subtype, 42 the pack's slot, 63/64 start.
  const Case cases[] = {
      {"zero width", 0, 0, "outside"},
      {"negative width", 0, -7, "outside"},
      {"wide", 0, 257, "outside"},
      {"zero height", 1, 0, "outside"},
      {"tall", 1, 257, "outside"},
      {"huge product", 0, 0x40000001, "outside"},
      {"mineral subtype 9", 40, 9, "mineral subtype 9"},
      {"mineral subtype -1", 40, -1, "mineral subtype -1"},
      {"pack slot 8", 42, 8, "weapon-pack slot 8"},
      {"pack slot -1", 42, -1, "weapon-pack slot -1"},
      {"start column -1", 63, -1, "outside the 7 x 5 grid"},
      {"start column 7", 63, 7, "outside the 7 x 5 grid"},
      {"start row 5", 64, 5, "outside the 7 x 5 grid"},
  };
  // The indices in the table are fixed numbers that depend on the cells before them. These checks
  // stop the test if an edit of the example moves the fields, since the cases would then spoil
  // something else.
  ASSERT_EQ(kExampleInts[39], CELL_MINERAL);
  ASSERT_EQ(kExampleInts[41], CELL_WEAPON_PACK);
  ASSERT_EQ(kExampleInts[63], 1);
  for (const Case& c : cases) {
    std::vector<std::int32_t> ints = kExampleInts;
    ints[c.index] = c.value;
    const TLevelParseResult parsed = ParseLevelFile(Bytes(ints));
    EXPECT_FALSE(parsed.level.has_value()) << c.name;
    EXPECT_NE(parsed.error.find(c.message), std::string::npos) << c.name << ": " << parsed.error;
  }
}

// Both 1 and 256 are allowed for either side. A width of 257 is refused on writing already, so
// there are no bytes to parse in that case.
TEST(LevelFileTest, SizeLimitsAreInclusive) {
  struct Case {
    std::int32_t width, height;
    bool accepted;
  };
  const Case cases[] = {{1, 1, true}, {256, 256, true}, {256, 1, true}, {1, 256, true}, {257, 1, false}};
  for (const Case& c : cases) {
    TLevelData level;
    level.width = c.width;
    level.height = c.height;
    // Cells and blocks must match the size exactly, or the serializer would refuse the level for
    // that reason and the limit would go untested.
    level.cells.assign(static_cast<std::size_t>(c.width) * c.height, TLevelCellData{});
    level.blocks.assign(static_cast<std::size_t>(level.BlockCols()) * level.BlockRows(), 0);
    std::vector<std::uint8_t> bytes = SerializeLevelFile(level);
    if (!c.accepted) {
      EXPECT_TRUE(bytes.empty()) << c.width << " x " << c.height;
      continue;
    }
    const TLevelParseResult parsed = ParseLevelFile(bytes);
    EXPECT_TRUE(parsed.level.has_value()) << c.width << " x " << c.height << ": " << parsed.error;
  }
}

TEST(LevelFileTest, SerializeRefusesInconsistentData) {
  TLevelData level = ParseText(kExampleText);
  level.cells.pop_back();
  EXPECT_TRUE(SerializeLevelFile(level).empty());
  // Parsed afresh so that the surplus block is the only fault. The level above already lacks a
  // cell.
  level = ParseText(kExampleText);
  level.blocks.push_back(0);
  EXPECT_TRUE(SerializeLevelFile(level).empty());
}

TEST(LevelTextTest, MalformedTextIsRefusedWithItsLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"goal gold 1\n\n", "no \"map\" line"},
      {"#@#\n", "line 1: expected"},
      {"map\n", "no rows"},
      {"goal gold lots\nmap\n@\n", "line 1: goal count"},
      {"goal silver 1\nmap\n@\n", "line 1: expected"},
      {"map\n#@#\n##\n", "line 3: row is 2 characters long"},
      {"map\n#@?\n", "unknown cell character '?'"},
      {"map\n@@\n", "exactly one '@', it has 2"},
      {"map\n..\n", "exactly one '@', it has 0"},
      {"map\n@\nblocks\n0\n0\n", "expected 1 block rows, found 2"},
      {"map\n@\nblocks\n00\n", "block row is 2 characters long"},
      {"map\n@\nblocks\nz\n", "block kinds are digits"},
  };
  for (const Case& c : cases) {
    const TLevelParseResult parsed = ParseLevelText(c.text);
    EXPECT_FALSE(parsed.level.has_value()) << c.text;
    EXPECT_NE(parsed.error.find(c.message), std::string::npos) << c.text << " -> " << parsed.error;
  }
}

// The carriage returns must not count as cells, or the width would be 3. The empty line at the end
// is no row either. Without goal lines both goals are off, and without a "blocks" section the
// blocks have kind 0.
TEST(LevelTextTest, DefaultsAndLineEndings) {
  const TLevelData level = ParseText("map\r\n #\r\n@.\r\n\r\n");
  EXPECT_EQ(level.width, 2);
  EXPECT_EQ(level.height, 2);
  EXPECT_EQ(level.goldGoalOn, 0);
  EXPECT_EQ(level.enemyGoalOn, 0);
  EXPECT_EQ(level.blocks, (std::vector<std::int32_t>{0}));
  EXPECT_EQ(level.cells[0].kind, CELL_EMPTY);
  EXPECT_EQ(level.startRow, 1);
}

// TLevelData can hold values for which the text has no character or line. Writing must fail on
// them, because a text that silently left them out would compile to a different level.
TEST(LevelTextTest, DataTheTextCannotExpressIsRefused) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*spoil)(TLevelData&);
    const char* message;
  };
  const Case cases[] = {
      {"unused kind", [](TLevelData& d) { d.cells[9] = {17, 0}; }, "kind 17"},
      {"stone look 2", [](TLevelData& d) { d.cells[9] = {CELL_STONE, 2}; }, "kind 1 with parameter 2"},
      {"goal switch 2", [](TLevelData& d) { d.goldGoalOn = 2; }, "gold goal"},
      {"unused parameter", [](TLevelData& d) { d.unused[1] = 5; }, "unused"},
      {"start on grass", [](TLevelData& d) { d.startCol = 2; }, "start cell is not empty"},
      {"start outside", [](TLevelData& d) { d.startRow = 9; }, "outside the grid"},
      {"block kind 12", [](TLevelData& d) { d.blocks[1] = 12; }, "block 1"},
  };
  for (const Case& c : cases) {
    TLevelData level = ParseText(kExampleText);
    // In a 7 cells wide map cells[9] is column 2 of row 1, the grass beside the start. The same
    // cell serves the "start on grass" case, where startCol becomes 2.
    c.spoil(level);
    const TLevelTextResult text = LevelToText(level);
    EXPECT_FALSE(text.text.has_value()) << c.name;
    EXPECT_NE(text.error.find(c.message), std::string::npos) << c.name << ": " << text.error;
  }
}

}  // namespace
