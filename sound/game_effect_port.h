// The bridge from the game world's effect seam (game/game_effects.h) to the effects engine: the game names an
// effect by its place in the effect table, and the port plays its handle under the effect rule.
//
// The shell calls InstallGameEffectPort once at start-up. It lives in its own library (qb_sound_game_port), linked
// by the shell and the tests, so that the sound library itself knows nothing of the game world.
#pragma once

// ready: effects wanted and the device ready; play: the table entry's handle under the effect rule; reload:
// ReloadSoundEffects, then TSoundEffects::Update (after every level load).
void InstallGameEffectPort();
