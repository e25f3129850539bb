// The HUD: its three pieces at the slide steps, Insert's toggle and the pause that holds the slide, the capped
// counts, the goals, the weapon arrow's travel and snapping, the difficulty without weapons, and the pointer over
// the hero.
#include "game/hud.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/hero.h"
#include "game/hero_keys.h"
#include "game/level.h"
#include "game/picture_tables.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "tests/game/play_fixture.h"

namespace {

using playtest::PlayTest;
using playtest::Source;

class Hud : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    Load("goal gold 4\ngoal enemies 2\nmap\n#@$$#\n");
    gHudShown = 1;
  }
  void Draw() {
    ClearScreen();
    DrawHud(*gLevel, gBackBuffer);
  }
  // The steps the slide passes until it stops.
  std::vector<int> Slide() {
    std::vector<int> steps;
    for (int i = 0; i < 100 && gHudSlide != 0; ++i) {
      StepHudSlide();
      if (steps.empty() || steps.back() != gHudStep) steps.push_back(gHudStep);
      gNow += kFrameMs;
    }
    return steps;
  }
};

TEST_F(Hud, ThePiecesSlideOutTogetherAndInsertBringsThemBack) {
  Draw();
  EXPECT_EQ(At(0, 0), (Source{"pan1.bmp", 0, 0}));
  EXPECT_EQ(At(3, 543), (Source{"pan2.bmp", 0, 0}));
  EXPECT_EQ(At(563, 187), (Source{"pan3.bmp", 0, 187}));
  ToggleHud();
  EXPECT_EQ(gHudShown, 0);
  EXPECT_EQ(Slide(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  gHudStep = 4;
  Draw();
  // 18 pixels a step to the left, 6 down, 19 up.
  EXPECT_EQ(At(0, 0), (Source{"pan1.bmp", 72, 0}));
  EXPECT_EQ(At(3, 543 + 24), (Source{"pan2.bmp", 0, 0}));
  EXPECT_EQ(At(563, 0), (Source{"pan3.bmp", 0, 76}));
  gHudStep = kHudSteps;
  Draw();
  EXPECT_EQ(At(0, 0), (Source{"floor", 0, 0}));
  EXPECT_EQ(At(3, 599), (Source{"floor", 0, 0}));
  EXPECT_EQ(At(563, 0), (Source{"floor", 0, 0}));

  ToggleHud();
  EXPECT_EQ(gHudShown, 1);
  EXPECT_EQ(Slide(), (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  ToggleHud();
  ToggleHud();  // refused: a slide must have ended first
  EXPECT_EQ(gHudShown, 0);
  EXPECT_EQ(gHudSlide, -1);
}

TEST_F(Hud, APauseHoldsTheSlideExceptWhileTheLevelIsDone) {
  gHudSlide = -1;
  gPaused = 1;
  for (int i = 0; i < 20; ++i) {
    StepHudSlide();
    gNow += kFrameMs;
  }
  EXPECT_EQ(gHudStep, 0);
  gLevelDoneState = LEVEL_GOALS_MET;
  EXPECT_EQ(Slide().back(), kHudSteps);
}

TEST_F(Hud, CountsScoreAndLivesAreCapped) {
  gCurrentWeapon = CHOICE_SHOT;
  gProgress.weaponStock[STOCK_GRENADE] = 150;
  gProgress.score = 123456;
  gProgress.lives = 7;
  Draw();
  // Two nines of the big digits at x 26 and 4 of the grenade row.
  EXPECT_EQ(At(26, 84), (Source{"font1_0_small.bmp", 180, 0}));
  EXPECT_EQ(At(4, 84), (Source{"font1_0_small.bmp", 180, 0}));
  // Five medium nines, the units at x 130; no sixth digit.
  for (int d = 0; d < 5; ++d) EXPECT_EQ(At(130 - 17 * d, 553), (Source{"font1_0_small.bmp", 144, 64})) << d;
  EXPECT_EQ(At(130 - 17 * 5, 553).sheet, "pan2.bmp");
  EXPECT_EQ(At(224, 553), (Source{"font1_0_small.bmp", 7 * 16, 64}));
}

TEST_F(Hud, GoalsShowWhatIsStillToDoAndNothingWhenOff) {
  gLevel->hero->goldCollected = 6;  // beyond the goal of 4
  gLevel->hero->enemiesDestroyed = 1;
  Draw();
  EXPECT_EQ(At(709, 42), (Source{"font1_0_small.bmp", 0, 64}));       // 0 gold still to collect
  EXPECT_EQ(At(779, 42), (Source{"font1_0_small.bmp", 2 * 16, 64}));  // 2 gold left in the level
  EXPECT_EQ(At(709, 115), (Source{"font1_0_small.bmp", 16, 64}));     // 1 enemy to go
  gLevel->goldGoalOn = 0;
  gLevel->enemyGoalOn = 2;  // neither 0 nor 1: off as well
  Draw();
  EXPECT_EQ(At(709, 42), (Source{"pan3.bmp", 146, 42}));
  EXPECT_EQ(At(709, 115), (Source{"pan3.bmp", 146, 115}));
}

TEST_F(Hud, TheHardDifficultyShowsNeitherWeaponsNorArmour) {
  for (std::int32_t difficulty : {DIFFICULTY_HARD, DIFFICULTY_NORMAL}) {
    gDifficulty = difficulty;
    gLevel->hero->armour = 3;
    Draw();
    const bool hard = difficulty == DIFFICULTY_HARD;
    EXPECT_EQ(At(0, 0), (hard ? Source{"floor", 0, 0} : Source{"pan1.bmp", 0, 0})) << difficulty;
    EXPECT_EQ(At(635, 543), (hard ? Source{"floor", 0, 0} : Source{"pan2.bmp", 0, 3 * 57 + 57})) << difficulty;
  }
}

TEST_F(Hud, TheCurrentWeaponIsHighlightedAndItsCountDrawnPadded) {
  gCurrentWeapon = CHOICE_MINE;
  gProgress.weaponStock[STOCK_MINE] = 3;
  Draw();
  EXPECT_EQ(At(50, 140), (Source{"curr_weap.bmp", 80, 0}));  // opaque highlight over the row
  EXPECT_EQ(At(26, 144), (Source{"font1_0_small.bmp", 60, 32}));
  EXPECT_EQ(At(4, 144), (Source{"font1_0_small.bmp", 200, 32}));  // the pad left of a single digit
  EXPECT_EQ(At(104, 0), (Source{"curr_weap.bmp", 0, 40}));        // gear frame 0
}

// The arrow's y after enough frames for it to stop.
class HudArrow : public Hud {
 protected:
  int Settle() {
    for (int i = 0; i < 80; ++i) {
      Draw();
      gNow += 51;
    }
    return gWeaponPointerY;
  }
};

TEST_F(HudArrow, TravelsSixPixelsAStepAndSnapsOnlyBeyondTheLastSnappedChoice) {
  gWeaponPointerY = 27;  // on the shot row, as a level load leaves it
  gWeaponPointerWeapon = 0;
  gCurrentWeapon = CHOICE_GRENADE;
  EXPECT_EQ(Settle(), 87);             // 10 whole steps land on the row
  EXPECT_EQ(gWeaponPointerWeapon, 0);  // landing does not record the choice
  EXPECT_EQ(gWeaponGearFrame, 10 % 3);
  gCurrentWeapon = CHOICE_MINE;
  EXPECT_EQ(Settle(), 146);  // 141 then a snap: mine lies beyond shot
  EXPECT_EQ(gWeaponPointerWeapon, CHOICE_MINE);

  gWeaponPointerWeapon = CHOICE_BOTTLE;
  gCurrentWeapon = CHOICE_TNT;
  EXPECT_EQ(Settle(), 200);  // TNT does not lie beyond the bottle: 4 pixels short
  Draw();
  EXPECT_EQ(At(83, 200), (Source{"curr_weap.bmp", 200, 0}));
  gCurrentWeapon = CHOICE_SHOT;
  EXPECT_EQ(Settle(), 27);  // upwards the shot lies beyond the bottle: 32, then a snap
  EXPECT_EQ(gWeaponPointerWeapon, CHOICE_SHOT);
}

TEST_F(Hud, ThePointerBlinksOverTheHeroThroughElevenFrames) {
  std::vector<int> frames;
  gPointerFrameTime = static_cast<std::int32_t>(gNow);
  for (int i = 0; i < 13; ++i) {
    gNow += 100;
    StepPointer();  // not yet: a step needs more than 100 ms
    frames.push_back(gPointerFrame);
    gNow += 1;
    StepPointer();
    frames.push_back(gPointerFrame);
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 0, 0, 1, 1, 2}));
  gPointerFrame = 7;
  ClearScreen();
  DrawPointer(5, 4, gBackBuffer);
  EXPECT_EQ(At(5 * 40 - 80, 4 * 40 - 95), (Source{"pointer2.bmp", 100, 100}));
}

}  // namespace
