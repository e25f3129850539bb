// Shipped levels played through to their goals by the game's own world code, a few of each pack, each showing
// how its goals are met: at the hard difficulty without weapons, by bombs pushed into the shafts of the enemies'
// pens, lures that lead enemies onto mines, a bomb dropped on TNT that opens a vault or sets off a row of TNT
// between caged enemies; at the two easier ones also with shots, and by area triggers, falling blocks pushed
// into shafts, vault doors pushed in and stones brought down on sleepers. Every route is played under several
// random sequences, so that it does not rest on one lucky walk of the wandering enemies, and the hero must come
// through without a single hit.
//
// Routes are written in the language of LevelRun::Play (tests/content/level_run.h), with the map's columns and
// rows: g<col>,<row> goes there, L R U D move, w waits, s waits for the enemies to keep away, F1 shoots.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/play_state.h"
#include "tests/content/level_run.h"
#include "tests/content/shipped_levels.h"

namespace {

using leveltest::LevelRun;
using leveltest::ShippedPack;
using leveltest::ShippedPacks;

struct Route {
  std::int32_t pack;   // the pack number, which is the difficulty
  std::int32_t level;  // 1..30
  const char* shows;
  const char* route;
};

constexpr Route kRoutes[] = {
    {DIFFICULTY_HARD, 1, "gold dug out of the earth",
     "g8,2 g11,2 g14,3 g10,4 g8,7 g12,8 g16,7 g8,10 g11,14 g5,15"},
    {DIFFICULTY_HARD, 5, "bombs pushed off their ledges roll into the pens' shafts",
     "g8,7 R1 w60 g1,7 g18,11 g11,16 g14,17 g16,17 R1 w60 g16,22 g12,23 g23,9 g23,5 R1 w60 g13,1"},
    {DIFFICULTY_HARD, 6, "the plugs of two caves dug open onto mines, the stone above sealing the way behind",
     "g10,6 g12,2 g17,1 g11,14 s10,12 L1 U2 D2 R3 w100 g29,9 s30,7 R1 U2 D2 L3 w100 "
     "g30,14 g27,19 g19,18 g30,22 g11,23 w3000"},
    {DIFFICULTY_HARD, 10, "bombs dropped beside TNT open two vaults and blow up a row of TNT between two pens",
     "g8,8 R1 w80 g13,10 g13,9 g14,9 g14,10 g15,10 g15,9 g16,10 g10,19 R1 L2 w100 g24,15 R1 w80 "
     "g29,17 g29,16 g30,16 g30,17 g31,17 g31,16 g32,17"},
    {DIFFICULTY_HARD, 22, "one bomb through a hole in a pen's roof sets off the chain that takes five enemies",
     "g9,8 R1 L2 w80 g8,8 g6,5 g6,2 g11,2 g16,8 g3,19 g4,22 R1 w80 "
     "g9,24 g9,23 g10,23 g10,24 g11,24 g11,23 g12,24 g17,18"},
    {DIFFICULTY_NORMAL, 3, "vault doors pushed in, and a bomb rolled into a pen",
     "g18,7 g16,7 L2 g12,7 g11,7 g10,7 g9,7 g8,7 g19,11 g21,11 R2 g25,11 g26,11 g27,11 g28,11 g29,11 g30,11 "
     "g9,21 R1 w80 g35,22 L2 g31,22 g30,22"},
    {DIFFICULTY_NORMAL, 4, "an area trigger at the foot of a walled column clears the crawlers' cave beside it",
     "g21,8 D1 w40 g21,10 g16,7 g3,8 g8,10 g2,12 g14,12 g7,15 g13,17 g6,23 g35,15 g35,7"},
    {DIFFICULTY_NORMAL, 19, "falling blocks pushed into shafts onto their guards, block doors, shots into a cave",
     "g7,7 s9,8,1 R1 w60 g14,7 s16,8,1 R1 w60 g2,10 g6,15 g3,19 g16,20 L2 g12,20 g11,20 g10,20 g9,20 g8,20 "
     "g21,22 R2 g25,22 g26,22 g27,22 g28,22 g37,17 g32,15 s34,16,1 R1 w60 g26,5 s28,6,1 R1 w60 "
     "g22,17 U2 D2 fU F1 w25 F1 w25 F1 w25 F1 w25 F1 w25 F1 w25 F1 w25"},
    {DIFFICULTY_EASY, 2, "gold under stones, and shots down a tunnel into a cave",
     "g7,7 g9,7 g11,7 g13,7 g15,7 g12,12 g21,13 g23,13 g25,13 g27,13 g24,19 "
     "g21,22 R4 L4 fR F1 w30 F1 w30 F1 w30 F1 w30 F1 w30"},
    {DIFFICULTY_EASY, 8, "stones brought down on three sleepers woken as the hero comes",
     "g7,12 g21,13 g27,13 g28,12 R2 L3 w60 g34,12 g31,17 g35,18 g31,21 R2 L3 w60 g28,21 g5,19 g1,21 "
     "g8,23 R2 L3 w60 g8,26"},
    {DIFFICULTY_EASY, 26, "a sleeper shot in the earth and five more put to sleep for good by stones",
     "g2,19 g9,19 R2 L2 fR F1 w30 g4,25 R2 L3 w60 g2,27 g10,27 g12,25 R2 L3 w60 g17,24 g19,27 g20,25 R2 L3 w60 "
     "g28,25 R2 L3 w60 g33,25 g36,22 g33,17 R2 L3 w60 g38,16 g38,13 g36,9 g26,17 g22,17 g19,15 g14,16"},
};

constexpr std::uint32_t kSeeds[] = {1, 2, 3};

TEST(LevelRoutes, ScriptedRoutesMeetTheGoalsWithoutAHit) {
  const auto& packs = ShippedPacks();
  for (const Route& r : kRoutes) {
    SCOPED_TRACE("pack " + std::to_string(r.pack) + " level " + std::to_string(r.level) + ": " + r.shows);
    ASSERT_LT(static_cast<std::size_t>(r.pack), packs.size());
    const ShippedPack& pack = packs[static_cast<std::size_t>(r.pack)];
    ASSERT_GE(pack.levels.size(), static_cast<std::size_t>(r.level)) << pack.error;
    for (const std::uint32_t seed : kSeeds) {
      LevelRun run(pack.levels[static_cast<std::size_t>(r.level - 1)], r.level - 1, pack.number, seed);
      EXPECT_EQ(run.Play(r.route), "") << "random sequence " << seed;
    }
  }
}

}  // namespace
