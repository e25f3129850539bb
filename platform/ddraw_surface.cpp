// Surfaces: pixel buffers owned by the layer, with the checks the game's calls expect of DirectDraw in front of the
// pixel work of ddraw_blit.cpp.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ddraw_internal.h"

namespace plat::ddraw {
namespace {

int BytesPerPixel(PixelLayout layout) { return layout == PixelLayout::X8R8G8B8 ? 4 : 2; }

// Pixel memory comes from calloc, so it has to go back through free, not delete.
struct FreeDeleter {
  void operator()(std::byte* p) const { std::free(p); }
};
using PixelMemory = std::unique_ptr<std::byte, FreeDeleter>;

class Surface;

// Every surface that has pixels, for the hooks that lose them all and for RestoreAllSurfaces; and the back
// buffers whose primary has gone while the game still holds a pointer to them.
struct Registry {
  // Guards the two lists, not the fields of the surfaces in them. It is not recursive: code that
  // runs while holding it must not create or destroy a surface, since both take it again.
  std::mutex mutex;
  // Plain pointers that hold no reference. The constructor adds each surface, and Orphan or the
  // destructor removes it before its pixels are gone from use.
  std::vector<Surface*> live;
  std::vector<Surface*> husks;
};

// Never destroyed: a surface released by a static destructor at exit still finds it.
Registry& Surfaces() {
  static Registry& registry = *new Registry;
  return registry;
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A surface is usable, busy (locked or with a DC out), lost until Restore, or a husk without
// memory. Methods that work on pixels check these states before touching memory_. A primary and
// its back buffer point at each other, but only the primary's pointer counts as a reference.
class Surface final : public IDirectDrawSurface7 {
 public:
  Surface(DisplayId display, int width, int height, int pitch, PixelLayout layout, DWORD caps, PixelMemory memory)
      : display_(display),
        width_(width),
        height_(height),
        pitch_(pitch),
        layout_(layout),
        caps_(caps),
        memory_(std::move(memory)) {
    auto& r = Surfaces();
    std::lock_guard lock(r.mutex);
    r.live.push_back(this);
  }

  // On success the caller receives the surface with one reference. Memory is obtained before the
  // object exists, so a failure has nothing to undo and leaves the out pointer null.
  static HRESULT Make(DisplayId display, int width, int height, PixelLayout layout, DWORD caps, Surface** out) {
    *out = nullptr;
    // Rows padded to 16 bytes, as display memory often was: code that assumes pitch == width x 4 shows up here.
    const std::size_t pitch = (static_cast<std::size_t>(width) * BytesPerPixel(layout) + 15) & ~std::size_t{15};
    // A 5-pixel row takes 20 bytes at 32 bits and gets a pitch of 32; at 16 bits it takes 10 bytes
    // and gets 16.
    const std::size_t bytes = pitch * static_cast<std::size_t>(height);
    // 256 MiB. A 32-bit surface of 8192 x 8192 is exactly that size and passes; one more row is
    // refused.
    constexpr std::size_t kMaxBytes = std::size_t{256} << 20;
    if (bytes > kMaxBytes) return DDERR_OUTOFMEMORY;
    // calloc zeroes the block, so a new surface starts black, padding included.
    PixelMemory memory(static_cast<std::byte*>(std::calloc(bytes, 1)));
    if (!memory) return DDERR_OUTOFMEMORY;
    *out = new Surface(display, width, height, static_cast<int>(pitch), layout, caps, std::move(memory));
    return DD_OK;
  }

  // The primary owns one reference to its back buffer, taken here.
  void Attach(Surface* backBuffer) {
    // There is no AddRef: the reference that Make handed out for the back buffer becomes the
    // primary's.
    backBuffer_ = backBuffer;
    backBuffer->front_ = this;
  }

  DisplayId display() const { return display_; }
  bool IsPrimary() const { return (caps_ & DDSCAPS_PRIMARYSURFACE) != 0; }
  // Sets only the flag. The pixels stay until Restore clears them, and an open lock or DC stays
  // open.
  void MarkLost() { lost_ = true; }

  // IUnknown
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IDirectDrawSurface7 || iid == kIidUnknown) {
      AddRef();
      *out = static_cast<IDirectDrawSurface7*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }

  ULONG AddRef() override { return ++refs_; }

  ULONG Release() override {
    // An attached back buffer lives as long as its primary, however often it is released.
    if (front_ && refs_ == 1) return refs_;
    // Each GetAttachedSurface raises the back buffer's count above 1 and the game's releases bring
    // it back to 1, where the line above holds it. Orphan clears front_, and only then can the
    // count reach 0 here. Nothing may touch a member after the delete.
    if (--refs_ > 0) return refs_;
    delete this;
    return 0;
  }

  // IDirectDrawSurface7
  HRESULT Blt(const RECT* destRect, IDirectDrawSurface7* source, const RECT* sourceRect, DWORD flags,
              const DDBLTFX* fx) override {
    if (!memory_) return DDERR_INVALIDOBJECT;
    constexpr DWORD kKnown =
        DDBLT_COLORFILL | DDBLT_KEYSRC | DDBLT_KEYSRCOVERRIDE | DDBLT_ROP | DDBLT_WAIT | DDBLT_ASYNC | DDBLT_DONOTWAIT;
    // The async and do-not-wait flags are accepted without effect: the pixel work is done before
    // the call returns.
    if (flags & ~kKnown) return DDERR_UNSUPPORTED;
    const bool fill = (flags & DDBLT_COLORFILL) != 0;
    // These three flags take their colour, key or raster operation from fx. DDBLT_KEYSRC does not
    // need it, because it uses the key stored in the source surface.
    if ((flags & (DDBLT_COLORFILL | DDBLT_KEYSRCOVERRIDE | DDBLT_ROP)) && (!fx || fx->dwSize != sizeof(DDBLTFX)))
      return DDERR_INVALIDPARAMS;
    if ((flags & DDBLT_KEYSRC) && (flags & DDBLT_KEYSRCOVERRIDE)) return DDERR_INVALIDPARAMS;
    if (fill && (flags & DDBLT_ROP)) return DDERR_INVALIDPARAMS;
    if (!fill && !source) return DDERR_INVALIDPARAMS;
    RasterOp op = RasterOp::Copy;
    if (flags & DDBLT_ROP) {
      if (fx->dwROP == SRCPAINT)
        op = RasterOp::Paint;
      else if (fx->dwROP != SRCCOPY)
        return DDERR_UNSUPPORTED;
    }
    // Asked only after the parameter checks, so a malformed call does not use up one of the test's
    // busy answers. Neither does a call with DDBLT_WAIT, which never asks.
    if (!(flags & DDBLT_WAIT) && TakeStillDrawing(StillDrawingCall::Blt)) return DDERR_WASSTILLDRAWING;
    if (const HRESULT hr = Usable(); FAILED(hr)) return hr;
    const RECT dr = destRect ? *destRect : Whole();
    // A fill returns before source, sourceRect and the key flags are looked at.
    if (fill) {
      if (!Inside(dr)) return DDERR_INVALIDRECT;
      FillRect(layout_, RectAt(dr), fx->dwFillColor);
      return DD_OK;
    }
    // The cast is unchecked: source must be an object of this class, made by this layer.
    auto* src = static_cast<Surface*>(source);
    if (const HRESULT hr = src->Usable(); FAILED(hr)) return hr;
    // The kernels do no format conversion, so both surfaces must share a layout.
    if (src->layout_ != layout_) return DDERR_INVALIDPIXELFORMAT;
    const RECT sr = sourceRect ? *sourceRect : src->Whole();
    // Rectangles are never clipped; one that sticks out by a single pixel fails the whole blit.
    // Different sizes are fine and lead to stretching.
    if (!Inside(dr) || !src->Inside(sr)) return DDERR_INVALIDRECT;
    std::uint32_t key = kNoKey;
    // A source without a stored key yields kNoKey, so the blit becomes a plain copy instead of an
    // error.
    if (flags & DDBLT_KEYSRC) key = src->SourceKey();
    // Only the low value is used; a key range is treated as that one colour.
    if (flags & DDBLT_KEYSRCOVERRIDE) key = fx->ddckSrcColorkey.dwColorSpaceLowValue;
    Draw(dr, *src, sr, op, key);
    return DD_OK;
  }

  // Never stretches, because the target rectangle takes its size from the source rectangle. It
  // does not consult the busy hook, with or without the wait flag.
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, const RECT* sourceRect, DWORD flags) override {
    if (!memory_) return DDERR_INVALIDOBJECT;
    if (flags & DDBLTFAST_DESTCOLORKEY) return DDERR_UNSUPPORTED;
    if (flags & ~(DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT | DDBLTFAST_DONOTWAIT)) return DDERR_INVALIDPARAMS;
    if (!source) return DDERR_INVALIDPARAMS;
    auto* src = static_cast<Surface*>(source);
    if (const HRESULT hr = Usable(); FAILED(hr)) return hr;
    if (const HRESULT hr = src->Usable(); FAILED(hr)) return hr;
    if (src->layout_ != layout_) return DDERR_INVALIDPIXELFORMAT;
    const RECT sr = sourceRect ? *sourceRect : src->Whole();
    if (!src->Inside(sr)) return DDERR_INVALIDRECT;
    // x and y are unsigned: a negative position arrives as a huge one and is off the surface.
    const std::int64_t right = std::int64_t{x} + (sr.right - sr.left);
    // The sums are 64-bit so they cannot wrap. An x of -1 arrives as 4294967295; with a width of
    // 10 the right edge is 4294967305 and fails the test, where a 32-bit sum would give 9 and
    // pass.
    const std::int64_t bottom = std::int64_t{y} + (sr.bottom - sr.top);
    if (right > width_ || bottom > height_) return DDERR_INVALIDRECT;
    // The bounds check has limited all four values to the surface size, so they fit a LONG.
    const RECT dr = {static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(right), static_cast<LONG>(bottom)};
    Draw(dr, *src, sr, RasterOp::Copy, (flags & DDBLTFAST_SRCCOLORKEY) ? src->SourceKey() : kNoKey);
    return DD_OK;
  }

