/*
 * Runs a tree of controls: a list passes a call to its elements and a base control passes it on to
 * its children, so input, drawing and changes of state reach the whole subtree. Setters store
 * their value and then call the virtual Render, where derived classes repaint their surface.
 * Showing and enabling set the parent's flag before the children's, because a child refuses to be
 * shown or enabled under a parent that is not. Surfaces come and go with visibility, while
 * pictures stay in gImageCache and are named by index.
 */
#include "gui/control.h"

#include <cstring>

#include "display/image_cache.h"
#include "display/mouse_cursor.h"
#include "display/shell_globals.h"
#include "display/surface_services.h"
#include "platform/gdi.h"

using namespace plat;

// The toolkit's globals live here, beside the control lists: code that only names them (the game's progress
// record fills the hall-of-fame labels through gRootControls and points the list boxes at its values) then links
// without the controls that draw text, which need the shell's key pixel.
T3dControlList gRootControls;
std::int32_t gNextControlId = 0;
std::span<const std::int32_t> gListBoxRowCounters;

namespace {

// Walks the list first to last with one input operation; the first element that takes the event ends the walk.
template <typename Offer>
std::int32_t Dispatch(const T3dControlList& list, Offer offer) {
  // Null elements are skipped. An answer of 2 from an element is turned into 1 here, so only a
  // caller that asks the control itself learns of a completed click.
  for (std::int32_t i = 0; i < list.Count(); ++i)
    if (T3dControl* c = list.Item(i); c != nullptr && offer(*c) != 0) return 1;
  return 0;
}

}  // namespace

void CachedPictureSize(std::int32_t imageId, std::int32_t& w, std::int32_t& h) {
  // Zero first, so that both early returns leave an empty size for the caller.
  w = h = 0;
  LPDIRECTDRAWSURFACE7 picture = gImageCache.Get(imageId);
  if (picture == nullptr) return;
  DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof desc;
  if (FAILED(picture->GetSurfaceDesc(&desc))) return;
  w = static_cast<std::int32_t>(desc.dwWidth);
  h = static_cast<std::int32_t>(desc.dwHeight);
}

std::int32_t FindOrLoadPicture(LPDIRECTDRAW7 display, const char* file) {
  const std::int32_t index = gImageCache.Find(file);
  return index != -1 ? index : gImageCache.Load(display, file, 0);
}

// ---- T3dControlList ----

bool T3dControlList::AnyCaptured() const {
  for (std::int32_t i = 0; i < Count(); ++i)
    if (const T3dControl* c = Item(i); c != nullptr && c->IsCaptured()) return true;
  return false;
}

void T3dControlList::MoveAllBy(std::int32_t dx, std::int32_t dy) {
  for (std::int32_t i = 0; i < Count(); ++i)
    if (T3dControl* c = Item(i)) c->MoveBy(dx, dy);
}

void T3dControlList::DrawAll(LPDIRECTDRAWSURFACE7 target) {
  for (std::int32_t i = Count() - 1; i >= 0; --i)
    if (T3dControl* c = Item(i)) c->Draw(target);
}

void T3dControlList::ClearFocusAll() {
  for (std::int32_t i = 0; i < Count(); ++i)
    if (T3dControl* c = Item(i)) c->SetFocus(0);
}

void T3dControlList::SetEnabledAll(std::int32_t flag) {
  for (std::int32_t i = 0; i < Count(); ++i)
    if (T3dControl* c = Item(i)) c->SetEnabled(flag);
}

void T3dControlList::SetVisibleAll(std::int32_t flag) {
  for (std::int32_t i = 0; i < Count(); ++i)
    if (T3dControl* c = Item(i)) c->SetVisible(flag);
}

void T3dControlList::RenderAll() {
  for (std::int32_t i = 0; i < Count(); ++i)
    if (T3dControl* c = Item(i)) c->Render();
}

