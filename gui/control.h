// T3dControl and T3dControlList: the base of every on-screen control and the ordered lists that make controls into
// trees, with gRootControls, the list of the top-level controls of every screen.
//
// The shell builds every control once, hidden, into gRootControls; the frame routine draws the list every frame
// (DrawAll, last to first, so the first control lies on top) and the window procedure feeds it the mouse and, while
// a name is entered, the keys (first to last, stopping at the first control that takes the event). A control owns
// its children, draws its rendered face from its own green-keyed surface, repaints that surface at once from every
// setter, and reports what happened through T3dCallback functions stored in it.
//
// Input answers: 0 not taken, 1 taken, 2 a release that completed a click over a pressed button (its callback has
// run). A control ORs its own answer with its children's where its class says so; a list answers 1 for any
// non-zero answer of an element.
//
// The shell defines gKeyColorPixel (pure green in the back buffer's pixel format), beside the display globals of
// display/shell_globals.h; the toolkit defines gRootControls and gNextControlId.
#pragma once

#include <cstdint>
#include <span>

#include "platform/ddraw.h"
#include "platform/win_types.h"
#include "runtime/ptr_array.h"

class T3dControl;

// A callback of a control: called with the control, its result ignored; null means none.
using T3dCallback = void (*)(T3dControl* control);

// Pure green, the key of every control surface; a pixel of that colour is outside a pixel-exact control.
constexpr plat::COLORREF kControlKeyColour = 0x0000FF00;

// An ordered list of controls it does not own: emptying or destroying it deletes nothing (DeleteAll does).
class T3dControlList : public TPtrArray {
 public:
  T3dControl* Item(std::int32_t index) const { return static_cast<T3dControl*>(Get(index)); }

  // True at the first element that is captured or holds a captured descendant.
  bool AnyCaptured() const;
  void MoveAllBy(std::int32_t dx, std::int32_t dy);
  // Draw on every element from the last to the first.
  void DrawAll(plat::LPDIRECTDRAWSURFACE7 target);
  void ClearFocusAll();
  void SetEnabledAll(std::int32_t flag);
  void SetVisibleAll(std::int32_t flag);
  void RenderAll();
  // Deletes every element, then empties the list.
  void DeleteAll();

  // Offered to the elements first to last; 1 at the first non-zero answer, else 0.
  std::int32_t DispatchMouseDown(std::int32_t x, std::int32_t y, std::int32_t button);
  std::int32_t DispatchMouseUp(std::int32_t x, std::int32_t y, std::int32_t button);
  std::int32_t DispatchMouseMove(std::int32_t x, std::int32_t y, std::int32_t hoverTest);
  std::int32_t DispatchKeyDown(std::uint16_t key);
  std::int32_t DispatchKeyUp(std::uint16_t key);
  std::int32_t DispatchChar(char character);

  void RestoreSurfacesAll(plat::LPDIRECTDRAW7 display);
  void ReleaseSurfacesAll();

  // Depth first, a control before its children; names compared byte for byte. Null for a null name or no match.
  T3dControl* FindByName(const char* name) const;
  T3dControl* FindById(std::int32_t id) const;
};

class T3dControl {
 public:
  T3dControl();
  // Releases the own surface and deletes the children; the cached picture stays in the cache.
  virtual ~T3dControl();
  T3dControl(const T3dControl&) = delete;
  T3dControl& operator=(const T3dControl&) = delete;

  // Base: the children only, whatever the control's own visibility.
  virtual void Draw(plat::LPDIRECTDRAWSURFACE7 target);
  // Repaints the own surface; empty in the base.
  virtual void Render();
  // Mouse coordinates are screen pixels; button 0 is the left, 1 the right one.
  virtual std::int32_t OnMouseDown(std::int32_t x, std::int32_t y, std::int32_t button);
  virtual std::int32_t OnMouseUp(std::int32_t x, std::int32_t y, std::int32_t button);
  // hoverTest is 1 while no control holds the mouse, 0 while one does.
  virtual std::int32_t OnMouseMove(std::int32_t x, std::int32_t y, std::int32_t hoverTest);
  virtual std::int32_t OnKeyDown(std::uint16_t key);
  virtual std::int32_t OnKeyUp(std::uint16_t key);
  virtual std::int32_t OnChar(char character);
  virtual void RestoreSurfaces(plat::LPDIRECTDRAW7 display);
  virtual void ReleaseSurfaces();
  // Base: the rectangle.
  virtual bool HitTest(std::int32_t x, std::int32_t y);
  // Showing under a hidden parent is refused; both reach the whole subtree. Hiding clears the focus, cancels a
  // press in progress and releases the own surface and the picture; showing makes them again while the display
  // exists.
  virtual void SetVisible(std::int32_t flag);
  // Stores the caller's pointer (null allowed); the edit box copies into its own buffer instead.
  virtual void SetText(const char* value);

