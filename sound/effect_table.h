// The game's table of 21 sound effects with one handle global each, the effects device the engine plays on, and
// the effect rule every play site follows.
//
// Start-up makes the device (InitEffectsSound) and, when it is ready, registers the table (RegisterSoundEffects);
// the first frame and every level load register it again (ReloadSoundEffects), since the handles may change. A
// handle is the index of its sample among the samples that loaded, or -1 when its sample did not load; the play
// sites then skip it. The shell owns the switches the rule reads (shell_sound_flags.h).
#pragma once

#include <cstdint>

#include "platform/dsound.h"
#include "platform/win_types.h"

extern std::int32_t gSfxExplosion01;
extern std::int32_t gSfxStoneFall;   // "stone01"
extern std::int32_t gSfxNuggetFall;  // the "nugget01" of "nuggetfall.wav"
extern std::int32_t gSfxNugget01;    // the "nugget01" of "nugget01.wav"
extern std::int32_t gSfxMineral01;
extern std::int32_t gSfxMineral02;
extern std::int32_t gSfxMineral03;
extern std::int32_t gSfxAddWeapon01;
extern std::int32_t gSfxAddWeapon02;
extern std::int32_t gSfxAddWeapon03;
extern std::int32_t gSfxMine01;
extern std::int32_t gSfxShot01;
extern std::int32_t gSfxGrenade01;
extern std::int32_t gSfxTnt01;
extern std::int32_t gSfxBottle01;
extern std::int32_t gSfxLife01;
extern std::int32_t gSfxLoser01;
extern std::int32_t gSfxWinner01;
extern std::int32_t gSfxInfo01;
extern std::int32_t gSfxWeaponChange01;
extern std::int32_t gSfxMenu01;

// One row of the effect table, in registration order.
struct TSoundEffectEntry {
  const char* id;
  const char* file;
  std::int32_t* handle;
};
constexpr std::int32_t kSoundEffectCount = 21;
extern const TSoundEffectEntry gSoundEffectTable[kSoundEffectCount];

// LoadSample for every row in order, each result into its handle; appends to whatever is loaded.
void RegisterSoundEffects();
// UnloadAll, then RegisterSoundEffects.
void ReloadSoundEffects();

// The effects device: normal cooperative level, a primary buffer with 3D control and its listener. A negative
// answer is the failing step's; what was made before stays for ReleaseEffectsSound.
plat::HRESULT InitEffectsSound(plat::HWND window);
// Releases the listener, the primary buffer and the device; always 0.
plat::HRESULT ReleaseEffectsSound();

// The English text of a DirectSound result.
const char* GetDsErrorText(plat::HRESULT result);

// The effect rule: effects wanted (gEffectsOn) and the device ready (gSoundReady).
bool SoundEffectsReady();
// Plays the effect once, not looping, under the rule: wanted, device ready and the handle not negative.
void PlaySoundEffect(std::int32_t handle);
