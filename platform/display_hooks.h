// Test hooks of the display: what a real display did to the game and Linux never does.
//
// Nothing on Linux takes surfaces away and no blitter is ever busy, so tests of the game's restore and retry paths
// make that happen here. Every hook stays in force until ResetDisplayHooks (or until its count is used up).
#pragma once

#include "platform/win_types.h"

namespace plat::test {

// Every live surface becomes lost, as when the user switched away from the exclusive display.
void LoseAllSurfaces();

// The next `count` calls of Lock, Blt or Flip made without their WAIT flag answer DDERR_WASSTILLDRAWING and do
// nothing. Calls with the WAIT flag neither answer it nor use up the count.
void SetLockStillDrawing(int count);
void SetBltStillDrawing(int count);
void SetFlipStillDrawing(int count);

// The steps of the display set-up, each of which can be made to fail.
enum class DisplaySetupStep {
  DirectDrawCreateEx,
  SetCooperativeLevel,
  SetDisplayMode,
  CreatePrimarySurface,  // CreateSurface of the primary; off-screen surfaces are still made
  GetAttachedSurface,
};
// The step answers `result` every time until reset; DD_OK makes it work again.
void FailDisplaySetupStep(DisplaySetupStep step, HRESULT result);

// Surfaces alive now (a released primary's back buffer no longer counts, even while a pointer to it is held).
int LiveSurfaceCount();

// All hooks off. Lost surfaces stay lost until restored.
void ResetDisplayHooks();

}  // namespace plat::test
