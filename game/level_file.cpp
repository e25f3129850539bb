/*
 * Converts a TLevelData to and from two encodings, a flat run of 32-bit integers and a text map
 * with one character per cell. Both parsers fill a local TLevelData from front to back and move it
 * into the result after the last check, so a refused input yields a message and no level. Block
 * counts are not stored in either form; they follow from the width and height, which is why sizes
 * are settled first. The text reader and writer share kTextCells, so one table entry serves both
 * directions.
 */
#include "game/level_file.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "game/byte_reader.h"
#include "game/cell.h"

namespace {

// Needs a width of at least 1, so callers pass SizeAccepted first. Columns and rows count from 0:
// index 9 at width 7 is column 2, row 1.
std::string CellName(std::size_t index, std::int32_t width) {
  return "cell " + std::to_string(index) + " (column " + std::to_string(index % width) + ", row " +
         std::to_string(index / width) + ")";
}

// The product is taken in 64 bits so that a raised side limit could not overflow it. The largest
// square, 256 x 256, gives exactly 65536 and is accepted.
bool SizeAccepted(std::int32_t width, std::int32_t height) {
  return width >= 1 && width <= kMaxLevelSide && height >= 1 && height <= kMaxLevelSide &&
         static_cast<std::int64_t>(width) * height <= kMaxLevelCells;
}

// The side limits are spelled out in the text, so a change of kMaxLevelSide must be repeated here.
std::string SizeError(std::int32_t width, std::int32_t height) {
  return "level size " + std::to_string(width) + " x " + std::to_string(height) + " is outside 1..256 x 1..256 (" +
         std::to_string(kMaxLevelCells) + " cells at most)";
}

// Subtypes that index the animation tables must have an entry there.
std::string ParamError(std::int32_t kind, std::int32_t param) {
  // Kinds other than these two pass with whatever parameter they hold.
  if (kind == CELL_MINERAL && (param < 0 || param >= kMineralSubtypes))
    return "mineral subtype " + std::to_string(param) + " is outside 0..8";
  if (kind == CELL_WEAPON_PACK && (param < 0 || param >= kPackSubtypes))
    return "weapon-pack slot " + std::to_string(param) + " is outside 0..7";
  return {};
}

}  // namespace

