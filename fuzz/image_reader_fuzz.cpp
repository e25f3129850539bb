// Fuzz target for one picture reader of the image library, built once per reader with QB_FUZZ_IMAGE_TYPE naming its
// type id: any bytes, read through a memory stream into a TImage as the loader does; the GIF, ICO and TIFF readers
// are also asked for their second frame, icon or page.
#include <tiffio.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "image/image.h"
#include "image/image_stream.h"
#include "image/image_tiff.h"

namespace {

constexpr std::int32_t kType = QB_FUZZ_IMAGE_TYPE;

// Pictures this large decode correctly but slowly under the sanitizers; the fuzzer's time is better spent on small
// ones. Sides beyond what the library holds are let through: the reader refuses them at once.
constexpr std::uint64_t kMaxPixels = std::uint64_t{2048} * 2048;

bool Expensive(std::uint64_t width, std::uint64_t height) {
  return width <= kImageMaxSide && height <= kImageMaxSide && width * height > kMaxPixels;
}

std::uint32_t Le16(const std::uint8_t* p) { return p[0] | p[1] << 8u; }
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }
std::uint32_t Be32(const std::uint8_t* p) { return std::uint32_t{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// Every frame size a GIF declares, walked as its blocks lie.
bool GifExpensive(const std::uint8_t* data, std::size_t size) {
  if (size < 13) return false;
  std::size_t at = 13;
  if (data[10] & 0x80) at += std::size_t{3} << ((data[10] & 7) + 1);
  const auto skipBlocks = [&] {
    while (at < size && data[at] != 0) at += std::size_t{data[at]} + 1;
    ++at;
  };
  while (at < size) {
    const std::uint8_t b = data[at++];
    if (b == 0x21) {
      ++at;
      skipBlocks();
    } else if (b == 0x2C) {
      if (at + 9 > size) return false;
      if (Expensive(Le16(data + at + 4), Le16(data + at + 6))) return true;
      const std::uint8_t packed = data[at + 8];
      at += 9;
      if (packed & 0x80) at += std::size_t{3} << ((packed & 7) + 1);
      ++at;
      skipBlocks();
    } else if (b == 0x3B) {
      return false;
    }
  }
  return false;
}

// Every page size a TIFF declares, read with libtiff itself.
bool TiffExpensive(TImageStream& stream) {
  TIFFSetErrorHandler(nullptr);
  TIFFSetWarningHandler(nullptr);
  tiff* tif = TiffOpenImageStream(stream, "r");
  bool expensive = false;
  if (tif != nullptr) {
    int pages = 0;
    do {
      std::uint32_t width = 0, height = 0;
      TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
      TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
      expensive = Expensive(width, height);
    } while (!expensive && ++pages < 64 && TIFFReadDirectory(tif));
    TIFFClose(tif);
  }
  stream.Seek(0, 0);
  return expensive;
}

bool HeaderExpensive(const std::uint8_t* data, std::size_t size) {
  switch (kType) {
    case IMAGE_TYPE_GIF:
      return GifExpensive(data, size);
    case IMAGE_TYPE_TGA:
      return size >= 18 && Expensive(Le16(data + 12), Le16(data + 14));
    case IMAGE_TYPE_PCX:
      return size >= 128 && Expensive(Le16(data + 8) - std::min(Le16(data + 4), Le16(data + 8)) + 1,
                                      Le16(data + 10) - std::min(Le16(data + 6), Le16(data + 10)) + 1);
    case IMAGE_TYPE_PNG:
      return size >= 24 && Expensive(Be32(data + 16), Be32(data + 20));
    case IMAGE_TYPE_BMP: {
      const std::size_t info = size >= 2 && data[0] == 'B' && data[1] == 'M' ? 14 : 0;
      if (size < info + 12) return false;
      if (Le32(data + info) == 12) return Expensive(Le16(data + info + 4), Le16(data + info + 6));
      return Expensive(Le32(data + info + 4), Le32(data + info + 8));
    }
    default:
      return false;
  }
}

// A decoded picture is whole: its rows and its alpha channel lie inside their buffers, which the sanitizers watch.
void CheckPicture(const TImage& image) {
  if (image.Block() == nullptr) return;
  const std::int64_t rows = std::int64_t{image.info.stride} * image.header.biHeight;
  const std::uint8_t* end = image.info.bits + rows;
  if (image.info.bits < image.Block() || end > image.Block() + image.GetBlockSize()) __builtin_trap();
  volatile std::uint8_t sink = 0;
  if (rows > 0) sink = sink + image.info.bits[0] + end[-1];
  const std::int64_t pixels = std::int64_t{image.header.biWidth} * image.header.biHeight;
  if (image.AlphaChannel() != nullptr && pixels > 0) sink = sink + image.AlphaChannel()[pixels - 1];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (HeaderExpensive(data, size)) return 0;
  TImageStream stream(STREAM_MEMORY);
  if (size > 0) {
    if (stream.Write(data, 1, size) != size) return 0;
    stream.Seek(0, 0);
  }
  // Lent to the readers as the loader lends its file: libtiff's close, in the probe and in the TIFF reader, would
  // otherwise free the bytes, and every later read would find an empty stream. The block is ours again at the end.
  stream.borrowed = 1;
  const auto release = [&stream] {
    stream.borrowed = 0;
    return 0;
  };
  if (kType == IMAGE_TYPE_TIFF && TiffExpensive(stream)) return release();
  const bool frames = kType == IMAGE_TYPE_GIF || kType == IMAGE_TYPE_ICO || kType == IMAGE_TYPE_TIFF;
  for (std::int32_t frame = 0; frame < (frames ? 2 : 1); ++frame) {
    stream.Seek(0, 0);
    TImage image(IMAGE_TYPE_BMP);
    image.info.frameWanted = frame;
    if (image.Decode(stream, kType)) CheckPicture(image);
    if (std::memchr(image.info.errorText, '\0', sizeof image.info.errorText) == nullptr) __builtin_trap();
    // The bytes outlive every reading, so the second frame's reading gets them too.
    if (size > 0 && (stream.handle == nullptr || stream.length != static_cast<std::int32_t>(size))) __builtin_trap();
  }
  return release();
}
