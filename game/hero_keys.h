// The player's keys on the play screen, as the window procedure hands them to the game: the arrows set the move
// direction and the held flags that the play frame reads (THero::TakeInput); the weapon keys use a weapon at once.
//
// The window procedure calls these only by its play rules, after the died, level-done and leave panels have had
// their turn; the functions do nothing without a hero.
#pragma once

#include <cstdint>

// The weapon that Space uses, chosen with Tab.
enum TWeaponChoice : std::int32_t {
  CHOICE_SHOT = 0,
  CHOICE_GRENADE = 1,
  CHOICE_MINE = 2,
  CHOICE_TNT = 3,
  CHOICE_BOTTLE = 4,
};
constexpr std::int32_t WEAPON_CHOICES = 5;

// Direction of the last arrow key pressed (0 left, 1 up, 2 right, 3 down).
extern std::int32_t gMoveDirection;
// Only the arrow last pressed counts as held, even while others are still down.
extern std::int32_t gKeyLeftHeld, gKeyUpHeld, gKeyRightHeld, gKeyDownHeld;

bool AnyArrowHeld();
// Left, Up, Right or Down pressed (direction 0..3): the hero's input time, the pointer over him goes away, and
// this arrow is the one held.
void ArrowKeyDown(std::int32_t direction);
void ArrowKeyUp(std::int32_t direction);

// F1..F5: a shot, a grenade, a mine, TNT (placed, or the placed one detonated), the bottle; weapon is the cell
// kind or WEAPON_BOTTLE. Nothing while paused; the TNT key acts once until it is released.
void WeaponKeyDown(std::int32_t weapon);
// Space: the weapon of gCurrentWeapon, by the same rules.
void CurrentWeaponKeyDown();
// Tab: "weaponchange01" and, unless paused, the next weapon choice; nothing at DIFFICULTY_HARD.
void NextWeaponKeyDown();
// F4 released, or Space released (which frees the TNT key only while TNT is the choice).
void TntKeyUp();
void CurrentWeaponKeyUp();
// F9: the hero gives up his life (armour 1, then a hit); also while paused.
void GiveUpKeyDown();
