// The offscreen surfaces the drawing benchmarks measure on, made on the headless display as the game makes its own.
#pragma once

#include "platform/ddraw.h"

namespace qbbench {

// An offscreen surface of the size in the display's format, or nullptr when the display refuses it.
inline plat::IDirectDrawSurface7* CreateOffscreenSurface(plat::IDirectDraw7* display, int width, int height) {
  plat::DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof desc;
  desc.dwFlags = plat::DDSD_CAPS | plat::DDSD_WIDTH | plat::DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = plat::DDSCAPS_OFFSCREENPLAIN;
  desc.dwWidth = static_cast<plat::DWORD>(width);
  desc.dwHeight = static_cast<plat::DWORD>(height);
  plat::IDirectDrawSurface7* surface = nullptr;
  if (plat::FAILED(display->CreateSurface(&desc, &surface, nullptr))) return nullptr;
  return surface;
}

}  // namespace qbbench