TLevelParseResult ParseLevelFile(std::span<const std::uint8_t> bytes) {
  TLevelParseResult result;
  ByteReader in(bytes);
  // Moves the result out, so it can run only once per parse, as the returned value. On refusal,
  // bytesUsed tells how far the reader had come.
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    result.bytesUsed = in.Offset();
    return std::move(result);
  };
  auto early = [&](const std::string& where) {
    return fail("level file ends early at byte " + std::to_string(in.Offset()) + ", in " + where);
  };

  TLevelData d;
  if (!in.ReadInt32(d.width) || !in.ReadInt32(d.height)) return early("the size fields");
  // Must come before the resize below: a negative or huge size would otherwise turn into an
  // enormous cell count.
  if (!SizeAccepted(d.width, d.height)) return fail(SizeError(d.width, d.height));

  const std::size_t cellCount = static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height);
  d.cells.resize(cellCount);
  for (std::size_t i = 0; i < cellCount; ++i) {
    TLevelCellData& c = d.cells[i];
    if (!in.ReadInt32(c.kind)) return early(CellName(i, d.width));
    // A cell takes 4 bytes, or 8 with a parameter, so a cell's offset is known only after reading
    // those before it. Without a parameter in the file, param keeps its default 0.
    if (KindHasParam(c.kind) && !in.ReadInt32(c.param)) return early(CellName(i, d.width));
    if (std::string e = ParamError(c.kind, c.param); !e.empty()) return fail(CellName(i, d.width) + ": " + e);
  }

  // Sides round up to whole blocks: a 12 x 7 level has 3 x 2 = 6 blocks.
  const std::size_t blockCount = static_cast<std::size_t>(d.BlockCols()) * static_cast<std::size_t>(d.BlockRows());
  d.blocks.resize(blockCount);
  for (std::size_t i = 0; i < blockCount; ++i) {
    if (!in.ReadInt32(d.blocks[i])) return early("block " + std::to_string(i));
  }

  // Only a file ending exactly here takes the fallback. With even one byte more, all nine
  // remaining integers must be present.
  if (in.Remaining() == 0) {
    // A file that stops where the start fields begin keeps the loader's old fallback start.
    d.startCol = static_cast<std::int32_t>(std::count_if(d.blocks.begin(), d.blocks.end(), [](auto k) { return k > 0; }));
    // Needs at least four rows, as the range check below covers the fallback too. The column is
    // the number of blocks above 0, so a 10 x 50 level with all 20 blocks positive gets column 20
    // and is refused.
    d.startRow = 3;
    result.startFromFallback = true;
  } else {
    if (!in.ReadInt32(d.startCol) || !in.ReadInt32(d.startRow)) return early("the start fields");
    // This is the file order, which SerializeLevelFile repeats in its own list; the two must
    // change together.
    std::int32_t* params[] = {&d.goldGoalOn, &d.goldGoal, &d.enemyGoalOn, &d.enemyGoal,
                              &d.unused[0],  &d.unused[1], &d.unused[2]};
    for (std::int32_t* p : params) {
      if (!in.ReadInt32(*p)) return early("the level parameters");
    }
  }
  if (d.startCol < 0 || d.startCol >= d.width || d.startRow < 0 || d.startRow >= d.height) {
    return fail("start column " + std::to_string(d.startCol) + ", row " + std::to_string(d.startRow) +
                " lies outside the " + std::to_string(d.width) + " x " + std::to_string(d.height) + " grid");
  }

  result.bytesUsed = in.Offset();
  result.level = std::move(d);
  return result;
}

// The file holds no cell or block counts, so a mismatch would shift every later field for a
// reader; hence the checks before the first write. The start and the subtypes are written as they
// are.
std::vector<std::uint8_t> SerializeLevelFile(const TLevelData& d) {
  if (!SizeAccepted(d.width, d.height)) return {};
  if (d.cells.size() != static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height)) return {};
  if (d.blocks.size() != static_cast<std::size_t>(d.BlockCols()) * static_cast<std::size_t>(d.BlockRows())) return {};
  ByteWriter out;
  // An upper bound, counting two integers for every cell plus the two size fields and nine
  // trailing ones. A 12 x 7 level reserves 4 * (2 + 168 + 6 + 9) = 740 bytes.
  out.Reserve(4 * (2 + 2 * d.cells.size() + d.blocks.size() + 9));
  out.WriteInt32(d.width);
  out.WriteInt32(d.height);
  for (const TLevelCellData& c : d.cells) {
    out.WriteInt32(c.kind);
    // A parameter on a kind that has none is dropped, so it reads back as 0.
    if (KindHasParam(c.kind)) out.WriteInt32(c.param);
  }
  for (std::int32_t b : d.blocks) out.WriteInt32(b);
  // Written even when all are 0, so that reading the bytes back does not fall into the fallback
  // start.
  for (std::int32_t v : {d.startCol, d.startRow, d.goldGoalOn, d.goldGoal, d.enemyGoalOn, d.enemyGoal, d.unused[0],
                         d.unused[1], d.unused[2]}) {
    out.WriteInt32(v);
  }
  return out.Take();
}

// ---- Text form ----