  bool IsCaptured() const { return captured != 0 || children.AnyCaptured(); }
  // Sets the child's parent and appends it; the control then owns it.
  void AddChild(T3dControl* child);
  std::int32_t HasFocus() const { return focus; }
  std::int32_t IsEnabled() const { return enabled; }
  std::int32_t IsVisible() const { return visible; }
  std::int32_t IsAdditive() const { return additive; }
  plat::COLORREF GetColour1() const { return colour1; }
  plat::COLORREF GetColour2() const { return colour2; }
  plat::COLORREF GetColour3() const { return colour3; }
  void SetColour1(plat::COLORREF value);
  void SetColour2(plat::COLORREF value);
  void SetColour3(plat::COLORREF value);
  // Enabling under a disabled parent is refused; both reach the whole subtree. Disabling clears the focus below
  // and cancels a press in progress.
  void SetEnabled(std::int32_t flag);
  // Moves the control and its children, rendering each.
  void MoveBy(std::int32_t dx, std::int32_t dy);
  void MoveTo(std::int32_t toX, std::int32_t toY);
  void SetAdditive(std::int32_t flag);
  std::int32_t GetState() const { return state; }
  void SetState(std::int32_t value);
  const char* GetText() const { return text; }
  std::int32_t GetFont() const { return font; }
  void SetFont(std::int32_t value);
  // Setting clears the focus of every control under gRootControls first; clearing clears it below this control.
  void SetFocus(std::int32_t flag);

  std::int32_t additive = 0;  // the face is ORed onto the target instead of copied with its key
  std::int32_t font = 0;      // index into gFontList
  std::int32_t state = 0;     // 1: pressed (image button) or on (toggle button); text is drawn highlighted
  plat::COLORREF colour1 = 0x969696;  // text colour
  plat::COLORREF colour2 = 0x969696;
  plat::COLORREF colour3 = 0x96C8C8;
  const char* text = nullptr;  // the caller's string, not copied (the edit box points at its own buffer)
  std::int32_t enabled = 1;
  std::int32_t visible = 1;
  std::int32_t focus = 0;
  const char* name = nullptr;  // the caller's string, the key of FindByName
  std::int32_t id;             // from gNextControlId
  std::int32_t imageId = -1;   // the picture in gImageCache, -1 for none
  std::int32_t y = 0;
  std::int32_t x = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t tag = 0;  // a number for the owner
  plat::DDCOLORKEY colourKey = {};  // the own surface's key as read back
  plat::LPDIRECTDRAWSURFACE7 surface = nullptr;  // the own rendered face, or null
  std::int32_t captured = 0;  // a press or drag that began on the control is in progress
  std::int32_t cursorShape = 0;  // shape of gMouseCursor while the mouse is over the control
  T3dControl* parent = nullptr;
  T3dControlList children;  // owned

 protected:
  // The refusal, the flag and the children: the steps every variant of SetVisible shares. False when refused.
  bool SetVisibleFlag(std::int32_t flag);
  // Clears what a press or drag in progress holds; hiding and disabling call it, so that no hidden or disabled
  // control keeps the mouse. Classes with more press state extend it.
  virtual void CancelPress();
  // What SetVisible releases on hiding and makes again on showing (while the display exists): the own surface,
  // in the base of the control's size, and the pictures in gImageCache, in the base imageId's. Controls that
  // draw from the cache alone make no surface; controls with more pictures add theirs.
  virtual void MakeShownSurface(plat::LPDIRECTDRAW7 display) { MakeOwnSurface(display); }
  virtual void ReleasePictures();
  virtual void ReloadPictures();
  // A new own surface of the control's size, keyed green (none when the size is 0 or no display is given).
  void MakeOwnSurface(plat::LPDIRECTDRAW7 display) { MakeOwnSurface(display, width, height); }
  // The same in another size, for controls whose face is not their whole rectangle (the memo's text).
  void MakeOwnSurface(plat::LPDIRECTDRAW7 display, std::int32_t w, std::int32_t h);
  void ReleaseOwnSurface();
  // The face blit: source's (0, 0, w, h) at (atX, atY) of target, keyed (or ORed when additive). A missing source
  // or an empty size draws nothing.
  void FaceBlit(plat::LPDIRECTDRAWSURFACE7 target, plat::LPDIRECTDRAWSURFACE7 source, std::int32_t atX,
                std::int32_t atY, std::int32_t w, std::int32_t h) const;
  // The face blit of any rectangle of source (an empty or inverted one draws nothing).
  void FaceBlit(plat::LPDIRECTDRAWSURFACE7 target, plat::LPDIRECTDRAWSURFACE7 source, const plat::RECT& from,
                std::int32_t atX, std::int32_t atY) const;
  // The rectangle test, then the pixel of source under the point: pure green is a miss, a failed read a hit.
  bool PixelHitTest(plat::LPDIRECTDRAWSURFACE7 source, std::int32_t px, std::int32_t py);
  bool InRectangle(std::int32_t px, std::int32_t py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
};

// The width and height of a cached picture; 0 x 0 when the cache has no surface for it.
void CachedPictureSize(std::int32_t imageId, std::int32_t& w, std::int32_t& h);
// The picture's index in gImageCache, loaded (keep flag 0) when the cache does not know the name yet.
std::int32_t FindOrLoadPicture(plat::LPDIRECTDRAW7 display, const char* file);

extern T3dControlList gRootControls;
extern std::int32_t gNextControlId;
// Rows marked by these counters (above 0) are drawn in colour3 by a list box (gui/memo.h) whose rowColourLimit is
// above 0; rows beyond them count 0. The toolkit sits below the game, so the game points it at its progress
// record's first per-level array; it is empty until then.
extern std::span<const std::int32_t> gListBoxRowCounters;
extern plat::DWORD gKeyColorPixel;
