// Fast blits for the game's drawing: BltFastClipped, which trims a picture that may reach over the screen's
// edges, and the plain fast blit the cells, blocks, hero and HUD use, both with the rectangle given as wide
// integers so that sprite columns from outside files cannot overflow.
//
// Used by the cells, the background blocks, the hero, the HUD and panels, and the level choice's drawing.
// Like the display's own fast blit, neither draws anything of a rectangle that does not lie wholly on both
// surfaces; a missing surface answers DDERR_INVALIDPARAMS.
#pragma once

#include <cstdint>

#include "platform/ddraw.h"

// A source rectangle, right and bottom exclusive.
struct TBlitRect {
  std::int64_t left = 0, top = 0, right = 0, bottom = 0;
};

// Flags: 1 (DDBLTFAST_SRCCOLORKEY) for the source colour key, 0 for none.
plat::HRESULT FastBlit(plat::LPDIRECTDRAWSURFACE7 target, std::int64_t x, std::int64_t y,
                       plat::LPDIRECTDRAWSURFACE7 source, const TBlitRect& rect, plat::DWORD flags);

// The rectangle's right (bottom) edge moves in where the picture would leave the 800 x 600 screen on the right
// (bottom) while part of it stays on; its left (top) edge moves in, and x (y) becomes 0, where it starts left of
// (above) the screen while part of it is on. A picture wholly off the screen is passed on unclipped, and refused.
plat::HRESULT BltFastClipped(std::int64_t x, std::int64_t y, const TBlitRect& rect, plat::LPDIRECTDRAWSURFACE7 source,
                             plat::LPDIRECTDRAWSURFACE7 target, plat::DWORD flags);
