/*
 * Ties each effect handle to its sample id and wave file, makes and releases the effects device,
 * and turns DirectSound results into text. The device has to exist before the table is registered,
 * because LoadSample answers -1 without one. Registration writes each sample index through the
 * row's pointer into a global, which the play code reads later. The device global is shared with
 * TSoundEffects, whose loading and playing do nothing while it is null.
 */
#include "sound/effect_table.h"

#include "sound/sound_effects.h"

// Every handle starts at -1, so PlaySoundEffect skips an effect that is asked for before the table
// was registered.
std::int32_t gSfxExplosion01 = -1;
std::int32_t gSfxStoneFall = -1;
std::int32_t gSfxNuggetFall = -1;
std::int32_t gSfxNugget01 = -1;
std::int32_t gSfxMineral01 = -1;
std::int32_t gSfxMineral02 = -1;
std::int32_t gSfxMineral03 = -1;
std::int32_t gSfxAddWeapon01 = -1;
std::int32_t gSfxAddWeapon02 = -1;
std::int32_t gSfxAddWeapon03 = -1;
std::int32_t gSfxMine01 = -1;
std::int32_t gSfxShot01 = -1;
std::int32_t gSfxGrenade01 = -1;
std::int32_t gSfxTnt01 = -1;
std::int32_t gSfxBottle01 = -1;
std::int32_t gSfxLife01 = -1;
std::int32_t gSfxLoser01 = -1;
std::int32_t gSfxWinner01 = -1;
std::int32_t gSfxInfo01 = -1;
std::int32_t gSfxWeaponChange01 = -1;
std::int32_t gSfxMenu01 = -1;

// The game effect port indexes this table with GameEffect values, so the row order must match that
// enumeration. The count must match too: a missing row would still compile as an entry of null
// pointers, and RegisterSoundEffects would write through its null handle. Two rows share the id
// "nugget01"; a search by id finds whichever loaded first, so only the handles tell them apart.
const TSoundEffectEntry gSoundEffectTable[kSoundEffectCount] = {
    {"explosion01", "explosion01.wav", &gSfxExplosion01},
    {"stone01", "stonefall.wav", &gSfxStoneFall},
    {"nugget01", "nuggetfall.wav", &gSfxNuggetFall},
    {"nugget01", "nugget01.wav", &gSfxNugget01},
    {"mineral01", "mineral01.wav", &gSfxMineral01},
    {"mineral02", "mineral02.wav", &gSfxMineral02},
    {"mineral03", "mineral03.wav", &gSfxMineral03},
    {"addweapon01", "addweapon01.wav", &gSfxAddWeapon01},
    {"addweapon02", "addweapon02.wav", &gSfxAddWeapon02},
    {"addweapon03", "addweapon03.wav", &gSfxAddWeapon03},
    {"mine01", "mine01.wav", &gSfxMine01},
    {"shot01", "shot01.wav", &gSfxShot01},
    {"grenade01", "grenade01.wav", &gSfxGrenade01},
    {"tnt01", "tnt01.wav", &gSfxTnt01},
    {"bottle01", "bottle01.wav", &gSfxBottle01},
    {"life01", "life01.wav", &gSfxLife01},
    {"loser01", "loser01.wav", &gSfxLoser01},
    {"winner01", "winner01.wav", &gSfxWinner01},
    {"info01", "info01.wav", &gSfxInfo01},
    {"weaponchange01", "weaponchange01.wav", &gSfxWeaponChange01},
    {"menu01", "menu01.wav", &gSfxMenu01},
};

// Overwrites every handle, also with -1 when a load fails. A failed row takes no index: starting
// from an empty list, if only the third row fails, the first two get 0 and 1, the third -1 and the
// fourth 2.
void RegisterSoundEffects() {
  for (const TSoundEffectEntry& entry : gSoundEffectTable)
    *entry.handle = gSoundEffects.LoadSample(entry.id, entry.file);
}

void ReloadSoundEffects() {
  // Unloading comes first because LoadSample appends: without it a second registration would keep
  // the old 21 samples mapped and add new ones behind them. Handles read before this call must not
  // be kept.
  gSoundEffects.UnloadAll();
  RegisterSoundEffects();
}

