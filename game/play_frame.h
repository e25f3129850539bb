// The flow of a level on the play screen, run by TLevel::PlayFrame once per frame (play_frame.cpp): the update
// passes of the world and the hero, the drawing, the HUD and the panels, and the states a level goes through:
// the controls and level-start panels, play, goals met and the level-done panel with the next level, death with
// the died panel and the restart, game over with the hall-of-fame name entry, and the leave-level question.
//
// The shell reads and resets the game-over kind, commits the name for gPendingScore, draws its cursor by
// gShowCursor and is called back through game/shell_hooks.h.
#pragma once

#include <cstdint>

enum TGameOverKind : std::int32_t { GAMEOVER_NONE = -1, GAMEOVER_LOST = 0, GAMEOVER_WON = 1 };
extern std::int32_t gGameOverKind;
// The score waiting for its name on the game-over screen.
extern std::int32_t gPendingScore;
// When the end-of-level latch (gEndLatch, play_state.h) was armed.
extern std::int32_t gEndLatchTime;
// Time of the last step of the hero's throw animation.
extern std::int32_t gThrowFrameTime;
// 1 while the frame routine draws the game's mouse cursor.
extern std::int32_t gShowCursor;

// The progress after a failed or a last level: back to the level's start (lives, weapon stock and the other
// fields), keeping the score, the hall of fame and the newest entry's index.
void RollBackProgress();
