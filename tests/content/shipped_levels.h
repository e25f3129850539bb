// The levels of the three built level packs, read from the game folder for the level tests: each pack's
// catalogue record (its difficulty and level count) and every level member parsed by the game's own level-file
// code. A pack that cannot be read strictly gives no levels and says why.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "game/level_file.h"

namespace leveltest {

struct ShippedPack {
  std::string file;              // "levels0.pak" ..
  std::int32_t number = -1;      // the pack number, which is the difficulty (0 hard .. 2 easy)
  std::int32_t levelCount = 0;   // from its catalogue record
  std::vector<TLevelData> levels;  // levels[i] is member "<i + 1>.gl_"
  std::string error;
};

inline std::string GameDir() {
  const char* d = std::getenv("QB_GAME_DIR");
  return d && *d ? d : QB_TEST_GAME_DIR;
}

inline std::uint32_t LittleU32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The members of a pack file by name; empty when its layout is broken anywhere.
inline std::map<std::string, std::vector<std::uint8_t>> PackMembers(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::map<std::string, std::vector<std::uint8_t>> members;
  if (b.size() < 8) return {};
  const std::uint64_t count = LittleU32(b, 0), dataEnd = 8ull + LittleU32(b, 4);
  std::uint64_t at = dataEnd;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (at + 4 > b.size()) return {};
    const std::uint32_t length = LittleU32(b, at);
    at += 4;
    if (length < 1 || at + length + 8 > b.size() || b[at + length - 1] != 0) return {};
    const std::string name(reinterpret_cast<const char*>(&b[at]), length - 1);
    at += length;
    const std::uint64_t offset = LittleU32(b, at), size = LittleU32(b, at + 4);
    at += 8;
    if (offset + size > dataEnd) return {};
    members[name].assign(b.begin() + static_cast<std::ptrdiff_t>(offset),
                         b.begin() + static_cast<std::ptrdiff_t>(offset + size));
  }
  return members;
}

inline ShippedPack ReadShippedPack(const std::string& file) {
  ShippedPack pack;
  pack.file = file;
  const auto members = PackMembers(GameDir() + "/" + file);
  const auto dsc = members.find("pak.dsc");
  if (dsc == members.end() || dsc->second.size() < 24) return pack.error = "no catalogue record", pack;
  const std::vector<std::uint8_t>& d = dsc->second;
  const std::uint32_t n = LittleU32(d, 4);
  if (d.size() != 24ull + n) return pack.error = "a misshapen catalogue record", pack;
  pack.number = static_cast<std::int32_t>(LittleU32(d, 12 + n));
  pack.levelCount = static_cast<std::int32_t>(LittleU32(d, 16 + n));
  for (std::int32_t i = 1; i <= pack.levelCount; ++i) {
    const auto m = members.find(std::to_string(i) + ".gl_");
    if (m == members.end()) return pack.error = "no member " + std::to_string(i) + ".gl_", pack;
    TLevelParseResult parsed = ParseLevelFile(m->second);
    if (!parsed.level) return pack.error = std::to_string(i) + ".gl_: " + parsed.error, pack;
    pack.levels.push_back(std::move(*parsed.level));
  }
  return pack;
}

// The three level packs, hard first.
inline const std::vector<ShippedPack>& ShippedPacks() {
  static const std::vector<ShippedPack> packs = {ReadShippedPack("levels0.pak"), ReadShippedPack("levels1.pak"),
                                                 ReadShippedPack("levels2.pak")};
  return packs;
}

}  // namespace leveltest
