/*
 * Shows lines of text over a background picture and scrolls them in half-line steps with a bar
 * built from one picture and two buttons. The position is the pair firstLine and halfLineOffset:
 * Render writes whole lines from firstLine into a text surface, and Draw copies a window of it
 * shifted down by halfLineOffset. Mouse messages go through the shared bar helpers, which get the
 * scrolling steps as callbacks. After lines changes, UpdateScrollRange must run, because the step
 * count, thumb and position depend on the line count. The list box adds a selected row to the same
 * machinery.
 */
#include "gui/memo.h"

#include <algorithm>
#include <cmath>

#include "display/font_list.h"
#include "display/image_cache.h"
#include "display/shell_globals.h"
#include "gui/bar_mouse.h"

using namespace plat;

// ---- T3dMemo ----

T3dMemo::T3dMemo(LPDIRECTDRAW7 display, std::int32_t atX, std::int32_t atY, const char* controlName,
                 const char* background, const char* bar, const char* upButton, const char* downButton,
                 std::int32_t fontIndex, std::int32_t textMargin) {
  margin = textMargin;
  x = atX;
  y = atY;
  name = controlName;
  SetFont(fontIndex);

  imageId = FindOrLoadPicture(display, background);
  CachedPictureSize(imageId, backgroundWidth, height);

  lineHeight = gFontList.GetCellHeight(fontIndex);
  firstLine = 0;
  halfLineOffset = 0;
  // Lines 0 high (no such font) leave room for no line at all rather than dividing by zero.
  visibleHalfLines =
      lineHeight > 0 ? static_cast<std::int32_t>(std::trunc(2.0 * (height - 2 * margin) / lineHeight)) + 1 : 1;

  std::int32_t barHeight = 0;
  barImageId = FindOrLoadPicture(display, bar);
  CachedPictureSize(barImageId, barWidth, barHeight);
  width = backgroundWidth + barWidth;
  barX = backgroundWidth;

  // The buttons get no callbacks, since OnMouseUp handles their clicks. The lower one starts at y
  // and is moved down once both heights are known.
  auto* up = new T3dImageButton(display, x + backgroundWidth, y, "T3dMemoBtnUp", nullptr, 0, upButton, nullptr,
                                nullptr);
  auto* down = new T3dImageButton(display, x + backgroundWidth, y, "T3dMemoBtnDown", nullptr, 0, downButton,
                                  nullptr, nullptr);
  upHeight = up->height;
  // Pictures that do not fit together leave an empty track or thumb, not a negative one.
  trackHeight = std::max(height - up->height - down->height, 0);
  down->y = y + upHeight + trackHeight;
  thumbY = upHeight;
  // The bar picture holds the track in its first trackHeight rows and the thumb below. With a
  // height of 220 and buttons 20 high the track is 180, so a picture 210 high leaves a thumb of
  // 30.
  thumbSourceY = trackHeight;
  thumbHeight = std::max(barHeight - trackHeight, 0);
  // The pointers are kept nowhere else here, so the buttons must be added before
  // UpdateScrollButtons looks them up.
  AddChild(up);
  AddChild(down);

  // There are no lines yet, so this takes the empty branch, which does not read the pixelsPerStep
  // computed next.
  UpdateScrollButtons();
  ComputeSteps();
  MakeTextSurface(display);
  Render();
}

T3dMemo::~T3dMemo() { lines.Clear(); }

void T3dMemo::ComputeSteps() {
  // 30 lines with 21 visible half lines give 60 - 21 + 1 = 40 steps; a track of 180 and a thumb of
  // 30 then give 150 / 40 = 3.75 pixels a step.
  stepCount = 2 * lines.Count() - visibleHalfLines + 1;
  // Without a step to take (all the text fits) the thumb has nowhere to travel.
  pixelsPerStep = stepCount > 0 ? static_cast<float>(trackHeight - thumbHeight) / static_cast<float>(stepCount) : 0;
}

