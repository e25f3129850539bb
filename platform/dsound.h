// DirectSound as the game's sound code uses it: devices, primary and secondary buffers, duplicates, the 3D
// listener and 3D buffers, with the usual names, flags and result values.
//
// Used by sound/ (the effects engine on one device, the streamed music on another). Every device created in the
// process plays through one software mixer and one real output (44100 Hz, 16-bit stereo): SDL2 audio under the
// sdl backend, a null output pulled by the virtual clock under headless. When no output can be opened,
// DirectSoundCreate fails and the game stays silent. Every success answers exactly DS_OK.
#pragma once

#include "platform/win_types.h"

namespace plat {

// --- Results ---------------------------------------------------------------------------------------------------
constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_ALLOCATED = MakeHResult(0x8878000Au);
constexpr HRESULT DSERR_CONTROLUNAVAIL = MakeHResult(0x8878001Eu);
constexpr HRESULT DSERR_INVALIDPARAM = MakeHResult(0x80070057u);
constexpr HRESULT DSERR_INVALIDCALL = MakeHResult(0x88780032u);
constexpr HRESULT DSERR_GENERIC = MakeHResult(0x80004005u);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = MakeHResult(0x88780046u);
constexpr HRESULT DSERR_OUTOFMEMORY = MakeHResult(0x8007000Eu);
constexpr HRESULT DSERR_BADFORMAT = MakeHResult(0x88780064u);
constexpr HRESULT DSERR_UNSUPPORTED = MakeHResult(0x80004001u);
constexpr HRESULT DSERR_NODRIVER = MakeHResult(0x88780078u);
constexpr HRESULT DSERR_ALREADYINITIALIZED = MakeHResult(0x88780082u);
constexpr HRESULT DSERR_NOAGGREGATION = MakeHResult(0x80040110u);
constexpr HRESULT DSERR_BUFFERLOST = MakeHResult(0x88780096u);
constexpr HRESULT DSERR_OTHERAPPHASPRIO = MakeHResult(0x887800A0u);
constexpr HRESULT DSERR_UNINITIALIZED = MakeHResult(0x887800AAu);
constexpr HRESULT DSERR_NOINTERFACE = MakeHResult(0x80004002u);
constexpr HRESULT DSERR_ACCESSDENIED = MakeHResult(0x80070005u);

// --- Formats ---------------------------------------------------------------------------------------------------
constexpr WORD WAVE_FORMAT_PCM = 1;

// Packed as on the original platform (18 bytes), so a pointer straight into a WAV file's "fmt " chunk may be
// passed as it is; for PCM only the first 16 bytes are read (cbSize belongs to other formats).
#pragma pack(push, 1)
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)
using LPWAVEFORMATEX = WAVEFORMATEX*;
using LPCWAVEFORMATEX = const WAVEFORMATEX*;

// --- Buffer description and capabilities ----------------------------------------------------------------------
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_LOCHARDWARE = 0x00000004;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr DWORD DSBCAPS_CTRL3D = 0x00000010;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY = 0x00000100;
constexpr DWORD DSBCAPS_STICKYFOCUS = 0x00004000;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;
constexpr DWORD DSBCAPS_MUTE3DATMAXDISTANCE = 0x00020000;
constexpr DWORD DSBCAPS_LOCDEFER = 0x00040000;

constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

// dwSize is 36, the size the game's code of its time fills in, or sizeof(DSBUFFERDESC) (pointers are wider here).
struct DSBUFFERDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwReserved;
  LPWAVEFORMATEX lpwfxFormat;
  GUID guid3DAlgorithm;
};
using LPDSBUFFERDESC = DSBUFFERDESC*;
using LPCDSBUFFERDESC = const DSBUFFERDESC*;
constexpr DWORD DSBUFFERDESC_CLASSIC_SIZE = 36;

struct DSBCAPS {
  DWORD dwSize;  // sizeof(DSBCAPS)
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwUnlockTransferRate;
  DWORD dwPlayCpuOverhead;
};
using LPDSBCAPS = DSBCAPS*;

// --- Buffer controls -------------------------------------------------------------------------------------------
constexpr DWORD DSBPLAY_LOOPING = 0x00000001;

constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x00000002;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;

constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x00000001;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;

constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

// Volume in hundredths of a decibel: gain 10^(v / 2000); DSBVOLUME_MIN is silence.
constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
// Positive pan attenuates the left channel by pan / 100 dB, negative the right; the extremes silence that side.
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_CENTER = 0;
constexpr LONG DSBPAN_RIGHT = 10000;
// Frequency in Hz; DSBFREQUENCY_ORIGINAL returns to the buffer format's own rate.
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 100000;

// --- 3D ------------------------------------------------------------------------------------------------------
constexpr DWORD DS3D_IMMEDIATE = 0;
constexpr DWORD DS3D_DEFERRED = 1;

