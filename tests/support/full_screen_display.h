// The display as the shell opens it, for the tests that draw through the shell's globals: the game's window, the
// display object at 800 x 600 in 32 bits and the flipping primary with its back buffer. A failed step is a fatal
// test failure in the caller's set-up.
#pragma once

#include <gtest/gtest.h>

#include "display/shell_globals.h"
#include "platform/ddraw.h"
#include "platform/window.h"

namespace qbtest {

inline plat::LRESULT PlainWindowProc(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  return plat::DefWindowProcA(hwnd, message, wParam, lParam);
}

inline void OpenFullScreenDisplay(plat::LPDIRECTDRAWSURFACE7& primary) {
  using namespace plat;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PlainWindowProc;
  wc.lpszClassName = "Grib";
  RegisterClassA(&wc);
  gHwnd = CreateWindowExA(WS_EX_APPWINDOW, "Grib", "Quillarbo v.1.0", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                          nullptr, nullptr);
  ASSERT_NE(gHwnd, nullptr);
  ShowWindow(gHwnd, SW_SHOW);
  ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&gDirectDraw), IID_IDirectDraw7, nullptr), DD_OK);
  ASSERT_EQ(gDirectDraw->SetCooperativeLevel(gHwnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(gDirectDraw->SetDisplayMode(800, 600, 32, 0, 0), DD_OK);
  DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  desc.dwBackBufferCount = 1;
  ASSERT_EQ(gDirectDraw->CreateSurface(&desc, &primary, nullptr), DD_OK);
  DDSCAPS2 caps = {};
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  ASSERT_EQ(primary->GetAttachedSurface(&caps, &gBackBuffer), DD_OK);
}

}  // namespace qbtest
