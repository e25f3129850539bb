// Fuzz target for the filter graph's sound decoder: every input is decoded as a rendered file would be, with a
// small length limit so that a stream of tiny packets cannot grow without end. An accepted sound must be whole
// frames of a format the DirectSound stand-in plays; a refused one leaves nothing behind.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/dshow_internal.h"

namespace {

using qbfuzz::Check;

constexpr std::size_t kLimit = 4u << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plat::dshow::DecodedSound sound;
  const plat::dshow::DecodeResult result = plat::dshow::DecodeSoundImage({data, size}, kLimit, sound);
  if (result != plat::dshow::DecodeResult::Ok) {
    Check(sound.pcm.empty());
    return 0;
  }
  const plat::WAVEFORMATEX& f = sound.format;
  Check(f.wFormatTag == plat::WAVE_FORMAT_PCM);
  Check(f.nChannels == 1 || f.nChannels == 2);
  Check(f.wBitsPerSample == 8 || f.wBitsPerSample == 16);
  Check(f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8);
  Check(f.nSamplesPerSec >= 100 && f.nSamplesPerSec <= 100000);
  Check(!sound.pcm.empty() && sound.pcm.size() <= kLimit && sound.pcm.size() % f.nBlockAlign == 0);
  return 0;
}