constexpr D3DVALUE DS3D_MINDOPPLERFACTOR = 0.0f;
constexpr D3DVALUE DS3D_MAXDOPPLERFACTOR = 10.0f;
constexpr D3DVALUE DS3D_DEFAULTDOPPLERFACTOR = 1.0f;
constexpr D3DVALUE DS3D_MINROLLOFFFACTOR = 0.0f;
constexpr D3DVALUE DS3D_MAXROLLOFFFACTOR = 10.0f;
constexpr D3DVALUE DS3D_DEFAULTROLLOFFFACTOR = 1.0f;
constexpr D3DVALUE DS3D_DEFAULTMINDISTANCE = 1.0f;
constexpr D3DVALUE DS3D_DEFAULTMAXDISTANCE = 1000000000.0f;

// {279AFA84-4981-11CE-A521-0020AF0BE560}
inline constexpr IID IID_IDirectSound3DListener = {
    0x279AFA84, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
// {279AFA86-4981-11CE-A521-0020AF0BE560}
inline constexpr IID IID_IDirectSound3DBuffer = {
    0x279AFA86, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
// {279AFA85-4981-11CE-A521-0020AF0BE560}
inline constexpr IID IID_IDirectSoundBuffer = {
    0x279AFA85, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};

// --- Interfaces ------------------------------------------------------------------------------------------------

// A primary buffer (one output format per device, the 3D listener when made with DSBCAPS_CTRL3D) or a secondary
// buffer (sound data the buffer owns, played by the mixer).
struct IDirectSoundBuffer : IUnknown {
  virtual HRESULT GetCaps(LPDSBCAPS caps) = 0;
  // Play cursor always on a whole sample frame; the write cursor a little ahead of it while playing.
  virtual HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) = 0;
  // With a null format, *written receives the size needed.
  virtual HRESULT GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, DWORD* written) = 0;
  virtual HRESULT GetVolume(LONG* volume) = 0;
  virtual HRESULT GetPan(LONG* pan) = 0;
  virtual HRESULT GetFrequency(DWORD* frequency) = 0;
  virtual HRESULT GetStatus(DWORD* status) = 0;
  // Ring lock: 0 <= offset < size, 0 < bytes <= size; a range past the end continues at 0 in the second part.
  // Pointers go straight into the buffer's memory; on failure every output is null or 0.
  virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2, DWORD* bytes2,
                       DWORD flags) = 0;
  virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
  virtual HRESULT SetCurrentPosition(DWORD position) = 0;
  // Primary buffers only, at DSSCL_PRIORITY or above.
  virtual HRESULT SetFormat(LPCWAVEFORMATEX format) = 0;
  virtual HRESULT SetVolume(LONG volume) = 0;
  virtual HRESULT SetPan(LONG pan) = 0;
  virtual HRESULT SetFrequency(DWORD frequency) = 0;
  // The position stays where playing stopped.
  virtual HRESULT Stop() = 0;
  virtual HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) = 0;
  virtual HRESULT Restore() = 0;
};
using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;

// The listener of a device, from its primary buffer (QueryInterface). Settings made with DS3D_DEFERRED wait for
// CommitDeferredSettings, which also commits the deferred settings of the device's 3D buffers.
struct IDirectSound3DListener : IUnknown {
  virtual HRESULT SetDopplerFactor(D3DVALUE factor, DWORD apply) = 0;
  virtual HRESULT SetRolloffFactor(D3DVALUE factor, DWORD apply) = 0;
  virtual HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) = 0;
  virtual HRESULT SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) = 0;
  virtual HRESULT SetOrientation(D3DVALUE frontX, D3DVALUE frontY, D3DVALUE frontZ, D3DVALUE topX, D3DVALUE topY,
                                 D3DVALUE topZ, DWORD apply) = 0;
  virtual HRESULT CommitDeferredSettings() = 0;
};
using LPDIRECTSOUND3DLISTENER = IDirectSound3DListener*;

// The 3D side of a mono secondary buffer made with DSBCAPS_CTRL3D (QueryInterface). In its default state (at the
// listener's position) the buffer plays centred and unattenuated.
struct IDirectSound3DBuffer : IUnknown {
  virtual HRESULT SetMinDistance(D3DVALUE distance, DWORD apply) = 0;
  virtual HRESULT SetMaxDistance(D3DVALUE distance, DWORD apply) = 0;
  virtual HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) = 0;
  virtual HRESULT SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) = 0;
};
using LPDIRECTSOUND3DBUFFER = IDirectSound3DBuffer*;

// One logical device. Several may exist at once; they share the one output.
struct IDirectSound : IUnknown {
  virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, IUnknown* outer) = 0;
  // Shares the original's data; the copy has its own cursor, status and controls, starts stopped at 0 with the
  // original's volume, pan and frequency.
  virtual HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) = 0;
  // DSSCL_NORMAL, DSSCL_PRIORITY or DSSCL_EXCLUSIVE (treated as priority); any window, null included.
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
};
using LPDIRECTSOUND = IDirectSound*;

// device must be null (the default device); outer must be null.
HRESULT DirectSoundCreate(const GUID* device, LPDIRECTSOUND* directSound, IUnknown* outer);

}  // namespace plat