void T3dMemo::MakeTextSurface(LPDIRECTDRAW7 display) {
  // Room beyond the window lets Draw shift by half a line: 21 half lines of 20 make 12 lines, 240
  // high, while a window of 200 shifted by 10 ends at row 210.
  const std::int32_t w = backgroundWidth - margin, h = ((visibleHalfLines + 1) / 2 + 1) * lineHeight;
  if (w > 0 && h > 0)
    MakeOwnSurface(display, w, h);
  else
    ReleaseOwnSurface();
}

std::int32_t T3dMemo::ShownLinesEnd() const {
  // The same number of lines as MakeTextSurface leaves room for; the two formulas must change
  // together.
  return std::min(firstLine + (visibleHalfLines + 1) / 2 + 1, lines.Count());
}

bool T3dMemo::ClearText() {
  // False tells Render that there is nothing to write on.
  if (visible == 0 || surface == nullptr) return false;
  DDBLTFX fx = {};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = gKeyColorPixel;
  surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  return true;
}

void T3dMemo::Render() {
  if (!ClearText()) return;
  for (std::int32_t i = std::max(firstLine, 0); i < ShownLinesEnd(); ++i)
    gFontList.DrawString(font, state, enabled, HALIGN_LEFT, VALIGN_MIDDLE, surface, 0,
                         (i - firstLine) * lineHeight + lineHeight / 2, Line(i), colour1);
}

void T3dMemo::Draw(LPDIRECTDRAWSURFACE7 target) {
  if (visible == 0) return;
  FaceBlit(target, gImageCache.Get(imageId), RECT{0, 0, backgroundWidth, height}, x, y);
  // Scrolling by half a line moves just this source window; the surface's contents stay as they
  // are.
  FaceBlit(target, surface,
           RECT{0, halfLineOffset, backgroundWidth - margin, halfLineOffset + height - 2 * margin}, x + margin,
           y + margin);
  LPDIRECTDRAWSURFACE7 barPicture = gImageCache.Get(barImageId);
  FaceBlit(target, barPicture, RECT{0, 0, barWidth, trackHeight}, x + barX, y + upHeight);
  // Drawn after the track, which it covers.
  FaceBlit(target, barPicture, RECT{0, thumbSourceY, barWidth, thumbSourceY + thumbHeight}, x + barX, y + thumbY);
  children.DrawAll(target);
}

void T3dMemo::UpdateScrollButtons() {
  T3dImageButton* up = UpButton();
  T3dImageButton* down = DownButton();
  const std::int32_t count = lines.Count();
  if (count == 0) {
    up->SetEnabled(0);
    down->SetEnabled(0);
    thumbY = upHeight;
    return;
  }
  // Both are switched on first, then the one at its end is switched off, so a button recovers once
  // the text leaves that end.
  up->SetEnabled(1);
  down->SetEnabled(1);
  const std::int32_t s = ScrollPosition();
  if (s <= 0) {
    up->SetEnabled(0);
    thumbY = upHeight;
  } else if (visibleHalfLines + s > 2 * count) {
    down->SetEnabled(0);
    thumbY = upHeight + trackHeight - thumbHeight;
  } else {
    // With the numbers above, step 16 puts the thumb at 20 + 60 = 80.
    thumbY = upHeight + static_cast<std::int32_t>(static_cast<float>(s) * pixelsPerStep);
  }
  // Text that fits is at the top and at the end at once; the chain above would leave the down
  // button on.
  if (2 * count < visibleHalfLines) {
    down->SetEnabled(0);
    thumbY = upHeight;
  }
}

std::int32_t T3dMemo::HitTestParts(std::int32_t px, std::int32_t py) {
  if (!(px > x + barX && px < x + barX + barWidth)) return 0;
  // The thumb lies within the track, so it has to be tested first: 1 is the thumb, 2 the track
  // around it.
  if (py > y + thumbY && py < y + thumbY + thumbHeight) return 1;
  if (py > y + upHeight && py < y + upHeight + trackHeight) return 2;
  return 0;
}

void T3dMemo::LastPosition() {
  halfLineOffset = visibleHalfLines % 2 == 0 ? lineHeight / 2 : 0;
  firstLine = lines.Count() - visibleHalfLines / 2;
}

