// StartLevel: loads a level of the current level pack and makes it the current level. The level choice calls it
// whenever the chosen level or pack changes, screen switching on entering the play screen and the level choice,
// and the play frame for the next level and after a death.
#pragma once

#include <cstdint>

// Loads the level with the 0-based index (the member "<index + 1>.gl_" of the chosen level pack, else a plain
// file of that name) into a new gLevel with its hero gHero; on the play screen the level waits behind its
// level-start panel. The level it replaces is retired (see ReleaseRetiredLevels). Returns 1 on success; 0 when
// the level cannot be loaded: then gLevelLoaded is 0, nothing of the failed file is used, no panel is armed and the
// previous level stays where it was, so that no caller plays a level that was not loaded.
std::int32_t StartLevel(std::int32_t index);
