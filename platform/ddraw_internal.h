// Inside the DirectDraw stand-in: the pixel kernels, the surface registry and the test-hook state that the display
// object (ddraw_display.cpp), the surfaces (ddraw_surface.cpp) and the blits (ddraw_blit.cpp) share.
// Nothing outside platform/ includes this; the kernel tests do, to check every kernel set this processor runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/ddraw.h"
#include "platform/detail/seams.h"
#include "platform/display_hooks.h"

namespace plat::ddraw {

using detail::PixelLayout;

// Bits of a 32-bit pixel that a blit writes; the top byte is always written as 0.
constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;

// IUnknown's identifier, which every interface answers to QueryInterface.
inline constexpr IID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Row-by-row kernels over rectangles of X8R8G8B8 pixels. Pointers are the first pixel of the rectangle, pitches in
// bytes; w and h are at least 1; source and target never overlap. Every kernel writes `pixel & kRgbMask`, and a
// keyed kernel skips source pixels equal (all 32 bits) to the key.
struct Kernels32 {
  const char* name;
  void (*fill)(std::uint32_t* d, std::ptrdiff_t dp, int w, int h, std::uint32_t value);
  void (*copy)(std::uint32_t* d, std::ptrdiff_t dp, const std::uint32_t* s, std::ptrdiff_t sp, int w, int h);
  void (*copyKey)(std::uint32_t* d, std::ptrdiff_t dp, const std::uint32_t* s, std::ptrdiff_t sp, int w, int h,
                  std::uint32_t key);
  void (*paint)(std::uint32_t* d, std::ptrdiff_t dp, const std::uint32_t* s, std::ptrdiff_t sp, int w, int h);
  void (*paintKey)(std::uint32_t* d, std::ptrdiff_t dp, const std::uint32_t* s, std::ptrdiff_t sp, int w, int h,
                   std::uint32_t key);
};
// Every kernel set this processor can run, the portable one first.
std::span<const Kernels32* const> AvailableKernels();
// The fastest of them, chosen once.
const Kernels32& BestKernels();

// A rectangle of pixels inside a surface (or a scratch copy of one).
struct PixelRect {
  std::byte* bits;  // first pixel
  std::ptrdiff_t pitch;
  int width;
  int height;
};

enum class RasterOp { Copy, Paint };  // SRCCOPY, SRCPAINT

// The source key that matches nothing: what a blit without a key uses.
constexpr std::uint32_t kNoKey = 0xFFFFFFFFu;

void FillRect(PixelLayout layout, const PixelRect& target, std::uint32_t value);
// Copies or ORs the source onto the target, skipping source pixels equal to the key, stretching nearest-neighbour
// when their sizes differ. The two must not overlap.
void BlitRect(PixelLayout layout, const PixelRect& target, const PixelRect& source, RasterOp op, std::uint32_t key);

// Test-hook state, read by the calls that the hooks make fail.
enum class StillDrawingCall { Lock, Blt, Flip };
// True when this call must answer DDERR_WASSTILLDRAWING (and uses up one of the count).
bool TakeStillDrawing(StillDrawingCall call);
// DD_OK, or the failure a test asked this step to answer.
HRESULT SetupStepResult(test::DisplaySetupStep step);

// Surfaces, as the display object makes and restores them. A display id ties a surface to the display object that
// made it, without the surface depending on that object's life.
using DisplayId = std::uint64_t;
HRESULT CreateOffscreenSurface(DisplayId display, int width, int height, PixelLayout layout, DWORD caps,
                               IDirectDrawSurface7** out);
HRESULT CreatePrimarySurface(DisplayId display, int width, int height, IDirectDrawSurface7** out);
bool HasPrimarySurface(DisplayId display);
void RestoreSurfacesOf(DisplayId display);
void LoseEverySurface();
int CountLiveSurfaces();

// The pixel formats a surface can have, as DirectDraw describes them.
DDPIXELFORMAT DescribeLayout(PixelLayout layout);
std::optional<PixelLayout> LayoutOf(const DDPIXELFORMAT& format);

}  // namespace plat::ddraw
