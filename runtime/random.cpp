// The game's generator: the classic 214013 / 2531011 linear congruential generator, of whose 32-bit state the
// bits 16..30 are the value. It starts from state 1 and is never seeded.
#include "runtime/random.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint32_t kInitialState = 1;
std::uint32_t gRandomState = kInitialState;
RandomGenerator gRandomGenerator;

std::int32_t BuiltInValue() {
  gRandomState = gRandomState * 214013u + 2531011u;
  return static_cast<std::int32_t>((gRandomState >> 16) & 0x7FFFu);
}

}  // namespace

std::int32_t NextRandomValue() {
  if (!gRandomGenerator) return BuiltInValue();
  return std::clamp<std::int32_t>(gRandomGenerator(), 0, kRandomMax);
}

RandomGenerator SetRandomGenerator(RandomGenerator generator) {
  return std::exchange(gRandomGenerator, std::move(generator));
}

void ResetRandomGenerator() {
  gRandomGenerator = nullptr;
  gRandomState = kInitialState;
}

std::int32_t RandomInt(std::int32_t n) {
  const double r = NextRandomValue();
  // Double precision keeps r / 32767 x n exact enough that only r = 32767 reaches n.
  const auto v = static_cast<std::int32_t>(r / kRandomMax * n);
  return v == n ? n - 1 : v;
}

float RandomFloat(float x) { return static_cast<float>(NextRandomValue()) / static_cast<float>(kRandomMax) * x; }

bool RandomOneIn(std::int32_t n) { return RandomInt(n) == 0; }

std::int32_t MaxInt(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
std::int32_t MinInt(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
float MaxFloat(float a, float b) { return a > b ? a : b; }
float MinFloat(float a, float b) { return a < b ? a : b; }
