// Wave-out: the wave mapper opened over the audio output, the formats and flags it refuses, handles that die at
// close, and the master volume it reads and sets, heard on every device's sound and kept for the process.
#include "platform/winmm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dsound.h"
#include "platform/sound_hooks.h"
#include "tests/platform/dsound_test_support.h"

namespace plat {
namespace {

using dsound_test::Pcm;

class WaveOutTest : public testing::Test {
 protected:
  void TearDown() override {
    // The volume outlives every handle: put it back for the tests that follow.
    test::SetAudioOutputAvailable(true);
    HWAVEOUT device = nullptr;
    const WAVEFORMATEX format = Pcm(22050, 1, 16);
    // The volume can be set only through an open device, and opening needs an available output.
    // That is why the output is switched back on first, as a test may have left it off.
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    waveOutSetVolume(device, 0xFFFFFFFFu);
    waveOutClose(device);
  }

  // Leaves closing to the caller. The extra flag belongs to those that opening accepts.
  static HWAVEOUT Open(WORD bits = 16) {
    HWAVEOUT device = nullptr;
    const WAVEFORMATEX format = Pcm(22050, 1, bits);
    EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL | WAVE_ALLOWSYNC), MMSYSERR_NOERROR);
    return device;
  }
};

TEST_F(WaveOutTest, OpensTheMapperOrDeviceZeroForPcmAndRefusesTheRest) {
  const WAVEFORMATEX good = Pcm(22050, 1, 8);
  WAVEFORMATEX floating = Pcm(22050, 1, 16);
  floating.wFormatTag = 3;
  WAVEFORMATEX misaligned = Pcm(22050, 2, 16);
  // Two channels of 16 bits need 2 * 16 / 8 = 4 bytes a frame, so a block of 2 contradicts the
  // other fields, each of which is valid in itself.
  misaligned.nBlockAlign = 2;
  const WAVEFORMATEX formats[] = {Pcm(22050, 3, 16), Pcm(22050, 1, 24), Pcm(50, 1, 16), floating, misaligned};
  for (const WAVEFORMATEX& format : formats) {
    // Starts as a value that is not null, so the check below proves that a failed open clears the
    // handle and does not just leave it alone.
    HWAVEOUT device = reinterpret_cast<HWAVEOUT>(std::uintptr_t{1});
    EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT)
        << format.wFormatTag << " " << format.nChannels << " " << format.wBitsPerSample;
    EXPECT_EQ(device, nullptr);
  }
  // The callback value counts only together with its flag: 0x1234 is refused when the flags ask
  // for a callback function, and ignored under CALLBACK_NULL.
  const struct {
    const char* what;
    UINT device;
    const WAVEFORMATEX* format;
    DWORD_PTR callback;
    DWORD flags;
    MMRESULT result;
  } cases[] = {
      {"mapper", WAVE_MAPPER, &good, 0, WAVE_ALLOWSYNC, MMSYSERR_NOERROR},
      {"device 0", 0, &good, 0, CALLBACK_NULL, MMSYSERR_NOERROR},
      {"device 1", 1, &good, 0, CALLBACK_NULL, MMSYSERR_BADDEVICEID},
      {"no format", WAVE_MAPPER, nullptr, 0, CALLBACK_NULL, MMSYSERR_INVALPARAM},
      {"a callback function", WAVE_MAPPER, &good, 0x1234, 0x00030000, MMSYSERR_INVALFLAG},
      {"a callback value without its flag", WAVE_MAPPER, &good, 0x1234, CALLBACK_NULL, MMSYSERR_NOERROR},
      {"a format query", WAVE_MAPPER, &good, 0, 0x1, MMSYSERR_INVALFLAG},
  };
  for (const auto& c : cases) {
    HWAVEOUT device = nullptr;
    EXPECT_EQ(waveOutOpen(&device, c.device, c.format, c.callback, 0, c.flags), c.result) << c.what;
    // A handle comes back exactly when the call succeeds, so a caller may test either one.
    EXPECT_EQ(device != nullptr, c.result == MMSYSERR_NOERROR) << c.what;
    if (device != nullptr) {
      EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR) << c.what;
    }
  }
  EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &good, 0, 0, CALLBACK_NULL), MMSYSERR_INVALPARAM);
}

