// DirectSound objects as the sound code drives them: devices and the one output, what buffers refuse, ring locks,
// controls, duplicates, primary formats and the 3D interfaces.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/dsound.h"
#include "platform/sound_hooks.h"
#include "tests/platform/dsound_test_support.h"

namespace plat {
namespace {

using dsound_test::DirectSoundTest;
using dsound_test::Pcm;

// Adds ways to make buffers on the device ds_ of the base fixture, and checks after each test that
// the output has been closed.
class DsoundApiTest : public DirectSoundTest {
 protected:
  void TearDown() override {
    // The base must clean up first, since a device that is still held keeps the output open and
    // would fail the check below.
    DirectSoundTest::TearDown();
    EXPECT_FALSE(test::AudioOutputOpen());
  }

  // Returns the raw result, for tests that expect a refusal. Callers may pass a null format or one
  // that is not valid.
  HRESULT Create(DWORD flags, DWORD bytes, WAVEFORMATEX* format, IDirectSoundBuffer** out) {
    DSBUFFERDESC desc{};
    desc.dwSize = DSBUFFERDESC_CLASSIC_SIZE;
    desc.dwFlags = flags;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = format;
    const HRESULT hr = ds_->CreateSoundBuffer(&desc, out, nullptr);
    // A successful buffer is recorded in owned_, and the fixture then holds that reference. A test
    // that wants to release the buffer itself must add a reference first, as the 3D interface test
    // does.
    if (hr == DS_OK) owned_.push_back(*out);
    return hr;
  }
  // For tests that need a working buffer. The format is taken by value, so its address can be
  // passed on, and the default has 4 bytes a frame. A failure is recorded but does not stop the
  // test, and then the result may be null.
  IDirectSoundBuffer* Make(DWORD flags, DWORD bytes, WAVEFORMATEX format = Pcm(44100, 2, 16)) {
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(Create(flags, bytes, &format, &b), DS_OK);
    return b;
  }
};

// The three controls without DSBCAPS_CTRL3D, so stereo is allowed and there is no 3D interface to
// ask for.
constexpr DWORD kAllControls = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;
// Contains DSBCAPS_CTRL3D, so buffers with these flags must be mono; stereo is refused with
// DSERR_INVALIDPARAM.
constexpr DWORD kEffectFlags = DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY |
                               DSBCAPS_CTRLVOLUME | DSBCAPS_STICKYFOCUS;
constexpr DWORD kStreamFlags =
    DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

// Each device has its own reference count, so both releases return 0, yet the output closes with
// the second one.
TEST(DsoundDeviceTest, TwoDevicesShareOneOutputThatTheLastReleaseCloses) {
  IDirectSound* effects = nullptr;
  IDirectSound* music = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &effects, nullptr), DS_OK);
  ASSERT_EQ(DirectSoundCreate(nullptr, &music, nullptr), DS_OK);
  EXPECT_TRUE(test::AudioOutputOpen());
  EXPECT_EQ(effects->Release(), 0u);
  EXPECT_TRUE(test::AudioOutputOpen());
  EXPECT_EQ(music->Release(), 0u);
  EXPECT_FALSE(test::AudioOutputOpen());
}

TEST(DsoundDeviceTest, NoOutputMeansNoDevice) {
  test::SetAudioOutputAvailable(false);
  // A non-null start value, so the check below proves that failure clears the pointer.
  IDirectSound* ds = reinterpret_cast<IDirectSound*>(1);
  EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(ds, nullptr);
  // This test has no fixture to restore the output, so it must do so itself. The creation that
  // follows also shows that the earlier refusal does not last.
  test::SetAudioOutputAvailable(true);
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  ds->Release();
}

TEST(DsoundDeviceTest, CreationRefusesBadArguments) {
  IDirectSound* ds = nullptr;
  EXPECT_EQ(DirectSoundCreate(nullptr, nullptr, nullptr), DSERR_INVALIDPARAM);
  // Any non-null outer pointer asks for aggregation; here the address of a local serves.
  IUnknown* outer = reinterpret_cast<IUnknown*>(&ds);
  EXPECT_EQ(DirectSoundCreate(nullptr, &ds, outer), DSERR_NOAGGREGATION);
  EXPECT_EQ(ds, nullptr);
  // Refused calls must not leave the shared output open behind them.
  EXPECT_FALSE(test::AudioOutputOpen());
}

