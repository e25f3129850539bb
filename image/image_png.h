// The PNG reader: every PNG made into a 1-, 4-, 8- or 24-bit image by libpng's transformations. 8-bit RGBA and
// 16-bit grey-with-alpha pictures keep their alpha as an alpha channel; other pictures with transparency are
// composed over their background colour (or grey 192) by libpng.
//
// No path of the game comes here; the reader is part of the image library all the same. A library error, a short
// file among them, ends the reader with "Error reading PNG file".
#pragma once

#include <cstdint>

#include "image/image.h"

class TImagePng : public TImage {
 public:
  explicit TImagePng(std::int32_t typeId) : TImage(typeId) {}

  bool Decode(TImageStream& stream);
};
