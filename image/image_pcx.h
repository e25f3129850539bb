// The PCX reader: ZSoft pictures, run-length encoded, with packed pixels (1, 2, 4 or 8 bits in one plane) or planar
// ones (up to four planes of one bit, or three planes of eight bits for colour).
//
// The whole encoded picture is expanded first, then the palette is set and the rows are stored. The loader makes
// one of these for a single Decode of a picture whose name says ".PCX"; the picture it makes carries type id 0.
#pragma once

#include <cstdint>

#include "image/image.h"

class TImagePcx : public TImage {
 public:
  explicit TImagePcx(std::int32_t typeId) : TImage(typeId) {}

  bool Decode(TImageStream& stream);

  // One palette index per pixel of a line, into indices (room for bytesPerLine x 8).
  static void UnpackPacked(std::uint8_t* indices, const std::uint8_t* line, std::int32_t bytesPerLine,
                           std::int32_t planes, std::int32_t bits);
  static void UnpackPlanar(std::uint8_t* indices, const std::uint8_t* line, std::int32_t bytesPerLine,
                           std::int32_t planes, std::int32_t bits);
};
