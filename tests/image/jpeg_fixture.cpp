/*
 * Builds synthetic pictures, compresses them to JPEG bytes and decodes such bytes again with
 * libjpeg alone. Samples stay interleaved and unpadded with the top row first, so the same index
 * arithmetic serves the generators, the encoder and the decoder. The picture kind decides the
 * number of samples per pixel throughout. Both codec functions use libjpeg's standard error
 * handler, which ends the process on a fatal error, so they have no failure result.
 */
#include "tests/image/jpeg_fixture.h"

#include <cstdlib>

namespace qbtest {

int ComponentsOf(JpegKind kind) {
  switch (kind) {
    case JpegKind::Grey:
      return 1;
    case JpegKind::Rgb:
      return 3;
    case JpegKind::Cmyk:
      return 4;
  }
  // Reached only by a value outside the enumerators.
  return 3;
}

JpegPicture MakeRampPicture(int width, int height, JpegKind kind) {
  JpegPicture picture{width, height, kind, {}};
  const int components = ComponentsOf(kind);
  picture.samples.resize(static_cast<std::size_t>(width) * height * components);
  // A side of one pixel would otherwise divide by zero; its ramp simply stays at 0.
  const int dx = width > 1 ? width - 1 : 1;
  const int dy = height > 1 ? height - 1 : 1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int across = 255 * x / dx;
      const int down = 255 * y / dy;
      // Each stays within a byte: the third runs from 255 down to 0, the fourth from 200 down to
      // 200 - 63 = 137. The fourth is the black sample of a CMYK picture, so that one never gets
      // near 0.
      const int channels[4] = {across, down, 255 - (across + down) / 2, 200 - down / 4};
      std::uint8_t* p = &picture.samples[(static_cast<std::size_t>(y) * width + x) * components];
      if (kind == JpegKind::Grey) {
        p[0] = static_cast<std::uint8_t>((across * 3 + down) / 4);
      } else {
        for (int c = 0; c < components; ++c) p[c] = static_cast<std::uint8_t>(channels[c]);
      }
    }
  }
  return picture;
}

JpegPicture MakeDetailedPicture(int width, int height) {
  JpegPicture picture = MakeRampPicture(width, height, JpegKind::Rgb);
  // A fixed seed and wrapping unsigned arithmetic give the same picture on each run, so results
  // can be compared between runs.
  std::uint32_t noise = 12345;
  for (std::size_t i = 0; i < picture.samples.size(); ++i) {
    noise = noise * 1103515245u + 12345u;
    const int pixel = static_cast<int>(i / 3);
    const int stripes = ((pixel % width) / 7 + (pixel / width) / 5) % 2 == 0 ? 40 : 0;
    // Stripes add 0 or 40 and the noise 0 to 23, so a sample shifts by -32 to 31 and has to be
    // clamped to a byte afterwards.
    const int v = picture.samples[i] + stripes + static_cast<int>((noise >> 16) % 24) - 32;
    picture.samples[i] = static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
  }
  return picture;
}

std::string EncodeJpeg(const JpegPicture& picture, const JpegOptions& options,
                       const std::function<void(jpeg_compress_struct&)>& attach) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  if (attach) {
    attach(cinfo);
  } else {
    jpeg_mem_dest(&cinfo, &out, &outSize);
  }
  const int components = ComponentsOf(picture.kind);
  cinfo.image_width = static_cast<JDIMENSION>(picture.width);
  cinfo.image_height = static_cast<JDIMENSION>(picture.height);
  cinfo.input_components = components;
  // Has to be set before jpeg_set_defaults, which picks the file's colour space and fills the
  // component table from it. Quality and sampling come after, since the defaults would overwrite
  // them.
  cinfo.in_color_space = picture.kind == JpegKind::Grey  ? JCS_GRAYSCALE
                         : picture.kind == JpegKind::Rgb ? JCS_RGB
                                                         : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, options.quality, TRUE);
  // Without chroma subsampling colour edges stay sharp enough to compare within a small tolerance.
  for (int c = 0; c < cinfo.num_components && !options.subsampleChroma; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  if (options.progressive) jpeg_simple_progression(&cinfo);
  cinfo.restart_in_rows = options.restartRows;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // The library advances next_scanline itself, so the row is looked up afresh each time. Its
    // interface takes a non-const row, hence the cast.
    JSAMPROW row = const_cast<JSAMPLE*>(
        &picture.samples[static_cast<std::size_t>(cinfo.next_scanline) * picture.width * components]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  // The memory destination sets out and outSize only here. The buffer comes from malloc, not from
  // the compressor's pools, so it outlives the destroy call and is freed by hand.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string bytes(reinterpret_cast<const char*>(out), outSize);
  std::free(out);
  return bytes;
}

JpegPicture DecodeJpegPlain(const std::string& bytes) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  JpegPicture picture;
  // The output size and component count are settled by jpeg_start_decompress, so they are read
  // only after it.
  picture.width = static_cast<int>(cinfo.output_width);
  picture.height = static_cast<int>(cinfo.output_height);
  picture.kind = cinfo.output_components == 1 ? JpegKind::Grey
                 : cinfo.output_components == 3 ? JpegKind::Rgb
                                                : JpegKind::Cmyk;
  const std::size_t lineBytes = std::size_t{cinfo.output_width} * cinfo.output_components;
  picture.samples.resize(lineBytes * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = &picture.samples[cinfo.output_scanline * lineBytes];
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return picture;
}

}  // namespace qbtest
