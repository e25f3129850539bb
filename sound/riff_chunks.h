// The chunk walk of a RIFF/WAVE file, shared by the effect samples (parsed in their mapped view, wave_file.h) and
// the WAV sound source (read through a C stream, sound_source.h).
//
// The file is outside data: every offset is computed in 64 bits, the walk stays inside both the RIFF size and the
// file, and it ends when a chunk's successor would not lie further on, so no size field can make it loop or read
// past the end.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

struct TRiffChunk {
  std::array<char, 4> id{};
  std::uint64_t dataOffset = 0;  // of the chunk's data, behind its 8-byte header
  std::uint32_t size = 0;        // as the header says; the data may run past the end of the file

  bool Is(const char (&name)[5]) const {
    return id[0] == name[0] && id[1] == name[1] && id[2] == name[2] && id[3] == name[3];
  }
};

// Reads count bytes at offset into out; false when they are not all there.
using RiffReadAt = std::function<bool(std::uint64_t offset, void* out, std::uint32_t count)>;
// Sees each chunk in file order; false ends the walk.
using RiffVisit = std::function<bool(const TRiffChunk& chunk)>;

// False when the first 12 bytes are not "RIFF", a size and "WAVE". Otherwise visits the chunks from offset 12 while
// a chunk begins before 8 + the RIFF size and its header lies inside fileSize bytes; odd sizes are followed by one
// pad byte. True once the header was accepted, however the walk ended.
bool WalkRiffChunks(std::uint64_t fileSize, const RiffReadAt& readAt, const RiffVisit& visit);

// True when a chunk's data of size bytes lies wholly inside the file.
inline bool ChunkInside(const TRiffChunk& chunk, std::uint64_t fileSize) {
  return chunk.dataOffset <= fileSize && chunk.size <= fileSize - chunk.dataOffset;
}
