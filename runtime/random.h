// Random numbers and the small min/max helpers of the game.
//
// The game world draws all its randomness (enemy moves, falls, blasts, background details) through RandomInt.
// The generator is our own 15-bit linear congruential generator; it is never seeded, so every run of the game
// sees the same sequence. Tests replace it with SetRandomGenerator to pick the values they need.
#pragma once

#include <cstdint>
#include <functional>

// A whole number from 0 to n - 1: r / 32767 x n truncated toward zero, where r is the next generator value, and a
// result equal to n replaced by n - 1. So RandomInt(1) is always 0 and RandomInt(0) is -1.
std::int32_t RandomInt(std::int32_t n);
// r / 32767 x x, from 0 to x inclusive.
float RandomFloat(float x);
// True when RandomInt(n) is 0.
bool RandomOneIn(std::int32_t n);

std::int32_t MaxInt(std::int32_t a, std::int32_t b);
std::int32_t MinInt(std::int32_t a, std::int32_t b);
float MaxFloat(float a, float b);
float MinFloat(float a, float b);

// The largest generator value.
constexpr std::int32_t kRandomMax = 32767;

// The next value of the current generator, 0..kRandomMax.
std::int32_t NextRandomValue();

// A generator yields values 0..kRandomMax (others are clamped into that range).
using RandomGenerator = std::function<std::int32_t()>;
// Replaces the generator (tests); returns the one it replaces. An empty function stands for the built-in one.
RandomGenerator SetRandomGenerator(RandomGenerator generator);
// Goes back to the built-in generator, restarted at the first value of its sequence.
void ResetRandomGenerator();
