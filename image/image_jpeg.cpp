#include "image/image_jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "image/jpeg_stream_manager.h"

#include <jerror.h>

namespace {

// libjpeg's standard error manager with the error exit turned into a jump back to the reader.
struct TJpegErrorManager {
  jpeg_error_mgr pub;  // first, so that the library's err pointer is this object
  std::jmp_buf jump;
  char* errorText;
  std::size_t errorSize;
};

// What the reader still touches after a jump. It lives in the reader's caller, outside the function that marks the
// return point, so its values are never the indeterminate ones of locals changed before a jump.
struct JpegDecodeState {
  jpeg_decompress_struct cinfo;
  TJpegErrorManager error;
};

TJpegStreamManager& ManagerOf(j_common_ptr cinfo) { return *static_cast<TJpegStreamManager*>(cinfo->client_data); }

void JpegErrorExit(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<TJpegErrorManager*>(cinfo->err);
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  std::snprintf(error->errorText, error->errorSize, "%s", message);
  std::longjmp(error->jump, 1);
}

void JpegInitSource(j_decompress_ptr cinfo) { ManagerOf(reinterpret_cast<j_common_ptr>(cinfo)).startOfFile = true; }

boolean JpegFillInputBuffer(j_decompress_ptr cinfo) {
  TJpegStreamManager& m = ManagerOf(reinterpret_cast<j_common_ptr>(cinfo));
  std::size_t got = m.stream.Read(m.buffer, 1, TJpegStreamManager::kBufferBytes);
  if (got == 0) {
    if (m.startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    // A file that ends early still decodes: the library sees an end-of-image marker and finishes with what it has.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    m.buffer[0] = 0xFF;
    m.buffer[1] = JPEG_EOI;
    got = 2;
  }
  m.source.next_input_byte = m.buffer;
  m.source.bytes_in_buffer = got;
  m.startOfFile = false;
  return TRUE;
}

void JpegSkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr& source = ManagerOf(reinterpret_cast<j_common_ptr>(cinfo)).source;
  while (count > static_cast<long>(source.bytes_in_buffer)) {
    count -= static_cast<long>(source.bytes_in_buffer);
    JpegFillInputBuffer(cinfo);
  }
  source.next_input_byte += count;
  source.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void JpegTermSource(j_decompress_ptr) {}

void JpegInitDestination(j_compress_ptr cinfo) {
  TJpegStreamManager& m = ManagerOf(reinterpret_cast<j_common_ptr>(cinfo));
  m.destination.next_output_byte = m.buffer;
  m.destination.free_in_buffer = TJpegStreamManager::kBufferBytes;
}

boolean JpegEmptyOutputBuffer(j_compress_ptr cinfo) {
  TJpegStreamManager& m = ManagerOf(reinterpret_cast<j_common_ptr>(cinfo));
  if (m.stream.Write(m.buffer, 1, TJpegStreamManager::kBufferBytes) != TJpegStreamManager::kBufferBytes)
    ERREXIT(cinfo, JERR_FILE_WRITE);
  m.destination.next_output_byte = m.buffer;
  m.destination.free_in_buffer = TJpegStreamManager::kBufferBytes;
  return TRUE;
}

void JpegTermDestination(j_compress_ptr cinfo) {
  TJpegStreamManager& m = ManagerOf(reinterpret_cast<j_common_ptr>(cinfo));
  const std::size_t pending = TJpegStreamManager::kBufferBytes - m.destination.free_in_buffer;
  if (pending > 0 && m.stream.Write(m.buffer, 1, pending) != pending) ERREXIT(cinfo, JERR_FILE_WRITE);
  // The flush result is the stream's error report: a memory stream's error test only says it is at its end.
  if (m.stream.Flush() != 0) ERREXIT(cinfo, JERR_FILE_WRITE);
}

// One decoded line into one image row, for the lines that do not fit a row as they come: CMYK (4 samples in, 3
// bytes out) and odd component counts wider than the row. Kept out of the function that marks the return point,
// where the compiler must assume any call may come back through the jump and optimises little.
[[gnu::noinline]] void StoreLine(const JSAMPLE* __restrict in, std::size_t lineBytes, int components,
                                 std::uint8_t* __restrict out, std::size_t stride) {
  if (components != 4) {
    std::memcpy(out, in, std::min(lineBytes, stride));
    return;
  }
  for (std::size_t x = 0; 4 * x + 4 <= lineBytes && 3 * x + 3 <= stride; ++x) {
    const unsigned c = in[4 * x], m = in[4 * x + 1], y = in[4 * x + 2], k = in[4 * x + 3];
    out[3 * x] = static_cast<std::uint8_t>(y * k / 255);
    out[3 * x + 1] = static_cast<std::uint8_t>(m * k / 255);
    out[3 * x + 2] = static_cast<std::uint8_t>(c * k / 255);
  }
}

// Between the return point and the library calls only trivially destructible objects live here, and nothing that
// changes after the mark is read after a jump: everything the failure path needs is in state.
bool RunDecoder(TImageJpeg& image, TJpegStreamManager& manager, JpegDecodeState& state) {
  jpeg_decompress_struct& cinfo = state.cinfo;
  cinfo.err = jpeg_std_error(&state.error.pub);
  state.error.pub.error_exit = JpegErrorExit;
  state.error.errorText = image.info.errorText;
  state.error.errorSize = sizeof image.info.errorText;
  if (setjmp(state.error.jump) != 0) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  JpegAttachSource(&cinfo, manager);
  jpeg_read_header(&cinfo, TRUE);
  // Colour pictures are stored blue, green, red. The library can deliver that order itself, which spares a pass over
  // every pixel; the rows come out as the red-blue exchange of its default output would leave them.
  if (cinfo.out_color_space == JCS_RGB) cinfo.out_color_space = JCS_EXT_BGR;

  // The picture is made before decompression starts, so a header with absurd dimensions is refused before the
  // library allocates anything in proportion to them.
  jpeg_calc_output_dimensions(&cinfo);
  const int components = cinfo.output_components;
  if (image.Create(static_cast<std::int32_t>(cinfo.output_width), static_cast<std::int32_t>(cinfo.output_height),
                   components * 8, IMAGE_TYPE_JPEG) == nullptr) {
    jpeg_destroy_decompress(&cinfo);
    image.SetErrorText("Can't allocate memory");
    return false;
  }
  if (cinfo.out_color_space == JCS_GRAYSCALE) image.SetGreyPalette();

  jpeg_start_decompress(&cinfo);
  const std::size_t lineBytes = std::size_t{cinfo.output_width} * static_cast<std::size_t>(components);
  const auto stride = static_cast<std::size_t>(image.info.stride);
  // Lines that fit a row as they come are decoded straight into it; the others go through one sample row.
  const bool direct = components != 4 && lineBytes <= stride;
  JSAMPARRAY line = direct ? nullptr
                           : (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                        static_cast<JDIMENSION>(lineBytes), 1);
  // The first line decoded is the top of the picture: the last row of the block.
  std::int32_t rowIndex = image.header.biHeight - 1;
  while (cinfo.output_scanline < cinfo.output_height && rowIndex >= 0) {
    JSAMPROW row = image.info.bits + static_cast<std::size_t>(rowIndex) * stride;
    if (jpeg_read_scanlines(&cinfo, direct ? &row : line, 1) != 1) break;
    if (!direct) StoreLine(line[0], lineBytes, components, row, stride);
    if (rowIndex > 0) --rowIndex;
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

TJpegStreamManager::TJpegStreamManager(TImageStream& from)
    : destination{}, source{}, stream(STREAM_FILE),
      buffer(static_cast<JOCTET*>(std::malloc(kBufferBytes))) {
  stream.TakeOver(from);
  source.init_source = JpegInitSource;
  source.fill_input_buffer = JpegFillInputBuffer;
  source.skip_input_data = JpegSkipInputData;
  source.resync_to_restart = jpeg_resync_to_restart;
  source.term_source = JpegTermSource;
  destination.init_destination = JpegInitDestination;
  destination.empty_output_buffer = JpegEmptyOutputBuffer;
  destination.term_destination = JpegTermDestination;
}

TJpegStreamManager::~TJpegStreamManager() { std::free(buffer); }

void JpegAttachSource(j_decompress_ptr cinfo, TJpegStreamManager& manager) {
  cinfo->client_data = &manager;
  cinfo->src = &manager.source;
}

void JpegAttachDestination(j_compress_ptr cinfo, TJpegStreamManager& manager) {
  cinfo->client_data = &manager;
  cinfo->dest = &manager.destination;
}

bool TImageJpeg::Decode(TImageStream& stream) {
  TJpegStreamManager manager(stream);
  if (manager.buffer == nullptr) {
    SetErrorText("Can't allocate memory");
    return false;
  }
  JpegDecodeState state;
  return RunDecoder(*this, manager, state);
}
