// The display object: cooperative level, the one display mode, creation and restore of surfaces.
#include <atomic>

#include "platform/ddraw_internal.h"

namespace plat {
namespace {

using ddraw::DisplayId;
using ddraw::PixelLayout;
using test::DisplaySetupStep;

// The single mode on offer: SetDisplayMode accepts no other size, GetDisplayMode reports it
// whether or not a mode was ever set, and the primary and its back buffer are created with it.
constexpr DWORD kScreenWidth = 800;
constexpr DWORD kScreenHeight = 600;
// Larger than any picture the game has; a bigger request is refused before any memory is asked for.
constexpr DWORD kMaxSide = 32768;

// Creating the primary needs SetCooperativeLevel with exclusive fullscreen first, and so does
// SetDisplayMode; offscreen surfaces need neither. Surfaces get only id_, never a pointer to this
// object, so they may outlive it.
class DirectDraw final : public IDirectDraw7 {
 public:
  explicit DirectDraw(DisplayId id) : id_(id) {}

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IDirectDraw7 || iid == ddraw::kIidUnknown) {
      AddRef();
      *out = static_cast<IDirectDraw7*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }

  ULONG AddRef() override { return ++refs_; }

  // The destructor is private, so the last Release is what ends the object. It leaves the surfaces
  // alone; they have their own reference counts.
  ULONG Release() override {
    if (--refs_ > 0) return refs_;
    delete this;
    return 0;
  }

  HRESULT CreatePalette(DWORD, PALETTEENTRY*, IDirectDrawPalette** palette, IUnknown*) override {
    if (palette) *palette = nullptr;
    return DDERR_UNSUPPORTED;
  }

