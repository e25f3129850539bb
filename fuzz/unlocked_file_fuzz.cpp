// Fuzz target for "li.dat": any bytes are read over the unlocked-levels record; every pack keeps at least one
// playable level, and the record writes 80 bytes that read back unchanged.
//
// Built with QB_UNLOCKED_SEEDS_MAIN, the same file is the program that writes the seed corpus
// (fuzz_unlocked_file_seeds <folder>): the default file, and short and corrupt ones.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "fuzz/seed_writer.h"
#include "game/unlocked_levels.h"

#ifndef QB_UNLOCKED_SEEDS_MAIN

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TUnlockedLevels levels;
  levels.ReadFile(std::span<const std::uint8_t>(data, size));
  for (std::int32_t pack = -1; pack <= kUnlockedPacks; ++pack) {
    const bool inRange = pack >= 0 && pack < kUnlockedPacks;
    if (inRange != levels.IsUnlocked(pack, 0)) __builtin_trap();
    levels.OnLevelCompleted(pack, 0);
  }
  const std::vector<std::uint8_t> written = levels.FileBytes();
  TUnlockedLevels again;
  again.ReadFile(written);
  if (written.size() != 80 || again.FileBytes() != written) __builtin_trap();
  return 0;
}

#else

int main(int argc, char** argv) {
  qbfuzz::SeedWriter seeds(argc, argv);
  if (!seeds) return qbfuzz::SeedWriter::UsageError();
  TUnlockedLevels levels;
  levels.SetDefaults();
  const std::vector<std::uint8_t> defaults = levels.FileBytes();
  levels.unlocked[1] = 2;
  const std::vector<std::uint8_t> oneWon = levels.FileBytes();
  levels.unlocked[0] = 0;
  levels.unlocked[2] = -7;
  const std::vector<std::uint8_t> corrupt = levels.FileBytes();
  seeds.Save("default.dat", defaults);
  seeds.Save("pack1_level1_won.dat", oneWon);
  seeds.Save("short.dat", std::vector<std::uint8_t>(defaults.begin(), defaults.begin() + 12));
  seeds.Save("counts_below_one.dat", corrupt);
  return seeds.Finish();
}

#endif
