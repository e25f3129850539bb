/*
 * Drives weapon use, the weapon keys, armour, the hit flash and death on small text maps, and
 * reads the outcome back from the cells, the stock, the recorded sounds and the game's globals.
 * The fixture sets those globals before a level is loaded, because the hero takes his cool-down
 * from the frame period when he is made. Time passes only when a test moves gNow, so cool-downs,
 * the flash and the bottle can be probed to the millisecond. A weapon use stamps the hero's clock
 * fields, and a later use is judged against them. Cases in a loop reload the map, since a use
 * changes both the map and the hero.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/hero.h"
#include "game/hero_keys.h"
#include "game/level.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "tests/game/world_fixture.h"

namespace {

using qbtest::WorldTest;

// Used to show that no weapon gets through at all. The fixture stocks 3 of each, so an empty stock
// cannot be what stops them.
constexpr std::int32_t kKeyWeapons[] = {CELL_SHOT, CELL_GRENADE, CELL_MINE, CELL_TNT, WEAPON_BOTTLE};

class HeroWeaponsTest : public WorldTest {
 protected:
  // Runs after the base set-up so that these values win. The pointer, HUD and panel values differ
  // from the ones a death writes (0, -1, 0 and -300), so the death test can see each of them
  // change.
  void SetUp() override {
    WorldTest::SetUp();
    gDifficulty = DIFFICULTY_NORMAL;
    // Gives 25 * 20 + 100 = 600 ms, the step that Wait() takes. The two must change together.
    gFramePeriod = 25;  // cool-down 600 ms
    gCurrentWeapon = CHOICE_SHOT;
    gPointerShown = 1;
    gHudSlide = 0;
    gPanelStep = 5;
    gPanelY = 250;
    // With no lives left, a death would also record the score in the hall of fame.
    gProgress.lives = 2;
    FillStock();
  }

  // One use then shows up as a 2 among 3s, which tells the slot that was charged from the others.
  // Loading a map does not refill the stock, so loops that check it call this themselves.
  static void FillStock() {
    for (std::int32_t& s : gProgress.weaponStock) s = 3;
  }

  // A corridor with room on both sides of the hero and below him, and a gold goal that nothing reaches.
  void LoadCorridor() { LoadMap("#######\n#.....#\n#  @  #\n#.. ..#\n#######\n#######\n"); }
  // As a level load does, the TNT of the previous level is forgotten.
  TLevel& LoadMap(const std::string& rows) {
    gPlacedTnt = 0;
    // A latch left set would make the first TNT key press in the new level look like a key repeat
    // and do nothing.
    gTntKeyLatch = 0;
    return Load("goal gold 99\nmap\n" + rows);
  }
  // Looks the hero up through gLevel at each call, so it stays right after a reload, when a kept
  // reference would still mean the old hero.
  THero& hero() { return *gLevel->hero; }
  // Moves the clock past the cool-down of the last weapon use.
  void Wait() { gNow += 600; }
  // Lets the hit flash run out.
  void OutlastFlash() {
    // The clock alone does not end the flash: hitFlash stays set, and hits stay ignored, until
    // AdvanceHitFlash() runs after the half second.
    gNow += 501;
    hero().AdvanceHitFlash();
  }
};

// The hero stands at column 3 of row 2, so a target in front of him is column 4 facing right or
// column 2 facing left. Mines go the other way: facing right lays one at column 2, and facing up
// lays one in row 3 below him.
TEST_F(HeroWeaponsTest, EachWeaponIsPlacedIntoItsCellFromItsStock) {
  struct Case {
    std::int32_t weapon;
    std::int32_t facing;
    std::int32_t col;  // of the target in the hero's row
    std::int32_t slot;
    std::optional<GameEffect> sound;
    bool throws;
  };
  const Case cases[] = {
      {CELL_SHOT, DIR_RIGHT, 4, STOCK_SHOT, GameEffect::Shot01, true},
      {CELL_GRENADE, DIR_LEFT, 2, STOCK_GRENADE, GameEffect::Grenade01, true},
      {CELL_MINE, DIR_RIGHT, 2, STOCK_MINE, GameEffect::Mine01, false},  // behind him
      {CELL_MINE, DIR_UP, 3, STOCK_MINE, GameEffect::Mine01, false},
      {CELL_TNT, DIR_LEFT, 2, STOCK_TNT, GameEffect::Tnt01, false},
      {CELL_BOMB, DIR_RIGHT, 4, STOCK_BOMB, std::nullopt, false},
      {CELL_PROJECTILE, DIR_LEFT, 2, STOCK_PROJECTILE, std::nullopt, true},
      {CELL_TIMED_CHARGE, DIR_RIGHT, 4, STOCK_TIMED_CHARGE, GameEffect::Mine01, false},
  };
  for (const Case& c : cases) {
    LoadCorridor();
    // The slot check below expects 3 in the slots not used by this case, which would fail from the
    // second case on if earlier uses still showed.
    FillStock();
    hero().facing = c.facing;
    hero().UseWeapon(c.weapon, c.facing);
    const std::int32_t row = c.facing == DIR_UP ? 3 : 2;  // a mine laid behind a hero facing up goes below
    const TCell& placed = At(c.col, row);
    EXPECT_EQ(placed.kind, c.weapon) << c.weapon;
    // Only the kinds that travel keep a direction in their cell. One that stays where it is laid
    // must leave dir at 0.
    const bool flies = c.weapon == CELL_SHOT || c.weapon == CELL_PROJECTILE || c.weapon == CELL_GRENADE;
    EXPECT_EQ(placed.dir, flies ? c.facing : 0) << c.weapon;
    for (std::int32_t s = 0; s < kWeaponStockSlots; ++s)
      EXPECT_EQ(gProgress.weaponStock[s], s == c.slot ? 2 : 3) << c.weapon;
    // The total is checked besides the expected sound, so an extra sound fails as well. Both
    // counts are per case and rely on a load starting with an empty effect list.
    EXPECT_EQ(effects().size(), c.sound ? 1u : 0u) << c.weapon;
    if (c.sound) {
      EXPECT_EQ(EffectCount(*c.sound), 1) << c.weapon;
    }
    // Frame 0 starts the throwing animation and -1 means that none runs.
    EXPECT_EQ(hero().throwFrame, c.throws ? 0 : -1) << c.weapon;
    EXPECT_EQ(hero().lastWeaponUse, static_cast<std::int32_t>(gNow)) << c.weapon;
    // TNT is the one weapon whose cell is remembered, because the next use of it has to find the
    // charge. Facing left from column 3, that is column 2 of row 2.
    EXPECT_EQ(gPlacedTnt, c.weapon == CELL_TNT ? Index(2, 2) : 0) << c.weapon;
  }
}

// A refusal must leave no trace: same map, same stock, no sound and no new cool-down stamp. The
// side cases put the hero on the outermost columns, where the column itself has to be checked and
// not just the cell index.
TEST_F(HeroWeaponsTest, WeaponIsRefusedWithoutTakingStock) {
  struct Case {
    const char* name;
    const char* row;  // the hero's row; he faces right unless said otherwise
    std::int32_t weapon;
    std::int32_t facing;
  };
  const Case cases[] = {
      {"grass ahead", "#  @.  #", CELL_SHOT, DIR_RIGHT},
      {"wall ahead", "#  @#  #", CELL_TNT, DIR_RIGHT},
      {"stone behind", "#  o@  #", CELL_MINE, DIR_RIGHT},
      {"grenade upwards", "#  @   #", CELL_GRENADE, DIR_UP},
      {"left of the first column", "@       ", CELL_SHOT, DIR_LEFT},
      {"right of the last column", "       @", CELL_BOMB, DIR_RIGHT},
      {"behind, past the first column", "@       ", CELL_MINE, DIR_RIGHT},
      {"unknown weapon", "#  @   #", CELL_HEART, DIR_RIGHT},
  };
  for (const Case& c : cases) {
    // The empty rows above and below matter for the side cases. Counting cells row by row, the one
    // before (0, 1) is (7, 0) and the one after (7, 1) is (0, 2). Both are empty, so a weapon
    // would land there if only the index were tested.
    LoadMap(std::string("        \n") + c.row + "\n        \n");
    // Puts the clock beyond the 600 ms cool-down counted from the new hero's stamp of 0, so that
    // the refusal comes from the case and not from the cool-down.
    gNow += 1000;
    hero().facing = c.facing;
    const std::string before = Grid();
    hero().UseWeapon(c.weapon, c.facing);
    EXPECT_EQ(Grid(), before) << c.name;
    EXPECT_EQ(hero().lastWeaponUse, 0) << c.name << ": the cool-down is not restarted";
    for (std::int32_t s : gProgress.weaponStock) EXPECT_EQ(s, 3) << c.name;
    EXPECT_TRUE(effects().empty()) << c.name;
  }

  // Above the first row and below the last: the neighbour index would leave the cell array.
  struct Edge {
    const char* map;
    std::int32_t outward;
  };
  for (const Edge& e : {Edge{"@ \n  \n", DIR_UP}, Edge{"  \n@ \n", DIR_DOWN}}) {
    LoadMap(e.map);
    hero().facing = e.outward;
    hero().UseWeapon(CELL_SHOT, e.outward);
    // A mine is laid behind the hero, so he is turned round first. Adding 2 modulo 4 gives the
    // opposite direction, and the mine then aims at the same place outside the map as the shot
    // did.
    hero().facing = (e.outward + 2) % 4;
    hero().UseWeapon(CELL_MINE, hero().facing);
    EXPECT_EQ(hero().lastWeaponUse, 0) << e.map;
    for (std::int32_t s : gProgress.weaponStock) EXPECT_EQ(s, 3) << e.map;
  }
}

TEST_F(HeroWeaponsTest, EmptyStockDoesNothingAndKeepsTheCoolDown) {
  LoadCorridor();
  gProgress.weaponStock[STOCK_SHOT] = 0;
  hero().facing = DIR_RIGHT;
  hero().UseWeapon(CELL_SHOT, DIR_RIGHT);
  EXPECT_EQ(At(4, 2).kind, CELL_EMPTY);
  EXPECT_EQ(hero().lastWeaponUse, 0);
  EXPECT_EQ(gProgress.weaponStock[STOCK_SHOT], 0);
  // The clock has not moved since the failed shot. The grenade can only work if that attempt left
  // the cool-down stamp alone.
  hero().UseWeapon(CELL_GRENADE, DIR_RIGHT);
  EXPECT_EQ(At(4, 2).kind, CELL_GRENADE) << "another weapon works at once";
}

// With a 21 ms frame period the cool-down is 21 * 20 + 100 = 520 ms. The second bomb is tried at
// 519 ms and refused, the third at 520 ms and laid, so the limit itself is already enough.
TEST_F(HeroWeaponsTest, CoolDownFollowsTheFramePeriodWhenTheHeroIsMade) {
  gFramePeriod = 21;
  LoadCorridor();
  gFramePeriod = 30;  // a later change does not reach the hero
  EXPECT_EQ(hero().weaponCoolDown, 21 * 20 + 100);
  hero().facing = DIR_RIGHT;
  hero().UseWeapon(CELL_BOMB, DIR_RIGHT);
  // The first bomb has to go, or the occupied cell would refuse the later ones whatever the clock
  // says.
  At(4, 2).Clear(0);
  gNow += 519;
  hero().UseWeapon(CELL_BOMB, DIR_RIGHT);
  EXPECT_EQ(At(4, 2).kind, CELL_EMPTY) << "within the cool-down";
  EXPECT_EQ(hero().lastInputTime, static_cast<std::int32_t>(gNow)) << "the input is stamped all the same";
  gNow += 1;
  hero().UseWeapon(CELL_BOMB, DIR_RIGHT);
  EXPECT_EQ(At(4, 2).kind, CELL_BOMB) << "520 ms have passed";
  // Two of the three attempts laid a bomb, so 3 - 2 = 1 is left. The refused one cost nothing.
  EXPECT_EQ(gProgress.weaponStock[STOCK_BOMB], 1);
}

TEST_F(HeroWeaponsTest, NoWeaponAtHardDifficultyNorForADeadHero) {
  LoadCorridor();
  gDifficulty = DIFFICULTY_HARD;
  hero().facing = DIR_RIGHT;
  for (std::int32_t w : kKeyWeapons) hero().UseWeapon(w, DIR_RIGHT);
  // Leaving the hard difficulty makes the dead flag the only thing that can refuse the second
  // round.
  gDifficulty = DIFFICULTY_EASY;
  // Set directly instead of through Hit(), because a real death blows up the neighbouring cells
  // and would spoil the comparison of the map.
  hero().dead = 1;
  for (std::int32_t w : kKeyWeapons) hero().UseWeapon(w, DIR_RIGHT);
  EXPECT_EQ(hero().shielded, 0);
  for (std::int32_t s : gProgress.weaponStock) EXPECT_EQ(s, 3);
  // The map is whole except for the '@': Grid() does not draw the hero once he is flagged dead.
  EXPECT_EQ(Grid(), "#######\n#.....#\n#     #\n#.. ..#\n#######\n#######");
}

TEST_F(HeroWeaponsTest, TntIsPlacedThenDetonatedWhereverTheHeroStands) {
  LoadCorridor();
  hero().facing = DIR_RIGHT;
  hero().UseWeapon(CELL_TNT, DIR_RIGHT);
  EXPECT_EQ(gPlacedTnt, Index(4, 2));
  const std::int32_t placedAt = hero().lastWeaponUse;
  // From column 1 he is outside the blast around (4, 2), which clears columns 3 to 5 in rows 1 to
  // 3. At column 3, where he placed the charge, he would be caught.
  hero().col = 1;  // he walks away
  hero().facing = DIR_LEFT;
  Wait();
  effects().clear();
  hero().UseWeapon(CELL_TNT, DIR_LEFT);
  EXPECT_EQ(Grid(), "#######\n#..   #\n#@    #\n#..   #\n#######\n#######");
  EXPECT_EQ(gPlacedTnt, 0);
  EXPECT_EQ(gProgress.weaponStock[STOCK_TNT], 2) << "detonating takes no stock";
  EXPECT_EQ(hero().lastWeaponUse, placedAt) << "nor restarts the cool-down";
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 1);
  EXPECT_EQ(EffectCount(GameEffect::Tnt01), 0);
}

// The remembered index may point at a cell that no longer holds TNT, or outside the cell array
// altogether. In both cases the key has to place a new charge and remember that one, instead of
// setting off whatever the index names.
TEST_F(HeroWeaponsTest, StaleTntIsForgottenAndTheKeyPlacesNewTnt) {
  // The corridor has 7 * 6 = 42 cells, so this index is far beyond the last one.
  const std::int32_t far = 1000000;
  for (const bool outside : {false, true}) {
    LoadCorridor();
    FillStock();
    gPlacedTnt = outside ? far : Index(1, 1);  // a grass cell: the TNT that lay there is gone
    hero().facing = DIR_RIGHT;
    hero().UseWeapon(CELL_TNT, DIR_RIGHT);
    EXPECT_EQ(At(1, 1).kind, CELL_GRASS) << outside << ": nothing goes off";
    EXPECT_EQ(At(4, 2).kind, CELL_TNT) << outside;
    EXPECT_EQ(gPlacedTnt, Index(4, 2)) << outside;
    EXPECT_EQ(gProgress.weaponStock[STOCK_TNT], 2) << outside;
    EXPECT_EQ(EffectCount(GameEffect::Explosion01), 0) << outside;
  }
}

TEST_F(HeroWeaponsTest, TntKeyActsOncePerPress) {
  LoadCorridor();
  hero().facing = DIR_RIGHT;
  WeaponKeyDown(CELL_TNT);
  EXPECT_EQ(gTntKeyLatch, 1);
  // With the cool-down over, only the latch can hold back the repeated key.
  Wait();
  WeaponKeyDown(CELL_TNT);  // key repeat
  EXPECT_EQ(At(4, 2).kind, CELL_TNT) << "holding the key does not detonate";
  TntKeyUp();
  // The hero is next to the charge. At normal difficulty a first hit costs him armour and not his
  // life, so the keys below still have a living hero to act on.
  WeaponKeyDown(CELL_TNT);
  EXPECT_EQ(At(4, 2).kind, CELL_EMPTY);
  EXPECT_EQ(gPlacedTnt, 0);

  // Space frees the latch only while TNT is the choice.
  Wait();
  gCurrentWeapon = CHOICE_TNT;
  // The detonating press set the latch again, so it is released before the next charge is placed.
  TntKeyUp();
  CurrentWeaponKeyDown();
  EXPECT_EQ(At(4, 2).kind, CELL_TNT);
  gCurrentWeapon = CHOICE_SHOT;
  CurrentWeaponKeyUp();
  EXPECT_EQ(gTntKeyLatch, 1);
  gCurrentWeapon = CHOICE_TNT;
  CurrentWeaponKeyUp();
  EXPECT_EQ(gTntKeyLatch, 0);
}

// While paused, a key must not even stamp the input time. After the pause the same key works at
// once. The bottle fills no cell, so its effect is read from the shield instead.
TEST_F(HeroWeaponsTest, WeaponKeysUseTheirWeaponUnlessPaused) {
  struct Case {
    std::int32_t choice;
    std::int32_t kind;  // placed to the right, or 0 for the bottle
  };
  const Case cases[] = {{CHOICE_SHOT, CELL_SHOT},
                        {CHOICE_GRENADE, CELL_GRENADE},
                        {CHOICE_TNT, CELL_TNT},
                        {CHOICE_BOTTLE, 0}};
  for (const Case& c : cases) {
    LoadCorridor();
    hero().facing = DIR_RIGHT;
    gTntKeyLatch = 0;
    gPaused = 1;
    gCurrentWeapon = c.choice;
    CurrentWeaponKeyDown();
    EXPECT_EQ(At(4, 2).kind, CELL_EMPTY) << c.choice;
    EXPECT_EQ(hero().lastInputTime, 0) << c.choice;
    gPaused = 0;
    CurrentWeaponKeyDown();
    EXPECT_EQ(hero().lastInputTime, static_cast<std::int32_t>(gNow)) << c.choice;
    EXPECT_EQ(At(4, 2).kind, c.kind == 0 ? CELL_EMPTY : c.kind) << c.choice;
    EXPECT_EQ(hero().shielded, c.kind == 0 ? 1 : 0) << c.choice;
  }
  // The mine is kept out of the table because it lands at column 2, behind the hero, while the
  // loop looks at column 4.
  LoadCorridor();
  hero().facing = DIR_RIGHT;
  WeaponKeyDown(CELL_MINE);
  EXPECT_EQ(At(2, 2).kind, CELL_MINE) << "F3 lays a mine behind him";
}

TEST_F(HeroWeaponsTest, NextWeaponKeyCyclesTheChoice) {
  LoadCorridor();
  gCurrentWeapon = CHOICE_TNT;
  NextWeaponKeyDown();
  EXPECT_EQ(gCurrentWeapon, CHOICE_BOTTLE);
  NextWeaponKeyDown();
  EXPECT_EQ(gCurrentWeapon, CHOICE_SHOT);
  gPaused = 1;
  NextWeaponKeyDown();
  EXPECT_EQ(gCurrentWeapon, CHOICE_SHOT) << "paused: the sound only";
  // Two real changes and the paused press make three sounds. The hard difficulty below must leave
  // the count there.
  EXPECT_EQ(EffectCount(GameEffect::WeaponChange01), 3);
  gPaused = 0;
  gDifficulty = DIFFICULTY_HARD;
  NextWeaponKeyDown();
  EXPECT_EQ(gCurrentWeapon, CHOICE_SHOT);
  EXPECT_EQ(EffectCount(GameEffect::WeaponChange01), 3) << "not even the sound";
}

TEST_F(HeroWeaponsTest, BottleProtectsForThreeSecondsOfUnpausedPlay) {
  LoadMap("####\n#@##\n####\n####\n");
  gProgress.weaponStock[STOCK_BOTTLE] = 1;
  hero().UseWeapon(WEAPON_BOTTLE, DIR_LEFT);
  EXPECT_EQ(hero().shielded, 1) << "also in front of a wall";
  EXPECT_EQ(gProgress.weaponStock[STOCK_BOTTLE], 0);
  EXPECT_EQ(gProgress.bottleStart, static_cast<std::int32_t>(gNow));
  EXPECT_EQ(EffectCount(GameEffect::Bottle01), 1);

  // Lets the cool-down pass, so the empty stock is what refuses the second bottle.
  Wait();
  hero().UseWeapon(WEAPON_BOTTLE, DIR_LEFT);
  EXPECT_EQ(EffectCount(GameEffect::Bottle01), 1) << "no bottle left";

  // At exactly 3000 ms the shield still holds, as the time has to be exceeded. The clock is set
  // from bottleStart, which puts the check on the limit itself.
  gNow = static_cast<std::uint32_t>(gProgress.bottleStart) + 3000;
  hero().AdvanceProtection(false);
  EXPECT_EQ(hero().shielded, 1);
  // Now 8000 ms after the start and long overdue, but a paused call does not end the shield. The
  // next unpaused call does.
  gNow += 5000;
  hero().AdvanceProtection(true);
  EXPECT_EQ(hero().shielded, 1) << "paused: it ends at the first unpaused frame";
  hero().AdvanceProtection(false);
  EXPECT_EQ(hero().shielded, 0);
}

// Armour starts at 5. A normal hit takes 2 (5, 3, 1, dead), an easy one takes 1 (death on the
// fifth hit), and a hard one kills at once.
TEST_F(HeroWeaponsTest, ArmourByDifficultyDownToDeath) {
  struct Case {
    TDifficulty difficulty;
    std::vector<std::int32_t> armour;  // after each hit that does not kill
  };
  const Case cases[] = {
      {DIFFICULTY_HARD, {}},
      {DIFFICULTY_NORMAL, {3, 1}},
      {DIFFICULTY_EASY, {4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    LoadCorridor();
    gDifficulty = c.difficulty;
    EXPECT_EQ(hero().armour, 5);
    for (std::int32_t expected : c.armour) {
      hero().Hit();
      EXPECT_EQ(hero().dead, 0) << c.difficulty;
      EXPECT_EQ(hero().armour, expected) << c.difficulty;
      EXPECT_EQ(hero().hitFlash, 1) << c.difficulty;
      // Without this the next Hit() would fall into the flash and be ignored, and the armour would
      // stay one step behind the list.
      OutlastFlash();
    }
    hero().Hit();
    EXPECT_EQ(hero().dead, 1) << c.difficulty;
  }
}

// The blink starts at 1 and flips when a step comes more than 100 ms after the last flip. Five
// steps of 101 ms therefore give 0, 1, 0, 1, 0, and the fifth, at 505 ms, also ends the flash.
TEST_F(HeroWeaponsTest, HitFlashBlinksAndIgnoresHitsForHalfASecond) {
  LoadCorridor();
  hero().Hit();
  EXPECT_EQ(gHitFlashStart, static_cast<std::int32_t>(gNow));
  EXPECT_EQ(gHitFlashBlink, 1);
  std::string blinks;
  for (int t = 0; t < 5; ++t) {
    gNow += 101;
    // Comes before AdvanceHitFlash() on purpose. Even at 505 ms the hit is ignored, because the
    // flash has not been taken down yet.
    hero().Hit();
    hero().AdvanceHitFlash();
    blinks += std::to_string(gHitFlashBlink);
  }
  EXPECT_EQ(blinks, "01010");
  EXPECT_EQ(hero().armour, 3) << "hits during the flash are ignored";
  EXPECT_EQ(hero().hitFlash, 0) << "over after 505 ms";
  hero().Hit();
  EXPECT_EQ(hero().armour, 1);
}

// The hero's blast covers columns 2 to 4 of rows 1 to 3. The bomb at (4, 2) carries it on to
// column 5, and the shot at (2, 1) carries it to column 1 in rows 1 and 2. The grass at (1, 3)
// lies outside all three and stays, and so does the wall at (2, 2).
TEST_F(HeroWeaponsTest, DeathBlowsUpTheCellsAroundTheHero) {
  LoadMap("#######\n#.S...#\n#.#@*.#\n#.....#\n#.....#\n#######\n");
  gDifficulty = DIFFICULTY_HARD;
  hero().Hit();
  // The bomb passes the blast on; the shot above-left does too, as only this blast lets it.
  EXPECT_EQ(Grid(), "#######\n#     #\n# #   #\n#.    #\n#.....#\n#######");
  EXPECT_EQ(hero().dead, 1);
  // A dead hero is moved off the map, so his old cell has to be addressed as (3, 2) from here on.
  EXPECT_EQ(hero().col, -1);
  EXPECT_EQ(hero().row, -1);
  EXPECT_EQ(level().heroDead, 1);
  EXPECT_EQ(At(3, 2).blast, 1);
  EXPECT_EQ(At(3, 2).explosionFrame, 0);
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 1);
  EXPECT_EQ(gPointerShown, 0);
  EXPECT_EQ(gPanelStep, 0);
  EXPECT_EQ(gPanelY, -300);
  EXPECT_EQ(gHudSlide, -1);
  hero().Hit();
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 1) << "a dead hero is not hit again";
}

// The entries run 1000, 900, 800 and so on, so a score of 850 belongs at index 2. With a life left
// the marker value 7 must survive, as the game is not over.
TEST_F(HeroWeaponsTest, DeathWithoutLivesRecordsTheScoresRank) {
  for (const std::int32_t lives : {0, 1}) {
    LoadCorridor();
    gDifficulty = DIFFICULTY_HARD;
    gProgress.lives = lives;
    gProgress.newestEntry = 7;
    for (std::int32_t i = 0; i < kHallOfFameSize; ++i) gProgress.entries[i].score = 1000 - 100 * i;
    gProgress.score = 850;
    hero().Hit();
    EXPECT_EQ(gProgress.newestEntry, lives == 0 ? 2 : 7) << lives;
  }
}

TEST_F(HeroWeaponsTest, DeathInsideABlastStillClearsEverythingThatBlastCaught) {
  // The blast at column 2 reaches column 1, which the death blast it sets off (columns 2..4) does not.
  LoadMap("#######\n#.....#\n#..@..#\n#.....#\n#######\n#######\n");
  gDifficulty = DIFFICULTY_HARD;
  level().Explode(Index(2, 2));
  EXPECT_EQ(hero().dead, 1);
  // The first blast clears columns 1 to 3 and the death blast 2 to 4, so just column 5 keeps its
  // grass. Column 1 shows that the outer blast finished its work after the hero died within it.
  EXPECT_EQ(Grid(), "#######\n#    .#\n#    .#\n#    .#\n#######\n#######");
}

TEST_F(HeroWeaponsTest, NoHitOnceTheGoalsAreMet) {
  LoadCorridor();
  gDifficulty = DIFFICULTY_HARD;
  gLevelDoneState = LEVEL_GOALS_MET;
  hero().Hit();
  EXPECT_EQ(hero().dead, 0);
  // The key lowers the armour to 1 and then relies on an ordinary hit to kill. That hit is refused
  // once the goals are met, so the armour changes and the hero lives.
  GiveUpKeyDown();
  EXPECT_EQ(hero().dead, 0);
  EXPECT_EQ(hero().armour, 1) << "the give-up key only sets the armour";
  EXPECT_EQ(level().heroDead, 0);
}

TEST_F(HeroWeaponsTest, GiveUpKeyCostsTheLifeUnlessAFlashRuns) {
  LoadCorridor();
  gPaused = 1;
  GiveUpKeyDown();
  EXPECT_EQ(hero().dead, 1) << "also while paused";
  EXPECT_EQ(gPointerShown, 0);

  LoadCorridor();
  // Starts the flash and takes the armour to 3. The 1 expected below therefore comes from the
  // give-up key.
  hero().Hit();
  GiveUpKeyDown();
  EXPECT_EQ(hero().dead, 0);
  EXPECT_EQ(hero().armour, 1) << "the hit falls into the flash; he lives on with armour 1";
  EXPECT_EQ(hero().lastInputTime, static_cast<std::int32_t>(gNow));
}

}  // namespace