void T3dControlList::DeleteAll() {
  // Each destructor deletes its own children, so this takes down whole subtrees. Destructors must
  // not walk this list: it holds the deleted pointers until Clear.
  for (std::int32_t i = 0; i < Count(); ++i) delete Item(i);
  Clear();
}

std::int32_t T3dControlList::DispatchMouseDown(std::int32_t x, std::int32_t y, std::int32_t button) {
  return Dispatch(*this, [&](T3dControl& c) { return c.OnMouseDown(x, y, button); });
}

std::int32_t T3dControlList::DispatchMouseUp(std::int32_t x, std::int32_t y, std::int32_t button) {
  return Dispatch(*this, [&](T3dControl& c) { return c.OnMouseUp(x, y, button); });
}

std::int32_t T3dControlList::DispatchMouseMove(std::int32_t x, std::int32_t y, std::int32_t hoverTest) {
  return Dispatch(*this, [&](T3dControl& c) { return c.OnMouseMove(x, y, hoverTest); });
}

std::int32_t T3dControlList::DispatchKeyDown(std::uint16_t key) {
  return Dispatch(*this, [&](T3dControl& c) { return c.OnKeyDown(key); });
}

std::int32_t T3dControlList::DispatchKeyUp(std::uint16_t key) {
  return Dispatch(*this, [&](T3dControl& c) { return c.OnKeyUp(key); });
}

std::int32_t T3dControlList::DispatchChar(char character) {
  return Dispatch(*this, [&](T3dControl& c) { return c.OnChar(character); });
}

void T3dControlList::RestoreSurfacesAll(LPDIRECTDRAW7 display) {
  for (std::int32_t i = 0; i < Count(); ++i)
    if (T3dControl* c = Item(i)) c->RestoreSurfaces(display);
}

void T3dControlList::ReleaseSurfacesAll() {
  for (std::int32_t i = 0; i < Count(); ++i)
    if (T3dControl* c = Item(i)) c->ReleaseSurfaces();
}

T3dControl* T3dControlList::FindByName(const char* sought) const {
  if (sought == nullptr) return nullptr;
  for (std::int32_t i = 0; i < Count(); ++i) {
    T3dControl* c = Item(i);
    if (c == nullptr) continue;
    if (c->name != nullptr && std::strcmp(c->name, sought) == 0) return c;
    if (T3dControl* found = c->children.FindByName(sought)) return found;
  }
  return nullptr;
}

T3dControl* T3dControlList::FindById(std::int32_t sought) const {
  for (std::int32_t i = 0; i < Count(); ++i) {
    T3dControl* c = Item(i);
    if (c == nullptr) continue;
    if (c->id == sought) return c;
    if (T3dControl* found = c->children.FindById(sought)) return found;
  }
  return nullptr;
}

// ---- T3dControl ----

T3dControl::T3dControl() : id(gNextControlId++) {
  // Virtual calls made here reach the base versions, so Render does nothing and derived classes
  // must paint for themselves once they are set up. With a size of 0 and imageId -1, SetVisible
  // makes no surface and loads no picture.
  SetAdditive(0);
  SetEnabled(1);
  SetVisible(1);
  SetText(nullptr);
  SetFont(0);
  SetState(0);
  SetColour1(0x969696);
  SetColour2(0x969696);
  SetColour3(0x96C8C8);
  SetFocus(0);
}

T3dControl::~T3dControl() {
  ReleaseOwnSurface();
  children.DeleteAll();
}

void T3dControl::Draw(LPDIRECTDRAWSURFACE7 target) { children.DrawAll(target); }

void T3dControl::Render() {}

std::int32_t T3dControl::OnMouseDown(std::int32_t px, std::int32_t py, std::int32_t button) {
  return children.DispatchMouseDown(px, py, button);
}

std::int32_t T3dControl::OnMouseUp(std::int32_t px, std::int32_t py, std::int32_t button) {
  return children.DispatchMouseUp(px, py, button);
}

