// The JPEG reader: baseline and progressive files decoded by libjpeg into a TImage.
//
// Greyscale files become 8-bit images with a grey palette, colour files (YCbCr, RGB, CMYK) 24-bit images. The
// loader makes one of these for a single Decode and hands the picture on; a library error ends the reader with the
// library's own message in errorText.
#pragma once

#include "image/image.h"

class TImageJpeg : public TImage {
 public:
  explicit TImageJpeg(std::int32_t typeId) : TImage(typeId) {}

  // Takes the stream over: the caller's stream object is left without a handle.
  bool Decode(TImageStream& stream);
};
