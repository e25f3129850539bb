/*
 * Decodes one page of a TIFF file with libtiff, which reads through the small callbacks at the
 * top; each passes its call to the TImageStream that travels as the client handle. Decode counts
 * the pages, selects the wanted one, reads its tags and creates the image. Then the ways part:
 * full-colour kinds are rendered by libtiff into one raster and copied out, while the others get a
 * palette, have their strips copied row by row and are turned upright at the end. A failure lands
 * in the catch, which closes the TIFF and sets the error text.
 */
#include "image/image_tiff.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <tiffio.h>

#include "image/image_stream.h"
#include "image/reader_support.h"

namespace {

TImageStream& StreamOf(thandle_t handle) { return *static_cast<TImageStream*>(handle); }

tmsize_t TiffStreamRead(thandle_t handle, void* buffer, tmsize_t size) {
  // Stops a negative size before the cast below would make it a huge one. With an item size of 1
  // the stream's answer is the byte count libtiff expects.
  if (size <= 0) return 0;
  return static_cast<tmsize_t>(StreamOf(handle).Read(buffer, 1, static_cast<std::size_t>(size)));
}

tmsize_t TiffStreamWrite(thandle_t handle, void* buffer, tmsize_t size) {
  if (size <= 0) return 0;
  return static_cast<tmsize_t>(StreamOf(handle).Write(buffer, 1, static_cast<std::size_t>(size)));
}

// 0 when the seek fails, which libtiff sees as a position other than the one it asked for. Offsets the stream
// cannot address fail rather than being cut to 32 bits.
toff_t TiffStreamSeek(thandle_t handle, toff_t offset, int whence) {
  // toff_t is unsigned, so a step backwards arrives as a huge number; the signed cast turns it
  // back into, say, -8.
  const auto signedOffset = static_cast<std::int64_t>(offset);
  if (signedOffset < INT32_MIN || signedOffset > INT32_MAX) return 0;
  TImageStream& stream = StreamOf(handle);
  if (stream.Seek(static_cast<std::int32_t>(signedOffset), whence) != 0) return 0;
  // From the start, the new position is the offset itself; for the other origins the stream has to
  // be asked where it ended up.
  if (whence == SEEK_SET) return offset;
  if (whence != SEEK_CUR && whence != SEEK_END) return 0;
  std::int64_t position = 0;
  if (stream.GetPos(&position) != 0) return 0;
  return static_cast<std::uint32_t>(position);
}

// TIFFClose ends up here. A borrowed stream closes nothing, so the caller's file is still open
// after the decode.
int TiffStreamClose(thandle_t handle) { return StreamOf(handle).Close(); }

toff_t TiffStreamSize(thandle_t handle) {
  const std::int32_t size = StreamOf(handle).Size();
  return size < 0 ? 0 : static_cast<toff_t>(size);
}

// The answer 0 tells libtiff that the file cannot be mapped, so it uses the read and seek
// callbacks and has nothing to unmap.
int TiffStreamMap(thandle_t, void**, toff_t*) { return 0; }

void TiffStreamUnmap(thandle_t, void*, toff_t) {}

// A buffer from libtiff's allocator, freed on every way out of the reader.
struct TiffBuffer {
  // data is null for a size of zero or less as well as after a failed allocation, so one test by
  // the caller covers both.
  explicit TiffBuffer(tmsize_t bytes) : data(bytes > 0 ? _TIFFmalloc(bytes) : nullptr) {}
  ~TiffBuffer() {
    if (data != nullptr) _TIFFfree(data);
  }
  TiffBuffer(const TiffBuffer&) = delete;
  TiffBuffer& operator=(const TiffBuffer&) = delete;
  void* data;
};

// A float tag's value as an integer, truncated; false for values no integer holds.
bool TruncatedValue(float value, std::int32_t& out) {
  // The upper bound is 2^31 itself, excluded, because INT32_MAX has no exact float. The test must
  // come before the cast, which is undefined outside the range; 72.9 gives 72.
  if (!std::isfinite(value) || value < -2147483648.0f || value >= 2147483648.0f) return false;
  out = static_cast<std::int32_t>(value);
  return true;
}

// A side too large for the image's signed sizes becomes -1, not whatever negative number a plain
// cast would give.
std::int32_t SideOf(std::uint32_t value) { return value > INT32_MAX ? -1 : static_cast<std::int32_t>(value); }

}  // namespace

