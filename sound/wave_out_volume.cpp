/*
 * Reads and sets the wave mapper's volume through a device opened for each access and closed
 * again. The level packs two 16-bit channels into one value, the left in the low word and the
 * right in the high word.
 */
#include "sound/wave_out_volume.h"

#include <algorithm>

#include "platform/winmm.h"

namespace {

plat::WAVEFORMATEX MonoFormat(plat::WORD bits) {
  plat::WAVEFORMATEX format{};
  format.wFormatTag = plat::WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = 22050;
  format.wBitsPerSample = bits;
  format.nBlockAlign = static_cast<plat::WORD>(bits / 8);
  format.nAvgBytesPerSec = 22050u * format.nBlockAlign;
  format.cbSize = 0;
  return format;
}

bool OpenWaveMapper(plat::WORD bits, plat::HWAVEOUT& device) {
  const plat::WAVEFORMATEX format = MonoFormat(bits);
  return plat::waveOutOpen(&device, plat::WAVE_MAPPER, &format, 0, 0, plat::CALLBACK_NULL | plat::WAVE_ALLOWSYNC) ==
         plat::MMSYSERR_NOERROR;
}

}  // namespace

std::int32_t GetWaveOutVolume() {
  plat::HWAVEOUT device = nullptr;
  if (!OpenWaveMapper(8, device)) return -1;
  plat::DWORD level = 0;
  std::int32_t percent = -1;
  if (plat::waveOutGetVolume(device, &level) == plat::MMSYSERR_NOERROR)
    percent = static_cast<std::int32_t>((level >> 16) * 100u / 0xFFFFu);
  plat::waveOutClose(device);
  return percent;
}

void SetWaveOutVolume(std::int32_t percent) {
  for (const plat::WORD bits : {plat::WORD{16}, plat::WORD{8}}) {
    plat::HWAVEOUT device = nullptr;
    if (!OpenWaveMapper(bits, device)) continue;
    // 50 percent gives 50 * 65535 / 100 = 32767. Both divisions drop the fraction, so reading that
    // level back gives 32767 * 100 / 65535 = 49, not 50.
    const auto level = static_cast<plat::DWORD>(std::clamp(percent, 0, 100)) * 0xFFFFu / 100u;
    plat::waveOutSetVolume(device, (level << 16) | level);
    plat::waveOutClose(device);
  }
}