void T3dMemo::ScrollToY(std::int32_t py) {
  if (2 * lines.Count() < visibleHalfLines) return;
  const auto e = static_cast<float>(py - y - upHeight);
  if (e < pixelsPerStep) {
    firstLine = 0;
    halfLineOffset = 0;
  } else if (e < static_cast<float>(stepCount) * pixelsPerStep) {
    const auto g = static_cast<std::int32_t>(e / pixelsPerStep);
    firstLine = g / 2;
    halfLineOffset = g % 2 != 0 ? lineHeight / 2 : 0;
  } else {
    LastPosition();
  }
  UpdateScrollButtons();
}

void T3dMemo::ScrollToLine(std::int32_t n) {
  if (2 * lines.Count() < visibleHalfLines) return;
  // A line before the first would show rows that do not exist.
  n = std::max(n, 0);
  if (2 * (lines.Count() - n) < visibleHalfLines) {
    LastPosition();
  } else {
    firstLine = n;
    halfLineOffset = 0;
  }
  UpdateScrollButtons();
  // The text surface holds the lines from firstLine on: without this it would show the old ones, shifted.
  Render();
}

void T3dMemo::UpdateScrollRange() {
  // The steps come first because UpdateScrollButtons places the thumb with them. Removed lines can
  // leave the position past the end, so it is pulled back, and then to 0 if the text is shorter
  // than the window.
  ComputeSteps();
  if (visibleHalfLines + ScrollPosition() > 2 * lines.Count()) LastPosition();
  if (firstLine < 0) {
    firstLine = 0;
    halfLineOffset = 0;
  }
  UpdateScrollButtons();
  Render();
}

std::int32_t T3dMemo::OnMouseDown(std::int32_t px, std::int32_t py, std::int32_t button) {
  return BarMouseDown(*this, px, py, button, [this](std::int32_t, std::int32_t atY) { ScrollToY(atY); });
}

std::int32_t T3dMemo::OnMouseUp(std::int32_t px, std::int32_t py, std::int32_t button) {
  // A button enabled again with its memo (SetEnabled reaches the whole subtree) may be clicked at the end it
  // points to; the click then stays within the text.
  const auto up = [this] {
    if (ScrollPosition() > 0) {
      if (halfLineOffset != 0) {
        halfLineOffset = 0;
      } else {
        --firstLine;
        halfLineOffset = lineHeight / 2;
      }
    }
    UpdateScrollButtons();
  };
  const auto down = [this] {
    // The same test by which UpdateScrollButtons finds the end, so a step cannot pass
    // LastPosition.
    if (visibleHalfLines + ScrollPosition() <= 2 * lines.Count()) {
      if (halfLineOffset != 0) {
        ++firstLine;
        halfLineOffset = 0;
      } else {
        halfLineOffset = lineHeight / 2;
      }
    }
    UpdateScrollButtons();
  };
  return BarMouseUp(*this, px, py, button, up, down);
}

std::int32_t T3dMemo::OnMouseMove(std::int32_t px, std::int32_t py, std::int32_t hoverTest) {
  return BarMouseMove(*this, px, py, hoverTest, [this](std::int32_t, std::int32_t atY) { ScrollToY(atY); });
}

void T3dMemo::ReleasePictures() {
  T3dControl::ReleasePictures();
  gImageCache.Release(barImageId);
}

void T3dMemo::ReloadPictures() {
  T3dControl::ReloadPictures();
  gImageCache.Reload(gDirectDraw, barImageId);
}

void T3dMemo::MakeShownSurface(LPDIRECTDRAW7 display) {
  // A missing background leaves the height 0, and then there is nothing to make.
  if (width != 0 && height != 0) MakeTextSurface(display);
}

void T3dMemo::RestoreSurfaces(LPDIRECTDRAW7 display) {
  if (visible != 0) MakeTextSurface(display);
  children.RestoreSurfacesAll(display);
  // A newly made surface holds no text, so the lines are written again last.
  Render();
}

// ---- T3dListBox ----

