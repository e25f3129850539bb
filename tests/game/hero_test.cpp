/*
 * Checks what the hero does to the cell he walks into, how his step and the scrolling view run
 * frame by frame, and how the arrow keys feed him. A test loads a small map, changes cells or
 * globals, calls Act, StartStep or TakeInput, and then calls Step until the movement has ended,
 * mostly through FinishStep. Results are read from the grid, from the hero's fields and from
 * globals such as gProgress and gLevelDoneState. Since those globals outlive a map, SetUp and the
 * loops over cases put them back to known values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/hero.h"
#include "game/hero_keys.h"
#include "game/level.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "tests/game/world_fixture.h"

namespace {

using qbtest::WorldTest;

class HeroTest : public WorldTest {
 protected:
  // The base fixture is set up first and the values below go on top of it. They are globals that
  // an earlier test may have changed: normal difficulty fixes the hits and scores the tables count
  // on, and cleared key flags stop a held arrow from carrying over.
  void SetUp() override {
    WorldTest::SetUp();
    gDifficulty = DIFFICULTY_NORMAL;
    gFramePeriod = 25;
    gMoveDirection = DIR_LEFT;
    gKeyLeftHeld = gKeyUpHeld = gKeyRightHeld = gKeyDownHeld = 0;
    gBlockScrollX = gBlockScrollY = 0;
    gProgress.lives = 3;
  }

  // The map rows under a gold goal no test reaches, so that no collection or blast completes the level.
  TLevel& LoadMap(const std::string& rows) { return Load("goal gold 99\nmap\n" + rows); }
  // Needs a loaded level. It goes through gLevel on each call, so it follows the next LoadMap,
  // whereas a reference kept from before would not.
  THero& hero() { return *gLevel->hero; }

  // Steps the hero until his step and the view scroll have ended; the number of frames it took.
  int FinishStep() {
    // Gives 0 when the action started no movement. The limit of 100 turns a step that never ends
    // into a wrong result instead of a hang; an ordinary step covers 40 pixels at 5 a frame and
    // takes 8.
    int frames = 0;
    while ((hero().moving != 0 || level().scrolling != 0) && frames < 100) {
      hero().Step();
      ++frames;
    }
    return frames;
  }
  bool ActAndFinish(std::int32_t direction) {
    // The answer is taken before the frames run, so it tells whether Act let him go, not where he
    // ended up.
    const bool stepped = hero().Act(direction);
    FinishStep();
    return stepped;
  }
};

TEST_F(HeroTest, TargetClassOfEveryKind) {
  LoadMap("#####\n#@  #\n#####\n");
  struct Case {
    std::int32_t kind, cls;
  };
  // The bare numbers 17, 21 and 23 and the kind -1 have no class of their own and must come out as
  // blocked.
  const Case cases[] = {
      {CELL_GRASS, 0},          {CELL_STONE, TARGET_PUSHABLE}, {CELL_WALL, TARGET_BLOCKED},
      {CELL_GOLD, 3},           {CELL_EMPTY, 4},               {CELL_FALLING_BLOCK, TARGET_PUSHABLE},
      {CELL_ENEMY1, 6},         {CELL_BOMB, 7},                {CELL_MINE, 8},
      {CELL_PROJECTILE, 9},     {CELL_HEART, 10},              {CELL_ENEMY2, 11},
      {CELL_SLEEPER, 12},       {CELL_MINERAL, 13},            {CELL_SHOT, 14},
      {CELL_WEAPON_PACK, 15},   {CELL_TNT, 16},                {17, TARGET_BLOCKED},
      {CELL_ENEMY4, 18},        {CELL_GRENADE, 19},            {CELL_TIMED_CHARGE, 20},
      {21, TARGET_BLOCKED},     {CELL_TRIGGER, 22},            {23, TARGET_BLOCKED},
      {-1, TARGET_BLOCKED},
  };
  for (const Case& c : cases) {
    At(2, 1).kind = c.kind;
    EXPECT_EQ(hero().TargetClass(Index(2, 1)), c.cls) << c.kind;
  }
  // The 5 x 3 map has 15 cells, so the loop tries -1, -6, 15 and 20. The signed 64-bit type keeps
  // the negative ones negative.
  const std::int64_t size = static_cast<std::int64_t>(level().cells.size());
  for (const std::int64_t outside : {std::int64_t{-1}, std::int64_t{-6}, size, size + 5})
    EXPECT_EQ(hero().TargetClass(outside), TARGET_BLOCKED) << outside;
}

TEST_F(HeroTest, EachTargetIsDugSteppedCollectedOrBlocks) {
  struct Case {
    char target;
    bool steps;
    const char* after;  // the row after the step has ended
    THeroState state;
    std::int32_t armour;  // DIFFICULTY_NORMAL: a hit takes 5 to 3
  };
  // The enemies 'E', 'W' and 'F' are the targets that cost armour here, and they hold their cell.
  // The letter's case matters for the last two rows: 'X' lets him in, 'x' does not.
  const Case cases[] = {
      {'.', true, "# @ #", HERO_DIG, 5},  {' ', true, "# @ #", HERO_WALK, 5}, {'#', false, "#@# #", HERO_WALK, 5},
      {'P', false, "#@P #", HERO_WALK, 5}, {'S', false, "#@S #", HERO_WALK, 5}, {'G', false, "#@G #", HERO_WALK, 5},
      {'C', false, "#@C #", HERO_WALK, 5}, {'T', false, "#@T #", HERO_WALK, 5}, {'Z', false, "#@Z #", HERO_WALK, 5},
      {'E', false, "#@E #", HERO_WALK, 3}, {'W', false, "#@W #", HERO_WALK, 3}, {'F', false, "#@F #", HERO_WALK, 3},
      {'H', true, "# @ #", HERO_WALK, 5},  {'X', true, "# @ #", HERO_WALK, 5}, {'x', false, "#@x #", HERO_WALK, 5},
  };
  for (const Case& c : cases) {
    LoadMap(std::string("#####\n#@") + c.target + " #\n#####\n#####\n");
    const bool stepped = hero().Act(DIR_RIGHT);
    EXPECT_EQ(stepped, c.steps) << c.target;
    // Read before FinishStep, because digging must have produced the piece by the time Act
    // returns.
    EXPECT_EQ(hero().groundPiece, c.target == '.' ? 1 : 0) << c.target;
    FinishStep();
    // Grid() gives the rows without a newline after the last one, unlike the map text that goes
    // in.
    EXPECT_EQ(Grid(), std::string("#####\n") + c.after + "\n#####\n#####") << c.target;
    EXPECT_EQ(hero().state, c.state) << c.target;
    EXPECT_EQ(hero().armour, c.armour) << c.target;
    // He turns to the right even when the target refuses him.
    EXPECT_EQ(hero().sideFacing, 1) << c.target;
  }
}

TEST_F(HeroTest, WalkingIntoAMineSetsItOffAndHurtsOnce) {
  LoadMap("#####\n#@^.#\n#...#\n#####\n");
  EXPECT_FALSE(hero().Act(DIR_RIGHT));
  // The blast clears the grass in all the cells around the mine at (2, 1), but leaves the frame
  // and the hero standing.
  EXPECT_EQ(Grid(), "#####\n#@  #\n#   #\n#####");
  EXPECT_EQ(hero().armour, 3) << "the blast hits him, and the second hit falls into the flash";
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 1);
}

TEST_F(HeroTest, GoldScoresByDifficultyAndChecksTheGoals) {
  struct Case {
    TDifficulty difficulty;
    std::int32_t score;
  };
  for (const Case& c : {Case{DIFFICULTY_HARD, 9}, Case{DIFFICULTY_NORMAL, 6}, Case{DIFFICULTY_EASY, 3}}) {
    // Calls Load directly because LoadMap's goal of 99 gold could not be met by the one piece
    // here.
    Load("goal gold 1\nmap\n#####\n#@$ #\n#####\n");
    gDifficulty = c.difficulty;
    // Starting at 100 shows that the gold is added to the score. The done state must be reset too,
    // as the previous case left it at LEVEL_GOALS_MET.
    gProgress.score = 100;
    gLevelDoneState = LEVEL_PLAYING;
    EXPECT_TRUE(ActAndFinish(DIR_RIGHT));
    EXPECT_EQ(gProgress.score, 100 + c.score) << c.difficulty;
    EXPECT_EQ(hero().goldCollected, 1);
    EXPECT_EQ(gLevelDoneState, LEVEL_GOALS_MET) << "one piece meets the goal";
    EXPECT_EQ(level().goldLeft, 0) << "the step recounts the cells";
    EXPECT_EQ(EffectCount(GameEffect::Nugget01), 1);
  }
}

TEST_F(HeroTest, MineralsScoreByTheirSubtypeAndRandomSound) {
  struct Case {
    char mineral;  // subtypes 0..8 are the digits 1..9
    TDifficulty difficulty;
    std::int32_t score;
  };
  // '1' is subtype 0, so '7' and '9' are subtypes 6 and 8. Those score nothing, yet they are still
  // collected and still sound.
  const Case cases[] = {
      {'1', DIFFICULTY_NORMAL, 2}, {'2', DIFFICULTY_HARD, 6}, {'6', DIFFICULTY_EASY, 2},
      {'7', DIFFICULTY_HARD, 0},   {'9', DIFFICULTY_HARD, 0},  // past the score table: nothing
  };
  for (const Case& c : cases) {
    LoadMap(std::string("#####\n#@") + c.mineral + " #\n#####\n");
    gDifficulty = c.difficulty;
    gProgress.score = 0;
    // Results count from 0, so 2 out of 3 selects the third sound, Mineral03.
    QueueRandom({RandomValueFor(3, 2)});
    EXPECT_TRUE(ActAndFinish(DIR_RIGHT)) << c.mineral;
    EXPECT_EQ(gProgress.score, c.score) << c.mineral;
    EXPECT_EQ(Grid(), "#####\n# @ #\n#####") << c.mineral;
    EXPECT_EQ(EffectCount(GameEffect::Mineral03), 1) << c.mineral;
    EXPECT_EQ(gLevelDoneState, LEVEL_PLAYING) << "minerals check no goals";
  }

  // Without effects no random number is drawn for the sound.
  LoadMap("#####\n#@1 #\n#####\n");
  SetGameEffectPort({});
  QueueRandom({RandomValueFor(3, 1)});
  EXPECT_TRUE(ActAndFinish(DIR_RIGHT));
  // The queued value is still there, so nothing else in the step drew a number either.
  EXPECT_EQ(QueuedRandomLeft(), 1u);
}

TEST_F(HeroTest, HeartAddsALife) {
  LoadMap("#####\n#@H #\n#####\n");
  EXPECT_TRUE(ActAndFinish(DIR_RIGHT));
  // SetUp left him 3 lives.
  EXPECT_EQ(gProgress.lives, 4);
  EXPECT_EQ(EffectCount(GameEffect::Life01), 1);
}

TEST_F(HeroTest, WeaponPackFillsItsSlotByDifficulty) {
  struct Case {
    std::int32_t slot;
    TDifficulty difficulty;
    std::int32_t added;
  };
  // The amount depends on both the slot and the difficulty. Slot 0 on normal and slot 3 on hard
  // add nothing, but the pack still disappears and its sound still plays.
  const Case cases[] = {
      {1, DIFFICULTY_EASY, 9}, {3, DIFFICULTY_EASY, 11}, {7, DIFFICULTY_EASY, 5}, {9, DIFFICULTY_EASY, 5},
      {1, DIFFICULTY_NORMAL, 5}, {4, DIFFICULTY_NORMAL, 5}, {6, DIFFICULTY_NORMAL, 3}, {0, DIFFICULTY_NORMAL, 0},
      {3, DIFFICULTY_HARD, 0},
  };
  for (const Case& c : cases) {
    LoadMap("#####\n#@a #\n#####\n");
    At(2, 1).param = c.slot;
    gDifficulty = c.difficulty;
    // Equal stocks of 2 expose a write to the wrong slot: slot 1 on easy must end at 2 + 9 = 11
    // while the others stay at 2.
    for (std::int32_t& s : gProgress.weaponStock) s = 2;
    QueueRandom({RandomValueFor(3, 0)});
    EXPECT_TRUE(ActAndFinish(DIR_RIGHT));
    for (std::int32_t s = 0; s < kWeaponStockSlots; ++s)
      EXPECT_EQ(gProgress.weaponStock[s], s == c.slot ? 2 + c.added : 2) << c.slot << " " << c.difficulty;
    EXPECT_EQ(Grid(), "#####\n# @ #\n#####") << "the pack is taken";
    EXPECT_EQ(EffectCount(GameEffect::AddWeapon01), 1);
  }

  // A slot outside the stock adds nothing and writes nowhere; the pack is taken all the same.
  for (std::int32_t slot : {-1, 10, 1000000}) {
    LoadMap("#####\n#@a #\n#####\n");
    At(2, 1).param = slot;
    gDifficulty = DIFFICULTY_EASY;
    // The whole record is copied so that fields besides the stock, placedTnt and lives, can be
    // compared as well. Slots -1 and 10 are the nearest ones outside the stock.
    const TProgress before = gProgress;
    EXPECT_TRUE(ActAndFinish(DIR_RIGHT)) << slot;
    EXPECT_EQ(Grid(), "#####\n# @ #\n#####") << slot;
    EXPECT_EQ(std::memcmp(before.weaponStock, gProgress.weaponStock, sizeof before.weaponStock), 0) << slot;
    EXPECT_EQ(gProgress.placedTnt, before.placedTnt);
    EXPECT_EQ(gProgress.lives, before.lives);
  }
}

TEST_F(HeroTest, TriggerOfModeZeroBlastsTheShrunkViewAndLetsHimIn) {
  // 20 x 15 view at origin 0: columns 3..16 and rows 3..11 are blasted one by one, without a chain.
  std::string map;
  for (int r = 0; r < 15; ++r) {
    std::string line(20, '.');
    // The bomb sits in the corner of the blasted area, so a chain starting from it would reach the
    // grass at (2, 3) outside.
    if (r == 3) line[3] = '*';
    // This puts the hero at column 5, the trigger at 6 and a wall at 7, all inside the blasted
    // area.
    if (r == 5) line.replace(5, 3, "@X#");
    map += line + "\n";
  }
  LoadMap(map);
  EXPECT_TRUE(ActAndFinish(DIR_RIGHT));
  EXPECT_EQ(hero().col, 6);
  EXPECT_EQ(At(3, 3).kind, CELL_EMPTY);
  EXPECT_EQ(At(2, 3).kind, CELL_GRASS) << "outside the shrunk view, and the bomb passes nothing on";
  EXPECT_EQ(At(16, 11).kind, CELL_EMPTY);
  EXPECT_EQ(At(17, 11).kind, CELL_GRASS);
  EXPECT_EQ(At(7, 5).kind, CELL_WALL);
  EXPECT_EQ(EffectCount(GameEffect::Nugget01), 1);
  // Columns 3 to 16 are 14 and rows 3 to 11 are 9, which makes 126 explosions. The wall at (7, 5)
  // survives, but its cell is still counted.
  EXPECT_EQ(EffectCount(GameEffect::Explosion01), 14 * 9);
}

TEST_F(HeroTest, PushesStonesAndBombsSidewaysIntoSpace) {
  struct Case {
    const char* row;
    std::int32_t direction;
    bool pushed;
    const char* after;
  };
  // An object moves only into an empty cell: the frame, a second stone, grass and gold beyond it
  // all refuse the push.
  const Case cases[] = {
      {"#  o@ #", DIR_LEFT, true, "# o@  #"},  {"# @*  #", DIR_RIGHT, true, "#  @* #"},
      {"# @B  #", DIR_RIGHT, true, "#  @B #"}, {"#o@   #", DIR_LEFT, false, "#o@   #"},
      {"#oo@  #", DIR_LEFT, false, "#oo@  #"}, {"#  @o.#", DIR_RIGHT, false, "#  @o.#"},
      {"#  @o$#", DIR_RIGHT, false, "#  @o$#"},
  };
  for (const Case& c : cases) {
    LoadMap(std::string("#######\n") + c.row + "\n#######\n");
    // Without a held arrow the hero would end in HERO_WALK, as the next test shows.
    ArrowKeyDown(c.direction);
    EXPECT_EQ(hero().Act(c.direction), c.pushed) << c.row;
    EXPECT_EQ(hero().state, HERO_PUSH) << c.row << ": the key is held";
    // The pushing pictures come after those for walking and digging, hence the sum of both counts.
    EXPECT_EQ(hero().animFrame, c.pushed ? hero().walkFrames + hero().digFrames : 0) << c.row;
    const int frames = FinishStep();
    EXPECT_EQ(frames, c.pushed ? 10 : 0) << c.row << ": hero and object slide 4 pixels a frame";
    EXPECT_EQ(Grid(), std::string("#######\n") + c.after + "\n#######") << c.row;
  }
}

TEST_F(HeroTest, PushOnlySidewaysAndOnlyAResting) {
  LoadMap("#####\n# o #\n# @ #\n# o #\n#####\n");
  EXPECT_FALSE(hero().Act(DIR_UP));
  EXPECT_FALSE(hero().Act(DIR_DOWN));
  EXPECT_EQ(Grid(), "#####\n# o #\n# @ #\n# o #\n#####");

  LoadMap("#####\n#@o #\n#####\n");
  // The cell beyond the stone is free, so it is the moving flag that refuses this push.
  At(2, 1).moving = 1;
  EXPECT_FALSE(hero().Act(DIR_RIGHT));
  EXPECT_EQ(At(3, 1).kind, CELL_EMPTY);
  EXPECT_EQ(hero().state, HERO_WALK) << "no key held";

  // A push without the key held ends in the walking state.
  LoadMap("#####\n#@o #\n#####\n");
  EXPECT_TRUE(hero().Act(DIR_RIGHT));
  EXPECT_EQ(hero().state, HERO_WALK);
}

TEST_F(HeroTest, ShieldedHeroBlastsHisWayThroughAtTwiceTheSpeed) {
  for (char target : {'.', 'o', '*', 'E', '^', 'T', 'Z', 'B'}) {
    LoadMap(std::string("######\n#....#\n#@") + target + "  #\n#....#\n######\n");
    hero().shielded = 1;
    // The map is 6 cells wide, and blasts around the target at (2, 2) reach columns 1 to 3. The
    // marker at (4, 3) therefore changes only when the hero himself walks into TNT.
    gPlacedTnt = Index(4, 3);  // out of the blasts' reach
    EXPECT_TRUE(hero().Act(DIR_RIGHT)) << target;
    FinishStep();
    EXPECT_EQ(hero().col, 2) << target;
    EXPECT_EQ(At(2, 2).kind, CELL_EMPTY) << target;
    EXPECT_EQ(hero().armour, 5) << target;
    EXPECT_EQ(gPlacedTnt, target == 'T' ? 0 : Index(4, 3)) << target << ": walking into TNT forgets the placed one";
    // Read after a finished step; the next step then covers its 40 pixels in 4 frames.
    EXPECT_EQ(hero().stepPixels, 10) << target;
    EXPECT_TRUE(hero().Act(DIR_RIGHT));
    EXPECT_EQ(FinishStep(), 4) << target;
  }
}

TEST_F(HeroTest, StepDownFollowsAFallingObjectAtItsSpeed) {
  LoadMap("#####\n# @ #\n#   #\n# o #\n#   #\n#####\n");
  // The stone lies right below the target cell. At his usual 5 pixels a frame the hero would gain
  // on an object sliding 4, so he takes its speed and needs 10 frames.
  At(2, 3).moving = 1;
  EXPECT_TRUE(hero().Act(DIR_DOWN));
  EXPECT_EQ(hero().stepPixels, 4);
  EXPECT_EQ(FinishStep(), 10);

  LoadMap("#####\n# @ #\n#   #\n# o #\n#   #\n#####\n");
  At(2, 3).moving = 1;
  // The field is set just before Act, and this first step still starts at 5; the 10 in the test
  // above is read once a step has finished.
  hero().shielded = 1;
  EXPECT_TRUE(hero().Act(DIR_DOWN));
  EXPECT_EQ(hero().stepPixels, 5) << "the shielded hero does not follow";

  // Stepping into the last row: there is no cell below the target to look at.
  LoadMap("#####\n# @ #\n#    \n");
  EXPECT_TRUE(hero().Act(DIR_DOWN));
  EXPECT_EQ(hero().stepPixels, 5);
}

TEST_F(HeroTest, GridEdgesBlockTheHeroWithoutWrappingIntoTheNextRow) {
  // No wall frame: gold sits at the far end of the neighbouring rows, where index arithmetic would wrap.
  struct Case {
    const char* map;
    std::int32_t direction;
  };
  // In the first map the hero at (0, 1) has index 4, and index 3 is the gold at (3, 0), which a
  // plain subtraction would collect. In the fifth, the stone's cell beyond would likewise wrap to
  // the free cell (3, 0) and let the push through.
  const Case cases[] = {
      {"   $\n@   \n    \n", DIR_LEFT}, {"    \n   @\n$   \n", DIR_RIGHT},
      {"@$  \n    \n", DIR_UP},         {"    \n$@  \n", DIR_DOWN},
      {"    \no@  \n    \n", DIR_LEFT}, {"    \n  @o\n    \n", DIR_RIGHT},  // the push's cell beyond
  };
  for (const Case& c : cases) {
    LoadMap(c.map);
    const std::string before = Grid();
    // Repeated so that whatever a refused move leaves behind cannot open the way on a later try.
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(hero().Act(c.direction)) << c.map;
      FinishStep();
    }
    EXPECT_EQ(Grid(), before) << c.map;
    EXPECT_EQ(hero().goldCollected, 0) << c.map;
    EXPECT_EQ(gProgress.score, 0) << c.map;
  }
}

TEST_F(HeroTest, StepRefusedAtTheBorderMovesNothingButRecountsTheCells) {
  LoadMap("@$  \n    \n");
  // A wrong count on purpose: the map holds one piece of gold, so reading 1 afterwards proves the
  // recount.
  level().goldLeft = 7;
  // StartStep is called directly, without Act looking at the target first. The refused step still
  // needs one call of Step, which sets stepEnded.
  hero().StartStep(DIR_UP);
  EXPECT_EQ(level().goldLeft, 1);
  EXPECT_EQ(FinishStep(), 1);
  EXPECT_EQ(hero().col, 0);
  EXPECT_EQ(hero().row, 0);
  EXPECT_EQ(hero().stepEnded, 1);
}

TEST_F(HeroTest, StepTakesEightFramesAndAnimatesEverySecond) {
  LoadMap("#####\n# @ #\n#####\n");
  hero().StartStep(DIR_LEFT);
  // The hero belongs to the new cell at once, and offsetX holds the 40 pixels still to go,
  // shrinking by 5 a frame.
  EXPECT_EQ(hero().col, 1);
  EXPECT_EQ(hero().viewCol, 1);
  EXPECT_EQ(hero().offsetX, 40);
  std::string phases;
  int frames = 0;
  while (hero().moving != 0) {
    hero().Step();
    phases += std::to_string(hero().walkPhase);
    ++frames;
  }
  EXPECT_EQ(frames, 8);
  // One digit per frame, so the string checks the order as well as the number of frames: walkPhase
  // is back at 0 on each second one.
  EXPECT_EQ(phases, "50505050");
  EXPECT_EQ(hero().stepEnded, 1);
  EXPECT_EQ(hero().stepPixels, 5);
}

TEST_F(HeroTest, ViewScrollsOnceTheHeroNearsItsEdge) {
  // 40 columns: the view (20 wide) can scroll both ways; the hero starts in view column 10 at origin 10.
  std::string row(40, ' ');
  row[20] = '@';
  LoadMap(std::string(40, '.') + "\n" + row + "\n" + std::string(40, '.') + "\n");
  // The origin and the hero's view column must add up to his map column, 10 + 10 = 20, and the
  // cells' own view positions have to be refreshed after setting them by hand.
  level().originCol = 10;
  hero().viewCol = 10;
  level().UpdateCellViewPositions();

  hero().StartStep(DIR_LEFT);
  EXPECT_EQ(level().scrolling, 0) << "from view column 10 he moves on screen";
  EXPECT_EQ(hero().viewCol, 9);
  FinishStep();

  gBlockScrollX = 195;
  gBlockOriginX = 2;
  // From view column 9 the view moves instead of the hero: the origin drops to 9 and he keeps his
  // view column, so 9 + 9 gives his new map column 18.
  hero().StartStep(DIR_LEFT);
  EXPECT_EQ(level().scrolling, 1);
  EXPECT_EQ(level().originCol, 9);
  EXPECT_EQ(level().scrollX, -40);
  EXPECT_EQ(hero().viewCol, 9);
  EXPECT_EQ(At(19, 1).viewCol, 10) << "the cells' view positions follow the origin";
  EXPECT_EQ(FinishStep(), 8);
  EXPECT_EQ(level().scrollX, 0);
  EXPECT_EQ(level().scrolling, 0);
  // Blocks move 3 pixels a frame; passing one block (200) moves the block origin.
  EXPECT_EQ(gBlockScrollX, 195 + 8 * 3 - 200);
  EXPECT_EQ(gBlockOriginX, 1);

  // Set by hand without moving the origin, since it is the view column that decides whether the
  // view scrolls.
  hero().viewCol = 13;
  hero().StartStep(DIR_RIGHT);
  EXPECT_EQ(level().scrollDir, DIR_RIGHT);
  EXPECT_EQ(level().originCol, 10);
  EXPECT_EQ(level().scrollX, 40);
  FinishStep();
  // 19 - 24 falls below zero, so a block's 200 is added to give 195 and the block origin goes back
  // to 2.
  EXPECT_EQ(gBlockScrollX, 19 - 24 + 200);
  EXPECT_EQ(gBlockOriginX, 2);

  // At the map's right edge the view stays and he walks on to the border.
  level().originCol = 20;
  // Origin 20 plus the view's 20 columns reaches the end of the 40-column map. That is why he
  // moves on screen here, although he scrolled the view from column 13 above.
  hero().viewCol = 15;
  hero().StartStep(DIR_RIGHT);
  EXPECT_EQ(level().scrolling, 0);
  EXPECT_EQ(hero().viewCol, 16);
}

TEST_F(HeroTest, TurnWaitsThreeFramesUnlessAKeyIsHeldAcrossTheStep) {
  LoadMap("#####\n#   #\n# @ #\n#   #\n#####\n");
  ArrowKeyDown(DIR_RIGHT);
  int waits = 0;
  while (hero().moving == 0 && waits < 10) {
    hero().TakeInput();
    if (hero().moving == 0) ++waits;
  }
  // Three calls of TakeInput merely wait and the fourth starts the step.
  EXPECT_EQ(waits, 3) << "the first action of a level also waits";
  EXPECT_EQ(hero().sideFacing, 1);
  FinishStep();

  ArrowKeyDown(DIR_UP);  // held across the end of the step: no delay, even into a new direction
  hero().TakeInput();
  EXPECT_EQ(hero().moving, 1);
  EXPECT_EQ(hero().facing, DIR_UP);
  FinishStep();

  ArrowKeyUp(DIR_UP);
  // This call sees no arrow held and clears stepEnded, so the press of Left that follows counts as
  // a fresh turn and waits again.
  hero().TakeInput();
  EXPECT_EQ(hero().stepEnded, 0) << "releasing every arrow ends the continuation";
  ArrowKeyDown(DIR_LEFT);
  hero().TakeInput();
  EXPECT_EQ(hero().moving, 0);
  EXPECT_EQ(hero().facing, DIR_LEFT);
  EXPECT_EQ(hero().sideFacing, 0) << "the sprite turns at once";
}

TEST_F(HeroTest, ArrowKeysHoldOnlyTheLastPressed) {
  LoadMap("#####\n# @ #\n#####\n");
  gPointerShown = 1;
  // Moving the clock on first makes sure lastInputTime matches because of the key press and not by
  // chance.
  gNow += 1234;
  ArrowKeyDown(DIR_LEFT);
  // Left is not released before this. The new key clears its flag, and letting go of Right later
  // does not bring it back.
  ArrowKeyDown(DIR_RIGHT);
  EXPECT_EQ(gMoveDirection, DIR_RIGHT);
  EXPECT_EQ(gKeyLeftHeld, 0);
  EXPECT_EQ(gKeyRightHeld, 1);
  EXPECT_EQ(gPointerShown, 0);
  EXPECT_EQ(hero().lastInputTime, static_cast<std::int32_t>(gNow));
  ArrowKeyUp(DIR_RIGHT);
  EXPECT_FALSE(AnyArrowHeld()) << "Left is still down but no longer counts";
}

}  // namespace
