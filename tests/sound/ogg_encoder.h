// Ogg Vorbis files made by the sound tests and by the seed program of the Ogg fuzz target, encoded with
// libvorbisenc at fixed settings and a fixed serial number, so the same samples always give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundtest {

// Interleaved 16-bit samples of a sine per channel (the second channel an octave up).
std::vector<std::int16_t> Tone(std::size_t frames, int channels, double hz, long rate);
// An Ogg Vorbis file of the samples (VBR quality 0.4); empty when the encoder refuses the format.
std::string EncodeOgg(const std::vector<std::int16_t>& interleaved, int channels, long rate, int serial = 4711);

}  // namespace soundtest
