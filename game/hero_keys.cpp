/*
 * Turns key presses into shared play state and calls on gHero: arrows leave a direction and held
 * flags for the frame to read, while weapon keys reach THero::UseWeapon at once. A TNT press sets
 * a latch that the release handlers clear.
 */
#include "game/hero_keys.h"

#include "game/game_effects.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/play_state.h"

std::int32_t gMoveDirection = 0;
std::int32_t gKeyLeftHeld = 0, gKeyUpHeld = 0, gKeyRightHeld = 0, gKeyDownHeld = 0;

namespace {

// Indexed by gCurrentWeapon, so the order must match TWeaponChoice: choice 3 gives CELL_TNT.
constexpr std::int32_t kChoiceWeapons[WEAPON_CHOICES] = {CELL_SHOT, CELL_GRENADE, CELL_MINE, CELL_TNT, WEAPON_BOTTLE};

void StampInput() {
  if (gHero != nullptr) gHero->lastInputTime = static_cast<std::int32_t>(gNow);
}

// A weapon key after its input stamp: the TNT key acts once per press, since the next use detonates.
void UseByKey(std::int32_t weapon) {
  if (weapon == CELL_TNT) {
    if (gTntKeyLatch != 0) return;
    // Set before the use, so even a press that UseWeapon refuses needs a release before the next
    // try.
    gTntKeyLatch = 1;
  }
  if (gHero != nullptr) gHero->UseWeapon(weapon, gHero->facing);
}

}  // namespace

bool AnyArrowHeld() { return gKeyLeftHeld != 0 || gKeyUpHeld != 0 || gKeyRightHeld != 0 || gKeyDownHeld != 0; }

void ArrowKeyDown(std::int32_t direction) {
  if (direction < DIR_LEFT || direction > DIR_DOWN) return;
  StampInput();
  gPointerShown = 0;
  gMoveDirection = direction;
  gKeyLeftHeld = direction == DIR_LEFT;
  gKeyUpHeld = direction == DIR_UP;
  gKeyRightHeld = direction == DIR_RIGHT;
  gKeyDownHeld = direction == DIR_DOWN;
}

void ArrowKeyUp(std::int32_t direction) {
  // With Left down and then Up pressed, releasing Left changes nothing, and releasing Up leaves no
  // arrow held.
  switch (direction) {
    case DIR_LEFT: gKeyLeftHeld = 0; break;
    case DIR_UP: gKeyUpHeld = 0; break;
    case DIR_RIGHT: gKeyRightHeld = 0; break;
    case DIR_DOWN: gKeyDownHeld = 0; break;
    default: break;
  }
}

void WeaponKeyDown(std::int32_t weapon) {
  if (gPaused != 0) return;
  // Tested before the stamp, so repeats of a held key do not renew lastInputTime.
  if (weapon == CELL_TNT && gTntKeyLatch != 0) return;
  StampInput();
  UseByKey(weapon);
}

void CurrentWeaponKeyDown() {
  if (gPaused != 0) return;
  StampInput();
  if (gCurrentWeapon < 0 || gCurrentWeapon >= WEAPON_CHOICES) return;
  UseByKey(kChoiceWeapons[gCurrentWeapon]);
}

void NextWeaponKeyDown() {
  if (gDifficulty == DIFFICULTY_HARD) return;
  PlayGameEffect(GameEffect::WeaponChange01);
  if (gPaused != 0) return;
  gCurrentWeapon = gCurrentWeapon >= WEAPON_CHOICES - 1 ? 0 : gCurrentWeapon + 1;
}

void TntKeyUp() { gTntKeyLatch = 0; }

void CurrentWeaponKeyUp() {
  if (gTntKeyLatch == 1 && gCurrentWeapon == CHOICE_TNT) gTntKeyLatch = 0;
}

void GiveUpKeyDown() {
  if (gHero == nullptr) return;
  StampInput();
  gPointerShown = 0;
  // At armour 1 Hit has nothing to take off (normal needs 5 or 3, easy more than 1) and goes on to
  // Die.
  gHero->armour = 1;
  gHero->Hit();
}
