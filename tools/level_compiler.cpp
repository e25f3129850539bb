// qb_levelc: turns a level's text map into a level file, through the game's own level-file code, and refuses a
// level that the shipped content must not hold: an open frame, a start outside it or on something, kinds and
// parameters no level file carries, goals that can never be met or that finish the level at once.
//
// usage: qb_levelc [--no-weapons] <map> <level file>
//   --no-weapons  also refuses weapon packs (the hard pack, where they give nothing)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "game/cell.h"
#include "game/level_file.h"

namespace {

// The longest side in cells; the size message in CheckLevel spells out the same 200.
constexpr std::int32_t kMaxShippedSide = 200;

// Tells whether a cell of this kind may carry this parameter. Kinds without a case pass whatever
// the parameter holds; a weapon pack may not be 0, 2 or 5.
bool ParamAllowed(std::int32_t kind, std::int32_t param) {
  switch (kind) {
    case CELL_STONE:
    case CELL_TRIGGER:
      return param == 0 || param == 1;
    case CELL_WALL:
      return param >= 0 && param <= 3;
    case CELL_MINERAL:
      return param >= 0 && param <= 5;
    case CELL_WEAPON_PACK:
      return param == 1 || param == 3 || param == 4 || param == 6 || param == 7;
    default:
      return true;
  }
}

// Cells are stored row by row, so with a width of 20 index 45 is column 5, row 2, both counted
// from 0. The width must not be 0, which the size check in CheckLevel ensures.
std::string Where(const TLevelData& d, std::size_t i) {
  return "column " + std::to_string(i % d.width) + ", row " + std::to_string(i / d.width);
}

// Every rule a shipped level keeps beyond what the parser already refuses; empty when the level keeps them all.
std::vector<std::string> CheckLevel(const TLevelData& d, bool noWeapons) {
  // The gaps are deliberate refusals: 9, 14, 17, 19, 20 and 21 are reported, as is anything
  // negative or above 22.
  static const std::set<std::int32_t> kKinds = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 15, 16, 18, 22};
  std::vector<std::string> errors;
  // The one check that ends the function early: the later ones divide by the width and index by
  // both sides. A side of 3 is the least that leaves a cell inside the frame.
  if (d.width < 3 || d.height < 3 || d.width > kMaxShippedSide || d.height > kMaxShippedSide) {
    errors.push_back("size " + std::to_string(d.width) + " x " + std::to_string(d.height) + " is outside 3..200");
    return errors;
  }
  int gold = 0, enemies = 0;
  // One cell can add several errors, such as an open frame and an unknown kind, so the author sees
  // them all in one run. The gold and enemies counted here are what the goals are held against
  // below.
  for (std::size_t i = 0; i < d.cells.size(); ++i) {
    const TLevelCellData& c = d.cells[i];
    const std::int32_t col = static_cast<std::int32_t>(i % d.width), row = static_cast<std::int32_t>(i / d.width);
    const bool edge = row == 0 || row == d.height - 1 || col == 0 || col == d.width - 1;
    if (edge && c.kind != CELL_WALL) errors.push_back("the frame is open at " + Where(d, i));
    if (!kKinds.count(c.kind)) errors.push_back("kind " + std::to_string(c.kind) + " at " + Where(d, i));
    else if (!ParamAllowed(c.kind, c.param))
      errors.push_back("parameter " + std::to_string(c.param) + " of kind " + std::to_string(c.kind) + " at " +
                       Where(d, i));
    if (noWeapons && c.kind == CELL_WEAPON_PACK) errors.push_back("a weapon pack at " + Where(d, i));
    if (c.kind == CELL_GOLD) ++gold;
    if (c.kind == CELL_ENEMY1 || c.kind == CELL_ENEMY2 || c.kind == CELL_SLEEPER || c.kind == CELL_ENEMY4) ++enemies;
  }
  // The frame itself is no place to start: with a width of 20 the columns 1 to 18 pass. This test
  // must come first, since it keeps the index in the next branch within the grid.
  if (d.startCol < 1 || d.startCol > d.width - 2 || d.startRow < 1 || d.startRow > d.height - 2)
    errors.push_back("the start lies outside the frame");
  else if (d.cells[static_cast<std::size_t>(d.startRow) * d.width + d.startCol].kind != CELL_EMPTY)
    errors.push_back("the start cell is not empty");
  if (d.blocks.size() != static_cast<std::size_t>(d.BlockCols()) * d.BlockRows())
    errors.push_back("the block grid is not " + std::to_string(d.BlockCols()) + " x " + std::to_string(d.BlockRows()));
  for (std::int32_t b : d.blocks)
    if (b < 0 || b > 4) errors.push_back("block kind " + std::to_string(b) + " is outside 0..4");
  if ((d.goldGoalOn != 0 && d.goldGoalOn != 1) || (d.enemyGoalOn != 0 && d.enemyGoalOn != 1))
    errors.push_back("a goal switch is neither 0 nor 1");
  if (d.goldGoal < 0 || d.enemyGoal < 0) errors.push_back("a goal is negative");
  // A goal is compared with the map only when its switch is on. A goal equal to the count passes:
  // 4 with 4 gold cells is accepted, 5 is refused.
  if (d.goldGoalOn == 1 && d.goldGoal > gold)
    errors.push_back("the gold goal " + std::to_string(d.goldGoal) + " exceeds the " + std::to_string(gold) +
                     " gold cells");
  if (d.enemyGoalOn == 1 && d.enemyGoal > enemies)
    errors.push_back("the enemy goal " + std::to_string(d.enemyGoal) + " exceeds the " + std::to_string(enemies) +
                     " enemies");
  if (d.goldGoalOn != 1 && d.enemyGoalOn != 1) errors.push_back("no goal is on");
  for (std::int32_t u : d.unused)
    if (u != 0) errors.push_back("an unused level parameter is not 0");
  return errors;
}

