// Device contexts: the colour round trip of single pixels, the stretching blit, handles and what GDI reports.
#include <gtest/gtest.h>

#include <vector>

#include "platform/detail/seams.h"
#include "platform/gdi.h"
#include "tests/platform/gdi_test_support.h"

namespace {

using namespace plat;
using detail::PixelLayout;
using gdi_test::Canvas;

// A 32-bit top-down bitmap from 0x00BBGGRR colours, top row first.
HBITMAP MakeBitmap(int width, int height, const std::vector<COLORREF>& colors) {
  // Swaps red and blue: a COLORREF has red in the lowest byte, while the packed pixels need it in
  // the highest, so RGB(255, 0, 0) = 0x0000FF becomes 0xFF0000.
  std::vector<std::uint32_t> rgb;
  for (COLORREF c : colors) rgb.push_back(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
  const auto bits = gdi_test::PackRows(width, height, 24, rgb, true);
  BITMAPINFO info{};
  // The negative height declares the top row first and has to agree with the last argument of
  // PackRows; with only one of them changed the picture would be upside down.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  return CreateDIBitmap(nullptr, &info.bmiHeader, CBM_INIT, bits.data(), &info, DIB_RGB_COLORS);
}

// A memory context with a bitmap selected, released with the bitmap.
struct MemoryDc {
  // Takes over the bitmap and remembers the object that was selected before it, which the
  // destructor needs.
  explicit MemoryDc(HBITMAP b) : bitmap(b), dc(CreateCompatibleDC(nullptr)) { previous = SelectObject(dc, bitmap); }
  // The order matters: a bitmap that is still selected cannot be deleted, so the former object
  // goes back first.
  ~MemoryDc() {
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  HBITMAP bitmap;
  HDC dc;
  HGDIOBJ previous = nullptr;
};

TEST(GdiPixels, ColourRoundTripsThroughSetPixelAndGetPixelOnBothLayouts) {
  const COLORREF colors[] = {RGB(0, 255, 0), RGB(255, 255, 255), RGB(0, 0, 0), RGB(12, 200, 99), RGB(255, 0, 255),
                             RGB(7, 3, 250)};
  for (PixelLayout layout : {PixelLayout::X8R8G8B8, PixelLayout::R5G6B5}) {
    Canvas canvas(4, 3, layout);
    for (COLORREF c : colors) {
      SCOPED_TRACE(testing::Message() << "layout " << static_cast<int>(layout) << " colour " << std::hex << c);
      // The expected pixel comes from the same conversion that the blit is checked against further
      // down. SetPixel returns the colour as stored, not as asked for: RGB(7, 3, 250) does not fit
      // into 5-6-5 exactly, so comparing with c itself would fail there.
      const std::uint32_t pixel = detail::ColorToPixel(layout, c);
      EXPECT_EQ(SetPixel(canvas.dc(), 2, 1, c), detail::PixelToColor(layout, pixel));
      EXPECT_EQ(canvas.At(2, 1), pixel);
      EXPECT_EQ(GetPixel(canvas.dc(), 2, 1), detail::PixelToColor(layout, pixel));
    }
  }
  // The key the controls match: pure green is 0x07E0 in 5-6-5 and reads back as pure green.
  Canvas small(1, 1, PixelLayout::R5G6B5);
  EXPECT_EQ(SetPixel(small.dc(), 0, 0, RGB(0, 255, 0)), RGB(0, 255, 0));
  // The six green bits start at bit 5, so full green is 63 * 32 = 0x07E0.
  EXPECT_EQ(small.At(0, 0), 0x07E0u);
}

TEST(GdiPixels, OutsideTheContextNothingIsReadOrWritten) {
  Canvas canvas(5, 4);
  // The valid points run from (0, 0) to (4, 3). The first four lie one step past each edge, the
  // fifth is past a corner, and the last is far outside, where an unchecked offset would reach
  // distant memory.
  const int points[][2] = {{-1, 0}, {0, -1}, {5, 0}, {0, 4}, {5, 4}, {-100000, 100000}};
  for (const auto& p : points) {
    EXPECT_EQ(GetPixel(canvas.dc(), p[0], p[1]), CLR_INVALID);
    EXPECT_EQ(SetPixel(canvas.dc(), p[0], p[1], RGB(1, 2, 3)), CLR_INVALID);
  }
  EXPECT_TRUE(canvas.GuardIntact());
  // All 5 * 4 = 20 pixels still have their first value.
  EXPECT_EQ(canvas.Count(0), 20u);
}

TEST(GdiStretchBlt, StretchesNearestNeighbourUpAndDown) {
  // The rule is source = target * source size / target size, rounded down. From 3 to 2 columns,
  // target 1 takes 1 * 3 / 2 = 1, so B is used and C is dropped. From 2 to 3 columns, targets 0, 1
  // and 2 take 0, 0 and 1, which gives A, A, B.
  const COLORREF A = RGB(255, 0, 0), B = RGB(0, 255, 0), C = RGB(0, 0, 255), D = RGB(9, 9, 9);
  struct Case {
    int sw, sh;
    std::vector<COLORREF> source;
    int dw, dh;
    std::vector<COLORREF> expected;
  } cases[] = {
      {2, 2, {A, B, C, D}, 4, 4, {A, A, B, B, A, A, B, B, C, C, D, D, C, C, D, D}},
      {4, 2, {A, B, C, D, D, C, B, A}, 2, 1, {A, C}},
      {3, 1, {A, B, C}, 2, 2, {A, B, A, B}},
      {2, 1, {A, B}, 3, 1, {A, A, B}},
  };
  for (const Case& c : cases) {
    MemoryDc source(MakeBitmap(c.sw, c.sh, c.source));
    Canvas canvas(c.dw, c.dh);
    ASSERT_TRUE(StretchBlt(canvas.dc(), 0, 0, c.dw, c.dh, source.dc, 0, 0, c.sw, c.sh, SRCCOPY));
    std::vector<COLORREF> got;
    for (int y = 0; y < c.dh; ++y)
      for (int x = 0; x < c.dw; ++x) got.push_back(GetPixel(canvas.dc(), x, y));
    EXPECT_EQ(got, c.expected) << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh;

    // And back: from the surface into a bitmap of the source's size.
    MemoryDc back(MakeBitmap(c.sw, c.sh, std::vector<COLORREF>(c.source.size(), 0)));
    // The way back is compared with the canvas and not with the first picture, because shrinking
    // has already lost pixels: after 3 to 2 columns the canvas holds only A and B, and the result
    // is A, A, B.
    ASSERT_TRUE(StretchBlt(back.dc, 0, 0, c.sw, c.sh, canvas.dc(), 0, 0, c.dw, c.dh, SRCCOPY));
    for (int y = 0; y < c.sh; ++y)
      for (int x = 0; x < c.sw; ++x)
        EXPECT_EQ(GetPixel(back.dc, x, y), GetPixel(canvas.dc(), x * c.dw / c.sw, y * c.dh / c.sh));
  }
}

TEST(GdiStretchBlt, CopiesOnlyPixelsInsideBothContexts) {
  const COLORREF A = RGB(10, 20, 30), B = RGB(40, 50, 60), C = RGB(70, 80, 90), D = RGB(100, 110, 120);
  MemoryDc source(MakeBitmap(2, 2, {A, B, C, D}));
  Canvas canvas(3, 3);
  // A colour that is not in the source, so pixels the blit must leave alone can be told from
  // copied ones.
  canvas.Fill(0x123456);
  // Target (-1, 1) takes source (-1, 0), outside; the blit reaches past the surface's right and bottom edges too.
  ASSERT_TRUE(BitBlt(canvas.dc(), 1, 1, 3, 3, source.dc, -1, 0, SRCCOPY));
  const COLORREF keep = detail::PixelToColor(PixelLayout::X8R8G8B8, 0x123456);
  // Only target column 2 is covered on both sides: it takes source column 0, which is A in row 1
  // and C in row 2. B and D would land in column 3, outside the canvas.
  const COLORREF expected[3][3] = {{keep, keep, keep}, {keep, keep, A}, {keep, keep, C}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(canvas.dc(), x, y), expected[y][x]) << x << "," << y;
  // Wholly off the target: nothing written, still a success.
  EXPECT_TRUE(BitBlt(canvas.dc(), -5, -5, 2, 2, source.dc, 0, 0, SRCCOPY));
  EXPECT_TRUE(canvas.GuardIntact());
}

TEST(GdiStretchBlt, ConvertsEachPixelAsTheColourKeyIsConverted) {
  const std::vector<COLORREF> colors = {RGB(0, 255, 0), RGB(255, 255, 255), RGB(13, 77, 201), RGB(0, 0, 0)};
  MemoryDc source(MakeBitmap(2, 2, colors));
  for (PixelLayout layout : {PixelLayout::X8R8G8B8, PixelLayout::R5G6B5}) {
    Canvas canvas(2, 2, layout);
    ASSERT_TRUE(StretchBlt(canvas.dc(), 0, 0, 2, 2, source.dc, 0, 0, 2, 2, SRCCOPY));
    // A copied pixel must equal the converted colour key bit for bit, or key matching after a blit
    // would miss pixels that had the key's colour in the bitmap.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(canvas.At(i % 2, i / 2), detail::ColorToPixel(layout, colors[i]));
  }
}

TEST(GdiStretchBlt, WideRowsFollowTheNearestNeighbourRuleOnEveryLayoutPair) {
  // Rows wider than the blit's wide steps, straight and stretched, partly off either context. The source pixels
  // carry a top byte, which a 32-bit target never keeps.
  struct Case {
    // The target rectangle comes first, then the source rectangle. Either may reach past its
    // context.
    int x, y, width, height, sx, sy, swidth, sheight;
  } cases[] = {
      {0, 0, 21, 5, 0, 0, 21, 5},      // the whole picture at its size
      {-3, 1, 21, 5, 2, 0, 21, 5},     // straight, off the target's left and bottom, from inside the source
      {4, 0, 22, 5, -5, -1, 22, 5},    // straight, starting left of and above the source, off the target's right
      {0, 0, 13, 3, 0, 0, 21, 5},      // shrunk
      {-2, -1, 37, 9, -3, 0, 21, 5},   // grown, off both contexts' edges
      {1, 1, 19, 4, 3, 1, 9, 2},       // part of the source grown
  };
  constexpr int kSourceWidth = 21, kSourceHeight = 5, kTargetWidth = 30, kTargetHeight = 7;
  // Fits into 16 bits, so the same fill value can be used and compared on both layouts.
  constexpr std::uint32_t kUntouched = 0x5A5A;
  const PixelLayout layouts[] = {PixelLayout::X8R8G8B8, PixelLayout::R5G6B5};
  for (PixelLayout from : layouts) {
    for (PixelLayout to : layouts) {
      Canvas source(kSourceWidth, kSourceHeight, from);
      for (int y = 0; y < kSourceHeight; ++y)
        for (int x = 0; x < kSourceWidth; ++x) {
          // The shift binds tighter than the "or", so the product is moved down by 8 first and the
          // top byte stays 0xC3 in each pixel. Multiplying spreads the position over the bits, so
          // neighbouring pixels differ and an offset of one shows.
          const std::uint32_t v = 0xC3000000u | static_cast<std::uint32_t>(y * 7919 + x * 104729) * 2654435761u >> 8;
          source.Set(x, y, from == PixelLayout::R5G6B5 ? v & 0xFFFF : v);
        }
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layouts " << static_cast<int>(from) << " -> " << static_cast<int>(to)
                                        << ", target " << c.x << "," << c.y << " " << c.width << "x" << c.height
                                        << " from " << c.sx << "," << c.sy << " " << c.swidth << "x" << c.sheight);
        Canvas target(kTargetWidth, kTargetHeight, to);
        target.Fill(kUntouched);
        ASSERT_TRUE(StretchBlt(target.dc(), c.x, c.y, c.width, c.height, source.dc(), c.sx, c.sy, c.swidth,
                               c.sheight, SRCCOPY));
        for (int ty = 0; ty < kTargetHeight; ++ty) {
          for (int tx = 0; tx < kTargetWidth; ++tx) {
            const int i = tx - c.x, j = ty - c.y;
            // Dividing before adding the source origin keeps the rounding independent of a
            // negative origin. When shrinking from 21 to 13, column 12 takes 12 * 21 / 13 = 19. In
            // the grown case at x = -2, target column 4 has i = 6 and takes -3 + 6 * 21 / 37 = 0,
            // so columns 0 to 3 keep the fill. Where i or j is negative the result is not used.
            const int srcX = c.sx + i * c.swidth / c.width, srcY = c.sy + j * c.sheight / c.height;
            std::uint32_t want = kUntouched;
            if (i >= 0 && j >= 0 && i < c.width && j < c.height && srcX >= 0 && srcY >= 0 && srcX < kSourceWidth &&
                srcY < kSourceHeight) {
              const std::uint32_t p = source.At(srcX, srcY);
              // Equal layouts copy the pixel unchanged; different ones go through a COLORREF. The
              // mask then removes the 0xC3 byte that a 32-bit source carries.
              want = from == to ? p : detail::ColorToPixel(to, detail::PixelToColor(from, p));
              if (to == PixelLayout::X8R8G8B8) want &= 0x00FFFFFFu;
            }
            // Stops at the first wrong pixel, as one mistake could otherwise report up to 210 of
            // them for each case.
            ASSERT_EQ(target.At(tx, ty), want) << "at " << tx << "," << ty;
          }
        }
        EXPECT_TRUE(target.GuardIntact());
      }
    }
  }
}

TEST(GdiStretchBlt, RefusesOtherRasterOperationsEmptyAndMirroredRectangles) {
  MemoryDc source(MakeBitmap(1, 1, {RGB(1, 1, 1)}));
  Canvas canvas(2, 2);
  // Another raster operation, an empty width, a negative width, a negative source height and a
  // missing source are refused in turn, and the count below shows that none of them drew anything.
  EXPECT_FALSE(StretchBlt(canvas.dc(), 0, 0, 2, 2, source.dc, 0, 0, 1, 1, SRCPAINT));
  EXPECT_FALSE(StretchBlt(canvas.dc(), 0, 0, 0, 2, source.dc, 0, 0, 1, 1, SRCCOPY));
  EXPECT_FALSE(StretchBlt(canvas.dc(), 0, 0, -2, 2, source.dc, 0, 0, 1, 1, SRCCOPY));
  EXPECT_FALSE(StretchBlt(canvas.dc(), 0, 0, 2, 2, source.dc, 0, 0, 1, -1, SRCCOPY));
  EXPECT_FALSE(StretchBlt(canvas.dc(), 0, 0, 2, 2, nullptr, 0, 0, 1, 1, SRCCOPY));
  EXPECT_EQ(canvas.Count(0), 4u);
  // The call returns the mode it replaces, so the first result is the mode a new context starts
  // with and the second is the one just set.
  EXPECT_EQ(SetStretchBltMode(canvas.dc(), COLORONCOLOR), BLACKONWHITE);
  EXPECT_EQ(SetStretchBltMode(canvas.dc(), HALFTONE), COLORONCOLOR);
}

TEST(GdiHandles, ObjectsAndContextsFollowSelectionRules) {
  HBITMAP a = MakeBitmap(1, 1, {RGB(1, 2, 3)});
  HBITMAP b = MakeBitmap(1, 1, {RGB(4, 5, 6)});
  HDC first = CreateCompatibleDC(nullptr);
  HDC second = CreateCompatibleDC(first);
  ASSERT_TRUE(first && second);

  // A new context already has an object selected; it is kept here because deleting it is tried
  // near the end.
  HGDIOBJ stock = SelectObject(first, a);
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(GetPixel(first, 0, 0), RGB(1, 2, 3));
  EXPECT_EQ(SelectObject(second, a), nullptr) << "a bitmap is selected into one context at a time";
  EXPECT_FALSE(DeleteObject(a)) << "still selected";
  // Selecting b lets go of a, which is what makes deleting a possible two lines below.
  EXPECT_EQ(SelectObject(first, b), a);
  EXPECT_EQ(GetPixel(first, 0, 0), RGB(4, 5, 6));
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_FALSE(DeleteObject(a)) << "a deleted handle is unknown";
  EXPECT_EQ(SelectObject(first, a), nullptr);

  EXPECT_TRUE(DeleteDC(first));
  EXPECT_FALSE(DeleteDC(first));
  EXPECT_EQ(GetPixel(first, 0, 0), CLR_INVALID);
  EXPECT_TRUE(DeleteObject(b)) << "deleting the context let go of its bitmap";
  EXPECT_TRUE(DeleteObject(stock)) << "stock objects answer success and stay";
  // The attempt to select a here was refused, so this context still has the bitmap it was created
  // with, which is black.
  EXPECT_EQ(GetPixel(second, 0, 0), RGB(0, 0, 0));
  EXPECT_TRUE(DeleteDC(second));
}

TEST(GdiHandles, SurfaceContextsEndWithTheirSurface) {
  // Declared outside the block so that the handle can still be tried after the surface has gone.
  HDC dc = nullptr;
  {
    Canvas canvas(2, 2);
    dc = canvas.dc();
    EXPECT_FALSE(DeleteDC(dc)) << "a surface's context goes back through the surface";
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
    // Neither refused call may have ended the context.
    EXPECT_NE(GetPixel(dc, 0, 0), CLR_INVALID);
  }
  // The old handle has to be recognised as ended and answered with an error, not followed to
  // pixels that no longer exist.
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(dc, 0, 0, 0), CLR_INVALID);
  EXPECT_EQ(detail::CreateViewDC(detail::PixelView{}), nullptr);
}

