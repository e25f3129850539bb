// JPEG pictures for the image tests, the JPEG benchmark and the fuzz seeds: made in memory with libjpeg's own
// encoder, and decoded by libjpeg alone as the reference the reader is held against.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <cstdio>

#include <jpeglib.h>

namespace qbtest {

enum class JpegKind { Grey, Rgb, Cmyk };

struct JpegPicture {
  int width = 0;
  int height = 0;
  JpegKind kind = JpegKind::Rgb;
  std::vector<std::uint8_t> samples;  // top row first, components interleaved
};

int ComponentsOf(JpegKind kind);

// Smooth ramps that differ per channel and per direction, so a turned, mirrored or channel-swapped result shows.
JpegPicture MakeRampPicture(int width, int height, JpegKind kind);
// Ramps with fine detail over them, which cost a decoder what a drawn background does.
JpegPicture MakeDetailedPicture(int width, int height);

struct JpegOptions {
  int quality = 100;
  bool progressive = false;
  int restartRows = 0;  // a restart marker every so many rows of blocks; 0 for none
  bool subsampleChroma = false;  // the library's usual 2 x 2 colour sampling, as picture tools write it
};

// The file's bytes. With attach given, attach sets the compressor's destination and the result is empty.
std::string EncodeJpeg(const JpegPicture& picture, const JpegOptions& options = {},
                       const std::function<void(jpeg_compress_struct&)>& attach = {});

// libjpeg's decode with its default output (grey 1, colour 3 as red, green, blue, CMYK 4 samples a pixel).
JpegPicture DecodeJpegPlain(const std::string& bytes);

}  // namespace qbtest
