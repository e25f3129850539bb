// The TIFF reader: one page of a TIFF file, read by libtiff through client procedures over the image byte stream.
// Colour pages (RGB of 8 bits and more, separated, YCbCr, LogLuv) go through libtiff's RGBA interface into 24-bit
// images; bilevel, grey and palette pages are read strip by strip into paletted images and turned to the
// orientation the page declares.
//
// No path of the game comes here; the reader is part of the image library all the same. The reader switches
// libtiff's error messages off for the rest of the run.
#pragma once

#include <cstdint>

#include "image/image.h"

struct tiff;  // libtiff's TIFF handle, kept out of this header

class TImageTiff : public TImage {
 public:
  explicit TImageTiff(std::int32_t typeId) : TImage(typeId) {}

  bool Decode(TImageStream& stream);
};

// libtiff opened on a stream through the client procedures (read, write, seek, close, size; no mapping). The stream
// stays the caller's: closing the handle closes the stream only when the stream owns its handle. Null on failure.
tiff* TiffOpenStream(TImageStream& stream, const char* name, const char* mode);
tiff* TiffOpenImageStream(TImageStream& stream, const char* mode);