std::int32_t T3dControl::OnMouseMove(std::int32_t px, std::int32_t py, std::int32_t hoverTest) {
  std::int32_t own = 0;
  // With a free mouse the pointer must be over the control; during a drag the captured control
  // keeps its cursor shape wherever the pointer is. The children are offered the move in both
  // cases.
  if (visible != 0 && enabled != 0 && ((hoverTest == 1 && HitTest(px, py)) || (hoverTest == 0 && captured != 0))) {
    gMouseCursor.SetShape(cursorShape);
    own = 1;
  }
  return own | children.DispatchMouseMove(px, py, hoverTest);
}

std::int32_t T3dControl::OnKeyDown(std::uint16_t key) { return children.DispatchKeyDown(key); }

std::int32_t T3dControl::OnKeyUp(std::uint16_t key) { return children.DispatchKeyUp(key); }

std::int32_t T3dControl::OnChar(char character) { return children.DispatchChar(character); }

void T3dControl::RestoreSurfaces(LPDIRECTDRAW7 display) {
  // A hidden control gets its surface when it is next shown. Render comes last because a new
  // surface holds no face yet.
  if (visible != 0) MakeOwnSurface(display);
  children.RestoreSurfacesAll(display);
  Render();
}

void T3dControl::ReleaseSurfaces() {
  ReleaseOwnSurface();
  children.ReleaseSurfacesAll();
}

bool T3dControl::HitTest(std::int32_t px, std::int32_t py) { return InRectangle(px, py); }

bool T3dControl::SetVisibleFlag(std::int32_t flag) {
  if (parent != nullptr && parent->visible == 0 && flag == 1) return false;
  // Stored before the children are told, or each would find its parent hidden and refuse to show.
  // The flag overwrites theirs: a child hidden on its own shows again once its parent is hidden
  // and shown.
  visible = flag;
  children.SetVisibleAll(flag);
  return true;
}

void T3dControl::SetVisible(std::int32_t flag) {
  if (!SetVisibleFlag(flag)) return;
  if (flag == 0) {
    focus = 0;
    CancelPress();
    ReleaseOwnSurface();
    ReleasePictures();
  } else if (gDirectDraw != nullptr) {
    // The surface and the pictures must be there before the Render below, which paints one from
    // the other.
    MakeShownSurface(gDirectDraw);
    ReloadPictures();
  }
  Render();
}

void T3dControl::ReleasePictures() {
  if (imageId != -1) gImageCache.Release(imageId);
}

void T3dControl::ReloadPictures() {
  if (imageId != -1) gImageCache.Reload(gDirectDraw, imageId);
}

void T3dControl::SetText(const char* value) {
  text = value;
  Render();
}

// The child must not be null or have another owner, since each owner would delete it. Its visible
// and enabled flags are left as they are, even under a hidden or disabled parent.
void T3dControl::AddChild(T3dControl* child) {
  child->parent = this;
  children.Add(child);
}

void T3dControl::SetColour1(COLORREF value) {
  colour1 = value;
  Render();
}

void T3dControl::SetColour2(COLORREF value) {
  colour2 = value;
  Render();
}

void T3dControl::SetColour3(COLORREF value) {
  colour3 = value;
  Render();
}

void T3dControl::SetEnabled(std::int32_t flag) {
  if (parent != nullptr && parent->enabled == 0 && flag == 1) return;
  enabled = flag;
  children.SetEnabledAll(flag);
  if (flag == 0) {
    focus = 0;
    children.ClearFocusAll();
    // Before Render, so that the face is painted without the press.
    CancelPress();
  }
  Render();
}

void T3dControl::MoveBy(std::int32_t dx, std::int32_t dy) {
  x += dx;
  y += dy;
  Render();
  children.MoveAllBy(dx, dy);
}

