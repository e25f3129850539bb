#include "game/start_level.h"

#include <string>
#include <vector>

#include "game/game_effects.h"
#include "game/level.h"
#include "game/play_state.h"
#include "game/progress.h"
#include "game/saved_file.h"
#include "runtime/pack_catalogue.h"

namespace {

// A level that did not load leaves no panel armed: the panel would wait for a play frame that never runs and take
// every key of the screen the caller goes to.
std::int32_t FailedLoad(bool panelArmed) {
  if (panelArmed) gControlsPanelShown = gControlsPanelIn = gStartPanelShown = gStartPanelIn = 0;
  gLevelLoaded = 0;
  gLevelLoadDone = 1;
  return 0;
}

}  // namespace

std::int32_t StartLevel(std::int32_t index) {
  gLevelLoadDone = 0;  // the level-choice keys wait for the load
  gDiedOverlay = 0;
  if (index < 0) return FailedLoad(false);
  const std::string member = std::to_string(static_cast<std::int64_t>(index) + 1) + ".gl_";

  const bool panelArmed = gScreen == SCREEN_PLAY;
  if (panelArmed) {
    if (index == 0 && gProgress.lives == gInitialLives) {
      gControlsPanelShown = 1;
      gControlsPanelIn = 1;
    } else {
      gStartPanelShown = 1;
      gStartPanelIn = 1;
    }
    gPanelStepTime = gNow;
    gHudShown = 0;
  }
  gPaused = 1;
  gHudStep = 9;
  // A TNT placed in the old level must not blast a cell of the new one at the next TNT key.
  gPlacedTnt = 0;
  gTntKeyLatch = 0;
  BackupProgress();

  auto level = std::make_unique<TLevel>();
  level->viewWidth = 20;
  level->viewHeight = 15;

  SwitchToLevelPack();
  CopyLevelPackInfo();
  const char* path = gCurrentPak != nullptr ? gCurrentPak->Extract(member.c_str(), 1) : nullptr;
  std::vector<std::uint8_t> bytes;
  if (!ReadSavedFile(path != nullptr ? path : member.c_str(), kMaxLevelFileSize, bytes)) return FailedLoad(panelArmed);
  const TLevelParseResult parsed = ParseLevelFile(bytes);
  if (!parsed.level) return FailedLoad(panelArmed);

  // The new level is current while it is built, so that the new hero sees its level.
  SetCurrentLevel(std::move(level));
  if (!gLevel->Build(*parsed.level, index)) return FailedLoad(panelArmed);
  gLevel->levelIndex = index;
  gLevelIndex = index;
  gLevel->UpdateCellViewPositions();

  gLevelLoaded = 1;
  gNameEntryState = 0;
  ReloadGameEffects();
  gLevelLoadDone = 1;
  return 1;
}
