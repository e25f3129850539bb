/*
 * Makes sine samples and encodes 16-bit samples into an Ogg Vorbis file held in a string. Samples
 * enter the analysis state in blocks, come out as packets through the bitrate manager, and are
 * gathered into pages that are appended to the result. The three header packets must be flushed
 * before any audio, and an end mark must follow the last block so that the remaining packets come
 * out. Nothing is kept between calls.
 */
#include "tests/sound/ogg_encoder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <vorbis/vorbisenc.h>

namespace soundtest {

// Channel c sounds at hz times c + 1, so swapped or mixed channels show up in a comparison. The
// peak of 12000 stays well inside the 16-bit range.
std::vector<std::int16_t> Tone(std::size_t frames, int channels, double hz, long rate) {
  std::vector<std::int16_t> out;
  out.reserve(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i) {
    const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / static_cast<double>(rate);
    for (int c = 0; c < channels; ++c)
      out.push_back(static_cast<std::int16_t>(std::lround(12000.0 * std::sin(phase * (c + 1)))));
  }
  return out;
}

std::string EncodeOgg(const std::vector<std::int16_t>& interleaved, int channels, long rate, int serial) {
  std::string out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) {
    // Only info has been set up at this point, so it is all there is to clear.
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);
  ogg_page page;
  auto appendPage = [&] {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
  };

  ogg_packet header, commentPacket, codePacket;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codePacket);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codePacket);
  while (ogg_stream_flush(&stream, &page) != 0) appendPage();

  // Has to run after each write: one block of input may complete no analysis block, or several.
  auto drain = [&] {
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) appendPage();
      }
    }
  };
  // Samples that do not fill a whole frame at the end are dropped by this division.
  const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
  for (std::size_t done = 0; done < frames;) {
    const std::size_t n = std::min<std::size_t>(1024, frames - done);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c)
        buffer[c][i] = static_cast<float>(interleaved[(done + i) * static_cast<std::size_t>(channels) +
                                                      static_cast<std::size_t>(c)]) /
                       32768.0f;
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    drain();
    done += n;
  }
  // A write of 0 samples marks the end of the stream; the drain after it fetches the packets the
  // encoder was still holding back.
  vorbis_analysis_wrote(&dsp, 0);
  drain();
  while (ogg_stream_flush(&stream, &page) != 0) appendPage();

  // The block and the DSP state were built on info, so they are cleared before it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace soundtest
