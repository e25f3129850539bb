// The one seam through which the world, the hero and the play frame play sound effects.
//
// The effects engine lives in the sound subsystem and the effect rule (effects on, device ready, handle loaded) in
// the shell; the game names its effects by this enumeration, in the order of the game's effect table, and the
// shell installs the functions that play them. Until it does, every effect is silent and "ready" answers false.
#pragma once

enum class GameEffect : int {
  Explosion01,
  StoneFall,   // "stone01" ("stonefall.wav")
  NuggetFall,  // the "nugget01" registration of "nuggetfall.wav"
  Nugget01,    // the "nugget01" registration of "nugget01.wav"
  Mineral01,
  Mineral02,
  Mineral03,
  AddWeapon01,
  AddWeapon02,
  AddWeapon03,
  Mine01,
  Shot01,
  Grenade01,
  Tnt01,
  Bottle01,
  Life01,
  Loser01,
  Winner01,
  Info01,
  WeaponChange01,
  Menu01,
};
constexpr int kGameEffectCount = 21;

struct TGameEffectPort {
  // Effects are wanted and the effects device is ready (some random draws happen only then).
  bool (*ready)() = nullptr;
  // Plays the effect once under the effect rule.
  void (*play)(GameEffect effect) = nullptr;
  // After every level load: register the effects again and release the voices that have finished.
  void (*reload)() = nullptr;
};

// Installs the shell's functions; a null member stays silent.
void SetGameEffectPort(const TGameEffectPort& port);
const TGameEffectPort& GameEffectPort();

bool GameEffectsReady();
void PlayGameEffect(GameEffect effect);
void ReloadGameEffects();