TEST_F(WaveOutTest, TheDeviceHoldsTheOutputOpenAndFailsWithoutOne) {
  // Nothing else may hold the output at this point, or the checks around opening and closing would
  // say nothing about the device.
  ASSERT_FALSE(test::AudioOutputOpen());
  HWAVEOUT device = Open();
  EXPECT_TRUE(test::AudioOutputOpen());
  EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  EXPECT_FALSE(test::AudioOutputOpen());

  test::SetAudioOutputAvailable(false);
  // Again a value that is not null, to see it cleared when there is no output to open.
  device = reinterpret_cast<HWAVEOUT>(std::uintptr_t{1});
  const WAVEFORMATEX format = Pcm(22050, 1, 16);
  EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
  EXPECT_EQ(device, nullptr);
}

TEST_F(WaveOutTest, VolumeIsFullUntilSetAndOutlivesTheHandle) {
  HWAVEOUT device = Open();
  DWORD volume = 0;
  ASSERT_EQ(waveOutGetVolume(device, &volume), MMSYSERR_NOERROR);
  EXPECT_EQ(volume, 0xFFFFFFFFu);
  // The two halves differ, so a mix-up of the sides would show when the value is read back.
  EXPECT_EQ(waveOutSetVolume(device, 0x80004000u), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutGetVolume(device, nullptr), MMSYSERR_INVALPARAM);
  ASSERT_EQ(waveOutClose(device), MMSYSERR_NOERROR);

  // From here on the handle is dead: closing it again, reading and setting all fail with the same
  // result.
  EXPECT_EQ(waveOutClose(device), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutGetVolume(device, &volume), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutSetVolume(device, 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutGetVolume(nullptr, &volume), MMSYSERR_INVALHANDLE);

  // Opened with another sample size, yet it reads the earlier volume, so the value belongs to
  // neither the handle nor the format. It also shows that the refused attempt to set 0 through the
  // dead handle changed nothing.
  device = Open(8);
  ASSERT_EQ(waveOutGetVolume(device, &volume), MMSYSERR_NOERROR);
  EXPECT_EQ(volume, 0x80004000u);
  waveOutClose(device);
}

TEST_F(WaveOutTest, VolumeScalesEachSideOfTheMixedOutput) {
  IDirectSound* ds = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  WAVEFORMATEX format = Pcm(44100, 2, 16);
  DSBUFFERDESC desc{DSBUFFERDESC_CLASSIC_SIZE, DSBCAPS_CTRLVOLUME, 4000, 0, &format, {}};
  IDirectSoundBuffer* buffer = nullptr;
  ASSERT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
  void* data = nullptr;
  DWORD bytes = 0;
  ASSERT_EQ(buffer->Lock(0, 4000, &data, &bytes, nullptr, nullptr, 0), DS_OK);
  auto* samples = static_cast<std::int16_t*>(data);
  // 4000 bytes are 2000 samples, or 1000 stereo frames, all with the same value. The mixed level
  // is therefore the same wherever in the buffer a pull begins.
  for (DWORD i = 0; i < bytes / 2; ++i) samples[i] = 20000;
  buffer->Unlock(data, bytes, nullptr, 0);
  // Looping keeps the sound going through all the cases, so a silent result can come only from the
  // volume.
  ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

  HWAVEOUT device = Open();
  // The low word is the left side and the high word the right, each a share of 0xFFFF. In
  // 0xFFFF8000 the left side is 0x8000, about half, so 20000 becomes 10000; in 0x4000FFFF the
  // right side is about a quarter, 5000.
  const struct {
    DWORD volume;
    std::int16_t left, right;
  } cases[] = {
      {0xFFFFFFFFu, 20000, 20000},
      {0xFFFF8000u, 10000, 20000},
      {0x4000FFFFu, 20000, 5000},
      {0x00000000u, 0, 0},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(waveOutSetVolume(device, c.volume), MMSYSERR_NOERROR);
    // 64 frames of interleaved left and right samples. The checks read the first frame, so a new
    // volume must hold from the very start of the next pull.
    std::vector<std::int16_t> out(2 * 64);
    ASSERT_TRUE(test::PullAudioFrames(out));
    // The shares are not exact, since 20000 * 0x8000 / 0xFFFF is 10000.15, so a difference of 1 is
    // allowed for rounding.
    EXPECT_NEAR(out[0], c.left, 1) << std::hex << c.volume;
    EXPECT_NEAR(out[1], c.right, 1) << std::hex << c.volume;
  }
  waveOutClose(device);
  buffer->Release();
  ds->Release();
}

}  // namespace
}  // namespace plat