// Children hold screen coordinates too, so the move is passed on as a difference: when the control
// goes from (100, 50) to (130, 40), a child at (110, 60) goes to (140, 50).
void T3dControl::MoveTo(std::int32_t toX, std::int32_t toY) { MoveBy(toX - x, toY - y); }

void T3dControl::SetAdditive(std::int32_t flag) {
  additive = flag;
  Render();
}

void T3dControl::SetState(std::int32_t value) {
  state = value;
  Render();
}

void T3dControl::SetFont(std::int32_t value) {
  font = value;
  Render();
}

void T3dControl::SetFocus(std::int32_t flag) {
  // Clearing calls SetFocus(0) on the root controls and so goes down each tree. It can reach this
  // control as well, which is why the flag is stored only afterwards.
  if (flag != 0)
    gRootControls.ClearFocusAll();
  else
    children.ClearFocusAll();
  focus = flag;
  Render();
}

void T3dControl::CancelPress() { captured = 0; }

void T3dControl::MakeOwnSurface(LPDIRECTDRAW7 display, std::int32_t w, std::int32_t h) {
  // A zero size returns before the release and keeps an existing surface; a negative size or a
  // missing display drops it and leaves none.
  if (w == 0 || h == 0) return;
  ReleaseOwnSurface();
  if (display == nullptr || w < 0 || h < 0) return;
  surface = CreatePlainSurface(display, w, h);
  if (surface == nullptr) return;
  SetSurfaceColorKey(surface, kControlKeyColour);
  // Read back in the surface's own pixel format, as the blits that override the source key need
  // it.
  surface->GetColorKey(DDCKEY_SRCBLT, &colourKey);
}

void T3dControl::ReleaseOwnSurface() {
  if (surface != nullptr) surface->Release();
  // Cleared so that a second call, such as the destructor's after hiding, does not release it
  // twice.
  surface = nullptr;
}

void T3dControl::FaceBlit(LPDIRECTDRAWSURFACE7 target, LPDIRECTDRAWSURFACE7 source, std::int32_t atX,
                          std::int32_t atY, std::int32_t w, std::int32_t h) const {
  FaceBlit(target, source, RECT{0, 0, w, h}, atX, atY);
}

void T3dControl::FaceBlit(LPDIRECTDRAWSURFACE7 target, LPDIRECTDRAWSURFACE7 source, const RECT& from,
                          std::int32_t atX, std::int32_t atY) const {
  const std::int32_t w = from.right - from.left, h = from.bottom - from.top;
  if (target == nullptr || source == nullptr || w <= 0 || h <= 0) return;
  if (additive == 0) {
    // A rectangle that leaves the target is refused by the blit: fast blits never clip.
    target->BltFast(static_cast<DWORD>(atX), static_cast<DWORD>(atY), source, &from, DDBLTFAST_SRCCOLORKEY);
    return;
  }
  // BltFast takes no raster operation, so the OR goes through Blt, with the key handed over in fx.
  const RECT to = {atX, atY, atX + w, atY + h};
  DDBLTFX fx = {};
  fx.dwSize = sizeof fx;
  fx.dwROP = SRCPAINT;
  fx.ddckSrcColorkey = colourKey;
  target->Blt(&to, source, &from, DDBLT_ROP | DDBLT_KEYSRCOVERRIDE, &fx);
}

bool T3dControl::PixelHitTest(LPDIRECTDRAWSURFACE7 source, std::int32_t px, std::int32_t py) {
  if (!InRectangle(px, py)) return false;
  if (source == nullptr) return true;
  HDC dc = nullptr;
  if (FAILED(source->GetDC(&dc))) return true;
  // The surface starts at the control's corner: with x = 100, a pointer at 130 reads column 30. A
  // point beyond the surface yields CLR_INVALID, which differs from the key and counts as a hit.
  const COLORREF colour = GetPixel(dc, px - x, py - y);
  source->ReleaseDC(dc);
  return colour != kControlKeyColour;
}