  // Shows the back buffer without swapping anything: both surfaces keep their own memory, the
  // primary's pixels do not change, and pointers to either surface stay valid.
  HRESULT Flip(IDirectDrawSurface7* target, DWORD flags) override {
    if (!memory_) return DDERR_INVALIDOBJECT;
    if (!backBuffer_) return DDERR_NOTFLIPPABLE;
    if (target && target != backBuffer_) return DDERR_INVALIDPARAMS;
    if (flags & ~(DDFLIP_WAIT | DDFLIP_NOVSYNC | DDFLIP_DONOTWAIT)) return DDERR_INVALIDPARAMS;
    if (!(flags & DDFLIP_WAIT) && TakeStillDrawing(StillDrawingCall::Flip)) return DDERR_WASSTILLDRAWING;
    if (const HRESULT hr = Usable(); FAILED(hr)) return hr;
    // A back buffer that is still locked or has a DC out makes the flip fail with
    // DDERR_SURFACEBUSY.
    if (const HRESULT hr = backBuffer_->Usable(); FAILED(hr)) return hr;
    detail::PresentFrame(backBuffer_->View());
    return DD_OK;
  }

  HRESULT GetAttachedSurface(const DDSCAPS2* caps, IDirectDrawSurface7** surface) override {
    if (!caps || !surface) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (!memory_) return DDERR_INVALIDOBJECT;
    if (const HRESULT hr = SetupStepResult(test::DisplaySetupStep::GetAttachedSurface); FAILED(hr)) return hr;
    // Every requested bit must be among the back buffer's caps: asking for DDSCAPS_BACKBUFFER
    // finds it, adding DDSCAPS_FRONTBUFFER does not. Offscreen surfaces and the back buffer itself
    // have nothing attached.
    if (!backBuffer_ || caps->dwCaps == 0 || (caps->dwCaps & ~backBuffer_->caps_)) return DDERR_NOTFOUND;
    // This reference belongs to the caller, who has to release it.
    backBuffer_->AddRef();
    *surface = backBuffer_;
    return DD_OK;
  }

  HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) override {
    if (!key) return DDERR_INVALIDPARAMS;
    if (!memory_) return DDERR_INVALIDOBJECT;
    // SetColorKey stores source-blit keys only, so these kinds have none to report. The comparison
    // is exact: a combination of kinds is an invalid parameter.
    if (flags == DDCKEY_DESTBLT || flags == DDCKEY_DESTOVERLAY || flags == DDCKEY_SRCOVERLAY) return DDERR_NOCOLORKEY;
    if (flags != DDCKEY_SRCBLT) return DDERR_INVALIDPARAMS;
    if (!hasKey_) return DDERR_NOCOLORKEY;
    *key = key_;
    return DD_OK;
  }

  HRESULT GetDC(HDC* dc) override {
    if (!dc) return DDERR_INVALIDPARAMS;
    *dc = nullptr;
    if (!memory_) return DDERR_INVALIDOBJECT;
    if (lost_) return DDERR_SURFACELOST;
    if (dc_) return DDERR_DCALREADYCREATED;
    if (locked_) return DDERR_SURFACEBUSY;
    // While dc_ is set, Usable answers DDERR_SURFACEBUSY, which keeps blits, locks and flips away
    // until ReleaseDC.
    dc_ = detail::CreateViewDC(View());
    if (!dc_) return DDERR_CANTCREATEDC;
    *dc = dc_;
    return DD_OK;
  }

