// The system's wave-output volume (that of the wave mapper, platform/winmm.h) read and set as a percentage.
//
// Nothing of the game calls them: its loudness comes from its own effect and music volumes. Each call opens the
// wave mapper for a mono 22050 Hz PCM format and closes it again right after.
#pragma once

#include <cstdint>

// The right channel's volume in percent, 0..100 (the fraction dropped), or -1 when it cannot be read.
std::int32_t GetWaveOutVolume();
// Both channels to percent (clamped to 0..100) of full volume, the fraction dropped; through the 16-bit format,
// then the 8-bit one, each skipped when the device does not open with it.
void SetWaveOutVolume(std::int32_t percent);
