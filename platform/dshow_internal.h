// Inside the DirectShow stand-in: the decoder of the files a filter graph renders (fed outside bytes, so it is
// fuzzed on its own: fuzz/media_file.cmake) and the graph's factory, which CoCreateInstance calls.
//
// Internal to platform/ (and its tests and fuzz target).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/dsound.h"
#include "platform/win_types.h"

namespace plat::dshow {

// What a filter graph can play: 8 or 16-bit PCM of 1 or 2 channels at 100..100000 Hz.
struct DecodedSound {
  WAVEFORMATEX format{};
  std::vector<std::uint8_t> pcm;  // whole frames, at least one
};

enum class DecodeResult {
  Ok,
  Unsupported,  // no RIFF/WAVE or Ogg Vorbis file, another coding or layout, or longer than maxPcmBytes
  Invalid,      // such a file, but damaged or without any sound
};

// The whole file in bytes. A WAV file gives its first "fmt " and "data" chunks (the data as far as the file holds
// it); an Ogg Vorbis file the first logical bitstream decoded to 16-bit PCM, up to the first decoding error.
DecodeResult DecodeSoundImage(std::span<const std::uint8_t> bytes, std::size_t maxPcmBytes, DecodedSound& out);

// A new filter graph's interface iid.
HRESULT CreateFilterGraph(REFIID iid, void** out);

}  // namespace plat::dshow