  HRESULT GetPixelFormat(DDPIXELFORMAT* format) override {
    if (!format || format->dwSize != sizeof(DDPIXELFORMAT)) return DDERR_INVALIDPARAMS;
    if (!memory_) return DDERR_INVALIDOBJECT;
    *format = DescribeLayout(layout_);
    return DD_OK;
  }

  HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) override {
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    if (!memory_) return DDERR_INVALIDOBJECT;
    // There is no Usable check, so a lost or locked surface can still be described.
    Describe(desc);
    return DD_OK;
  }

  HRESULT IsLost() override {
    if (!memory_) return DDERR_INVALIDOBJECT;
    return lost_ ? DDERR_SURFACELOST : DD_OK;
  }

  HRESULT Lock(const RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) override {
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2) || event) return DDERR_INVALIDPARAMS;
    if (!memory_) return DDERR_INVALIDOBJECT;
    constexpr DWORD kKnown = DDLOCK_WAIT | DDLOCK_READONLY | DDLOCK_WRITEONLY | DDLOCK_NOSYSLOCK | DDLOCK_DONOTWAIT;
    if (flags & ~kKnown) return DDERR_INVALIDPARAMS;
    if (!(flags & DDLOCK_WAIT) && TakeStillDrawing(StillDrawingCall::Lock)) return DDERR_WASSTILLDRAWING;
    if (const HRESULT hr = Usable(); FAILED(hr)) return hr;
    const RECT r = rect ? *rect : Whole();
    if (!Inside(r)) return DDERR_INVALIDRECT;
    // The description gives the size of the whole surface even when only a rectangle is locked;
    // lpSurface alone depends on the rectangle.
    Describe(desc);
    desc->dwFlags |= DDSD_LPSURFACE;
    desc->lpSurface = RectAt(r).bits;
    // One lock at a time, whatever the rectangles: a second Lock fails in Usable until Unlock. The
    // read-only and write-only flags make no difference.
    locked_ = true;
    return DD_OK;
  }

  // The loss flag is not checked, so a DC taken before a loss can still be given back.
  HRESULT ReleaseDC(HDC dc) override {
    if (!dc_) return DDERR_NODC;
    if (dc != dc_) return DDERR_INVALIDPARAMS;
    detail::DestroyViewDC(dc_);
    dc_ = nullptr;
    return DD_OK;
  }

  // Display memory came back empty after a loss, so a restored surface is cleared: what the game does not refill
  // stays visibly black.
  HRESULT Restore() override {
    // RestoreSurfacesOf calls this with the registry mutex held, so nothing here may take that
    // mutex or release a surface.
    if (!memory_) return DDERR_INVALIDOBJECT;
    if (lost_) {
      std::memset(memory_.get(), 0, static_cast<std::size_t>(pitch_) * height_);
      lost_ = false;
    }
    // The back buffer is in the registry too and can be visited twice during RestoreAllSurfaces.
    // The second visit finds lost_ false and clears nothing.
    if (backBuffer_) backBuffer_->Restore();
    return DD_OK;
  }

  HRESULT SetColorKey(DWORD flags, const DDCOLORKEY* key) override {
    if (!memory_) return DDERR_INVALIDOBJECT;
    if (flags != DDCKEY_SRCBLT) {
      constexpr DWORD kOtherKinds = DDCKEY_COLORSPACE | DDCKEY_DESTBLT | DDCKEY_DESTOVERLAY | DDCKEY_SRCOVERLAY;
      return (flags & kOtherKinds) ? DDERR_UNSUPPORTED : DDERR_INVALIDPARAMS;
    }
    // A null key removes the stored one. key_ then keeps its old value, so readers must test
    // hasKey_ first.
    hasKey_ = key != nullptr;
    if (key) key_ = *key;
    return DD_OK;
  }

  HRESULT SetPalette(IDirectDrawPalette*) override { return DDERR_UNSUPPORTED; }

  HRESULT Unlock(const RECT*) override {
    // Works on a lost surface as well, so a lock that was open when the loss came can be closed.
    // The rectangle is ignored.
    if (!locked_) return DDERR_NOTLOCKED;
    locked_ = false;
    return DD_OK;
  }

 private:
  ~Surface() override {
    // Must come before the lock below: Orphan takes the registry mutex itself, and may delete the
    // back buffer, whose destructor takes it again.
    if (backBuffer_) backBuffer_->Orphan();
    if (dc_) detail::DestroyViewDC(dc_);
    auto& r = Surfaces();
    std::lock_guard lock(r.mutex);
    // A surface sits in one of the two lists; erasing it from the other does nothing.
    std::erase(r.live, this);
    std::erase(r.husks, this);
  }

  // The primary has gone and takes the back buffer's pixels with it. A pointer the game still holds keeps only a
  // husk that answers DDERR_INVALIDOBJECT, freed by its own last Release.
  void Orphan() {
    // Cleared first, because Release refuses to go below 1 while front_ is set and the back buffer
    // would never be freed.
    front_ = nullptr;
    // The DC was made from a view that points into memory_, so it goes before the memory does.
    if (dc_) detail::DestroyViewDC(dc_);
    dc_ = nullptr;
    locked_ = false;
    memory_.reset();
    {
      auto& r = Surfaces();
      std::lock_guard lock(r.mutex);
      std::erase(r.live, this);
      r.husks.push_back(this);
    }
    // Gives up the primary's reference, after the inner block has let go of the mutex that the
    // destructor needs. With no pointer left in the game the count goes from 1 to 0 and the object
    // is deleted here, so this must stay the last statement. With one pointer left it goes from 2
    // to 1.
    Release();
  }

  // The order decides the answer: a surface lost while locked reports the loss, not that it is
  // busy.
  HRESULT Usable() const {
    if (!memory_) return DDERR_INVALIDOBJECT;
    if (lost_) return DDERR_SURFACELOST;
    if (locked_ || dc_) return DDERR_SURFACEBUSY;
    return DD_OK;
  }

  RECT Whole() const { return {0, 0, width_, height_}; }

  // Wholly on the surface and not empty.
  bool Inside(const RECT& r) const {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= width_ &&
           r.bottom <= height_;
  }

  // Does no checking; the rectangle must have passed Inside. On a 32-bit surface with pitch 3200,
  // left 10 and top 2 give an offset of 2 x 3200 + 10 x 4 = 6440 bytes. The pitch stays the whole
  // surface's.
  PixelRect RectAt(const RECT& r) const {
    return {memory_.get() + static_cast<std::ptrdiff_t>(r.top) * pitch_ +
                static_cast<std::ptrdiff_t>(r.left) * BytesPerPixel(layout_),
            pitch_, r.right - r.left, r.bottom - r.top};
  }

  // Borrows the pixels: the view is good only as long as memory_ is.
  detail::PixelView View() const { return {memory_.get(), width_, height_, pitch_, layout_}; }

  std::uint32_t SourceKey() const { return hasKey_ ? key_.dwColorSpaceLowValue : kNoKey; }

  // Both rectangles must have been checked against their surfaces, and the layouts must match.
  void Draw(const RECT& dr, const Surface& src, const RECT& sr, RasterOp op, std::uint32_t key) {
    PixelRect source = src.RectAt(sr);
    // Declared outside the branch because source may point into it until BlitRect returns.
    std::vector<std::byte> scratch;
    if (&src == this && Overlap(dr, sr)) {
      // Within one surface the source is copied aside first, so overlapping rectangles read the pixels as they
      // were before the blit.
      const std::size_t rowBytes = static_cast<std::size_t>(source.width) * BytesPerPixel(layout_);
      // Rows are packed without padding, so the copy's pitch is its row length: 3 pixels of 32
      // bits give 12.
      scratch.resize(rowBytes * source.height);
      for (int y = 0; y < source.height; ++y)
        std::memcpy(scratch.data() + y * rowBytes, source.bits + y * source.pitch, rowBytes);
      source = {scratch.data(), static_cast<std::ptrdiff_t>(rowBytes), source.width, source.height};
    }
    BlitRect(layout_, RectAt(dr), source, op, key);
  }

  // Overwrites the whole structure, so lpSurface comes out null and Lock has to add its pointer
  // and flag afterwards.
  void Describe(DDSURFACEDESC2* desc) const {
    *desc = {};
    desc->dwSize = sizeof(DDSURFACEDESC2);
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(width_);
    desc->dwHeight = static_cast<DWORD>(height_);
    desc->lPitch = pitch_;
    desc->ddpfPixelFormat = DescribeLayout(layout_);
    desc->ddsCaps.dwCaps = caps_;
    // True for a primary only; the back buffer describes itself without a back buffer count.
    if (backBuffer_) {
      desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
      desc->dwBackBufferCount = 1;
    }
    if (hasKey_) {
      desc->dwFlags |= DDSD_CKSRCBLT;
      desc->ddckCKSrcBlt = key_;
    }
  }

  const DisplayId display_;
  const int width_, height_, pitch_;
  const PixelLayout layout_;
  const DWORD caps_;
  PixelMemory memory_;  // null once an orphaned back buffer has lost its primary
  // The first reference belongs to whoever called Make.
  ULONG refs_ = 1;
  bool lost_ = false;
  bool locked_ = false;
  HDC dc_ = nullptr;
  bool hasKey_ = false;
  DDCOLORKEY key_ = {};
  Surface* backBuffer_ = nullptr;  // the primary's, one reference held
  Surface* front_ = nullptr;       // the back buffer's primary
};

}  // namespace

