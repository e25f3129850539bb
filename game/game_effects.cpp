/*
 * Keeps one shared set of function pointers and forwards each request through it, checking for
 * null so that an uninstalled function does nothing.
 */
#include "game/game_effects.h"

namespace {
TGameEffectPort gPort;
}

void SetGameEffectPort(const TGameEffectPort& port) { gPort = port; }
const TGameEffectPort& GameEffectPort() { return gPort; }

bool GameEffectsReady() { return gPort.ready != nullptr && gPort.ready(); }

void PlayGameEffect(GameEffect effect) {
  if (gPort.play != nullptr) gPort.play(effect);
}

void ReloadGameEffects() {
  if (gPort.reload != nullptr) gPort.reload();
}