// Each step needs the one before it, so the first failure returns at once and leaves the later
// globals as they were.
plat::HRESULT InitEffectsSound(plat::HWND window) {
  plat::HRESULT result = plat::DirectSoundCreate(nullptr, &gEffectsDirectSound, nullptr);
  if (plat::FAILED(result)) return result;
  result = gEffectsDirectSound->SetCooperativeLevel(window, plat::DSSCL_NORMAL);
  if (plat::FAILED(result)) return result;
  // The zeroed description matters: DirectSound wants a primary buffer described with no size and
  // no format. The 3D control flag is what lets the buffer hand out its listener below.
  plat::DSBUFFERDESC desc{};
  desc.dwSize = plat::DSBUFFERDESC_CLASSIC_SIZE;
  desc.dwFlags = plat::DSBCAPS_PRIMARYBUFFER | plat::DSBCAPS_CTRL3D;
  result = gEffectsDirectSound->CreateSoundBuffer(&desc, &gEffectsPrimaryBuffer, nullptr);
  if (plat::FAILED(result)) return result;
  result = gEffectsPrimaryBuffer->QueryInterface(plat::IID_IDirectSound3DListener,
                                                 reinterpret_cast<void**>(&gEffectsListener));
  if (plat::FAILED(result)) return result;
  // Nothing of the game moves, so the factor is never heard.
  gEffectsListener->SetDopplerFactor(plat::DS3D_DEFAULTDOPPLERFACTOR, plat::DS3D_IMMEDIATE);
  return 0;
}

// Works after a partly failed InitEffectsSound, since each pointer is tested, and a second call
// returns at the first line. Samples and voices are not freed here. TSoundEffects::ReleaseAll does
// nothing once the device is null, so it has to run before this.
plat::HRESULT ReleaseEffectsSound() {
  if (gEffectsDirectSound == nullptr) return 0;
  if (gEffectsListener != nullptr) gEffectsListener->Release();
  gEffectsListener = nullptr;
  if (gEffectsPrimaryBuffer != nullptr) gEffectsPrimaryBuffer->Release();
  gEffectsPrimaryBuffer = nullptr;
  gEffectsDirectSound->Release();
  gEffectsDirectSound = nullptr;
  return 0;
}

// Searches the table from the top and returns static text, which the caller must not free. A code
// outside the table gets the last line's text, even if it is a success code.
const char* GetDsErrorText(plat::HRESULT result) {
  struct Text {
    plat::HRESULT result;
    const char* text;
  };
  static constexpr Text kTexts[] = {
      {plat::DS_OK, "The request completed successfully.\n"},
      {plat::DSERR_UNSUPPORTED, "The function called is not supported at this time.\n"},
      {plat::DSERR_NOINTERFACE, "The requested COM interface is not available.\n"},
      {plat::DSERR_GENERIC, "An undetermined error occurred inside the DirectSound subsystem.\n"},
      {plat::DSERR_NOAGGREGATION, "The object does not support aggregation.\n"},
      {plat::DSERR_ACCESSDENIED, "The request failed because access was denied.\n"},
      {plat::DSERR_OUTOFMEMORY,
       "The DirectSound subsystem could not allocate sufficient memory to complete the caller's request.\n"},
      {plat::DSERR_INVALIDPARAM, "An invalid parameter was passed to the returning function.\n"},
      {plat::DSERR_ALLOCATED,
       "The request failed because resources, such as a priority level, were already in use by another caller."},
      {plat::DSERR_CONTROLUNAVAIL,
       "The buffer control (volume, pan, and so on) requested by the caller is not available.\n"},
      {plat::DSERR_INVALIDCALL, "This function is not valid for the current state of this object.\n"},
      {plat::DSERR_PRIOLEVELNEEDED,
       "The caller does not have the priority level required for the function to succeed.\n"},
      {plat::DSERR_BADFORMAT, "The specified wave format is not supported.\n"},
      {plat::DSERR_NODRIVER, "No sound driver is available for use.\n"},
      {plat::DSERR_ALREADYINITIALIZED, "The object is already initialized.\n"},
      {plat::DSERR_BUFFERLOST, "The buffer memory has been lost and must be restored.\n"},
      {plat::DSERR_OTHERAPPHASPRIO,
       "Another application has a higher priority level, preventing this call from succeeding.\n"},
      {plat::DSERR_UNINITIALIZED,
       "The IDirectSound::Initialize method has not been called or has not been called successfully before other "
       "methods were called.\n"},
  };
  for (const Text& t : kTexts)
    if (t.result == result) return t.text;
  return "Unrecognized error value.\n";
}
