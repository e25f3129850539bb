// Fuzz target for "score.dat": any bytes are read over a progress record. Whatever the file held, the record then
// writes a file that reads back valid and unchanged, with every name at most 99 characters.
//
// Built with QB_SCORE_SEEDS_MAIN, the same file is the program that writes the seed corpus
// (fuzz_score_file_seeds <folder>): the default file, and damaged ones.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "fuzz/seed_writer.h"
#include "game/progress.h"

#ifndef QB_SCORE_SEEDS_MAIN

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TProgress record;
  record.ReadScoreFile(std::span<const std::uint8_t>(data, size));
  for (const THallOfFameEntry& e : record.entries) {
    if (e.Name().size() > static_cast<std::size_t>(kMaxNameLength)) __builtin_trap();
  }
  const std::vector<std::uint8_t> written = record.ScoreFileBytes();
  TProgress again;
  if (!again.ReadScoreFile(written) || again.ScoreFileBytes() != written) __builtin_trap();
  for (std::int32_t score = -1; score <= 20001; score += 5000) record.FindRank(score);
  return 0;
}

#else

namespace {

void PutInt(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int b = 0; b < 4; ++b) bytes[offset + b] = static_cast<std::uint8_t>(u >> (8 * b));
}

}  // namespace

int main(int argc, char** argv) {
  qbfuzz::SeedWriter seeds(argc, argv);
  if (!seeds) return qbfuzz::SeedWriter::UsageError();
  const std::vector<std::uint8_t> defaults = DefaultScoreFileBytes();
  std::vector<std::uint8_t> longName = defaults;
  PutInt(longName, 1084, 100);  // entry 0's name length
  std::vector<std::uint8_t> negative = defaults;
  PutInt(negative, 1084, -1);
  std::vector<std::uint8_t> badMarker = defaults;
  PutInt(badMarker, 1281, 2);  // entry 13's name length
  seeds.Save("default.dat", defaults);
  seeds.Save("cut_before_marker.dat", std::vector<std::uint8_t>(defaults.begin(), defaults.begin() + 1200));
  seeds.Save("cut_after_marker.dat", std::vector<std::uint8_t>(defaults.begin(), defaults.begin() + 1300));
  seeds.Save("name_length_100.dat", longName);
  seeds.Save("name_length_negative.dat", negative);
  seeds.Save("marker_of_two.dat", badMarker);
  return seeds.Finish();
}

#endif
