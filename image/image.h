// The in-memory picture of the image-file library: a device-independent bitmap (40-byte header, palette and
// bottom-up pixel rows in one C-heap block) with an optional alpha channel and selection mask, the text of the last
// reading failure and a few values the readers record.
//
// The display loads a picture by making a TImage, calling LoadFile with the reader's type id and turning the result
// into a GDI bitmap with MakeBitmap. Rows count from the bottom: (x, y) has y = 0 on the bottom row, which is row 0
// of the block. Everything else here serves the readers and the transforms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/gdi.h"
#include "platform/win_types.h"

class TImageStream;

// Reader choice, made by the caller: the library never guesses a format from the bytes.
enum : std::int32_t {
  IMAGE_TYPE_BMP = 0,
  IMAGE_TYPE_GIF = 1,
  IMAGE_TYPE_JPEG = 2,
  IMAGE_TYPE_PNG = 3,
  IMAGE_TYPE_ICO = 4,
  IMAGE_TYPE_TIFF = 5,
  IMAGE_TYPE_TGA = 6,
  IMAGE_TYPE_PCX = 7,
};

// Limits of Create: larger pictures are refused rather than allocated.
constexpr std::int32_t kImageMaxSide = 16384;
constexpr std::int64_t kImageMaxBlock = std::int64_t{256} << 20;

// The values that Copy, CopyInfo and Transfer move as one unit.
struct TImageInfo {
  std::int32_t stride;        // bytes per pixel row, a multiple of 4
  std::uint8_t* bits;         // row 0 (the bottom row) inside the block
  std::int32_t typeId;        // the type id of the reader that made the picture
  std::uint8_t colourKind;    // 1 paletted, 2 true colour, 4 true colour with alpha
  char errorText[256];        // the last reader failure, NUL-terminated
  std::int32_t transparentIndex;  // -1 for none
  plat::RGBQUAD transparentColour;  // reported for positions outside the picture
  std::uint8_t jpegQuality;
  std::int32_t frameWanted;  // GIF frame, TIFF page or ICO icon to read, from 0
  std::int32_t frameCount;
  std::int32_t frameDelay;  // hundredths of a second
  std::int32_t xDpi;
  std::int32_t yDpi;
  plat::RECT selectionBox;
  std::uint8_t alphaMax;
  std::uint8_t paletteAlpha;  // 1 when the palette's reserved bytes hold per-entry alpha
  std::uint8_t enabled;
  std::int32_t xPosition;
  std::int32_t yPosition;
};

class TImage {
 public:
  explicit TImage(std::int32_t typeId);
  TImage(const TImage& source, bool copyPixels, bool copySelection, bool copyAlpha);
  virtual ~TImage();
  TImage(const TImage&) = delete;
  TImage& operator=(const TImage&) = delete;

  void Init(std::int32_t typeId);
  // Makes an empty picture with zeroed rows and palette. Null (and no block) for a negative size, a side beyond
  // kImageMaxSide, a block beyond kImageMaxBlock or a failed allocation.
  std::uint8_t* Create(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, std::int32_t typeId);
  void Copy(const TImage& source, bool copyPixels, bool copySelection, bool copyAlpha);
  // Only while this image holds no block.
  void CopyInfo(const TImage& source);
  // Takes from's whole picture; from is left empty with a zeroed header and info record.
  void Transfer(TImage& from);

  std::uint8_t* GetBits() const;
  std::int64_t GetPaletteSize() const;
  std::int64_t GetBlockSize() const;
  plat::RGBQUAD* GetPalette() const;
  void SetPaletteColor(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                       std::uint8_t reserved = 0);
  plat::RGBQUAD GetPaletteColor(std::uint8_t index) const;
  // A null green array means the red one, a null blue array the green one.
  void SetPalette(std::uint32_t count, const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue);
  void SetPaletteTriples(const std::uint8_t* rgb, std::uint32_t count);
  void SetPaletteEntries(const plat::RGBQUAD* entries, std::uint32_t count);
  void SetGreyPalette();

  std::uint8_t GetPixelIndex(std::int32_t x, std::int32_t y) const;
  void SetPixelIndex(std::int32_t x, std::int32_t y, std::uint8_t index);
  plat::RGBQUAD GetPixelColor(std::int32_t x, std::int32_t y) const;
  void SetPixelColor(std::int32_t x, std::int32_t y, plat::RGBQUAD colour);
  // GDI colour value 0x00BBGGRR.
  void SetPixelColor(std::int32_t x, std::int32_t y, plat::COLORREF colour);
  std::uint8_t GetNearestIndex(plat::RGBQUAD colour) const;
  // Images without a palette only: exchanges the first and third byte of each pixel of a row.
  void SwapRedBlue(std::uint8_t* row, std::int32_t length) const;
  bool IsInside(std::int32_t x, std::int32_t y) const;
  // A device-dependent bitmap of the picture, owned by the caller; null for a null context or without a block.
  plat::HBITMAP MakeBitmap(plat::HDC dc) const;

  void SetXDpi(std::int32_t dpi);
  void SetYDpi(std::int32_t dpi);

  void CreateAlpha();
  void DeleteAlpha();
  void SetAlpha(std::int32_t x, std::int32_t y, std::uint8_t value);
  std::uint8_t GetAlpha(std::int32_t x, std::int32_t y) const;
  bool FlipAlpha();
  bool MirrorAlpha();
  void DeleteSelection();

  // 16- or 32-bit pixel rows (bottom-up, source rows of ((width + 1) / 2) x 4 or width x 4 bytes) into this 24-bit
  // picture's rows. Works from the last pixel back, so 16-bit rows read into this image's own rows convert in place.
  // Without a 24-bit block, or for other bit counts, nothing happens.
  void ConvertBitFields(const std::uint8_t* source, std::uint32_t redMask, std::uint32_t greenMask,
                        std::uint32_t blueMask, std::int32_t bits);
  // A row of 2-bit pixels (width of them, most significant first) turned in place into 4-bit pixels, high nibble
  // first. The row must have room for the 4-bit form.
  void Expand2To4(std::uint8_t* row) const;

  // Opens path ("rb"); false when it cannot be opened, the error text then unchanged.
  bool LoadFile(const char* path, std::int32_t typeId);
  // Reads from the caller's file, which stays open.
  bool LoadFromFile(std::FILE* file, std::int32_t typeId);
  // Runs the reader of typeId; on success this image takes the picture whole, on failure it keeps its own and gets
  // the reader's error text.
  bool Decode(TImageStream& stream, std::int32_t typeId);

  bool Flip();
  bool Mirror();
  // The turned picture goes into target, or into this image when target is null.
  bool RotateLeft(TImage* target);
  bool RotateRight(TImage* target);

  // Stores a reader's failure text, cut to 255 characters.
  void SetErrorText(const char* text);

  const std::uint8_t* Block() const { return block; }
  const std::uint8_t* AlphaChannel() const { return alpha; }
  const std::uint8_t* SelectionMask() const { return selection; }

  plat::BITMAPINFOHEADER header;
  TImageInfo info;

 protected:
  std::uint8_t* block = nullptr;
  std::uint8_t* selection = nullptr;
  std::uint8_t* alpha = nullptr;

 private:
  bool Rotate(TImage* target, bool left);
  // Width x height bytes for the alpha channel or the selection mask; null when beyond the limits or out of memory.
  std::uint8_t* AllocatePlane(bool zeroed) const;
  std::size_t PlaneSize() const;
  void FreeAll();

  std::int64_t blockBytes_ = 0;
};
