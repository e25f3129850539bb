/*
 * Connects the game's effect calls to the effects engine by filling a port with three functions
 * and handing it to the game.
 */
#include "sound/game_effect_port.h"

#include "game/game_effects.h"
#include "sound/effect_table.h"
#include "sound/sound_effects.h"

namespace {

static_assert(kGameEffectCount == kSoundEffectCount, "the game names every row of the effect table");

bool Ready() { return SoundEffectsReady(); }

void Play(GameEffect effect) {
  // The handle is read at each call, not stored, because a reload may change it.
  const int row = static_cast<int>(effect);
  if (row < 0 || row >= kSoundEffectCount) return;
  PlaySoundEffect(*gSoundEffectTable[row].handle);
}

void Reload() {
  ReloadSoundEffects();
  gSoundEffects.Update();
}

}  // namespace

void InstallGameEffectPort() {
  TGameEffectPort port;
  port.ready = Ready;
  port.play = Play;
  port.reload = Reload;
  SetGameEffectPort(port);
}
