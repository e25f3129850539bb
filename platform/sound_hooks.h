// Test hooks of the sound part of the platform layer: what the original platform did on its own (losing buffers,
// having no sound card) made to happen on demand, and the mixed output made visible.
//
// For tests and benchmarks only; the game never calls these. Under the headless backend the null output pulls
// the mixer as virtual time advances (44100 frames a second, the remainder carried); the capture collects exactly
// what it pulled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/dsound.h"

namespace plat::test {

// Marks a secondary buffer lost, as the original did when another program took the sound card: it stops, reports
// DSBSTATUS_BUFFERLOST and refuses Play and Lock with DSERR_BUFFERLOST until Restore.
void MarkSoundBufferLost(IDirectSoundBuffer* buffer);

// While false, opening the output fails, so the first DirectSoundCreate answers DSERR_NODRIVER. True at start.
void SetAudioOutputAvailable(bool available);
// Whether the real output (SDL or null) is open, i.e. some device exists.
bool AudioOutputOpen();

// Starts (or restarts, dropping what was kept) collecting every frame the null output pulls by virtual time.
void StartAudioCapture();
// Stops collecting and hands over what was collected: interleaved left, right 16-bit samples.
std::vector<std::int16_t> TakeAudioCapture();

// Mixes interleaved stereo frames (out.size() / 2 of them) straight from the mixer, as an output would, without
// moving the clock. Silence and false when no device or buffer exists.
bool PullAudioFrames(std::span<std::int16_t> out);

// Number of buffers the mixer is playing now.
std::size_t PlayingVoiceCount();

}  // namespace plat::test
