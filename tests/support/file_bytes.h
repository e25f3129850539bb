// Files written byte by byte in tests and in the seed programs of the fuzz targets: little-endian fields and the
// pieces of a RIFF/WAVE file. It needs no test framework, so the seed programs can use it as the tests do.
#pragma once

#include <cstdint>
#include <string>

namespace qbtest {

inline std::string U16(std::uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

inline std::string U32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// A RIFF chunk: id, the size of the bytes, the bytes and a pad byte when the size is odd.
inline std::string Chunk(const std::string& id, const std::string& bytes) {
  return id + U32(static_cast<std::uint32_t>(bytes.size())) + bytes + std::string(bytes.size() % 2, '\0');
}

// "RIFF", the size of what follows, "WAVE" and the chunks.
inline std::string Riff(const std::string& chunks) {
  return "RIFF" + U32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// The 16 bytes of a "fmt " chunk: the format tag, channels, rate, bytes a second, block align and bits.
inline std::string WaveFormat(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  const auto align = static_cast<std::uint16_t>(channels * bits / 8);
  return U16(tag) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(bits);
}

}  // namespace qbtest
