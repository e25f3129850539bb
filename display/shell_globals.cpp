// Stand-ins for the shell's display globals in programs built without the shell: the level compiler, the fuzz
// targets and benchmarks that link the game world (and through it the toolkit and these services). They are weak,
// so the shell's own definitions, and a test's, take their place wherever they are linked.
#include "display/shell_globals.h"

using namespace plat;

[[gnu::weak]] HWND gHwnd = nullptr;
[[gnu::weak]] LPDIRECTDRAW7 gDirectDraw = nullptr;
[[gnu::weak]] LPDIRECTDRAWSURFACE7 gBackBuffer = nullptr;
[[gnu::weak]] LPDIRECTDRAWSURFACE7 gDigitSheet = nullptr;
[[gnu::weak]] std::int32_t gScreenWidth = 800;
[[gnu::weak]] std::int32_t gScreenHeight = 600;
