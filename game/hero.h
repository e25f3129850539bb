// The hero: the player's creature, which stands on an empty cell of the grid and slides from cell to cell in
// steps. What the player steps towards decides the action: grass is dug, gold, minerals, hearts and weapon packs
// are collected, stones and bombs are pushed, enemies and mines hurt. Weapons are placed into a neighbouring cell
// for the physics and the blasts to take over; Hit is what every danger calls when it reaches him.
//
// The level loader makes one hero for the start cell of every level and the level owns it (gHero). The play
// frame runs Step, TakeInput (or Act), AdvanceHitFlash and the hero's drawing, which calls AdvanceProtection; the
// window procedure's keys go through hero_keys.h.
#pragma once

#include <array>
#include <cstdint>

namespace plat {
struct IDirectDrawSurface7;
}

enum THeroState : std::int32_t { HERO_WALK = 0, HERO_DIG = 1, HERO_IDLE = 2, HERO_PUSH = 3 };

// Answers of THero::TargetClass besides the kind numbers it passes through.
constexpr std::int32_t TARGET_BLOCKED = 1;
constexpr std::int32_t TARGET_PUSHABLE = 2;

// The weapon code of the bottle; the other weapons are named by the cell kinds they place.
constexpr std::int32_t WEAPON_BOTTLE = 17;

// Slots of gProgress's weapon stock; 8 and 9 are not used.
enum TStockSlot : std::int32_t {
  STOCK_BOMB = 0,
  STOCK_MINE = 1,
  STOCK_PROJECTILE = 2,
  STOCK_SHOT = 3,
  STOCK_GRENADE = 4,
  STOCK_TIMED_CHARGE = 5,
  STOCK_TNT = 6,
  STOCK_BOTTLE = 7,
};

// Score of a mineral by subtype, times the difficulty factor; subtypes past the table score nothing.
constexpr std::array<std::int32_t, 6> gMineralScore = {1, 2, 1, 2, 1, 2};
// What a weapon pack adds to its stock slot at the two difficulties that allow weapons.
constexpr std::array<std::int32_t, 10> gPackAmountEasy = {0, 9, 5, 11, 9, 7, 5, 5, 5, 5};
constexpr std::array<std::int32_t, 10> gPackAmountNormal = {0, 5, 3, 6, 5, 4, 3, 3, 3, 3};

constexpr std::int32_t kHeroStartArmour = 5;
constexpr std::int32_t kHitFlashMs = 500;
constexpr std::int32_t kHitFlashBlinkMs = 100;
constexpr std::int32_t kBottleMs = 3000;

// The running hit flash: its start, its blink state (1 = the hit sprite sheet is drawn) and its last toggle.
extern std::int32_t gHitFlashStart;
extern std::int32_t gHitFlashBlink;
extern std::int32_t gHitFlashBlinkTime;

class THero {
 public:
  // The last two arguments are not used (the loader passes 0, 0). The weapon cool-down is fixed here from
  // gFramePeriod; the loader sets viewCol and viewRow once the view origin is known.
  THero(std::int32_t startCol, std::int32_t startRow, std::int32_t unused1, std::int32_t unused2);
  virtual ~THero() = default;

  // The cell index next to the hero in a direction, or -1 when there is none: outside the grid, and also left of
  // the first column and right of the last, where the grid's index arithmetic would wrap into the next row.
  std::int64_t NeighbourIndex(std::int32_t direction) const;
  // What the hero would do with the cell at index: 0 grass, TARGET_PUSHABLE, the kind's own number for the kinds
  // he acts on, TARGET_BLOCKED for walls, unknown kinds and every index outside the grid.
  std::int32_t TargetClass(std::int64_t index) const;

  // The hero acts on the neighbour in direction (the play frame's gMoveDirection): dig, step, collect, push,
  // touch. True when he started a step; when he did not and is pushing, the push shows its first frame.
  bool Act(std::int32_t direction);
  // The play frame's input pass, while not paused and the hero lives: a held arrow turns the hero, waits out the
  // turn delay and then acts; no arrow held ends the continuation of a step.
  void TakeInput();
  // Begins a one-cell step, scrolling the view instead when the hero nears its edge; the entered cell is cleared
  // (blasted while shielded). A direction refused at the grid's border moves nothing.
  void StartStep(std::int32_t direction);
  // One frame of a step or a view scroll; the background blocks scroll at their own, slower rate.
  void Step();

  // Places a weapon (a cell kind, or WEAPON_BOTTLE) ahead of the hero (a mine behind him); TNT already placed is
  // detonated instead. direction goes to TCell::Place. Nothing at DIFFICULTY_HARD, within the cool-down, for a
  // dead hero, without stock, or when the target cell is not empty.
  void UseWeapon(std::int32_t weapon, std::int32_t direction);
  // The hero is hit: armour by difficulty, or death with a blast around him. Ignored during the hit flash, for a
  // dead hero and once the level's goals are met.
  void Hit();

  // The play frame's hit-flash pass: the blink toggles every 100 ms and the flash ends after 500 ms.
  void AdvanceHitFlash();
  // The world side of the hero's drawing: at the first unpaused drawn frame more than 3000 ms after the bottle
  // was used, the protection ends.
  void AdvanceProtection(bool paused);

  // Drawing (hero_draw.cpp): in the play view or the preview, with the step of the walk, dig, push or idle
  // animation; and his idle frame into the magnifier around grid cell (column, row).
  void Draw(plat::IDirectDrawSurface7* target);
  void DrawMagnified(plat::IDirectDrawSurface7* target, std::int32_t column, std::int32_t row);

  std::int32_t col, row;  // grid position; -1, -1 after death
  std::int32_t facing = 0;      // direction of the last move or turn
  std::int32_t sideFacing = 0;  // the sprite faces 0 left, 1 right
  std::int32_t moving = 0;
  std::int32_t stepEnded = 0;   // a step or view scroll has just ended
  std::int32_t viewCol = 0, viewRow = 0;  // position inside the view window
  std::int32_t stepPixels = 5;  // pixels per frame of the current step
  std::int32_t offsetX = 0, offsetY = 0;  // sprite offset from the cell during a step
  std::int32_t animFrame = 0;
  std::int32_t walkFrames = 6, digFrames = 8;
  std::int32_t pushFrames = 5;
  std::int32_t weaponCoolDown;  // minimum ms between weapon uses
  std::int32_t lastWeaponUse = 0;
  std::int32_t goldCollected = 0;
  std::int32_t enemiesDestroyed = 0;  // kept by TLevel::CheckGoals
  std::int32_t dead = 0;
  std::int32_t state = HERO_WALK;  // THeroState
  std::int32_t shielded = 0;       // the bottle's protection is on
  std::int32_t turnDelay = 1;      // 0..3
  std::int32_t armour = kHeroStartArmour;
  std::int32_t hitFlash = 0;       // flashing after an armour hit; no further hit meanwhile
  std::int32_t idleFrames = 4, idleBlinkBase = 400;
  std::int32_t idleBlinkTime = 0, idleFrame = 0, idleReverse = 0;
  std::int32_t walkPhase = -1;   // step-animation toggle; -1 once the drawing has used it
  std::int32_t throwFrame = -1;  // -1, or frame 0..2 of the throw animation
  std::int32_t lastInputTime = 0;
  std::int32_t groundPiece = 0;  // digging into grass

 private:
  void WalkOn();
  bool Push(std::int64_t target, std::int32_t direction);
  void Die();
};
