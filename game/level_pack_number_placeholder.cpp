#include <cstdint>

// Stands in for the pack catalogue's copy of the current level pack's number until the catalogue is built.
std::int32_t gLevelPackNumber = 0;