TEST(DsoundDeviceTest, BuffersOutliveTheirDeviceHarmlessly) {
  IDirectSound* ds = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  WAVEFORMATEX format = Pcm(22050, 1, 8);
  // In order: structure size, flags, buffer bytes, reserved zero, format. At one byte a frame, the
  // buffer holds 1000 frames.
  DSBUFFERDESC desc{DSBUFFERDESC_CLASSIC_SIZE, DSBCAPS_CTRLVOLUME, 1000, 0, &format, {}};
  IDirectSoundBuffer* buffer = nullptr;
  ASSERT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
  ds->Release();
  // Buffers do not keep the output open; it closes with the device although a buffer still exists.
  EXPECT_FALSE(test::AudioOutputOpen());
  // Play and SetVolume still succeed without an output, and the buffer's own count ends at 0 as
  // usual.
  EXPECT_EQ(buffer->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(buffer->SetVolume(-100), DS_OK);
  EXPECT_EQ(buffer->Release(), 0u);
}

TEST_F(DsoundApiTest, CooperativeLevels) {
  EXPECT_EQ(ds_->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
  EXPECT_EQ(ds_->SetCooperativeLevel(reinterpret_cast<HWND>(0x1234), DSSCL_NORMAL), DS_OK);
  // The defined levels run from DSSCL_NORMAL, 1, to DSSCL_WRITEPRIMARY, 4, so 0 and 7 lie on
  // either side.
  EXPECT_EQ(ds_->SetCooperativeLevel(nullptr, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(ds_->SetCooperativeLevel(nullptr, 7), DSERR_INVALIDPARAM);
}

TEST_F(DsoundApiTest, TheGamesBufferKindsAreAccepted) {
  // 4410 bytes of 16-bit mono are 2205 frames, a tenth of a second at 22050 Hz.
  EXPECT_NE(Make(kEffectFlags, 4410, Pcm(22050, 1, 16)), nullptr);
  // 131072 bytes at 4 bytes a frame are 32768 frames, about 0.74 s at 44100 Hz.
  EXPECT_NE(Make(kStreamFlags, 131072, Pcm(44100, 2, 16)), nullptr);
  EXPECT_NE(Make(DSBCAPS_STATIC | kAllControls, 4, Pcm(8000, 1, 8)), nullptr);
  // Built by hand because Create fills in DSBUFFERDESC_CLASSIC_SIZE, while this case passes the
  // full structure size. Both sizes must be accepted.
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, 64, 0, nullptr, {}};
  WAVEFORMATEX format = Pcm(44100, 2, 16);
  desc.lpwfxFormat = &format;
  IDirectSoundBuffer* b = nullptr;
  EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
  // The buffer did not come through Create, so it has to be handed to the fixture separately.
  Keep(b);
}

TEST_F(DsoundApiTest, CreationRefusesWhatTheOriginalRefused) {
  struct Case {
    const char* what;
    DWORD flags;
    DWORD bytes;
    WAVEFORMATEX format;
    HRESULT expected;
  };
  const WAVEFORMATEX good = Pcm(44100, 2, 16);
  // Copies the good format and changes the copy, so each case differs from an accepted one just in
  // the fields it names.
  auto with = [&](auto change) {
    WAVEFORMATEX f = good;
    change(f);
    return f;
  };
  // The channel cases also set nBlockAlign to match, 3 * 2 = 6 for three channels, so that the
  // channel count is what gets refused. A wrong alignment alone, 2 where 2 channels of 16 bits
  // need 4, gives DSERR_INVALIDPARAM and not DSERR_BADFORMAT. The largest size uses one-byte
  // frames, so it is a whole number of frames whatever its value. Both ends of the rate range, 100
  // and 100000, are accepted and their outer neighbours refused.
  const Case cases[] = {
      {"smallest size", 0, 4, good, DS_OK},
      {"largest size", 0, DSBSIZE_MAX, Pcm(100, 1, 8), DS_OK},
      {"size below 4", 0, 3, good, DSERR_INVALIDPARAM},
      {"size past the largest", 0, DSBSIZE_MAX + 1, good, DSERR_INVALIDPARAM},
      {"not PCM", 0, 64, with([](WAVEFORMATEX& f) { f.wFormatTag = 2; }), DSERR_BADFORMAT},
      {"three channels", 0, 64, with([](WAVEFORMATEX& f) { f.nChannels = 3; f.nBlockAlign = 6; }),
       DSERR_BADFORMAT},
      {"no channel", 0, 64, with([](WAVEFORMATEX& f) { f.nChannels = 0; f.nBlockAlign = 0; }), DSERR_BADFORMAT},
      {"24 bits", 0, 64, Pcm(44100, 2, 24), DSERR_BADFORMAT},
      {"12 bits", 0, 64, with([](WAVEFORMATEX& f) { f.wBitsPerSample = 12; }), DSERR_BADFORMAT},
      {"lowest rate", 0, 64, Pcm(100, 2, 16), DS_OK},
      {"highest rate", 0, 64, Pcm(100000, 2, 16), DS_OK},
      {"rate too low", 0, 64, Pcm(99, 2, 16), DSERR_BADFORMAT},
      {"rate too high", 0, 64, Pcm(100001, 2, 16), DSERR_BADFORMAT},
      {"block align off", 0, 64, with([](WAVEFORMATEX& f) { f.nBlockAlign = 2; }), DSERR_INVALIDPARAM},
      {"3D mono", DSBCAPS_CTRL3D, 64, Pcm(22050, 1, 16), DS_OK},
      {"3D stereo", DSBCAPS_CTRL3D, 64, good, DSERR_INVALIDPARAM},
      {"unknown flag", 0x80000000u, 64, good, DSERR_INVALIDPARAM},
  };
  for (const Case& c : cases) {
    // Create takes a pointer to a non-const format, so the const table entry is copied first.
    WAVEFORMATEX format = c.format;
    // Starts non-null, so a refusal passes only if the call clears the pointer.
    IDirectSoundBuffer* b = reinterpret_cast<IDirectSoundBuffer*>(1);
    const HRESULT hr = Create(c.flags, c.bytes, &format, &b);
    EXPECT_EQ(hr, c.expected) << c.what;
    if (hr != DS_OK) {
      EXPECT_EQ(b, nullptr) << c.what;
    }
  }
}

TEST_F(DsoundApiTest, CreationRefusesBadDescriptions) {
  WAVEFORMATEX format = Pcm(44100, 2, 16);
  IDirectSoundBuffer* b = nullptr;
  // Valid as it stands, so each refusal below comes from the one thing that its call or the line
  // before it changes.
  DSBUFFERDESC desc{DSBUFFERDESC_CLASSIC_SIZE, 0, 64, 0, &format, {}};
  EXPECT_EQ(ds_->CreateSoundBuffer(nullptr, &b, nullptr), DSERR_INVALIDPARAM);
  EXPECT_EQ(ds_->CreateSoundBuffer(&desc, nullptr, nullptr), DSERR_INVALIDPARAM);
  EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &b, reinterpret_cast<IUnknown*>(ds_)), DSERR_NOAGGREGATION);
  desc.dwSize = 20;
  EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &b, nullptr), DSERR_INVALIDPARAM);
  // Put back to a good size before the format is removed, or the size would still be the reason
  // for the refusal.
  desc.dwSize = DSBUFFERDESC_CLASSIC_SIZE;
  desc.lpwfxFormat = nullptr;
  EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &b, nullptr), DSERR_INVALIDPARAM);
  // A primary buffer is described with zero bytes and no format; the 64 here is what gets it
  // refused.
  DSBUFFERDESC primary{DSBUFFERDESC_CLASSIC_SIZE, DSBCAPS_PRIMARYBUFFER, 64, 0, nullptr, {}};
  EXPECT_EQ(ds_->CreateSoundBuffer(&primary, &b, nullptr), DSERR_INVALIDPARAM);
  EXPECT_EQ(b, nullptr);
}