namespace {

// Links a character with a cell kind and parameter. Searches return the first match, so a
// character must occur once in the table, and kStartChar must stay out of it.
struct TextCell {
  char ch;
  std::int32_t kind, param;
};

// clang-format off
constexpr TextCell kTextCells[] = {
    {'#', CELL_WALL, 3}, {'(', CELL_WALL, 0}, {'O', CELL_WALL, 1}, {')', CELL_WALL, 2},
    {'.', CELL_GRASS, 0}, {' ', CELL_EMPTY, 0},
    {'o', CELL_STONE, 0}, {'q', CELL_STONE, 1}, {'$', CELL_GOLD, 0}, {'B', CELL_FALLING_BLOCK, 0},
    {'*', CELL_BOMB, 0}, {'^', CELL_MINE, 0}, {'H', CELL_HEART, 0}, {'T', CELL_TNT, 0},
    {'E', CELL_ENEMY1, 0}, {'W', CELL_ENEMY2, 0}, {'Z', CELL_SLEEPER, 0}, {'F', CELL_ENEMY4, 0},
    {'1', CELL_MINERAL, 0}, {'2', CELL_MINERAL, 1}, {'3', CELL_MINERAL, 2}, {'4', CELL_MINERAL, 3},
    {'5', CELL_MINERAL, 4}, {'6', CELL_MINERAL, 5}, {'7', CELL_MINERAL, 6}, {'8', CELL_MINERAL, 7},
    {'9', CELL_MINERAL, 8},
    {'a', CELL_WEAPON_PACK, 0}, {'m', CELL_WEAPON_PACK, 1}, {'p', CELL_WEAPON_PACK, 2}, {'s', CELL_WEAPON_PACK, 3},
    {'g', CELL_WEAPON_PACK, 4}, {'c', CELL_WEAPON_PACK, 5}, {'t', CELL_WEAPON_PACK, 6}, {'b', CELL_WEAPON_PACK, 7},
    {'X', CELL_TRIGGER, 0}, {'x', CELL_TRIGGER, 1},
    {'P', CELL_PROJECTILE, 0}, {'S', CELL_SHOT, 0}, {'G', CELL_GRENADE, 0}, {'C', CELL_TIMED_CHARGE, 0},
};
// clang-format on
constexpr char kStartChar = '@';

// Returns nullptr for a character outside the table, which includes '@'; the map parser has to
// handle that one before calling.
const TextCell* CellForChar(char ch) {
  for (const TextCell& t : kTextCells) {
    if (t.ch == ch) return &t;
  }
  return nullptr;
}

// Returns nullptr when the kind is known but its parameter has no entry, as for a stone with
// parameter 2.
const TextCell* CharForCell(const TLevelCellData& c) {
  for (const TextCell& t : kTextCells) {
    // Kinds without a parameter are written whatever their (unused) parameter holds.
    if (t.kind == c.kind && (!KindHasParam(c.kind) || t.param == c.param)) return &t;
  }
  return nullptr;
}

// The views point into the caller's text, which must outlive them. A final newline adds no line:
// "a\nb\n" gives two, while "a\n\nb" gives three with an empty one between.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without this, a text with Windows line ends would have rows one character too wide and "map"
    // would not be recognised.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // npos + 1 wraps to 0, so going on would remove nothing and loop forever.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of the line leave start equal to i, which must not become an empty word.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// True only if the whole word is a number that fits 32 bits. "-5" passes; "5x" and "+5" do not.
// After a false return, out may already have changed, as "5x" stores 5.
bool ParseInt(std::string_view s, std::int32_t& out) {
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// Uses the same search as LevelToText, so an empty cell gives a space here; the '@' depends on the
// position and is left to that function.
char LevelTextChar(std::int32_t kind, std::int32_t param) {
  const TextCell* t = CharForCell({kind, param});
  return t == nullptr ? 0 : t->ch;
}

TLevelParseResult ParseLevelText(std::string_view text) {
  TLevelParseResult result;
  // Takes an index into lines, counted from 0, and reports it counted from 1.
  auto fail = [&](std::size_t line, std::string message) {
    result.error = "line " + std::to_string(line + 1) + ": " + std::move(message);
    return std::move(result);
  };

  std::vector<std::string_view> lines = SplitLines(text);
  TLevelData d;
  std::size_t n = 0;
  // "map" must be the whole line without blanks around it, whereas goal lines are split into words
  // and may be indented.
  for (; n < lines.size() && lines[n] != "map"; ++n) {
    const std::vector<std::string_view> w = Words(lines[n]);
    if (w.empty()) continue;
    if (w.size() != 3 || w[0] != "goal" || (w[1] != "gold" && w[1] != "enemies"))
      return fail(n, "expected \"goal gold <count>|off\", \"goal enemies <count>|off\" or \"map\"");
    std::int32_t on = 0, count = 0;
    // "off" leaves both values 0. "goal gold 0" differs from it: the switch is 1 and the count 0.
    // A repeated goal line replaces the earlier one.
    if (w[2] != "off") {
      if (!ParseInt(w[2], count)) return fail(n, "goal count \"" + std::string(w[2]) + "\" is not a number");
      on = 1;
    }
    (w[1] == "gold" ? d.goldGoalOn : d.enemyGoalOn) = on;
    (w[1] == "gold" ? d.goldGoal : d.enemyGoal) = count;
  }
  if (n == lines.size()) return fail(n, "no \"map\" line");

  // The map runs to "blocks" or the end; empty lines at the end of a section are not rows.
  const std::size_t mapStart = ++n;
  while (n < lines.size() && lines[n] != "blocks") ++n;
  // Only empty lines at the end are cut. One between rows stays and fails the width check, and a
  // line of spaces is a row of empty cells.
  std::size_t mapEnd = n;
  while (mapEnd > mapStart && lines[mapEnd - 1].empty()) --mapEnd;
  if (mapEnd == mapStart) return fail(mapStart, "the map has no rows");
  // The first row sets the width for all others, and spaces at its end count.
  const std::size_t width = lines[mapStart].size();
  const std::size_t height = mapEnd - mapStart;
  // The sides are compared as size_t first, because a very long line could change its value in the
  // cast to 32 bits.
  if (width > static_cast<std::size_t>(kMaxLevelSide) || height > static_cast<std::size_t>(kMaxLevelSide) ||
      !SizeAccepted(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height))) {
    return fail(mapStart, "the map is " + std::to_string(width) + " x " + std::to_string(height) +
                              ", outside 1..256 x 1..256 (" + std::to_string(kMaxLevelCells) + " cells at most)");
  }
  d.width = static_cast<std::int32_t>(width);
  d.height = static_cast<std::int32_t>(height);
  d.cells.resize(width * height);
  int starts = 0;
  for (std::size_t r = 0; r < height; ++r) {
    const std::string_view row = lines[mapStart + r];
    if (row.size() != width)
      return fail(mapStart + r, "row is " + std::to_string(row.size()) + " characters long, not " +
                                    std::to_string(width));
    for (std::size_t c = 0; c < width; ++c) {
      TLevelCellData& cell = d.cells[r * width + c];
      if (row[c] == kStartChar) {
        ++starts;
        d.startCol = static_cast<std::int32_t>(c);
        d.startRow = static_cast<std::int32_t>(r);
        // The hero's position lives only in startCol and startRow, so the cell under it becomes an
        // ordinary empty one.
        cell = {CELL_EMPTY, 0};
        continue;
      }
      const TextCell* t = CellForChar(row[c]);
      if (t == nullptr) return fail(mapStart + r, std::string("unknown cell character '") + row[c] + "'");
      cell = {t->kind, t->param};
    }
  }
  // Checked after the whole map: with no '@' the start would silently stay at 0, 0, and with
  // several the last would win.
  if (starts != 1) return fail(mapStart, "the map needs exactly one '@', it has " + std::to_string(starts));

  const std::size_t blockCols = static_cast<std::size_t>(d.BlockCols());
  const std::size_t blockRows = static_cast<std::size_t>(d.BlockRows());
  // Filled even without a "blocks" section, because both writers demand the full block count.
  d.blocks.assign(blockCols * blockRows, 0);
  // True only if the map loop stopped at a "blocks" line; the increment then steps past it.
  if (n < lines.size()) {
    const std::size_t blocksStart = ++n;
    std::size_t blocksEnd = lines.size();
    while (blocksEnd > blocksStart && lines[blocksEnd - 1].empty()) --blocksEnd;
    if (blocksEnd - blocksStart != blockRows)
      return fail(blocksStart, "expected " + std::to_string(blockRows) + " block rows, found " +
                                   std::to_string(blocksEnd - blocksStart));
    for (std::size_t r = 0; r < blockRows; ++r) {
      const std::string_view row = lines[blocksStart + r];
      if (row.size() != blockCols)
        return fail(blocksStart + r, "block row is " + std::to_string(row.size()) + " characters long, not " +
                                         std::to_string(blockCols));
      for (std::size_t c = 0; c < blockCols; ++c) {
        if (row[c] < '0' || row[c] > '9') return fail(blocksStart + r, "block kinds are digits");
        d.blocks[r * blockCols + c] = row[c] - '0';
      }
    }
  }
  result.level = std::move(d);
  return result;
}

// Refuses a level rather than losing a goal, unused value or start that the text cannot carry.
// Only the parameter of a kind without one is dropped.
TLevelTextResult LevelToText(const TLevelData& d) {
  TLevelTextResult result;
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    return std::move(result);
  };
  if (!SizeAccepted(d.width, d.height) ||
      d.cells.size() != static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height) ||
      d.blocks.size() != static_cast<std::size_t>(d.BlockCols()) * static_cast<std::size_t>(d.BlockRows())) {
    return fail("the level's size does not match its cells and blocks");
  }
  // The text has no line for these, so other values would come back as 0.
  if (d.unused != std::array<std::int32_t, 3>{0, 0, 0}) return fail("the unused level parameters are not 0");

  std::string out;
  // Appends one goal line, or returns false if reading it back would change the values. Switch 0
  // with count 5 is refused, since "off" reads back as count 0.
  auto goal = [&](const char* name, std::int32_t on, std::int32_t count) {
    if (on == 0 && count == 0) {
      out += std::string("goal ") + name + " off\n";
      return true;
    }
    if (on != 1) return false;
    out += std::string("goal ") + name + " " + std::to_string(count) + "\n";
    return true;
  };
  if (!goal("gold", d.goldGoalOn, d.goldGoal)) return fail("the gold goal cannot be written as text");
  if (!goal("enemies", d.enemyGoalOn, d.enemyGoal)) return fail("the enemy goal cannot be written as text");

  if (d.startCol < 0 || d.startCol >= d.width || d.startRow < 0 || d.startRow >= d.height)
    return fail("the start lies outside the grid");
  out += "map\n";
  const std::size_t start = static_cast<std::size_t>(d.startRow) * d.width + d.startCol;
  for (std::size_t i = 0; i < d.cells.size(); ++i) {
    const TLevelCellData& c = d.cells[i];
    if (i == start) {
      // '@' takes the place of the cell's own character and reads back as CELL_EMPTY, so any other
      // kind would be lost.
      if (c.kind != CELL_EMPTY) return fail(CellName(i, d.width) + ": the start cell is not empty");
      out += kStartChar;
    } else {
      const TextCell* t = CharForCell(c);
      if (t == nullptr)
        return fail(CellName(i, d.width) + ": kind " + std::to_string(c.kind) + " with parameter " +
                    std::to_string(c.param) + " has no character");
      out += t->ch;
    }
    // Ends a row after its last cell: at width 7, after indexes 6, 13 and so on.
    if ((i + 1) % d.width == 0) out += '\n';
  }

  out += "blocks\n";
  for (std::size_t i = 0; i < d.blocks.size(); ++i) {
    // One character per block leaves room for 0 to 9 only.
    if (d.blocks[i] < 0 || d.blocks[i] > 9) return fail("block " + std::to_string(i) + " is not a digit");
    out += static_cast<char>('0' + d.blocks[i]);
    if ((i + 1) % d.BlockCols() == 0) out += '\n';
  }
  result.text = std::move(out);
  return result;
}