  HRESULT CreateSurface(const DDSURFACEDESC2* desc, IDirectDrawSurface7** surface, IUnknown* outer) override {
    if (!surface) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2) || outer) return DDERR_INVALIDPARAMS;
    constexpr DWORD kKnown = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_BACKBUFFERCOUNT;
    // DDSD_PITCH is not among the accepted flags, so a description filled in by GetSurfaceDesc
    // cannot be passed back here unchanged.
    if (desc->dwFlags & ~kKnown) return DDERR_UNSUPPORTED;
    // Without DDSD_CAPS the caps field is not read and counts as 0, which leads to an offscreen
    // surface.
    const DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;
    if (caps & DDSCAPS_PRIMARYSURFACE) return CreatePrimary(*desc, caps, surface);
    return CreateOffscreen(*desc, caps, surface);
  }

  HRESULT GetDisplayMode(DDSURFACEDESC2* desc) override {
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    *desc = {};
    desc->dwSize = sizeof(DDSURFACEDESC2);
    desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = kScreenWidth;
    desc->dwHeight = kScreenHeight;
    // 800 x 4 = 3200 bytes, already a multiple of 16, so it equals the padded pitch the primary
    // really has.
    desc->lPitch = kScreenWidth * 4;
    desc->ddpfPixelFormat = ddraw::DescribeLayout(PixelLayout::X8R8G8B8);
    return DD_OK;
  }

  HRESULT RestoreAllSurfaces() override {
    ddraw::RestoreSurfacesOf(id_);
    return DD_OK;
  }

  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
    if (const HRESULT hr = ddraw::SetupStepResult(DisplaySetupStep::SetCooperativeLevel); FAILED(hr)) return hr;
    // The stripped flags change nothing here. Exclusive, fullscreen and allow-reboot together
    // reduce to the accepted pair, while exclusive without fullscreen is refused. A refused call
    // leaves the earlier level in force.
    const DWORD level = flags & ~(DDSCL_ALLOWREBOOT | DDSCL_NOWINDOWCHANGES | DDSCL_MULTITHREADED);
    if (level == DDSCL_NORMAL) {
      exclusive_ = false;
    } else if (level == (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) && window) {
      exclusive_ = true;
    } else {
      return DDERR_INVALIDPARAMS;
    }
    levelSet_ = true;
    return DD_OK;
  }

  // Nothing is stored: the call only checks that the request names the fixed mode. The unnamed
  // fourth argument is ignored.
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD, DWORD flags) override {
    if (const HRESULT hr = ddraw::SetupStepResult(DisplaySetupStep::SetDisplayMode); FAILED(hr)) return hr;
    if (!exclusive_) return DDERR_NOEXCLUSIVEMODE;
    if (flags != 0) return DDERR_INVALIDPARAMS;
    if (width != kScreenWidth || height != kScreenHeight || bitsPerPixel != 32) return DDERR_INVALIDMODE;
    return DD_OK;
  }

 private:
  ~DirectDraw() override = default;

  // Only the flipping primary with one back buffer exists, as the game makes it.
  HRESULT CreatePrimary(const DDSURFACEDESC2& desc, DWORD caps, IDirectDrawSurface7** surface) {
    // The test hook answers before the real checks, so a requested failure shows up whatever state
    // the object is in.
    if (const HRESULT hr = ddraw::SetupStepResult(DisplaySetupStep::CreatePrimarySurface); FAILED(hr)) return hr;
    if (!levelSet_) return DDERR_NOCOOPERATIVELEVELSET;
    // Size and format of the primary come from the display mode, so a description that states them
    // is an error.
    if (desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT)) return DDERR_INVALIDPARAMS;
    constexpr DWORD kFlipping = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    if (caps & ~(kFlipping | DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM)) return DDERR_INVALIDCAPS;
    // Foreign caps were refused above as invalid; here a primary that lacks the flip or complex
    // bit is merely unsupported.
    if ((caps & kFlipping) != kFlipping) return DDERR_UNSUPPORTED;
    if (!(desc.dwFlags & DDSD_BACKBUFFERCOUNT) || desc.dwBackBufferCount == 0) return DDERR_INVALIDPARAMS;
    if (desc.dwBackBufferCount != 1) return DDERR_UNSUPPORTED;
    if (!exclusive_) return DDERR_NOEXCLUSIVEMODE;
    // The check is per display id. Destroying the primary takes it out of the registry, after
    // which a new one can be made.
    if (ddraw::HasPrimarySurface(id_)) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    return ddraw::CreatePrimarySurface(id_, kScreenWidth, kScreenHeight, surface);
  }

  HRESULT CreateOffscreen(const DDSURFACEDESC2& desc, DWORD caps, IDirectDrawSurface7** surface) {
    if ((desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
    if (desc.dwFlags & DDSD_BACKBUFFERCOUNT) return DDERR_INVALIDPARAMS;
    constexpr DWORD kMemory = DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM | DDSCAPS_NONLOCALVIDMEM;
    if (caps & ~(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_TEXTURE | kMemory)) return DDERR_INVALIDCAPS;
    if ((caps & DDSCAPS_SYSTEMMEMORY) && (caps & DDSCAPS_VIDEOMEMORY)) return DDERR_INVALIDCAPS;
    PixelLayout layout = PixelLayout::X8R8G8B8;
    if (desc.dwFlags & DDSD_PIXELFORMAT) {
      const auto asked = ddraw::LayoutOf(desc.ddpfPixelFormat);
      if (!asked) return DDERR_INVALIDPIXELFORMAT;
      layout = *asked;
    }
    // The upper bound also keeps the casts to int below lossless. Surface::Make applies its own
    // limit on total bytes.
    if (desc.dwWidth == 0 || desc.dwHeight == 0 || desc.dwWidth > kMaxSide || desc.dwHeight > kMaxSide)
      return DDERR_INVALIDPARAMS;
    // The description reports where the surface lives, as DirectDraw's did.
    if (!(caps & (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_TEXTURE))) caps |= DDSCAPS_OFFSCREENPLAIN;
    // With caps 0 the result is offscreen plain, video memory and local video memory. Texture with
    // system memory passes through unchanged.
    if (!(caps & DDSCAPS_SYSTEMMEMORY)) caps |= DDSCAPS_VIDEOMEMORY;
    if ((caps & DDSCAPS_VIDEOMEMORY) && !(caps & DDSCAPS_NONLOCALVIDMEM)) caps |= DDSCAPS_LOCALVIDMEM;
    return ddraw::CreateOffscreenSurface(id_, static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight), layout,
                                         caps, surface);
  }

  const DisplayId id_;
  ULONG refs_ = 1;
  bool levelSet_ = false;
  bool exclusive_ = false;
};

}  // namespace

// Unlike QueryInterface, this accepts only IID_IDirectDraw7. The out pointer is cleared first, so
// every later failure leaves it null.
HRESULT DirectDrawCreateEx(GUID*, void** out, REFIID iid, IUnknown* outer) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (outer || !(iid == IID_IDirectDraw7)) return DDERR_INVALIDPARAMS;
  if (const HRESULT hr = ddraw::SetupStepResult(DisplaySetupStep::DirectDrawCreateEx); FAILED(hr)) return hr;
  if (!detail::DisplayAvailable()) return DDERR_NODIRECTDRAWHW;
  // Ids only count up, so a surface that outlives its display object is not picked up by a later
  // object's RestoreAllSurfaces.
  static std::atomic<DisplayId> nextId{1};
  *out = static_cast<IDirectDraw7*>(new DirectDraw(nextId++));
  return DD_OK;
}

}  // namespace plat
