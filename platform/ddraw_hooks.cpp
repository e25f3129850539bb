// The display's test hooks: busy hardware on demand, failing set-up steps, lost surfaces.
#include <array>
#include <atomic>

#include "platform/ddraw_internal.h"

namespace plat {
namespace ddraw {
namespace {

struct HookState {
  std::array<std::atomic<int>, 3> stillDrawing{};     // by StillDrawingCall
  std::array<std::atomic<HRESULT>, 5> setupResult{};  // by test::DisplaySetupStep
};

HookState& Hooks() {
  static HookState hooks;
  return hooks;
}

}  // namespace

bool TakeStillDrawing(StillDrawingCall call) {
  auto& count = Hooks().stillDrawing[static_cast<std::size_t>(call)];
  // Blits ask this on every call; the common answer costs one relaxed load.
  int n = count.load(std::memory_order_relaxed);
  while (n > 0)
    if (count.compare_exchange_weak(n, n - 1)) return true;
  return false;
}

HRESULT SetupStepResult(test::DisplaySetupStep step) {
  return Hooks().setupResult[static_cast<std::size_t>(step)].load();
}

}  // namespace ddraw

namespace test {

void LoseAllSurfaces() { ddraw::LoseEverySurface(); }

void SetLockStillDrawing(int count) {
  ddraw::Hooks().stillDrawing[static_cast<std::size_t>(ddraw::StillDrawingCall::Lock)] = count;
}
void SetBltStillDrawing(int count) {
  ddraw::Hooks().stillDrawing[static_cast<std::size_t>(ddraw::StillDrawingCall::Blt)] = count;
}
void SetFlipStillDrawing(int count) {
  ddraw::Hooks().stillDrawing[static_cast<std::size_t>(ddraw::StillDrawingCall::Flip)] = count;
}

void FailDisplaySetupStep(DisplaySetupStep step, HRESULT result) {
  ddraw::Hooks().setupResult[static_cast<std::size_t>(step)] = result;
}

int LiveSurfaceCount() { return ddraw::CountLiveSurfaces(); }

void ResetDisplayHooks() {
  auto& hooks = ddraw::Hooks();
  for (auto& n : hooks.stillDrawing) n = 0;
  for (auto& r : hooks.setupResult) r = DD_OK;
}

}  // namespace test
}  // namespace plat
