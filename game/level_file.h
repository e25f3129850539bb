// The level file: a level as it is stored in a level pack, and its text form for writing levels by hand.
//
// Both the game's level loader and the content pipeline's level compiler go through these functions: bytes or a
// text map become a TLevelData or an error message, and a TLevelData becomes bytes or text. The parse refuses
// what the game cannot play safely (sizes, truncation, subtypes without animation entries, a start outside the
// grid); the compiler adds the stricter rules of the shipped levels on top.
//
// File layout, every field a signed 32-bit little-endian integer: width, height; the cells row by row, each its
// kind followed by a parameter for stones, walls, minerals, weapon packs and triggers; the block kinds of the
// ceil(width / 5) x ceil(height / 5) background blocks, row by row; the start column and row; seven level
// parameters (goldGoalOn, goldGoal, enemyGoalOn, enemyGoal and three unused ones). Nothing else.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Grid limits the game accepts.
constexpr std::int32_t kMaxLevelSide = 256;
constexpr std::int64_t kMaxLevelCells = 65536;

struct TLevelCellData {
  std::int32_t kind = 4;  // CELL_EMPTY
  std::int32_t param = 0;
  bool operator==(const TLevelCellData&) const = default;
};

struct TLevelData {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<TLevelCellData> cells;  // width x height, row by row
  std::vector<std::int32_t> blocks;   // BlockCols() x BlockRows(), row by row
  std::int32_t startCol = 0;
  std::int32_t startRow = 0;
  std::int32_t goldGoalOn = 0, goldGoal = 0, enemyGoalOn = 0, enemyGoal = 0;
  std::array<std::int32_t, 3> unused = {0, 0, 0};

  std::int32_t BlockCols() const { return (width + 4) / 5; }
  std::int32_t BlockRows() const { return (height + 4) / 5; }
  bool operator==(const TLevelData&) const = default;
};

struct TLevelParseResult {
  std::optional<TLevelData> level;  // empty when the input is refused
  std::string error;                // why it was refused
  // Level files: the bytes the level took (trailing bytes are ignored by the game, refused by the compiler), and
  // whether the file ended where the start fields begin, so that the start came from the fallback rule and the
  // level parameters are all 0.
  std::size_t bytesUsed = 0;
  bool startFromFallback = false;
};

TLevelParseResult ParseLevelFile(std::span<const std::uint8_t> bytes);
// The file bytes of a level; empty when the data is inconsistent (cell or block counts that do not match the size).
std::vector<std::uint8_t> SerializeLevelFile(const TLevelData& level);

// The text form, one character per cell kind and parameter:
//
//   goal gold 5              optional; "goal gold off" (the default) switches the goal off
//   goal enemies 2           likewise
//   map
//   #@.o$.#                  one line per row, all the same length
//   #W 1sX#
//   blocks                   optional (all 0 without it): one line per block row, one digit per block
//   04
//
//   # ( O )  wall of shape 3, 0, 1, 2       o q   stone, look 0 / 1          $ gold       B falling block
//   .        grass                          space empty                      @ empty, the hero's start (exactly one)
//   * bomb   ^ mine   H heart   T TNT       E W Z F  enemy1, enemy2, sleeper, enemy4
//   1..9     mineral of subtype 0..8        X x   trigger, mode 0 / 1
//   a m p s g c t b   weapon pack of slot 0, 1, 2, 3, 4, 5, 6, 7
//   P S G C  projectile, shot, grenade, timed charge (kinds no shipped level holds)
TLevelParseResult ParseLevelText(std::string_view text);
// The character of a cell kind and parameter in the text form; 0 when it has none.
char LevelTextChar(std::int32_t kind, std::int32_t param);

struct TLevelTextResult {
  std::optional<std::string> text;
  std::string error;  // a cell, goal or block the text form cannot express
};
TLevelTextResult LevelToText(const TLevelData& level);