T3dListBox::T3dListBox(LPDIRECTDRAW7 display, std::int32_t atX, std::int32_t atY, const char* controlName,
                       const char* background, const char* bar, const char* upButton, const char* downButton,
                       const char* selectionBar, std::int32_t fontIndex, std::int32_t textMargin,
                       T3dCallback selectedChanged)
    : T3dMemo(display, atX, atY, controlName, background, bar, upButton, downButton, fontIndex, textMargin) {
  selectionImageId = FindOrLoadPicture(display, selectionBar);
  selected = 0;
  onSelect = selectedChanged;
  // The memo's constructor ran its own Render, not this one.
  Render();
}

COLORREF T3dListBox::RowColour(std::int32_t row) const {
  // Without a limit every row has colour1. With a limit of 10, row 9 has colour1 and row 10
  // colour2, but a counter above 0 turns either to colour3. The bounds are checked before the
  // counter is read.
  if (rowColourLimit <= 0) return colour1;
  const bool marked = row >= 0 && static_cast<std::size_t>(row) < gListBoxRowCounters.size() &&
                      gListBoxRowCounters[static_cast<std::size_t>(row)] > 0;
  if (marked) return colour3;
  return row < rowColourLimit ? colour1 : colour2;
}

void T3dListBox::Render() {
  if (!ClearText()) return;
  const std::int32_t textWidth = backgroundWidth - margin;
  LPDIRECTDRAWSURFACE7 bar = nullptr;
  for (std::int32_t i = std::max(firstLine, 0); i < ShownLinesEnd(); ++i) {
    const std::int32_t top = (i - firstLine) * lineHeight;
    if (i == selected) {
      // Fetched when the selected row is in view; without the picture the row still gets its text.
      if (bar == nullptr) bar = gImageCache.Get(selectionImageId);
      if (bar != nullptr) {
        const RECT from = {0, 0, textWidth, lineHeight};
        // Copied before the text, which goes on top. BltFast does not clip, so the row has to lie
        // within the surface, as ShownLinesEnd ensures.
        surface->BltFast(0, static_cast<DWORD>(top), bar, &from, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
      }
    }
    gFontList.DrawString(font, i == selected ? 1 : 0, enabled, HALIGN_LEFT, VALIGN_MIDDLE, surface, margin,
                         top + lineHeight / 2, Line(i), RowColour(i));
  }
}

bool T3dListBox::HitTestText(std::int32_t px, std::int32_t py) {
  return px >= x + margin && px < x + backgroundWidth - margin && py >= y + margin && py < y + height - margin;
}

std::int32_t T3dListBox::OnMouseDown(std::int32_t px, std::int32_t py, std::int32_t button) {
  // The bar and buttons come first; a row is looked for when they leave the press unanswered.
  if (const std::int32_t answer = T3dMemo::OnMouseDown(px, py, button)) return answer;
  if (button != 0 || visible == 0 || enabled == 0 || !HitTestText(px, py)) return 0;
  // Lines 0 high have no rows to point at.
  if (lineHeight > 0) {
    // The offset is added because the text is shifted up by it: with y 0, margin 10, offset 10,
    // lines of 20 and firstLine 5, py 95 gives 95 / 20 = 4, so row 9.
    const std::int32_t row = (py + halfLineOffset - y - margin) / lineHeight + firstLine;
    if (row >= 0 && row < lines.Count() && row != selected) {
      selected = row;
      // Called before Render, so changes the callback makes to the rows are drawn at once.
      if (onSelect != nullptr) onSelect(this);
      Render();
    }
  }
  return 1;
}

void T3dListBox::UpdateScrollRange() {
  const std::int32_t before = selected;
  // An emptied list ends with selected at -1, and the first lines added later bring it back to 0;
  // onSelect hears of both changes.
  if (selected < 0 && lines.Count() > 0) selected = 0;
  if (selected >= lines.Count()) selected = lines.Count() - 1;
  if (selected != before && onSelect != nullptr) onSelect(this);
  T3dMemo::UpdateScrollRange();
}

void T3dListBox::ReleasePictures() {
  T3dMemo::ReleasePictures();
  // The selection picture is the list box's own, so it must be released and reloaded beside the
  // memo's.
  gImageCache.Release(selectionImageId);
}

void T3dListBox::ReloadPictures() {
  T3dMemo::ReloadPictures();
  gImageCache.Reload(gDirectDraw, selectionImageId);
}