// Works out the file's length apart from SerializeLevelFile, as a check on it. Every value takes 4
// bytes and only kinds with a parameter add one, so a 3 x 3 level with P such cells and B blocks
// takes 4 * (2 + 9 + P + B + 2 + 7) = 80 + 4P + 4B bytes.
std::size_t ExpectedSize(const TLevelData& d) {
  std::size_t params = 0;
  for (const TLevelCellData& c : d.cells) params += KindHasParam(c.kind) ? 1 : 0;
  return 4 * (2 + d.cells.size() + params + d.blocks.size() + 2 + 7);
}

}  // namespace

// Nothing is written until every check has passed. The exit code is 2 for wrong usage, 1 for a
// refused level or a failed read or write, and 0 once the level file is in place.
int main(int argc, char** argv) {
  bool noWeapons = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--no-weapons") noWeapons = true;
    else args.push_back(a);
  }
  if (args.size() != 2) {
    std::cerr << "usage: qb_levelc [--no-weapons] <map> <level file>\n";
    return 2;
  }
  std::ifstream in(args[0], std::ios::binary);
  if (!in) {
    std::cerr << "qb_levelc: cannot read " << args[0] << "\n";
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TLevelParseResult parsed = ParseLevelText(text);
  if (!parsed.level) {
    std::cerr << args[0] << ": " << parsed.error << "\n";
    return 1;
  }
  // A level with errors is still serialized and read back, so that faults of the map and of the
  // file are reported together.
  std::vector<std::string> errors = CheckLevel(*parsed.level, noWeapons);
  const std::vector<std::uint8_t> bytes = SerializeLevelFile(*parsed.level);
  if (bytes.size() != ExpectedSize(*parsed.level)) errors.push_back("the level file has the wrong size");
  // The file must read back as the same level, taking exactly its bytes.
  TLevelParseResult back = ParseLevelFile(bytes);
  // The null test must come before the dereference. Comparing bytesUsed catches bytes left over at
  // the end, which equal levels alone would not show.
  if (!back.level || !(*back.level == *parsed.level) || back.bytesUsed != bytes.size())
    errors.push_back("the level file does not read back as the same level");
  if (!errors.empty()) {
    for (const std::string& e : errors) std::cerr << args[0] << ": " << e << "\n";
    return 1;
  }
  // The temporary file lies beside the target, so the rename stays in one folder and an earlier
  // level file survives a failed write. The inner block closes the stream before the rename.
  const std::string tmp = args[1] + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << "qb_levelc: cannot write " << tmp << "\n";
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), args[1].c_str()) != 0) {
    std::cerr << "qb_levelc: cannot rename " << tmp << "\n";
    return 1;
  }
  return 0;
}
