// Fuzz target for the JPEG reader: any bytes, read through a stream into a TImage as the loader does.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

#include "image/image.h"
#include "image/image_stream.h"

namespace {

// Pictures this large decode correctly but slowly under the sanitizers; the fuzzer's time is better spent on
// small ones. Measured with libjpeg's own header reader, so the reader under test decides nothing here.
constexpr std::uint64_t kMaxPixels = std::uint64_t{2048} * 2048;

struct HeaderProbe {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr error;
  std::jmp_buf jump;
};

void ProbeErrorExit(j_common_ptr cinfo) {
  auto* probe = reinterpret_cast<HeaderProbe*>(cinfo->client_data);
  std::longjmp(probe->jump, 1);
}

void ProbeSilent(j_common_ptr, int) {}

bool TooLarge(const std::uint8_t* data, std::size_t size, HeaderProbe& probe) {
  if (size == 0) return false;
  probe.cinfo.err = jpeg_std_error(&probe.error);
  probe.error.error_exit = ProbeErrorExit;
  probe.error.emit_message = ProbeSilent;
  probe.cinfo.client_data = &probe;
  if (setjmp(probe.jump) != 0) {
    jpeg_destroy_decompress(&probe.cinfo);
    return false;  // the reader meets the same error and must handle it
  }
  jpeg_create_decompress(&probe.cinfo);
  probe.cinfo.client_data = &probe;
  jpeg_mem_src(&probe.cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&probe.cinfo, TRUE);
  const bool large = std::uint64_t{probe.cinfo.image_width} * probe.cinfo.image_height > kMaxPixels;
  jpeg_destroy_decompress(&probe.cinfo);
  return large;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HeaderProbe probe;
  if (TooLarge(data, size, probe)) return 0;
  TImageStream stream(STREAM_MEMORY);
  if (size > 0) {
    if (stream.Write(data, 1, size) != size) return 0;
    stream.Seek(0, 0);
  }
  TImage image(IMAGE_TYPE_BMP);
  if (image.Decode(stream, IMAGE_TYPE_JPEG)) {
    // A decoded picture is whole: every row lies inside its block.
    const std::uint8_t* end = image.info.bits + std::size_t(image.info.stride) * image.header.biHeight;
    if (image.Block() == nullptr || end > image.Block() + image.GetBlockSize()) __builtin_trap();
  }
  return 0;
}
