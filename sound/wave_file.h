// WAV files as the effects engine uses them: a file mapped read-only and parsed in place, and a buffer filled from
// the parsed data.
//
// The sample data stays in the mapped view (the engine copies it into each voice's buffer); the format is copied
// out of the file into a zeroed record of the caller's, since a short "fmt " chunk holds fewer bytes than the
// record.
#pragma once

#include <cstdint>
#include <span>

#include "platform/dsound.h"

// Finds the "fmt " and "data" chunks of a RIFF/WAVE image, in any order. Each output may be null; the given ones
// are cleared first. 1 when everything asked for was found: a "fmt " chunk of at least 14 bytes and a "data" chunk,
// each lying wholly inside the image (the format receives the chunk's first bytes, up to the record's size, the
// rest zero); else 0.
std::int32_t ParseWaveImage(std::span<const std::uint8_t> image, plat::WAVEFORMATEX* format,
                            const std::uint8_t** data, std::uint32_t* size);

// Maps the file read-only and parses it. On success data points into the view, which the caller unmaps
// (plat::UnmapViewOfFile) when done, and the answer is 1; on failure view is null and the answer 0.
std::int32_t MapWaveFile(const char* path, plat::WAVEFORMATEX* format, const std::uint8_t** data,
                         std::uint32_t* size, const void** view);

// Copies size bytes into the buffer from its start (through both parts of the lock). 0 for a null buffer, null
// data, size 0 or a refused lock; else 1.
std::int32_t FillSoundBuffer(plat::IDirectSoundBuffer* buffer, const std::uint8_t* data, std::uint32_t size);
