// The shell's sound switches that the effect rule reads. The shell defines them (start-up sets gSoundReady, the
// options set gEffectsOn); a program that links the rule without the shell, such as a test, defines its own.
#pragma once

#include <cstdint>

// 1 while effects are switched on; initially 1.
extern std::int32_t gEffectsOn;
// 1 when the effects device was made at start-up.
extern std::int32_t gSoundReady;
