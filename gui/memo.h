// T3dMemo and T3dListBox: lines of text on a background picture, with a bar at the right made of an up button, a
// track with a thumb, and a down button.
//
// The memo scrolls by half lines: each button click moves the text half a line, a press on the track jumps there,
// dragging the thumb scrolls continuously. The scroll position in half lines is 2 x firstLine, plus 1 while
// halfLineOffset is set. The owner fills `lines` with its own strings (the memo never frees them) and then calls
// UpdateScrollRange. The bar picture is one column: its top trackHeight rows are the track, the rows below the
// thumb. The memo's own surface holds the text from firstLine on; the rest is drawn straight from the image cache.
// The list box adds a selected row, drawn highlighted over a selection-bar picture and picked with the mouse.
//
// The message box shows its text in a memo; no screen of the game builds either class. Missing pictures count as
// 0 x 0 and a font the list does not hold as lines 0 high: the memo then draws and takes only what is left.
#pragma once

#include <cstdint>

#include "gui/control.h"
#include "gui/image_button.h"
#include "runtime/ptr_array.h"

class T3dMemo : public T3dControl {
 public:
  T3dMemo(plat::LPDIRECTDRAW7 display, std::int32_t x, std::int32_t y, const char* name, const char* background,
          const char* bar, const char* upButton, const char* downButton, std::int32_t font, std::int32_t margin);
  // Empties `lines` without freeing the strings.
  ~T3dMemo() override;

  // Background, text, track and thumb, then the buttons.
  void Draw(plat::LPDIRECTDRAWSURFACE7 target) override;
  // The lines from firstLine on into the text surface.
  void Render() override;
  // A left press on the thumb starts a drag; on the track it also scrolls there.
  std::int32_t OnMouseDown(std::int32_t x, std::int32_t y, std::int32_t button) override;
  // Ends a drag; otherwise a button click scrolls half a line.
  std::int32_t OnMouseUp(std::int32_t x, std::int32_t y, std::int32_t button) override;
  std::int32_t OnMouseMove(std::int32_t x, std::int32_t y, std::int32_t hoverTest) override;
  void RestoreSurfaces(plat::LPDIRECTDRAW7 display) override;

  // Enables the buttons that can still scroll and places the thumb.
  virtual void UpdateScrollButtons();
  // 0 none, 1 thumb, 2 track (strict at every edge).
  virtual std::int32_t HitTestParts(std::int32_t x, std::int32_t y);
  // The scroll position for a pointer at screen row y on the track.
  virtual void ScrollToY(std::int32_t y);
  // Shows line n first (or the last position, when fewer lines follow it than fill the box).
  virtual void ScrollToLine(std::int32_t n);
  // After `lines` changed: the step count, a position within the new range, the buttons and the text.
  virtual void UpdateScrollRange();

  T3dImageButton* UpButton() const { return static_cast<T3dImageButton*>(children.Item(0)); }
  T3dImageButton* DownButton() const { return static_cast<T3dImageButton*>(children.Item(1)); }
  // In half lines.
  std::int32_t ScrollPosition() const { return 2 * firstLine + (halfLineOffset != 0 ? 1 : 0); }

  std::int32_t lastMouseX = 0;
  std::int32_t lastMouseY = 0;
  std::int32_t margin = 0;  // between the background's edges and the text
  std::int32_t backgroundWidth = 0;
  std::int32_t barX = 0;  // the bar's x relative to the memo
  std::int32_t upHeight = 0;
  std::int32_t barWidth = 0;
  std::int32_t trackHeight = 0;
  std::int32_t thumbY = 0;  // relative to the memo's y
  std::int32_t thumbSourceY = 0;  // first row of the thumb in the bar picture
  std::int32_t thumbHeight = 0;
  std::int32_t stepCount = 0;  // scroll positions: 2 x lines - visibleHalfLines + 1
  float pixelsPerStep = 0;  // thumb travel per half line
  std::int32_t barImageId = -1;
  std::int32_t firstLine = 0;
  std::int32_t lineHeight = 0;  // the font's cell height
  std::int32_t halfLineOffset = 0;  // 0, or lineHeight / 2 while scrolled half a line further
  std::int32_t visibleHalfLines = 1;
  TPtrArray lines;  // char pointers of the owner's

 protected:
  // Hiding releases the text surface and the pictures, showing makes them again.
  void MakeShownSurface(plat::LPDIRECTDRAW7 display) override;
  void ReleasePictures() override;
  void ReloadPictures() override;
  // The text surface: (backgroundWidth - margin) x ((visibleHalfLines + 1) / 2 + 1 lines).
  void MakeTextSurface(plat::LPDIRECTDRAW7 display);
  // One past the last line the text surface holds.
  std::int32_t ShownLinesEnd() const;
  // Clears the text surface to the key; false when there is nothing to render into.
  bool ClearText();
  const char* Line(std::int32_t i) const { return static_cast<const char*>(lines.Get(i)); }

 private:
  void ComputeSteps();
  // The end of the text: the last line at the bottom edge.
  void LastPosition();
};

class T3dListBox : public T3dMemo {
 public:
  T3dListBox(plat::LPDIRECTDRAW7 display, std::int32_t x, std::int32_t y, const char* name, const char* background,
             const char* bar, const char* upButton, const char* downButton, const char* selectionBar,
             std::int32_t font, std::int32_t margin, T3dCallback onSelect);

  // The rows in their colours, the selected one highlighted over the selection bar.
  void Render() override;
  // The memo's parts, then a left press in the text area selects the row under it.
  std::int32_t OnMouseDown(std::int32_t x, std::int32_t y, std::int32_t button) override;
  // Keeps `selected` a row (-1 for no lines) first; a change calls onSelect.
  void UpdateScrollRange() override;
  // Inside the text area: the background less the margin on every side.
  virtual bool HitTestText(std::int32_t x, std::int32_t y);

  std::int32_t selectionImageId = -1;
  std::int32_t selected = 0;
  // Rows below it are drawn in colour1, the others in colour2; at 0 or below every row is in colour1.
  std::int32_t rowColourLimit = 0;
  T3dCallback onSelect = nullptr;

 protected:
  void ReleasePictures() override;
  void ReloadPictures() override;

 private:
  plat::COLORREF RowColour(std::int32_t row) const;
};
