// Fuzz target for the level file and its text form: any bytes are parsed both ways. A level that parses must write
// back to the bytes it took and survive the text form; it is then built and played for a few frames (enemies,
// slides, physics, a blast at its middle), where an index that leaves the grid would show.
//
// Built with QB_LEVEL_SEEDS_MAIN, the same file is the program that writes the seed corpus
// (fuzz_level_file_seeds <folder>): levels in both forms, and damaged ones.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/seed_writer.h"
#include "game/level.h"
#include "game/level_file.h"
#include "game/play_state.h"
#include "runtime/random.h"

#ifndef QB_LEVEL_SEEDS_MAIN

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void Play(const TLevelData& data) {
  ResetRandomGenerator();
  gNow = 0x7FF00000u;
  gCellSize = 40;
  auto level = std::make_unique<TLevel>();
  level->viewWidth = 20;
  level->viewHeight = 15;
  SetCurrentLevel(std::move(level));
  gLevel->Build(data, 0);
  gLevel->UpdateCellViewPositions();
  for (int frame = 0; frame < 12; ++frame) {
    gLevel->UpdateEnemies();
    for (TCell& c : gLevel->cells) c.StepMove();
    gLevel->UpdatePhysics();
    gNow += 25;
  }
  const auto middle = static_cast<std::int32_t>(gLevel->cells.size() / 2);
  gLevel->Explode(middle);
  gLevel->ExplodePair(middle, middle + 1, 1);
  gLevel->WakeSleepers(middle);
  if (gLevel->cells.size() <= 1024) gLevel->ExplodeVisibleArea(middle);
  SetCurrentLevel(nullptr);
  ReleaseRetiredLevels();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const TLevelParseResult parsed = ParseLevelFile(bytes);
  if (parsed.level) {
    Check(parsed.bytesUsed <= size);
    const std::vector<std::uint8_t> written = SerializeLevelFile(*parsed.level);
    if (!parsed.startFromFallback) {
      Check(written.size() == parsed.bytesUsed);
      Check(std::equal(written.begin(), written.end(), bytes.begin()));
    }
    const TLevelParseResult again = ParseLevelFile(written);
    Check(again.level.has_value() && *again.level == *parsed.level);
    const TLevelTextResult text = LevelToText(*parsed.level);
    if (text.text) {
      const TLevelParseResult fromText = ParseLevelText(*text.text);
      Check(fromText.level.has_value() && *fromText.level == *parsed.level);
    }
    Play(*parsed.level);
  } else {
    Check(!parsed.error.empty());
  }

  const TLevelParseResult fromText =
      ParseLevelText(std::string_view(reinterpret_cast<const char*>(data), data == nullptr ? 0 : size));
  if (fromText.level) {
    const TLevelParseResult back = ParseLevelFile(SerializeLevelFile(*fromText.level));
    Check(back.level.has_value() && *back.level == *fromText.level);
    Play(*fromText.level);
  }
  return 0;
}

#else

namespace {

std::string FileOf(const std::string& text) {
  const TLevelParseResult parsed = ParseLevelText(text);
  if (!parsed.level) return {};
  const std::vector<std::uint8_t> bytes = SerializeLevelFile(*parsed.level);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

int main(int argc, char** argv) {
  qbfuzz::SeedWriter seeds(argc, argv);
  if (!seeds) return qbfuzz::SeedWriter::UsageError();
  const std::string example =
      "goal gold 1\ngoal enemies 1\nmap\n#######\n#@.o$.#\n#.. ..#\n#W 1sX#\n#######\nblocks\n04\n";
  const std::string busy =
      "goal gold 2\ngoal enemies 3\nmap\n##########\n#.o*^T$Bq#\n#. E W Z #\n#oooo$$  #\n#   @  F #\n"
      "#^ * x HC#\n#9PSGab1.#\n##########\n";
  const std::string file = FileOf(example);
  seeds.Save("example.map", example);
  seeds.Save("example.gl_", file);
  seeds.Save("busy.map", busy);
  seeds.Save("busy.gl_", FileOf(busy));
  seeds.Save("ends_at_start.gl_", file.substr(0, file.size() - 36));
  seeds.Save("cut_in_cells.gl_", file.substr(0, 61));
  seeds.Save("trailing.gl_", file + "tail");
  seeds.Save("one_cell.gl_", FileOf("map\n@\n"));
  std::string wide = file;
  wide[0] = '\x01';
  wide[1] = '\x01';  // width 257
  seeds.Save("too_wide.gl_", wide);
  return seeds.Finish();
}

#endif
