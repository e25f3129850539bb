// Names compared without regard to case, as the game matches pack members, sound keys and file extensions: an ASCII
// letter equals itself in either case, every other byte only itself. Used by the pack reader and the sound code.
#pragma once

#include <algorithm>
#include <string_view>

namespace ascii {

inline char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool SameFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

}  // namespace ascii
