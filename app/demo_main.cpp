// A demonstration of the platform layer until the game's shell takes this place: the window, the full-screen
// display with its back buffer, colour-keyed sprites moved by BltFast, a stretched and filled background by Blt,
// a line of GDI text, and the message loop of the game's own shape (peek, dispatch, a frame when idle and active, wait when not).
// Esc or closing the window ends it.
#include <algorithm>
#include <cstdint>

#include "platform/backend.h"
#include "platform/ddraw.h"
#include "platform/gdi.h"
#include "platform/system.h"
#include "platform/window.h"

using namespace plat;

namespace {

constexpr int kSprite = 40;
constexpr int kSprites = 7;
constexpr DWORD kFramePeriod = 25;
constexpr const char* kTitle = "Quillarbo v.1.0";

struct Mover {
  int x, y, dx, dy;
};

LPDIRECTDRAW7 gDraw = nullptr;
LPDIRECTDRAWSURFACE7 gPrimary = nullptr;
LPDIRECTDRAWSURFACE7 gBack = nullptr;
LPDIRECTDRAWSURFACE7 gSprites = nullptr;  // one row of 40 x 40 sprites, keyed black
LPDIRECTDRAWSURFACE7 gTile = nullptr;     // the background tile
HFONT gFont = nullptr;
bool gActive = false;
int gMouseX = 400, gMouseY = 300;

void Release(LPDIRECTDRAWSURFACE7& s) {
  if (s) s->Release();
  s = nullptr;
}

void ReleaseAll() {
  Release(gSprites);
  Release(gTile);
  Release(gPrimary);  // the back buffer goes with it
  gBack = nullptr;
  if (gDraw) gDraw->Release();
  gDraw = nullptr;
  if (gFont) DeleteObject(gFont);
  gFont = nullptr;
}

LPDIRECTDRAWSURFACE7 MakeSurface(int w, int h) {
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  d.dwWidth = static_cast<DWORD>(w);
  d.dwHeight = static_cast<DWORD>(h);
  LPDIRECTDRAWSURFACE7 s = nullptr;
  return SUCCEEDED(gDraw->CreateSurface(&d, &s, nullptr)) ? s : nullptr;
}

// Draws the pixels of a surface from a function of (x, y).
template <typename F>
void Paint(LPDIRECTDRAWSURFACE7 s, F colourAt) {
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof d;
  if (FAILED(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr))) return;
  for (DWORD y = 0; y < d.dwHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(d.lpSurface) + y * d.lPitch);
    for (DWORD x = 0; x < d.dwWidth; ++x) row[x] = colourAt(static_cast<int>(x), static_cast<int>(y));
  }
  s->Unlock(nullptr);
}

// Round gems of different colours with a light edge; black around them is the key.
std::uint32_t Gem(int x, int y) {
  static const std::uint32_t colours[kSprites] = {0xE04040, 0x40C060, 0x4070E0, 0xE0C040,
                                                  0xC050D0, 0x40C0C0, 0xF08030};
  const int i = x / kSprite;
  const int cx = x % kSprite - kSprite / 2, cy = y - kSprite / 2;
  const int r2 = cx * cx + cy * cy;
  if (r2 > 18 * 18) return 0;
  const std::uint32_t c = colours[i];
  if (r2 > 15 * 15) return 0xF0F0F0;
  // A highlight towards the top left.
  const int shade = std::max(0, 120 - ((cx + 6) * (cx + 6) + (cy + 6) * (cy + 6)) / 2);
  auto ch = [&](int sh) { return std::min(255, static_cast<int>((c >> sh) & 0xFF) + shade); };
  return static_cast<std::uint32_t>(ch(16) << 16 | ch(8) << 8 | ch(0));
}

std::uint32_t Tile(int x, int y) {
  const bool dark = ((x / 20) + (y / 20)) % 2 == 0;
  const int base = dark ? 0x30 : 0x3C;
  return static_cast<std::uint32_t>((base / 2) << 16 | base << 8 | (base + 0x18));
}

bool SetUpDisplay(HWND hwnd) {
  if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&gDraw), IID_IDirectDraw7, nullptr))) return false;
  if (FAILED(gDraw->SetCooperativeLevel(hwnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN))) return false;
  if (FAILED(gDraw->SetDisplayMode(800, 600, 32, 0, 0))) return false;
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  d.dwBackBufferCount = 1;
  if (FAILED(gDraw->CreateSurface(&d, &gPrimary, nullptr))) return false;
  DDSCAPS2 caps{};
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  if (FAILED(gPrimary->GetAttachedSurface(&caps, &gBack))) return false;
  gSprites = MakeSurface(kSprite * kSprites, kSprite);
  gTile = MakeSurface(40, 40);
  if (!gSprites || !gTile) return false;
  Paint(gSprites, Gem);
  Paint(gTile, Tile);
  DDCOLORKEY black{0, 0};
  gSprites->SetColorKey(DDCKEY_SRCBLT, &black);
  // The game's face when its font file is registered, else the default face.
  gFont = CreateFontA(-28, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Graffiti2CTT");
  return true;
}