TEST(GdiDevice, ScreenContextReportsTheDisplay) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 800);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 600);
  EXPECT_EQ(GetPixel(screen, 0, 0), CLR_INVALID) << "no pixels of its own";
  HDC memory = CreateCompatibleDC(screen);
  EXPECT_NE(memory, nullptr);
  EXPECT_TRUE(DeleteDC(memory));
  // The first release ends the handle, so the second fails and the capabilities read as 0
  // afterwards.
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 0);

  Canvas canvas(1, 1, PixelLayout::R5G6B5);
  // A surface's context reports the depth of its own pixels and not the screen's 32 bits, while
  // the resolution in dots per inch is the same.
  EXPECT_EQ(GetDeviceCaps(canvas.dc(), BITSPIXEL), 16);
  EXPECT_EQ(GetDeviceCaps(canvas.dc(), LOGPIXELSY), 96);
}

TEST(GdiDevice, GetObjectDescribesBitmaps) {
  HBITMAP bitmap = MakeBitmap(3, 2, std::vector<COLORREF>(6, 0));
  // Without a buffer the call answers with the size needed; a buffer one byte short is refused and
  // not filled in part.
  EXPECT_EQ(GetObjectA(bitmap, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
  BITMAP info{};
  EXPECT_EQ(GetObjectA(bitmap, sizeof info - 1, &info), 0);
  ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 3);
  EXPECT_EQ(info.bmHeight, 2);
  // MakeBitmap hands over 24-bit rows, but the bitmap is kept at 32 bits. Its pixels are not
  // offered through bmBits, so reading them takes a context.
  EXPECT_EQ(info.bmBitsPixel, 32);
  EXPECT_EQ(info.bmPlanes, 1);
  EXPECT_EQ(info.bmBits, nullptr);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_EQ(GetObjectA(bitmap, sizeof info, &info), 0);
}

}  // namespace
