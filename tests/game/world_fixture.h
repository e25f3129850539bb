// Test fixture for the world rules: a level written as a text map becomes gLevel, time and random numbers are
// injected, every effect played is recorded, and the grid can be read back as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/game_effects.h"
#include "game/level.h"

namespace qbtest {

class WorldTest : public testing::Test {
 protected:
  static constexpr std::uint32_t kStartTime = 0x7FF00000u;
  static constexpr std::uint32_t kFrameMs = 25;

  void SetUp() override;
  void TearDown() override;

  // Builds the map (the text form: "map" and the rows, a header and blocks optional) as gLevel.
  TLevel& Load(const std::string& text, std::int32_t levelIndex = 0);
  TLevel& level() { return *gLevel; }
  TCell& At(std::int32_t col, std::int32_t row) { return gLevel->cells[Index(col, row)]; }
  std::int32_t Index(std::int32_t col, std::int32_t row) const { return row * gLevel->width + col; }

  // The grid as map rows joined by '\n'; '@' where the living hero stands on an empty cell, '?' for a cell the
  // text form has no character for.
  std::string Grid() const;

  // The world's share of one play frame: enemies, the slides of every cell, physics; then the clock moves on.
  void Frame();
  void Frames(int count);
  // The same without the enemy pass.
  void PhysicsFrame();
  // Slides every cell one step, column by column, as the play frame does.
  void SlideAll();
  // Runs physics frames until nothing slides or has just arrived any more (at most limit frames).
  void Settle(int limit = 300);

  // Hits the hero has taken.
  int HitsTaken() const;

  // The generator hands out these values first (each 0..32767), then a fixed sequence of the fixture's own.
  void QueueRandom(std::initializer_list<std::int32_t> values);
  std::size_t QueuedRandomLeft() const { return queued_.size(); }
  // The generator value that makes RandomInt(n) answer k.
  static std::int32_t RandomValueFor(std::int32_t n, std::int32_t k);

  std::vector<GameEffect>& effects();
  int EffectCount(GameEffect effect) const;

 private:
  std::deque<std::int32_t> queued_;
};

}  // namespace qbtest
