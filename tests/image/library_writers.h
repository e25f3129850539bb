// PNG and TIFF files for the image tests and the fuzz seeds, written in memory by the formats' own libraries (libpng
// and libtiff) from a small description, so the readers are held against files those libraries made.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>
#include <tiffio.h>

namespace qbtest {

// ---------------------------------------------------------------------------------------------------------------
// PNG

struct PngFile {
  int width = 0, height = 0;
  int colourType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<std::vector<std::uint8_t>> rows;  // as libpng takes them: packed, 16-bit samples big-endian
  std::vector<png_color> palette;
  std::vector<std::uint8_t> transparency;  // tRNS alpha values of a paletted file
  bool transparentColour = false;          // tRNS colour of a grey or colour file
  png_color_16 transparentValue = {};
  bool background = false;
  png_color_16 backgroundValue = {};
};

inline std::string WritePng(const PngFile& p) {
  struct Sink {
    std::string bytes;
  } sink;
  // Everything with a destructor is made before the return point, so a jump out of libpng skips none of them.
  std::vector<std::vector<std::uint8_t>> rows = p.rows;
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &sink,
      [](png_structp s, png_bytep data, png_size_t n) {
        static_cast<Sink*>(png_get_io_ptr(s))->bytes.append(reinterpret_cast<const char*>(data), n);
      },
      [](png_structp) {});
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), p.bitDepth,
               p.colourType, p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!p.palette.empty()) png_set_PLTE(png, info, p.palette.data(), static_cast<int>(p.palette.size()));
  if (!p.transparency.empty()) {
    png_set_tRNS(png, info, p.transparency.data(), static_cast<int>(p.transparency.size()), nullptr);
  } else if (p.transparentColour) {
    png_color_16 value = p.transparentValue;
    png_set_tRNS(png, info, nullptr, 1, &value);
  }
  if (p.background) {
    png_color_16 value = p.backgroundValue;
    png_set_bKGD(png, info, &value);
  }
  png_write_info(png, info);
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return sink.bytes;
}

// ---------------------------------------------------------------------------------------------------------------
// TIFF

struct TiffPage {
  int width = 0, height = 0;
  int samples = 1;
  int bitsPerSample = 8;
  int photometric = PHOTOMETRIC_MINISBLACK;
  int rowsPerStrip = 0;  // 0: one strip
  int orientation = 0;   // 0: no tag
  float xResolution = 0, yResolution = 0;  // 0: no tag
  std::vector<std::uint16_t> colourMap;    // red, then green, then blue, 2^bits each
  std::vector<std::uint8_t> extraSamples;  // the ExtraSamples tag's values
  std::vector<std::vector<std::uint8_t>> rows;  // packed as stored, top row first
};

// libtiff writing through a memory file of its own (read, write and seek, as libtiff wants all three).
class TiffMemoryFile {
 public:
  TIFF* Open(const char* mode) {
    return TIFFClientOpen("memory", mode, this, Read, Write, Seek, Close, Size, Map, Unmap);
  }
  const std::string& bytes() const { return bytes_; }

 private:
  static TiffMemoryFile& Of(thandle_t h) { return *static_cast<TiffMemoryFile*>(h); }
  static tmsize_t Read(thandle_t h, void* buffer, tmsize_t n) {
    TiffMemoryFile& f = Of(h);
    const std::size_t got = f.at_ >= f.bytes_.size() ? 0 : std::min<std::size_t>(n, f.bytes_.size() - f.at_);
    std::memcpy(buffer, f.bytes_.data() + f.at_, got);
    f.at_ += got;
    return static_cast<tmsize_t>(got);
  }
  static tmsize_t Write(thandle_t h, void* buffer, tmsize_t n) {
    TiffMemoryFile& f = Of(h);
    if (f.bytes_.size() < f.at_ + n) f.bytes_.resize(f.at_ + n, '\0');
    std::memcpy(f.bytes_.data() + f.at_, buffer, static_cast<std::size_t>(n));
    f.at_ += static_cast<std::size_t>(n);
    return n;
  }
  static toff_t Seek(thandle_t h, toff_t offset, int whence) {
    TiffMemoryFile& f = Of(h);
    if (whence == SEEK_SET) f.at_ = offset;
    if (whence == SEEK_CUR) f.at_ += offset;
    if (whence == SEEK_END) f.at_ = f.bytes_.size() + offset;
    return f.at_;
  }
  static int Close(thandle_t) { return 0; }
  static toff_t Size(thandle_t h) { return Of(h).bytes_.size(); }
  static int Map(thandle_t, void**, toff_t*) { return 0; }
  static void Unmap(thandle_t, void*, toff_t) {}

  std::string bytes_;
  std::size_t at_ = 0;
};

inline void WriteTiffPage(TIFF* tif, const TiffPage& p) {
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(p.width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(p.height));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(p.samples));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(p.bitsPerSample));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, static_cast<std::uint16_t>(p.photometric));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, static_cast<std::uint16_t>(PLANARCONFIG_CONTIG));
  TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<std::uint16_t>(COMPRESSION_NONE));
  const int rowsPerStrip = p.rowsPerStrip > 0 ? p.rowsPerStrip : p.height;
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(rowsPerStrip));
  if (p.orientation != 0) TIFFSetField(tif, TIFFTAG_ORIENTATION, static_cast<std::uint16_t>(p.orientation));
  if (p.xResolution > 0) TIFFSetField(tif, TIFFTAG_XRESOLUTION, p.xResolution);
  if (p.yResolution > 0) TIFFSetField(tif, TIFFTAG_YRESOLUTION, p.yResolution);
  if (!p.colourMap.empty()) {
    const std::size_t n = p.colourMap.size() / 3;
    std::vector<std::uint16_t> map = p.colourMap;
    TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
  }
  if (!p.extraSamples.empty()) {
    std::vector<std::uint16_t> extra(p.extraSamples.begin(), p.extraSamples.end());
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(extra.size()), extra.data());
  }
  for (int y = 0; y < p.height; ++y) {
    std::vector<std::uint8_t> row = p.rows[static_cast<std::size_t>(y)];
    TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0);
  }
  TIFFWriteDirectory(tif);
}

inline std::string WriteTiff(const std::vector<TiffPage>& pages) {
  TiffMemoryFile file;
  TIFF* tif = file.Open("w");
  if (tif == nullptr) return {};
  for (const TiffPage& page : pages) WriteTiffPage(tif, page);
  TIFFClose(tif);
  return file.bytes();
}

}  // namespace qbtest
