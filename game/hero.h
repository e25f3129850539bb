// The player's creature as the world rules see it: where it stands, whether it is dead or protected by the
// bottle, the goal counters the level keeps for it, and Hit, which every danger calls when it reaches it.
//
// A placeholder for the full hero (movement, actions, weapons, armour), which replaces this file and keeps these
// members. The level loader makes one at the level's start cell; the level owns it.
#pragma once

#include <cstdint>

class THero {
 public:
  // The last two arguments are not used (the loader passes 0, 0).
  THero(std::int32_t startCol, std::int32_t startRow, std::int32_t unused1, std::int32_t unused2);
  virtual ~THero() = default;

  // The hero is hit. Callers first test that the hero is neither dead nor shielded where the rules say so.
  void Hit();

  std::int32_t col, row;          // grid position; -1, -1 after death
  std::int32_t viewCol = 0, viewRow = 0;
  std::int32_t goldCollected = 0;
  std::int32_t enemiesDestroyed = 0;
  std::int32_t dead = 0;
  std::int32_t shielded = 0;      // the bottle's protection is on
  std::int32_t hitsTaken = 0;     // placeholder bookkeeping: the full hero takes armour or dies instead
};
