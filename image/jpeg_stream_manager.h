// libjpeg's source and destination managers over an image byte stream, in 4096-byte pieces.
//
// The JPEG reader takes its caller's stream over into one of these and points the decompressor's source at it. The
// destination side lets a compressor write through the same stream kinds; reading never uses it. Only image/ and
// its tests see this header (it brings in jpeglib.h with its TRUE, FALSE and boolean).
#pragma once

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "image/image_stream.h"

struct TJpegStreamManager {
  static constexpr std::size_t kBufferBytes = 4096;

  // Takes from over (from is left without a handle). The buffer is null when it could not be allocated.
  explicit TJpegStreamManager(TImageStream& from);
  ~TJpegStreamManager();
  TJpegStreamManager(const TJpegStreamManager&) = delete;
  TJpegStreamManager& operator=(const TJpegStreamManager&) = delete;

  jpeg_destination_mgr destination;
  jpeg_source_mgr source;
  TImageStream stream;
  JOCTET* buffer;
  bool startOfFile = true;  // until the first successful fill
};

// Point the library object at the manager; its client_data is the manager from then on.
void JpegAttachSource(j_decompress_ptr cinfo, TJpegStreamManager& manager);
void JpegAttachDestination(j_compress_ptr cinfo, TJpegStreamManager& manager);
