// The wave-output volume in percent: both channels set from a clamped percentage, the right channel read back,
// and nothing read or set without an output.
#include "sound/wave_out_volume.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/sound_hooks.h"
#include "platform/winmm.h"
#include "tests/sound/sound_test_support.h"

namespace {

using namespace soundtest;

// The volume belongs to the output and not to a handle, so a level set through one device is read
// back through another. The helpers close what they open, which lets a test check that no device
// stays open.
class WaveOutVolumeTest : public SoundTest {
 protected:
  void TearDown() override {
    // The output has to be back before SetLevel, which opens a device and expects that to succeed.
    plat::test::SetAudioOutputAvailable(true);
    SetLevel(0xFFFFFFFFu);  // the volume outlives the test otherwise
    SoundTest::TearDown();
  }

  static plat::HWAVEOUT Open() {
    // Mono, 16 bits: 2 bytes a frame, and 22050 * 2 = 44100 bytes a second.
    const plat::WAVEFORMATEX format{plat::WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    plat::HWAVEOUT device = nullptr;
    EXPECT_EQ(plat::waveOutOpen(&device, plat::WAVE_MAPPER, &format, 0, 0, plat::CALLBACK_NULL),
              plat::MMSYSERR_NOERROR);
    return device;
  }
  static plat::DWORD Level() {
    plat::HWAVEOUT device = Open();
    plat::DWORD level = 0x12345678;
    EXPECT_EQ(plat::waveOutGetVolume(device, &level), plat::MMSYSERR_NOERROR);
    plat::waveOutClose(device);
    return level;
  }
  static void SetLevel(plat::DWORD level) {
    plat::HWAVEOUT device = Open();
    plat::waveOutSetVolume(device, level);
    plat::waveOutClose(device);
  }
};

TEST_F(WaveOutVolumeTest, SetsBothChannelsToTheClampedPercentageOfFull) {
  // A channel is percent * 65535 / 100 with the fraction dropped: 50 gives 32767.5, so 32767, and
  // 1 gives 655.35, so 655. Values beyond 0..100 are clamped first.
  const struct {
    std::int32_t percent;
    plat::DWORD channel;
  } cases[] = {{150, 65535}, {-3, 0}, {50, 32767}, {100, 65535}, {0, 0}, {1, 655}, {99, 64879}};
  for (const auto& c : cases) {
    SetWaveOutVolume(c.percent);
    EXPECT_EQ(Level(), (c.channel << 16) | c.channel) << c.percent;
  }
  EXPECT_FALSE(plat::test::AudioOutputOpen()) << "each call closes the device again";
}

TEST_F(WaveOutVolumeTest, ReadsTheRightChannelInWholePercent) {
  // The right channel is the high word, read as level * 100 / 65535 rounded down. 0x028F is 655
  // and gives 65500 / 65535, so 0; 0x0290 is 656 and gives 1.
  const struct {
    plat::DWORD level;
    std::int32_t percent;
  } cases[] = {
      {0x8000FFFFu, 50}, {0xFFFF0000u, 100}, {0x0000FFFFu, 0}, {0x7FFF7FFFu, 49}, {0x028F0000u, 0}, {0x02900000u, 1},
  };
  for (const auto& c : cases) {
    SetLevel(c.level);
    EXPECT_EQ(GetWaveOutVolume(), c.percent) << std::hex << c.level;
  }
  // Both steps drop their fraction: only multiples of 20 come back unchanged.
  for (const auto& [set, read] : {std::pair{30, 29}, std::pair{40, 40}, std::pair{50, 49}, std::pair{100, 100}}) {
    // 30 is stored as 19660, and 1966000 / 65535 falls just short of 30.
    SetWaveOutVolume(set);
    EXPECT_EQ(GetWaveOutVolume(), read) << set;
  }
}

TEST_F(WaveOutVolumeTest, WithoutAnOutputNothingIsReadOrSet) {
  SetWaveOutVolume(30);
  plat::test::SetAudioOutputAvailable(false);
  EXPECT_EQ(GetWaveOutVolume(), -1);
  // Had this taken effect, the last check would read 80 instead of the 29 left by the first call.
  SetWaveOutVolume(80);
  plat::test::SetAudioOutputAvailable(true);
  EXPECT_EQ(GetWaveOutVolume(), 29);
}

}  // namespace
