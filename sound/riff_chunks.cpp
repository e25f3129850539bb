/*
 * Checks the RIFF/WAVE header, then steps from chunk to chunk, reading only headers through readAt
 * and leaving the data to the visitor.
 */
#include "sound/riff_chunks.h"

#include <cstring>

namespace {

std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

bool WalkRiffChunks(std::uint64_t fileSize, const RiffReadAt& readAt, const RiffVisit& visit) {
  unsigned char header[12];
  if (fileSize < sizeof header || !readAt(0, header, sizeof header)) return false;
  if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return false;
  // The size field does not count the 8 bytes of the id and the size itself.
  const std::uint64_t riffEnd = 8 + static_cast<std::uint64_t>(Le32(header + 4));

  std::uint64_t offset = 12;
  // The test against fileSize comes before the subtraction, which would otherwise wrap around.
  while (offset < riffEnd && offset <= fileSize && fileSize - offset >= 8) {
    unsigned char chunkHeader[8];
    if (!readAt(offset, chunkHeader, sizeof chunkHeader)) break;
    TRiffChunk chunk;
    std::memcpy(chunk.id.data(), chunkHeader, 4);
    chunk.size = Le32(chunkHeader + 4);
    chunk.dataOffset = offset + 8;
    if (!visit(chunk)) break;
    // A chunk at 12 with size 5 has its data at 20 and its successor at 26, after one pad byte.
    const std::uint64_t next = chunk.dataOffset + chunk.size + (chunk.size & 1u);
    if (next <= offset || next > fileSize) break;
    offset = next;
  }
  return true;
}