// The TIFF keeps a pointer to the stream, so the stream must live until TIFFClose.
tiff* TiffOpenStream(TImageStream& stream, const char* name, const char* mode) {
  // libtiff's file number is an int; the stream, a pointer, travels as the client handle instead.
  return TIFFClientOpen(name, mode, &stream, TiffStreamRead, TiffStreamWrite, TiffStreamSeek, TiffStreamClose,
                        TiffStreamSize, TiffStreamMap, TiffStreamUnmap);
}

tiff* TiffOpenImageStream(TImageStream& stream, const char* mode) { return TiffOpenStream(stream, "TIFF IMAGE", mode); }

bool TImageTiff::Decode(TImageStream& stream) {
  // Declared outside the try so that the catch can still close it.
  TIFF* tif = nullptr;
  try {
    // This setting holds for libtiff as a whole, not just for this file: no error messages are
    // printed, and failures show only in return values.
    TIFFSetErrorHandler(nullptr);
    tif = TiffOpenImageStream(stream, "rb");
    if (tif == nullptr) Fail("Error encountered while opening TIFF file");

    // Pages in order until one cannot be read; one pass over the chain rather than a walk from the first page for
    // every page.
    std::int32_t pages = 0;
    if (TIFFSetDirectory(tif, 0)) {
      pages = 1;
      while (pages < 65536 && TIFFReadDirectory(tif)) ++pages;
    }
    // Set before the wanted page is checked, so the count is there even when that page is not.
    info.frameCount = pages;
    // The range test keeps the cast from wrapping round to a different page where tdir_t has 16
    // bits. Counting has moved libtiff along the chain, so the wanted page must be selected again,
    // even page 0.
    if (info.frameWanted < 0 || info.frameWanted > 65535 ||
        !TIFFSetDirectory(tif, static_cast<tdir_t>(info.frameWanted)))
      Fail("Error: page not present in TIFF file");

    // TIFFGetField leaves its variable alone when it has no value to give, so these starting
    // values then stand. The rowsPerStrip value amounts to one strip for the whole picture.
    std::uint32_t width = 0, height = 0, rowsPerStrip = 0xFFFFFFFF;
    std::uint16_t samples = 1, bitsPerSample = 1, photometric = 0, orientation = 1;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tif, TIFFTAG_ORIENTATION, &orientation);
    float value = 0;
    std::int32_t whole = 0;
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &value) && TruncatedValue(value, whole)) SetXDpi(whole);
    if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &value) && TruncatedValue(value, whole)) SetYDpi(whole);
    if (TIFFGetField(tif, TIFFTAG_XPOSITION, &value) && TruncatedValue(value, whole)) info.xPosition = whole;
    if (TIFFGetField(tif, TIFFTAG_YPOSITION, &value) && TruncatedValue(value, whole)) info.yPosition = whole;
    info.transparentIndex = -1;

    // These kinds are left to libtiff's own colour conversion, and their image is 24-bit whatever
    // depth the file has.
    const bool rgba = (photometric == PHOTOMETRIC_RGB && bitsPerSample >= 8) ||
                      photometric == PHOTOMETRIC_SEPARATED || photometric == PHOTOMETRIC_YCBCR ||
                      photometric == PHOTOMETRIC_LOGLUV;
    std::int32_t depth = bitsPerSample == 1 && photometric <= PHOTOMETRIC_MINISBLACK ? 1
                         : bitsPerSample == 4                                      ? 4
                                                                                   : 8;
    if (rgba) depth = 24;
    if (Create(SideOf(width), SideOf(height), depth, IMAGE_TYPE_TIFF) == nullptr) Fail("Can't allocate memory");
    if (samples == 4) CreateAlpha();
    const std::int32_t w = header.biWidth, h = header.biHeight;

    if (rgba) {
      // The size is worked out in 64 bits because it can pass INT32_MAX: 30000 x 30000 pixels need
      // 3600000000 bytes.
      TiffBuffer raster(static_cast<tmsize_t>(std::int64_t{w} * h * 4));
      if (raster.data == nullptr) Fail("No space for raster buffer");
      // The final 1 makes libtiff stop at the first read error, so a damaged picture fails as a
      // whole.
      if (!TIFFReadRGBAImage(tif, width, height, static_cast<std::uint32_t*>(raster.data), 1))
        Fail("Corrupted TIFF file!");
      const auto* values = static_cast<const std::uint32_t*>(raster.data);
      // The raster starts at the bottom left, as the image does, so rows keep their order; only
      // the colour bytes are rearranged to blue, green, red.
      for (std::int32_t y = 0; y < h; ++y) {
        std::uint8_t* row = info.bits + static_cast<std::size_t>(y) * info.stride;
        for (std::int32_t x = 0; x < w; ++x) {
          const std::uint32_t v = values[static_cast<std::size_t>(y) * w + x];
          row[3 * x] = static_cast<std::uint8_t>(TIFFGetB(v));
          row[3 * x + 1] = static_cast<std::uint8_t>(TIFFGetG(v));
          row[3 * x + 2] = static_cast<std::uint8_t>(TIFFGetR(v));
          if (samples == 4) SetAlpha(x, y, static_cast<std::uint8_t>(TIFFGetA(v)));
        }
      }
      TIFFClose(tif);
      return true;
    }

    plat::RGBQUAD palette[256] = {};
    const std::uint32_t colours = header.biClrUsed;
    const auto grey = [](std::uint8_t v) { return plat::RGBQUAD{v, v, v, 0}; };
    if (photometric <= PHOTOMETRIC_MINISBLACK && bitsPerSample == 1) {
      // Only the white entry is set, as the array starts out black. White is index 1 when the
      // lowest value means black, otherwise index 0.
      palette[photometric == PHOTOMETRIC_MINISBLACK ? 1 : 0] = grey(255);
    } else if (photometric <= PHOTOMETRIC_MINISBLACK) {
      // Spreads the greys evenly up to 255: 16 colours give a step of 17, 256 give 1. Where the
      // lowest value means white the ramp runs backwards, so index 0 gets 255.
      const std::uint32_t step = 255 / (colours - 1);
      for (std::uint32_t i = 0; i < colours; ++i) {
        const auto v = static_cast<std::uint8_t>(i * step);
        palette[i] = grey(photometric == PHOTOMETRIC_MINISBLACK ? v : static_cast<std::uint8_t>(255 - v));
      }
    } else if (photometric == PHOTOMETRIC_PALETTE) {
      std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
      // libtiff keeps a colour map only below 24 bits, with 2^bits entries.
      if (bitsPerSample < 24 && TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) && red && green && blue) {
        const std::size_t entries = std::size_t{1} << bitsPerSample;
        bool wide = false;
        // One value above 255 shows that the map uses the full 16 bits, so the search ends there,
        // before any entry is scaled. Then 65535 becomes 255 and 32768 becomes 127; a map without
        // such a value is taken as 8-bit and copied unchanged.
        for (std::size_t i = 0; i < entries && !wide; ++i) wide = red[i] > 255 || green[i] > 255 || blue[i] > 255;
        const auto scaled = [wide](std::uint16_t v) { return static_cast<std::uint8_t>(wide ? v * 255u / 65535u : v); };
        for (std::size_t i = 0; i < std::min<std::size_t>(entries, 256); ++i)
          palette[i] = {scaled(blue[i]), scaled(green[i]), scaled(red[i]), 0};
      }
    }
    SetPaletteEntries(palette, 256);

    // Bits are rounded up to whole bytes: 10 one-bit pixels need (10 + 7) / 8 = 2.
    const std::int64_t lineBytes = (std::int64_t{samples} * bitsPerSample * w + 7) / 8;
    // The buffer holds a whole strip as libtiff decodes it, and no read asks for more, so no strip can overrun it.
    const tmsize_t stripBytes = TIFFStripSize(tif);
    if (stripBytes <= 0 || stripBytes > kImageMaxBlock) Fail("Can't allocate memory");
    TiffBuffer strip(stripBytes);
    if (strip.data == nullptr) Fail("Can't allocate memory");
    auto* bytes = static_cast<std::uint8_t*>(strip.data);
    // A step of 0 would keep the strip loop from ever advancing, so it is taken as the full
    // height.
    const std::int64_t step = rowsPerStrip == 0 ? h : rowsPerStrip;
    const auto stride = static_cast<std::int64_t>(info.stride);
    // Lines in the file and rows in the image can differ in length, so the shorter one limits the
    // copy.
    const std::int64_t copy = std::min(lineBytes, stride);
    // 16-bit samples keep their high bytes: the first 2 x width bytes of a line must have come.
    const std::int64_t needed = bitsPerSample == 16 ? std::max<std::int64_t>(copy, 2 * std::int64_t{w}) : copy;
    for (std::int64_t r = 0; r < h; r += step) {
      // The last strip may hold fewer rows: 25 rows in strips of 10 are taken as 10, 10 and 5.
      const std::int64_t n = std::min<std::int64_t>(step, h - r);
      const std::int64_t request = std::min<std::int64_t>(n * lineBytes, stripBytes);
      const tmsize_t got = TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, static_cast<std::uint32_t>(r), 0), bytes,
                                                static_cast<tmsize_t>(request));
      if (got == -1) Fail("Corrupted TIFF file!");
      for (std::int64_t k = 0; k < n; ++k) {
        std::uint8_t* line = bytes + k * lineBytes;
        if (k * lineBytes + needed > got) break;  // rows the strip did not deliver stay as they are
        // libtiff delivers samples in the machine's byte order, so on a little-endian one the
        // second byte is the high one. Packing in place works because the byte read, 2x + 1, lies
        // ahead of the byte written, x.
        if (bitsPerSample == 16)
          for (std::int32_t x = 0; x < w; ++x) line[x] = line[2 * x + 1];
        // The file's rows count from the top, the image's from the bottom: with h 100, r 20 and k
        // 3 the line goes to row 76.
        std::memcpy(info.bits + (h - 1 - r - k) * stride, line, static_cast<std::size_t>(copy));
      }
    }

    // Orientation 6 has its first row on the right (a clockwise turn shows it), 8 on the left.
    switch (orientation) {
      case ORIENTATION_TOPRIGHT:
        Mirror();
        break;
      case ORIENTATION_BOTRIGHT:
        Flip();
        Mirror();
        break;
      case ORIENTATION_BOTLEFT:
        Flip();
        break;
      case ORIENTATION_LEFTTOP:
        // The turn and the mirror together exchange rows and columns about the diagonal from the
        // top left; ORIENTATION_RIGHTBOT does the same about the other diagonal.
        RotateRight(nullptr);
        Mirror();
        break;
      case ORIENTATION_RIGHTTOP:
        RotateRight(nullptr);
        break;
      case ORIENTATION_RIGHTBOT:
        RotateLeft(nullptr);
        Mirror();
        break;
      case ORIENTATION_LEFTBOT:
        RotateLeft(nullptr);
        break;
      default:
        break;
    }
    TIFFClose(tif);
    return true;
  } catch (const ReaderFailure& failure) {
    // Unwinding has already freed the raster or strip buffer. tif is null here only if the open
    // itself failed.
    if (tif != nullptr) TIFFClose(tif);
    SetErrorText(failure.text);
    return false;
  }
}
