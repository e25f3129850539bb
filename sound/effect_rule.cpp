// The effect rule. Apart from the table, since it reads the shell's switches: a program links it only when it
// also defines them.
#include "sound/effect_table.h"
#include "sound/shell_sound_flags.h"
#include "sound/sound_effects.h"

bool SoundEffectsReady() { return gEffectsOn != 0 && gSoundReady != 0; }

void PlaySoundEffect(std::int32_t handle) {
  if (SoundEffectsReady() && handle >= 0) gSoundEffects.Play(handle, 0);
}