HRESULT CreateOffscreenSurface(DisplayId display, int width, int height, PixelLayout layout, DWORD caps,
                               IDirectDrawSurface7** out) {
  Surface* surface = nullptr;
  // Make sets surface to null on failure, so the caller's pointer is well defined either way.
  const HRESULT hr = Surface::Make(display, width, height, layout, caps, &surface);
  *out = surface;
  return hr;
}

// Builds both surfaces before linking them, so the caller sees either a complete pair or a null
// pointer.
HRESULT CreatePrimarySurface(DisplayId display, int width, int height, IDirectDrawSurface7** out) {
  *out = nullptr;
  constexpr DWORD kChain = DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
  Surface* primary = nullptr;
  Surface* back = nullptr;
  if (const HRESULT hr =
          Surface::Make(display, width, height, PixelLayout::X8R8G8B8,
                        kChain | DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER | DDSCAPS_VISIBLE, &primary);
      FAILED(hr))
    return hr;
  if (const HRESULT hr =
          Surface::Make(display, width, height, PixelLayout::X8R8G8B8, kChain | DDSCAPS_BACKBUFFER, &back);
      FAILED(hr)) {
    // Nothing is attached yet, so this release destroys the primary alone and takes it off the
    // registry.
    primary->Release();
    return hr;
  }
  primary->Attach(back);
  *out = primary;
  return DD_OK;
}