// A WAV file's "fmt " chunk may be the last 16 bytes of a mapped file: nothing past them is read.
TEST_F(DsoundApiTest, AFormatIsReadOnlyAsFarAsPcmNeedsAndCopied) {
  // The heap block has exactly 16 bytes, while WAVEFORMATEX has 18. Reading cbSize would go past
  // its end, which a memory checker can report.
  auto chunk = std::make_unique<std::uint8_t[]>(16);
  const WAVEFORMATEX pcm = Pcm(22050, 1, 16);
  std::memcpy(chunk.get(), &pcm, 16);
  IDirectSoundBuffer* b = nullptr;
  ASSERT_EQ(Create(kEffectFlags, 100, reinterpret_cast<WAVEFORMATEX*>(chunk.get()), &b), DS_OK);
  // Freed before the format is read back, so correct values below prove that the buffer keeps its
  // own copy.
  chunk.reset();
  WAVEFORMATEX back{};
  DWORD written = 0;
  ASSERT_EQ(b->GetFormat(&back, sizeof back, &written), DS_OK);
  EXPECT_EQ(written, sizeof(WAVEFORMATEX));
  EXPECT_EQ(back.nSamplesPerSec, 22050u);
  EXPECT_EQ(back.nChannels, 1);
  EXPECT_EQ(back.wBitsPerSample, 16);
  // The source had no cbSize to read, so the stored format must supply 0 for it.
  EXPECT_EQ(back.cbSize, 0);
  // A null destination asks for the size needed, which is 18 bytes. The next call offers 16 and is
  // refused, not cut short.
  EXPECT_EQ(b->GetFormat(nullptr, 0, &written), DS_OK);
  EXPECT_EQ(written, 18u);
  EXPECT_EQ(b->GetFormat(&back, 16, nullptr), DSERR_INVALIDPARAM);
}

