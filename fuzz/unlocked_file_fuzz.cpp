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

namespace {

bool Save(const std::string& folder, const char* name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = folder + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  TUnlockedLevels levels;
  levels.SetDefaults();
  const std::vector<std::uint8_t> defaults = levels.FileBytes();
  levels.unlocked[1] = 2;
  const std::vector<std::uint8_t> oneWon = levels.FileBytes();
  levels.unlocked[0] = 0;
  levels.unlocked[2] = -7;
  const std::vector<std::uint8_t> corrupt = levels.FileBytes();
  const bool ok = Save(folder, "default.dat", defaults) && Save(folder, "pack1_level1_won.dat", oneWon) &&
                  Save(folder, "short.dat", {defaults.begin(), defaults.begin() + 12}) &&
                  Save(folder, "counts_below_one.dat", corrupt);
  return ok ? 0 : 1;
}

#endif
