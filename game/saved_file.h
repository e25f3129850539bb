// Reading and writing the game's small files in the current folder ("score.dat", "li.dat") and level files:
// read through the platform's C streams (which also find a name that differs in case), written to a temporary
// name in the same folder and renamed into place, so that a crash while saving never leaves a truncated file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads at most maxBytes of the file (the formats never need more); false when it cannot be opened.
bool ReadSavedFile(const char* name, std::size_t maxBytes, std::vector<std::uint8_t>& out);
// False when the file cannot be written; the old file then stays as it was.
bool WriteSavedFile(const char* name, const std::vector<std::uint8_t>& bytes);

// Upper bounds of the files' meaningful sizes.
constexpr std::size_t kMaxScoreFileSize = 4 * 3 * 90 + 20 * (8 + 99) + 4;
constexpr std::size_t kMaxUnlockedFileSize = 80;
constexpr std::size_t kMaxLevelFileSize = 4 * (2 + 2 * 65536 + 52 * 52 + 9);