TEST_F(DsoundApiTest, NewBuffersAreZeroFilledAndReportTheirCaps) {
  IDirectSoundBuffer* b = Make(kStreamFlags, 4096);
  void* p1 = nullptr;
  DWORD n1 = 0;
  ASSERT_EQ(b->Lock(0, 4096, &p1, &n1, nullptr, nullptr, 0), DS_OK);
  ASSERT_EQ(n1, 4096u);
  const auto* bytes = static_cast<const std::uint8_t*>(p1);
  // Zero bytes are silence in this 16-bit format.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + n1), std::vector<std::uint8_t>(4096, 0));
  EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
  DSBCAPS caps{sizeof(DSBCAPS), 0, 0, 0, 0};
  ASSERT_EQ(b->GetCaps(&caps), DS_OK);
  EXPECT_EQ(caps.dwBufferBytes, 4096u);
  // Masked, because the caps may report further flags besides those requested.
  EXPECT_EQ(caps.dwFlags & kStreamFlags, kStreamFlags);
  // The caller must fill in dwSize before the call; 0 is refused.
  caps.dwSize = 0;
  EXPECT_EQ(b->GetCaps(&caps), DSERR_INVALIDPARAM);
}

TEST_F(DsoundApiTest, LockFollowsTheRing) {
  constexpr DWORD kSize = 1000;
  IDirectSoundBuffer* b = Make(0, kSize);
  // secondPart tells whether the call passes pointers for the part that wraps; first and second
  // are the byte counts expected back.
  struct Case {
    DWORD offset, bytes;
    bool secondPart;
    HRESULT expected;
    DWORD first, second;
  };
  // A lock that passes the end goes on at the start: 996 + 8 in a ring of 1000 gives 4 bytes at
  // the end and 4 at the beginning. Starting at 500, the full 1000 bytes split into 500 and 500.
  // An offset equal to the size is outside the ring, and offsets need not fall on a 4-byte frame,
  // as 999 shows.
  const Case cases[] = {
      {0, kSize, true, DS_OK, kSize, 0},
      {996, 8, true, DS_OK, 4, 4},
      {500, kSize, true, DS_OK, 500, 500},
      {999, 1, true, DS_OK, 1, 0},
      {996, 8, false, DSERR_INVALIDPARAM, 0, 0},  // wraps but nowhere to put the second part
      {kSize, 1, true, DSERR_INVALIDPARAM, 0, 0},
      {0, 0, true, DSERR_INVALIDPARAM, 0, 0},
      {0, kSize + 1, true, DSERR_INVALIDPARAM, 0, 0},
  };
  for (const Case& c : cases) {
    void* p1 = reinterpret_cast<void*>(1);
    void* p2 = reinterpret_cast<void*>(1);
    // 77 is not a count that any case expects, so even the zeros of refused locks must have been
    // written by the call.
    DWORD n1 = 77, n2 = 77;
    const HRESULT hr = c.secondPart ? b->Lock(c.offset, c.bytes, &p1, &n1, &p2, &n2, 0)
                                    : b->Lock(c.offset, c.bytes, &p1, &n1, nullptr, nullptr, 0);
    const std::string where = std::to_string(c.offset) + "+" + std::to_string(c.bytes);
    EXPECT_EQ(hr, c.expected) << where;
    EXPECT_EQ(n1, c.first) << where;
    EXPECT_EQ(p1 == nullptr, hr != DS_OK) << where;
    if (c.secondPart) {
      EXPECT_EQ(n2, c.second) << where;
      // A lock that does not wrap must return a null second pointer along with a zero count.
      EXPECT_EQ(p2 == nullptr, c.second == 0) << where;
    }
    if (hr == DS_OK) {
      if (c.second != 0) {
        // When a lock wraps, p1 + n1 is the end of the ring, so going back kSize bytes gives its
        // start, where the second part must begin.
        EXPECT_EQ(static_cast<std::uint8_t*>(p1) + n1 - kSize, static_cast<std::uint8_t*>(p2));
      }
      // Unlock takes the same pointers and counts that Lock gave out, with null and 0 where no
      // second part was asked for.
      EXPECT_EQ(b->Unlock(p1, n1, c.secondPart ? p2 : nullptr, c.secondPart ? n2 : 0), DS_OK) << where;
    }
  }
  std::uint8_t foreign[16];
  // Unlock checks that the pointer lies in the buffer's own memory.
  EXPECT_EQ(b->Unlock(foreign, 16, nullptr, 0), DSERR_INVALIDPARAM);
  void* p1 = nullptr;
  DWORD n1 = 0;
  ASSERT_EQ(b->Lock(0, 10, &p1, &n1, nullptr, nullptr, 0), DS_OK);
  // The pointer is right this time, but the count is larger than the whole ring.
  EXPECT_EQ(b->Unlock(p1, kSize + 1, nullptr, 0), DSERR_INVALIDPARAM);
  // DSBLOCK_ENTIREBUFFER overrides the byte count, so the 0 that is refused without the flag locks
  // 1000 bytes. The lock is granted although the one before was never successfully unlocked.
  EXPECT_EQ(b->Lock(0, 0, &p1, &n1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
  EXPECT_EQ(n1, kSize);
}

TEST_F(DsoundApiTest, ControlsNeedTheirFlagsAndKeepToTheirRanges) {
  // Made without any control flag, so reading a setting is refused just like changing it.
  IDirectSoundBuffer* bare = Make(DSBCAPS_STATIC, 64);
  IDirectSoundBuffer* full = Make(kAllControls, 64, Pcm(22050, 2, 16));
  LONG l = 0;
  DWORD d = 0;
  EXPECT_EQ(bare->SetVolume(-100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(bare->GetVolume(&l), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(bare->SetPan(100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(bare->GetPan(&l), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(bare->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(bare->GetFrequency(&d), DSERR_CONTROLUNAVAIL);

  struct Case {
    const char* what;
    HRESULT result;
    HRESULT expected;
  };
  // The calls run in list order while the table is built, before the loop compares anything. The
  // accepted values come last, so they are the ones read back afterwards.
  const Case cases[] = {
      {"volume 1", full->SetVolume(1), DSERR_INVALIDPARAM},
      {"volume -10001", full->SetVolume(-10001), DSERR_INVALIDPARAM},
      {"pan 10001", full->SetPan(10001), DSERR_INVALIDPARAM},
      {"pan -10001", full->SetPan(-10001), DSERR_INVALIDPARAM},
      {"frequency 99", full->SetFrequency(99), DSERR_INVALIDPARAM},
      {"frequency 100001", full->SetFrequency(100001), DSERR_INVALIDPARAM},
      {"volume -10000", full->SetVolume(DSBVOLUME_MIN), DS_OK},
      {"pan 10000", full->SetPan(DSBPAN_RIGHT), DS_OK},
      {"frequency 100000", full->SetFrequency(DSBFREQUENCY_MAX), DS_OK},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
  ASSERT_EQ(full->GetVolume(&l), DS_OK);
  EXPECT_EQ(l, DSBVOLUME_MIN);
  ASSERT_EQ(full->GetPan(&l), DS_OK);
  EXPECT_EQ(l, DSBPAN_RIGHT);
  ASSERT_EQ(full->GetFrequency(&d), DS_OK);
  EXPECT_EQ(d, DSBFREQUENCY_MAX);
  // DSBFREQUENCY_ORIGINAL returns the buffer to the rate of the format it was created with, 22050
  // here.
  ASSERT_EQ(full->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
  ASSERT_EQ(full->GetFrequency(&d), DS_OK);
  EXPECT_EQ(d, 22050u);
  EXPECT_EQ(full->GetVolume(nullptr), DSERR_INVALIDPARAM);
  // Only a primary buffer can change its format, so a secondary one answers DSERR_INVALIDCALL
  // whatever the argument.
  EXPECT_EQ(full->SetFormat(nullptr), DSERR_INVALIDCALL);
}

TEST_F(DsoundApiTest, PlayTakesOnlyTheLoopingFlag) {
  IDirectSoundBuffer* b = Make(0, 4000);
  // The first two arguments are reserved and must be 0, and 2 is not a flag that Play knows.
  EXPECT_EQ(b->Play(1, 0, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Play(0, 1, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Play(0, 0, 2), DSERR_INVALIDPARAM);
  DWORD status = 99;
  ASSERT_EQ(b->GetStatus(&status), DS_OK);
  // The status is 0, so none of the three refused calls has started the buffer.
  EXPECT_EQ(status, 0u);
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  ASSERT_EQ(b->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  // Playing again without the flag ends the looping but not the playing; no Stop is needed in
  // between.
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  ASSERT_EQ(b->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, DSBSTATUS_PLAYING);
  ASSERT_EQ(b->Stop(), DS_OK);
  ASSERT_EQ(b->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(b->GetStatus(nullptr), DSERR_INVALIDPARAM);
}

TEST_F(DsoundApiTest, PositionsStayOnWholeFramesInsideTheBuffer) {
  IDirectSoundBuffer* b = Make(0, 4000);  // 16-bit stereo: 4 bytes a frame
  // The last valid byte offset is 3999.
  EXPECT_EQ(b->SetCurrentPosition(4000), DSERR_INVALIDPARAM);
  // 1003 is rounded down to a frame boundary: 1003 / 4 is 250 whole frames, which is byte 1000.
  ASSERT_EQ(b->SetCurrentPosition(1003), DS_OK);
  DWORD play = 0, write = 0;
  ASSERT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
  EXPECT_EQ(play, 1000u);
  EXPECT_EQ(write, play);  // stopped: nothing is ahead of the play cursor
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  ASSERT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
  // Play goes on from the position that was set and does not start over at 0.
  EXPECT_EQ(play, 1000u);
  // While playing, the write cursor runs ahead of the play cursor. It still falls on a whole frame
  // and wraps inside the buffer.
  EXPECT_NE(write, play);
  EXPECT_EQ(write % 4, 0u);
  EXPECT_LT(write, 4000u);
  EXPECT_EQ(b->GetCurrentPosition(nullptr, &write), DS_OK);
}

TEST_F(DsoundApiTest, ALostBufferStopsAndRefusesUntilRestored) {
  IDirectSoundBuffer* b = Make(DSBCAPS_STATIC, 4000);
  // Looping, so that without the loss the buffer could not have stopped by itself.
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  test::MarkSoundBufferLost(b);
  DWORD status = 0;
  ASSERT_EQ(b->GetStatus(&status), DS_OK);
  // The lost flag stands alone: the playing and looping bits are gone as well.
  EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);
  EXPECT_EQ(test::PlayingVoiceCount(), 0u);
  void* p1 = nullptr;
  DWORD n1 = 0;
  EXPECT_EQ(b->Play(0, 0, 0), DSERR_BUFFERLOST);
  EXPECT_EQ(b->Lock(0, 4, &p1, &n1, nullptr, nullptr, 0), DSERR_BUFFERLOST);
  EXPECT_EQ(b->Restore(), DS_OK);
  ASSERT_EQ(b->GetStatus(&status), DS_OK);
  // Restore makes the buffer usable again but does not resume what was playing.
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(b->Play(0, 0, 0), DS_OK);
  // Restoring a buffer that is not lost succeeds and is harmless, even just after Play.
  EXPECT_EQ(b->Restore(), DS_OK);
}

TEST_F(DsoundApiTest, ADuplicateSharesDataButStartsStoppedAtZeroWithTheControlsCopied) {
  // Each control, the position and the play state get values other than a new buffer's, so the
  // test can tell what is copied from what starts afresh.
  IDirectSoundBuffer* original = Make(kAllControls, 400, Pcm(22050, 1, 16));
  ASSERT_EQ(original->SetVolume(-300), DS_OK);
  ASSERT_EQ(original->SetPan(-200), DS_OK);
  ASSERT_EQ(original->SetFrequency(30000), DS_OK);
  ASSERT_EQ(original->SetCurrentPosition(100), DS_OK);
  ASSERT_EQ(original->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  IDirectSoundBuffer* copy = nullptr;
  ASSERT_EQ(ds_->DuplicateSoundBuffer(original, &copy), DS_OK);
  Keep(copy);

  // The start values differ from the expected results, so a call that writes nothing cannot pass.
  DWORD status = 1, play = 1, frequency = 0;
  LONG volume = 0, pan = 0;
  ASSERT_EQ(copy->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, 0u);
  ASSERT_EQ(copy->GetCurrentPosition(&play, nullptr), DS_OK);
  EXPECT_EQ(play, 0u);
  ASSERT_EQ(copy->GetVolume(&volume), DS_OK);
  ASSERT_EQ(copy->GetPan(&pan), DS_OK);
  ASSERT_EQ(copy->GetFrequency(&frequency), DS_OK);
  EXPECT_EQ(volume, -300);
  EXPECT_EQ(pan, -200);
  EXPECT_EQ(frequency, 30000u);

  void* p1 = nullptr;
  DWORD n1 = 0;
  // A byte written through the original is read through the copy, which proves that both use the
  // same memory.
  ASSERT_EQ(original->Lock(0, 2, &p1, &n1, nullptr, nullptr, 0), DS_OK);
  static_cast<std::uint8_t*>(p1)[0] = 0x5A;
  ASSERT_EQ(original->Unlock(p1, n1, nullptr, 0), DS_OK);
  ASSERT_EQ(copy->Lock(0, 2, &p1, &n1, nullptr, nullptr, 0), DS_OK);
  EXPECT_EQ(static_cast<std::uint8_t*>(p1)[0], 0x5A);
  ASSERT_EQ(copy->Unlock(p1, n1, nullptr, 0), DS_OK);

  // Controls are copied once, at duplication; a later change to one buffer leaves the other alone.
  ASSERT_EQ(copy->SetVolume(-1000), DS_OK);
  ASSERT_EQ(original->GetVolume(&volume), DS_OK);
  EXPECT_EQ(volume, -300);

  IDirectSoundBuffer* none = nullptr;
  EXPECT_EQ(ds_->DuplicateSoundBuffer(nullptr, &none), DSERR_INVALIDPARAM);
  EXPECT_EQ(ds_->DuplicateSoundBuffer(original, nullptr), DSERR_INVALIDPARAM);
}

TEST_F(DsoundApiTest, PrimaryFormatNeedsPriorityAndOutlivesThePrimary) {
  // A primary buffer takes its size and format from the device, so both are left empty here.
  DSBUFFERDESC desc{DSBUFFERDESC_CLASSIC_SIZE, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr, {}};
  IDirectSoundBuffer* primary = nullptr;
  ASSERT_EQ(ds_->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
  WAVEFORMATEX cd = Pcm(44100, 2, 16);
  // The device has not been given DSSCL_PRIORITY yet, and the same call succeeds once it has.
  EXPECT_EQ(primary->SetFormat(&cd), DSERR_PRIOLEVELNEEDED);
  ASSERT_EQ(ds_->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
  WAVEFORMATEX bad = Pcm(44100, 2, 24);
  EXPECT_EQ(primary->SetFormat(&bad), DSERR_BADFORMAT);
  EXPECT_EQ(primary->SetFormat(nullptr), DSERR_INVALIDPARAM);
  ASSERT_EQ(primary->SetFormat(&cd), DS_OK);
  EXPECT_EQ(primary->Release(), 0u);

  // A new primary on the same device must show the format set through the released one, so the
  // format belongs to the device and not to the buffer.
  ASSERT_EQ(ds_->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
  Keep(primary);
  WAVEFORMATEX back{};
  ASSERT_EQ(primary->GetFormat(&back, sizeof back, nullptr), DS_OK);
  EXPECT_EQ(back.nSamplesPerSec, 44100u);
  EXPECT_EQ(back.wBitsPerSample, 16);
  EXPECT_EQ(back.nChannels, 2);

  void* p1 = nullptr;
  DWORD n1 = 0;
  // DSSCL_PRIORITY is enough to set the format but not to write to the primary's memory.
  EXPECT_EQ(primary->Lock(0, 4, &p1, &n1, nullptr, nullptr, 0), DSERR_PRIOLEVELNEEDED);
  EXPECT_EQ(p1, nullptr);
  EXPECT_EQ(primary->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
  IDirectSoundBuffer* copy = nullptr;
  EXPECT_EQ(ds_->DuplicateSoundBuffer(primary, &copy), DSERR_INVALIDCALL);
  EXPECT_EQ(copy, nullptr);
}

TEST_F(DsoundApiTest, The3DInterfacesComeOnlyWithCtrl3D) {
  struct Case {
    DWORD flags;
    bool primary;
    const IID& iid;
    HRESULT expected;
  };
  // The listener belongs to a primary buffer and the 3D buffer interface to a secondary one, each
  // only with DSBCAPS_CTRL3D. The last case has the flag but asks a secondary buffer for the
  // listener.
  const Case cases[] = {
      {DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, true, IID_IDirectSound3DListener, DS_OK},
      {DSBCAPS_PRIMARYBUFFER, true, IID_IDirectSound3DListener, DSERR_NOINTERFACE},
      {kEffectFlags, false, IID_IDirectSound3DBuffer, DS_OK},
      {kAllControls, false, IID_IDirectSound3DBuffer, DSERR_NOINTERFACE},
      {kEffectFlags, false, IID_IDirectSound3DListener, DSERR_NOINTERFACE},
  };
  for (const Case& c : cases) {
    IDirectSoundBuffer* b = nullptr;
    // Primaries are created directly, since they need no format. They are not recorded in owned_,
    // so the Release at the end of the loop drops their last reference.
    if (c.primary) {
      DSBUFFERDESC desc{DSBUFFERDESC_CLASSIC_SIZE, c.flags, 0, 0, nullptr, {}};
      ASSERT_EQ(ds_->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    } else {
      WAVEFORMATEX mono = Pcm(22050, 1, 16);
      ASSERT_EQ(Create(c.flags, 64, &mono, &b), DS_OK);
      // Create left the buffer's first reference with the fixture. This second one belongs to the
      // loop, so its Release returns 1.
      b->AddRef();
    }
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(b->QueryInterface(c.iid, &out), c.expected) << c.flags;
    EXPECT_EQ(out == nullptr, c.expected != DS_OK);
    if (out != nullptr) static_cast<IUnknown*>(out)->Release();
    EXPECT_EQ(b->Release(), c.primary ? 0u : 1u);  // the interface shares the buffer's count
  }
}

TEST_F(DsoundApiTest, ListenerAndBufferRefuseBadSettings) {
  DSBUFFERDESC desc{DSBUFFERDESC_CLASSIC_SIZE, DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr, {}};
  IDirectSoundBuffer* primary = nullptr;
  ASSERT_EQ(ds_->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
  Keep(primary);
  IDirectSound3DListener* listener = nullptr;
  ASSERT_EQ(primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener)), DS_OK);
  Keep(listener);
  // Mono, because DSBCAPS_CTRL3D in the effect flags rules out stereo.
  IDirectSoundBuffer* voice = Make(kEffectFlags, 64, Pcm(22050, 1, 16));
  IDirectSound3DBuffer* voice3d = nullptr;
  ASSERT_EQ(voice->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&voice3d)), DS_OK);
  Keep(voice3d);

  struct Case {
    const char* what;
    HRESULT result;
    HRESULT expected;
  };
  // As the table is built, the calls run in order, so the deferred listener changes come before
  // the commit. Doppler and rolloff factors go up to 10, and the apply argument must be
  // DS3D_IMMEDIATE or DS3D_DEFERRED, which is why 2 and 5 are refused. Distances must be above
  // zero.
  const Case cases[] = {
      {"doppler 1 at once", listener->SetDopplerFactor(1.0f, DS3D_IMMEDIATE), DS_OK},
      {"doppler 10", listener->SetDopplerFactor(10.0f, DS3D_DEFERRED), DS_OK},
      {"doppler 11", listener->SetDopplerFactor(11.0f, DS3D_IMMEDIATE), DSERR_INVALIDPARAM},
      {"doppler -1", listener->SetDopplerFactor(-1.0f, DS3D_IMMEDIATE), DSERR_INVALIDPARAM},
      {"rolloff 0.1", listener->SetRolloffFactor(0.1f, DS3D_IMMEDIATE), DS_OK},
      {"rolloff 10.5", listener->SetRolloffFactor(10.5f, DS3D_IMMEDIATE), DSERR_INVALIDPARAM},
      {"apply 2", listener->SetPosition(0, 0, 0, 2), DSERR_INVALIDPARAM},
      {"orientation", listener->SetOrientation(0, 0, 1, 0, 1, 0, DS3D_DEFERRED), DS_OK},
      {"velocity", listener->SetVelocity(1, 2, 3, DS3D_DEFERRED), DS_OK},
      {"commit", listener->CommitDeferredSettings(), DS_OK},
      {"min distance 500", voice3d->SetMinDistance(500.0f, DS3D_DEFERRED), DS_OK},
      {"max distance 5000", voice3d->SetMaxDistance(5000.0f, DS3D_DEFERRED), DS_OK},
      {"min distance 0", voice3d->SetMinDistance(0.0f, DS3D_DEFERRED), DSERR_INVALIDPARAM},
      {"max distance -1", voice3d->SetMaxDistance(-1.0f, DS3D_DEFERRED), DSERR_INVALIDPARAM},
      {"buffer position", voice3d->SetPosition(1, 2, 3, DS3D_DEFERRED), DS_OK},
      {"buffer velocity apply 5", voice3d->SetVelocity(1, 2, 3, 5), DSERR_INVALIDPARAM},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

}  // namespace
}  // namespace plat
