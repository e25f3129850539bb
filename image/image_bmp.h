// The BMP reader: Windows and OS/2 bitmaps of 1, 4, 8, 16, 24 and 32 bits, uncompressed, RLE8, RLE4 or with bit
// fields, with or without the 14-byte file header.
//
// Paletted files stay paletted; 16- and 32-bit files become 24-bit images. The game reads its BMP pictures with the
// platform's bitmap loader, so no path of the game comes here; the reader is part of the image library all the same.
#pragma once

#include <cstdint>

#include "image/image.h"

class TImageBmp : public TImage {
 public:
  explicit TImageBmp(std::int32_t typeId) : TImage(typeId) {}

  bool Decode(TImageStream& stream);

  // 40 bytes read as one piece into header; a 12-byte OS/2 header is widened (os2 then says so) and the stream put
  // back right after it. False when the 40 bytes are not there.
  static bool ReadInfoHeader(TImageStream& stream, plat::BITMAPINFOHEADER& header, bool* os2 = nullptr);

 private:
  void DecodeRle(TImageStream& stream, bool fourBits);
};