void DrawFrame(Mover (&movers)[kSprites], DWORD now) {
  for (int y = 0; y < 600; y += 40)
    for (int x = 0; x < 800; x += 40) gBack->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), gTile, nullptr, 0);

  // A bar across the top, filled, and a band stretched from one tile row below it.
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = 0x202838;
  RECT bar{0, 0, 800, 56};
  gBack->Blt(&bar, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  RECT band{0, 56, 800, 60};
  RECT tileRow{0, 10, 40, 11};
  gBack->Blt(&band, gTile, &tileRow, DDBLT_WAIT, nullptr);

  for (int i = 0; i < kSprites; ++i) {
    Mover& m = movers[i];
    m.x += m.dx;
    m.y += m.dy;
    if (m.x < 0 || m.x > 800 - kSprite) m.dx = -m.dx, m.x += 2 * m.dx;
    if (m.y < 60 || m.y > 600 - kSprite) m.dy = -m.dy, m.y += 2 * m.dy;
    RECT src{i * kSprite, 0, (i + 1) * kSprite, kSprite};
    gBack->BltFast(static_cast<DWORD>(m.x), static_cast<DWORD>(m.y), gSprites, &src, DDBLTFAST_SRCCOLORKEY);
  }

  HDC dc = nullptr;
  if (SUCCEEDED(gBack->GetDC(&dc))) {
    HGDIOBJ old = SelectObject(dc, gFont);
    SetBkMode(dc, TRANSPARENT);
    static const char kLine[] = "Quillarbo: the platform layer at work. Esc quits.";
    SetTextColor(dc, RGB(20, 20, 20));
    TextOutA(dc, 22, 14, kLine, static_cast<int>(sizeof kLine - 1));
    SetTextColor(dc, RGB(255, 214, 90));
    TextOutA(dc, 20, 12, kLine, static_cast<int>(sizeof kLine - 1));
    SelectObject(dc, old);
    gBack->ReleaseDC(dc);
  }

  // The game draws its own pointer; the system's stays hidden.
  fx.dwFillColor = (now / 250) % 2 ? 0xFFFFFF : 0xFFD040;
  RECT h{std::max(0, gMouseX - 6), gMouseY, std::min(800, gMouseX + 7), std::min(600, gMouseY + 1)};
  RECT v{gMouseX, std::max(0, gMouseY - 6), std::min(800, gMouseX + 1), std::min(600, gMouseY + 7)};
  gBack->Blt(&h, nullptr, nullptr, DDBLT_COLORFILL, &fx);
  gBack->Blt(&v, nullptr, nullptr, DDBLT_COLORFILL, &fx);

  gPrimary->Flip(nullptr, 0);
}

LRESULT DemoProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE: gActive = HIWORD(wParam) == 0; return 0;
    case WM_SETCURSOR: SetCursor(nullptr); return 1;
    case WM_KEYDOWN:
      if (wParam == static_cast<WPARAM>(VK_ESCAPE)) PostMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
      gMouseX = GET_X_LPARAM(lParam);
      gMouseY = GET_Y_LPARAM(lParam);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_DESTROY:
      ReleaseAll();
      PostQuitMessage(0);
      return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

int main() {
  if (!StartBackend(BackendKind::Sdl)) return 1;
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = DemoProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = "Grib";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(WS_EX_APPWINDOW, "Grib", kTitle, WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                              nullptr);
  if (!hwnd) {
    StopBackend();
    return 1;
  }
  // The game's own font file when the content build put it beside the program.
  const bool fontAdded = AddFontResourceA("Grf02z_c.ttf") > 0;
  ShowWindow(hwnd, SW_SHOWDEFAULT);
  UpdateWindow(hwnd);
  SetFocus(hwnd);
  if (!SetUpDisplay(hwnd)) {
    ReleaseAll();
    MessageBoxA(hwnd, "DirectDrawCreateEx FAILED", kTitle, MB_OK);
    DestroyWindow(hwnd);
  }

  Mover movers[kSprites];
  for (int i = 0; i < kSprites; ++i) movers[i] = {60 + i * 100, 80 + (i * 67) % 440, 2 + i % 3, 3 - i % 2 * 5};
  DWORD last = GetTickCount();
  MSG msg{};
  int exitCode = 0;
  for (;;) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!GetMessageA(&msg, nullptr, 0, 0)) {
        exitCode = static_cast<int>(msg.wParam);
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else if (gActive && gBack) {
      const DWORD now = GetTickCount();
      if (static_cast<std::int32_t>(now - last) <= static_cast<std::int32_t>(kFramePeriod)) continue;
      last = now;
      DrawFrame(movers, now);
    } else {
      WaitMessage();
    }
  }
  if (fontAdded && RemoveFontResourceA("Grf02z_c.ttf"))
    SendMessageCallbackA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, nullptr, 0);
  StopBackend();
  return exitCode;
}
