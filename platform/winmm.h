// WINMM wave output as sound/'s wave-out volume functions use it: the wave mapper opened for a PCM format, its
// volume read and set, and the device closed again.
//
// The one wave-out device is our audio output: opening it opens the output (when no DirectSound device holds it
// open already), and with no output to open the open fails. Its volume is the output's master volume, applied
// after every buffer has been mixed, kept for the whole process and heard by every device. Writing sound through
// wave-out is not offered. Safe to call from any thread.
#pragma once

#include <cstdint>

#include "platform/dsound.h"
#include "platform/win_types.h"

namespace plat {

using MMRESULT = UINT;
using DWORD_PTR = std::uintptr_t;
struct WaveOutObject;
using HWAVEOUT = WaveOutObject*;
using LPHWAVEOUT = HWAVEOUT*;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;

// The device chosen for the caller; device 0 is the same (and only) device.
constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD WAVE_ALLOWSYNC = 0x00000002;

// No callback (CALLBACK_NULL) and no flag but WAVE_ALLOWSYNC; the format is 8 or 16-bit PCM of 1 or 2 channels.
MMRESULT waveOutOpen(LPHWAVEOUT waveOut, UINT device, LPCWAVEFORMATEX format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
MMRESULT waveOutClose(HWAVEOUT waveOut);
// Left channel in the low word, right in the high; 0xFFFF is full volume and 0 silence, linear in between. Full
// on both channels until first set.
MMRESULT waveOutGetVolume(HWAVEOUT waveOut, DWORD* volume);
MMRESULT waveOutSetVolume(HWAVEOUT waveOut, DWORD volume);

}  // namespace plat
