#include "image/image_pcx.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "image/reader_support.h"

namespace {

constexpr std::size_t kHeaderBytes = 128;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
using HeapBytes = std::unique_ptr<std::uint8_t[], FreeDeleter>;

// The image a layout of bits and planes makes; refuses the layouts the reader cannot store.
std::int32_t ImageBitsOf(std::int32_t bits, std::int32_t planes) {
  constexpr const char* kUnsupported = "Can't handle bits per pixel image with planes.";
  if (bits == 1) {
    if (planes > 4) Fail("Can't handle image with more than 4 planes");
    if (planes == 1 || planes == 2) return 1;
    // Three planes give eight colours, indices into the header's palette like four planes do.
    if (planes == 3 || planes == 4) return 4;
    Fail(kUnsupported);
  }
  if ((bits == 2 || bits == 4) && planes == 1) return 4;
  if ((bits == 2 || bits == 4) && planes == 3) return 24;  // refused when the first row is unpacked
  if (bits == 8 && planes == 1) return 8;
  if (bits == 8 && planes == 3) return 24;
  Fail(kUnsupported);
}

// The run-length data of the whole picture into out (size bytes); runs may cross line ends.
void Expand(std::uint8_t* out, std::size_t size, BufferedBytes<4096>& bytes) {
  std::size_t done = 0;
  while (done < size) {
    const int b = bytes.Next();
    if (b < 0) Fail("corrupted PCX");
    if (b < 0xC0) {
      out[done++] = static_cast<std::uint8_t>(b);
      continue;
    }
    const std::size_t count = static_cast<std::size_t>(b & 0x3F);
    const int value = bytes.Next();
    if (value < 0) Fail("corrupted PCX");
    if (count > size - done) Fail("repeat count spans end of image");
    std::memset(out + done, value, count);
    done += count;
  }
}

}  // namespace

void TImagePcx::UnpackPacked(std::uint8_t* indices, const std::uint8_t* line, std::int32_t bytesPerLine,
                             std::int32_t planes, std::int32_t bits) {
  if (planes != 1) Fail("Can't handle packed pixels with more than 1 plane.");
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8) return;
  const std::int32_t perByte = 8 / bits;
  const unsigned mask = (1u << bits) - 1;
  for (std::int32_t i = 0; i < bytesPerLine; ++i)
    for (std::int32_t k = 0; k < perByte; ++k)
      *indices++ = static_cast<std::uint8_t>((line[i] >> (8 - bits * (k + 1))) & mask);
}

void TImagePcx::UnpackPlanar(std::uint8_t* indices, const std::uint8_t* line, std::int32_t bytesPerLine,
                             std::int32_t planes, std::int32_t bits) {
  if (planes > 4) Fail("Can't handle more than 4 planes");
  if (bits != 1) Fail("Can't handle more than 1 bit per pixel");
  std::memset(indices, 0, static_cast<std::size_t>(bytesPerLine) * 8);
  for (std::int32_t p = 0; p < planes; ++p) {
    const std::uint8_t* plane = line + static_cast<std::size_t>(p) * bytesPerLine;
    for (std::int32_t i = 0; i < bytesPerLine; ++i)
      for (std::int32_t k = 0; k < 8; ++k)
        if (plane[i] & (0x80 >> k)) indices[8 * i + k] |= static_cast<std::uint8_t>(1 << p);
  }
}

bool TImagePcx::Decode(TImageStream& stream) {
  try {
    std::uint8_t h[kHeaderBytes];
    if (stream.Read(h, kHeaderBytes, 1) != 1) Fail("Can't read PCX image");
    if (h[0] != 10) Fail("Error: Not a PCX file");
    if (h[2] != 1) Fail("PCX file has unknown encoding scheme");
    const std::int32_t bits = static_cast<std::int8_t>(h[3]);
    const std::int32_t planes = static_cast<std::int8_t>(h[65]);
    const std::int32_t bytesPerLine = Le16(h + 66);
    const std::int32_t width = Le16(h + 8) - Le16(h + 4) + 1;
    const std::int32_t height = Le16(h + 10) - Le16(h + 6) + 1;

    const std::int32_t imageBits = ImageBitsOf(bits, planes);
    // A window with its ends the wrong way round makes no picture; that is a failure, not an empty success.
    if (Create(width, height, imageBits, IMAGE_TYPE_BMP) == nullptr) Fail("Can't allocate memory");

    const std::int64_t lineBytes = std::int64_t{bytesPerLine} * planes;
    const std::int64_t dataBytes = lineBytes * height;
    if (dataBytes > kImageMaxBlock) Fail("Can't allocate memory");
    HeapBytes data(static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(dataBytes) + 1)));
    if (data == nullptr) Fail("Can't allocate memory");
    BufferedBytes<4096> bytes(stream);
    Expand(data.get(), static_cast<std::size_t>(dataBytes), bytes);

    std::uint8_t table[256 * 3] = {};
    std::memcpy(table, h + 16, 48);
    if (bits == 8 && planes == 1) {
      if (bytes.Next() != 12) Fail("bad color map signature");
      std::memset(table, 0, sizeof table);
      bytes.Take(table, sizeof table);  // entries the file does not hold stay black
    } else if (bits == 1 && planes == 1) {
      std::memset(table, 0, 6);
      std::memset(table + 3, 255, 3);
    }
    SetPaletteTriples(table, 256);

    // Zeroed and never shrunk, so indices a short line does not reach read as 0 in every row.
    const std::size_t workCount = static_cast<std::size_t>(width) + static_cast<std::size_t>(bytesPerLine) * 8;
    HeapBytes indices(static_cast<std::uint8_t*>(std::calloc(workCount, 1)));
    if (indices == nullptr) Fail("Can't allocate memory");
    const std::int64_t linePixels = planes == 1 ? std::int64_t{bytesPerLine} * 8 / std::max(bits, 1)
                                                : std::int64_t{bytesPerLine} * 8;

    for (std::int32_t i = 0; i < height; ++i) {
      const std::uint8_t* line = data.get() + lineBytes * i;
      const std::int32_t y = height - 1 - i;
      if (planes == 3 && bits == 8) {
        // A line shorter than the picture leaves the rest of its row black rather than reading the next plane.
        const std::int32_t n = std::min(width, bytesPerLine);
        for (std::int32_t x = 0; x < n; ++x)
          SetPixelColor(x, y, plat::RGBQUAD{line[2 * bytesPerLine + x], line[bytesPerLine + x], line[x], 0});
        continue;
      }
      if (planes == 1) {
        UnpackPacked(indices.get(), line, bytesPerLine, planes, bits);
      } else {
        UnpackPlanar(indices.get(), line, bytesPerLine, planes, bits);
      }
      // Pixels past what a line holds keep index 0, which the new rows already have.
      for (std::int32_t x = 0; x < std::min<std::int64_t>(width, linePixels); ++x) SetPixelIndex(x, y, indices[x]);
    }
    return true;
  } catch (const ReaderFailure& failure) {
    SetErrorText(failure.text);
    return false;
  }
}