// A lost primary still counts, since it stays in the live list until its last Release.
bool HasPrimarySurface(DisplayId display) {
  auto& r = Surfaces();
  std::lock_guard lock(r.mutex);
  return std::any_of(r.live.begin(), r.live.end(),
                     [display](const Surface* s) { return s->IsPrimary() && s->display() == display; });
}

void RestoreSurfacesOf(DisplayId display) {
  auto& r = Surfaces();
  std::lock_guard lock(r.mutex);
  // The mutex is held throughout, so no surface can leave the list and be destroyed during the
  // walk.
  for (Surface* s : r.live)
    if (s->display() == display) s->Restore();
}

void LoseEverySurface() {
  auto& r = Surfaces();
  std::lock_guard lock(r.mutex);
  // Marks the surfaces of all display objects, primaries and back buffers included. Callers learn
  // of it from IsLost or from the next call that checks Usable.
  for (Surface* s : r.live) s->MarkLost();
}

int CountLiveSurfaces() {
  auto& r = Surfaces();
  std::lock_guard lock(r.mutex);
  // A primary adds two to the count, itself and its back buffer; husks add nothing.
  return static_cast<int>(r.live.size());
}

DDPIXELFORMAT DescribeLayout(PixelLayout layout) {
  // Unused fields must be zero, because LayoutOf compares the structure byte for byte.
  DDPIXELFORMAT f = {};
  f.dwSize = sizeof(DDPIXELFORMAT);
  f.dwFlags = DDPF_RGB;
  if (layout == PixelLayout::X8R8G8B8) {
    f.dwRGBBitCount = 32;
    f.dwRBitMask = 0x00FF0000u;
    f.dwGBitMask = 0x0000FF00u;
    f.dwBBitMask = 0x000000FFu;
  } else {
    // Five bits of red, six of green and five of blue, from the top bit down.
    f.dwRGBBitCount = 16;
    f.dwRBitMask = 0xF800u;
    f.dwGBitMask = 0x07E0u;
    f.dwBBitMask = 0x001Fu;
  }
  return f;
}

std::optional<PixelLayout> LayoutOf(const DDPIXELFORMAT& format) {
  for (const PixelLayout layout : {PixelLayout::X8R8G8B8, PixelLayout::R5G6B5}) {
    const DDPIXELFORMAT known = DescribeLayout(layout);
    // Only an exact match counts: a 32-bit format with the same colour masks but an extra flag or
    // an alpha mask is not recognised, and CreateOffscreen refuses it.
    if (std::memcmp(&format, &known, sizeof format) == 0) return layout;
  }
  return std::nullopt;
}

}  // namespace plat::ddraw
