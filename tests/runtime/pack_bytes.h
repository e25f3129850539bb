// Pack files and catalogue records built byte by byte, for the pack tests and the seed program of the pack fuzz
// target; it needs no test framework.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"

namespace packtest {

using qbtest::U32;

struct Member {
  std::string name;
  std::string bytes;
};

// A well-formed pack: the members' bytes in order from offset 8, then the directory.
inline std::string PackBytes(const std::vector<Member>& members) {
  std::string data, directory;
  for (const auto& m : members) {
    directory += U32(static_cast<std::uint32_t>(m.name.size() + 1)) + m.name + '\0';
    directory += U32(static_cast<std::uint32_t>(8 + data.size())) + U32(static_cast<std::uint32_t>(m.bytes.size()));
    data += m.bytes;
  }
  return U32(static_cast<std::uint32_t>(members.size())) + U32(static_cast<std::uint32_t>(data.size())) + data +
         directory;
}

// A catalogue record: kind, n, n description bytes, graphicsSet, packNumber, levelCount, reserved.
inline std::string Record(std::int32_t kind, const std::string& description, std::int32_t graphicsSet,
                          std::int32_t packNumber, std::int32_t levelCount) {
  return U32(static_cast<std::uint32_t>(kind)) + U32(static_cast<std::uint32_t>(description.size())) + description +
         U32(static_cast<std::uint32_t>(graphicsSet)) + U32(static_cast<std::uint32_t>(packNumber)) +
         U32(static_cast<std::uint32_t>(levelCount)) + U32(0);
}

}  // namespace packtest
