// The game program: the shell on the sdl backend, in the folder it is started from.
#include "app/start_up.h"
#include "platform/backend.h"
#include "platform/window.h"

int main() {
  if (!plat::StartBackend(plat::BackendKind::Sdl)) return 1;
  const std::int32_t exitCode = WinMain(nullptr, nullptr, "", plat::SW_SHOWDEFAULT);
  EndRun();
  plat::StopBackend();
  return exitCode;
}
