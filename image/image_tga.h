// The TGA reader: Truevision pictures, uncompressed or run-length encoded, colour-mapped, true-colour or grey.
//
// 8-bit pictures become paletted images; 24-bit ones 24-bit images; 16- and 32-bit ones 24-bit images with an alpha
// channel. Pictures stored right to left are mirrored at the end. The loader makes one of these for a single Decode
// of a picture whose name says ".TGA" and hands the picture on.
#pragma once

#include <cstdint>

#include "image/image.h"

class TImageTga : public TImage {
 public:
  explicit TImageTga(std::int32_t typeId) : TImage(typeId) {}

  bool Decode(TImageStream& stream);

 private:
  struct Header {
    std::uint8_t idLength;
    std::uint8_t colourMapType;
    std::uint8_t imageType;
    std::uint16_t colourMapLength;
    std::uint8_t colourMapEntryBits;
    std::uint16_t width;
    std::uint16_t height;
    std::uint8_t depth;
    std::uint8_t descriptor;
  };

  void ReadColourMap(const Header& header, TImageStream& stream);
  // count pixels in the file's format into image row y from column x on; x + count stays within the row.
  void ReadRawRow(const Header& header, TImageStream& stream, std::int32_t count, std::int32_t y, std::int32_t x);
  void ReadRleRow(const Header& header, TImageStream& stream, std::int32_t y);
  // One pixel of a 16- or 32-bit file at (x, y).
  void StorePixel(const Header& header, const std::uint8_t* pixel, std::int32_t x, std::int32_t y);
};
