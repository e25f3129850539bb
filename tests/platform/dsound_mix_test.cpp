// What the mixer makes of playing buffers, heard through the null output on the virtual clock (or pulled frame
// by frame): volume, pan, frequency and resampling, looping and stopping, duplicates, bursts, saturation, 3D.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/dsound.h"
#include "platform/headless.h"
#include "platform/sound_hooks.h"
#include "tests/platform/dsound_test_support.h"

namespace plat {
namespace {

using dsound_test::DirectSoundTest;
using dsound_test::Pcm;

// These tests drive DirectSound buffers through their public calls and compare the mixed 16-bit
// stereo with sums worked out by hand. A test fills a buffer with a known pattern, plays it, then
// collects output either by moving the virtual clock or by pulling frames directly. Both ways move
// the play positions on, so successive reads continue where the last one ended and their order
// matters. Buffers still playing from an earlier step stay in the mix, which some tests rely on
// and others prevent by releasing everything first.
constexpr DWORD kControls = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;

// Picks one side out of interleaved stereo: channel 0 takes indices 0, 2, 4 and channel 1 takes 1,
// 3, 5.
std::vector<int> Channel(const std::vector<std::int16_t>& stereo, int channel) {
  std::vector<int> out;
  for (std::size_t i = channel; i < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}

// Sums the squares in double because a few full-scale squares already overflow an int; an empty
// input gives 0 instead of a division by zero.
double Rms(const std::vector<int>& v) {
  double sum = 0;
  for (int s : v) sum += static_cast<double>(s) * s;
  return v.empty() ? 0 : std::sqrt(sum / static_cast<double>(v.size()));
}

// Measures how long something was audible, so it suits only sources whose own samples are never 0.
std::size_t CountNonZero(const std::vector<int>& v) {
  std::size_t n = 0;
  for (int s : v) n += s != 0;
  return n;
}

// Make and MakeConstant put each buffer into owned_, so a test that releases one itself must also
// take it off that list. Listen captures what the clock produces, while Pull asks the mixer for an
// exact number of frames without touching the clock.
class DsoundMixTest : public DirectSoundTest {
 protected:
  // A buffer of frames whose samples come from sample(frame, channel): int16 values, or 0..255 for 8 bits.
  template <typename Sample>
  IDirectSoundBuffer* Make(WAVEFORMATEX format, DWORD frames, Sample sample, DWORD flags = kControls) {
    const DWORD bytes = frames * format.nBlockAlign;
    DSBUFFERDESC desc{DSBUFFERDESC_CLASSIC_SIZE, flags, bytes, 0, &format, {}};
    IDirectSoundBuffer* b = nullptr;
    // EXPECT, since gtest's ASSERT macros need a function returning void; the null check below
    // does the early exit.
    EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    if (b == nullptr) return nullptr;
    owned_.push_back(b);
    void* p = nullptr;
    DWORD n = 0;
    // Locking from offset 0 for the full length cannot wrap, so no second region is asked for.
    EXPECT_EQ(b->Lock(0, bytes, &p, &n, nullptr, nullptr, 0), DS_OK);
    auto* bytes8 = static_cast<std::uint8_t*>(p);
    auto* bytes16 = static_cast<std::int16_t*>(p);
    for (DWORD f = 0; f < frames; ++f) {
      for (int c = 0; c < format.nChannels; ++c) {
        // Samples of a frame lie side by side: in stereo, frame 3 channel 1 is sample 7.
        const std::size_t i = static_cast<std::size_t>(f) * format.nChannels + c;
        if (format.wBitsPerSample == 8) {
          bytes8[i] = static_cast<std::uint8_t>(sample(f, c));
        } else {
          bytes16[i] = static_cast<std::int16_t>(sample(f, c));
        }
      }
    }
    EXPECT_EQ(b->Unlock(p, n, nullptr, 0), DS_OK);
    return b;
  }
  // The source runs at the output rate, so one source frame gives one output frame and no
  // interpolation blurs the counts.
  IDirectSoundBuffer* MakeConstant(int value, DWORD frames, DWORD flags = kControls) {
    return Make(Pcm(44100, 1, 16), frames, [value](DWORD, int) { return value; }, flags);
  }
  // What the null output mixed while ms of virtual time passed.
  static std::vector<std::int16_t> Listen(DWORD ms) {
    // The capture must start before the clock moves, or the frames mixed by the advance would not
    // be in it.
    test::StartAudioCapture();
    headless::AdvanceTime(ms);
    return test::TakeAudioCapture();
  }
  static std::vector<std::int16_t> Pull(std::size_t frames) {
    // Two samples a frame, left then right.
    std::vector<std::int16_t> out(2 * frames);
    EXPECT_TRUE(test::PullAudioFrames(out));
    return out;
  }
};

TEST_F(DsoundMixTest, VirtualTimeIsHeardFrameForFrame) {
  EXPECT_EQ(Listen(1000).size(), 2u * 44100);
  // 44.1 frames a millisecond: the tenths are carried, never lost.
  std::size_t frames = 0;
  // Single milliseconds yield 44 or 45 frames; cutting each to 44 would give 440 after ten of
  // them.
  for (int i = 0; i < 10; ++i) frames += Listen(1).size() / 2;
  EXPECT_EQ(frames, 441u);
}

TEST_F(DsoundMixTest, VolumeScalesTheAmplitudeByItsDecibels) {
  const double amplitude = 20000;
  IDirectSoundBuffer* tone = Make(Pcm(44100, 1, 16), 44100, [&](DWORD f, int) {
    return static_cast<int>(std::lround(amplitude * std::sin(2 * std::numbers::pi * 441.0 * f / 44100)));
  });
  struct Case {
    LONG volume;
    double gain;
  };
  // Volume is in hundredths of a decibel: -600 is -6 dB, or 10^(-6/20) = 0.501, which the one
  // percent tolerance accepts as 0.5.
  for (const Case c : {Case{0, 1.0}, Case{-600, 0.5}, Case{-2000, 0.1}, Case{-4000, 0.01}, Case{-10000, 0.0}}) {
    ASSERT_EQ(tone->SetVolume(c.volume), DS_OK);
    // Stop keeps the position, so without this rewind each case would hear a different stretch of
    // the tone.
    ASSERT_EQ(tone->SetCurrentPosition(0), DS_OK);
    ASSERT_EQ(tone->Play(0, 0, 0), DS_OK);
    const auto mixed = Listen(100);  // ten whole periods
    ASSERT_EQ(tone->Stop(), DS_OK);
    // A sine's RMS is its amplitude over the square root of two, here about 14142, so the quotient
    // is the gain alone.
    const double gain = Rms(Channel(mixed, 0)) / (amplitude / std::sqrt(2.0));
    // The fixed 1e-4 leaves room for rounding to whole samples, about 1.4 units of RMS, and is the
    // entire tolerance when the expected gain is 0.
    EXPECT_NEAR(gain, c.gain, c.gain * 0.01 + 1e-4) << c.volume;
    EXPECT_EQ(Channel(mixed, 0), Channel(mixed, 1)) << "a mono source feeds both sides";
  }
}

TEST_F(DsoundMixTest, PanAttenuatesOneSideAndItsExtremesSilenceIt) {
  IDirectSoundBuffer* dc = MakeConstant(16000, 44100);
  ASSERT_EQ(dc->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  struct Case {
    LONG pan;
    double left, right;
  };
  // A positive pan lowers the left side and a negative one the right, in hundredths of a decibel.
  // At -9999 the right side must round to 0, as a sample of 1 would already miss the tolerance.
  const Case cases[] = {
      {DSBPAN_CENTER, 16000, 16000}, {DSBPAN_LEFT, 16000, 0},  {DSBPAN_RIGHT, 0, 16000},
      {600, 8000, 16000},            {-2000, 16000, 1600},     {-9999, 16000, 0.05},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(dc->SetPan(c.pan), DS_OK);
    const auto mixed = Listen(10);
    const auto left = Channel(mixed, 0);
    const auto right = Channel(mixed, 1);
    // Only the last of the 441 frames is judged, well after the pan was changed.
    EXPECT_NEAR(left.back(), c.left, c.left * 0.01 + 0.5) << c.pan;
    EXPECT_NEAR(right.back(), c.right, c.right * 0.01 + 0.5) << c.pan;
  }
}

TEST_F(DsoundMixTest, StereoSourcesKeepTheirSidesAndTheSumSaturates) {
  // Different sizes and signs on the two sides would reveal a swap or a blend.
  Make(Pcm(44100, 2, 16), 1000, [](DWORD, int c) { return c == 0 ? 12000 : -8000; })->Play(0, 0, 0);
  auto mixed = Pull(10);
  EXPECT_EQ(mixed[0], 12000);
  EXPECT_EQ(mixed[1], -8000);
  // The first buffer has played only 10 of its 1000 frames and still sounds, so the sums are 72000
  // and -68000, beyond the sample range on both sides.
  for (int i = 0; i < 2; ++i)
    Make(Pcm(44100, 2, 16), 1000, [](DWORD, int c) { return c == 0 ? 30000 : -30000; })->Play(0, 0, 0);
  mixed = Pull(10);
  EXPECT_EQ(mixed[0], 32767);
  EXPECT_EQ(mixed[1], -32768);
}

TEST_F(DsoundMixTest, EightBitSamplesAreUnsigned) {
  const int bytes[] = {0x80, 0xFF, 0x00, 0xC0};
  Make(Pcm(44100, 1, 8), 4, [&](DWORD f, int) { return bytes[f]; })->Play(0, 0, 0);
  // Each byte becomes (byte - 128) * 256: 0xFF gives 127 * 256 = 32512 and 0xC0 gives 16384. The
  // fifth frame lies past the end and must be silent.
  EXPECT_EQ(Channel(Pull(5), 0), (std::vector<int>{0, 32512, -32768, 16384, 0}));
}

TEST_F(DsoundMixTest, FrequencySetsTheDuration) {
  struct Case {
    DWORD rate;
    DWORD frequency;
    DWORD frames;
    double heard;  // output frames
  };
  // The expected length is frames * 44100 / frequency, with the buffer's own rate standing in for
  // DSBFREQUENCY_ORIGINAL: 4800 frames at 48000 Hz last 4410 output frames.
  const Case cases[] = {
      {44100, DSBFREQUENCY_ORIGINAL, 4410, 4410}, {44100, 88200, 4410, 2205}, {44100, 22050, 4410, 8820},
      {22050, DSBFREQUENCY_ORIGINAL, 2205, 4410}, {22050, 44100, 2205, 2205}, {48000, DSBFREQUENCY_ORIGINAL, 4800, 4410},
      {11025, DSBFREQUENCY_ORIGINAL, 441, 1764},
  };
  for (const Case& c : cases) {
    IDirectSoundBuffer* b = Make(Pcm(c.rate, 1, 16), c.frames, [](DWORD, int) { return 1000; });
    ASSERT_EQ(b->SetFrequency(c.frequency), DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    // 300 ms is 13230 frames, longer than the longest case of 8820, so each buffer has ended
    // before its status is read and adds nothing to the next case.
    const auto mixed = Listen(300);
    const std::string what = std::to_string(c.rate) + " Hz at " + std::to_string(c.frequency);
    EXPECT_NEAR(static_cast<double>(CountNonZero(Channel(mixed, 0))), c.heard, 1.0) << what;
    // Starting from 1 makes the zeros below prove that the calls wrote them.
    DWORD status = 1, play = 1;
    ASSERT_EQ(b->GetStatus(&status), DS_OK);
    ASSERT_EQ(b->GetCurrentPosition(&play, nullptr), DS_OK);
    EXPECT_EQ(status, 0u) << what;
    EXPECT_EQ(play, 0u) << what;
  }
}

TEST_F(DsoundMixTest, ResamplingInterpolatesBetweenSourceFrames) {
  // 22050 Hz: every second output frame lies halfway between two source frames.
  Make(Pcm(22050, 1, 16), 30, [](DWORD f, int) { return static_cast<int>(f) * 1000; })->Play(0, 0, 0);
  // 30 source frames would fill 60 output frames. Stopping at 58 keeps both neighbours of each
  // interpolated sample inside the buffer: the last one, at 28.5, lies between frames 28 and 29.
  const auto ramp = Channel(Pull(58), 0);
  // Output frame 3 stands at source position 1.5, halfway between 1000 and 2000, hence 1500.
  for (std::size_t k = 0; k < ramp.size(); ++k) EXPECT_EQ(ramp[k], static_cast<int>(k) * 500) << k;

  // 48000 Hz: a 1 kHz tone stays a 1 kHz tone within what linear interpolation costs.
  for (IUnknown* object : owned_) object->Release();
  // The ramp still has its last frame to play, so its buffer is released before the tone starts;
  // clearing the list drops the pointers just released.
  owned_.clear();
  // Takes seconds rather than frames, so one function gives both the source at 48000 Hz and the
  // ideal output at 44100 Hz.
  auto sine = [](double t) { return 16000 * std::sin(2 * std::numbers::pi * 1000 * t); };
  Make(Pcm(48000, 1, 16), 48000, [&](DWORD f, int) { return static_cast<int>(std::lround(sine(f / 48000.0))); })
      ->Play(0, 0, 0);
  const auto tone = Channel(Pull(4000), 0);
  double worst = 0;
  for (std::size_t k = 0; k < tone.size(); ++k) worst = std::max(worst, std::fabs(tone[k] - sine(k / 44100.0)));
  // The limit is 160 units; linear interpolation of this tone errs by at most about 34, plus
  // rounding.
  EXPECT_LT(worst, 16000 * 0.01);
}

// The parameter says whether the buffer is played looping.
class DsoundLoopTest : public DsoundMixTest, public testing::WithParamInterface<bool> {};

TEST_P(DsoundLoopTest, LoopingWrapsAndNonLoopingStopsAtItsEnd) {
  const bool looping = GetParam();
  // Values run from 100 to 10000 and are never 0, so silence cannot be mistaken for a sample.
  IDirectSoundBuffer* b = Make(Pcm(44100, 1, 16), 100, [](DWORD f, int) { return (static_cast<int>(f) + 1) * 100; });
  ASSERT_EQ(b->Play(0, 0, looping ? DSBPLAY_LOOPING : 0), DS_OK);
  const auto left = Channel(Pull(250), 0);
  for (std::size_t k = 0; k < left.size(); ++k) {
    // Output frame 100 is the first after the end: 100 again when looping, 0 when not.
    const int expected = looping || k < 100 ? static_cast<int>(k % 100 + 1) * 100 : 0;
    ASSERT_EQ(left[k], expected) << k;
  }
  DWORD status = 0, play = 0;
  ASSERT_EQ(b->GetStatus(&status), DS_OK);
  ASSERT_EQ(b->GetCurrentPosition(&play, nullptr), DS_OK);
  EXPECT_EQ(status, looping ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : 0u);
  // 250 frames are two and a half passes, which leaves the cursor at frame 50, or byte 100. A
  // buffer that ran out is back at 0.
  EXPECT_EQ(play, looping ? 50u * 2 : 0u);
}

INSTANTIATE_TEST_SUITE_P(Both, DsoundLoopTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Looping" : "Once"; });

TEST_F(DsoundMixTest, StopKeepsThePositionAndPlayGoesOnFromIt) {
  IDirectSoundBuffer* b = Make(Pcm(44100, 1, 16), 1000, [](DWORD f, int) { return static_cast<int>(f) + 1; });
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  Pull(30);
  ASSERT_EQ(b->Stop(), DS_OK);
  DWORD play = 0;
  ASSERT_EQ(b->GetCurrentPosition(&play, nullptr), DS_OK);
  EXPECT_EQ(play, 60u);
  // Pulling while stopped must neither sound nor move the position; the next frame heard is 31,
  // the value of source frame 30.
  EXPECT_EQ(CountNonZero(Channel(Pull(10), 0)), 0u);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(Channel(Pull(3), 0), (std::vector<int>{31, 32, 33}));
}

TEST_F(DsoundMixTest, DuplicatesPlayIndependentlyAndKeepTheDataAlive) {
  IDirectSoundBuffer* original = Make(Pcm(44100, 1, 16), 200, [](DWORD f, int) { return static_cast<int>(f) * 10; });
  IDirectSoundBuffer* copy = nullptr;
  ASSERT_EQ(ds_->DuplicateSoundBuffer(original, &copy), DS_OK);
  ASSERT_EQ(original->Play(0, 0, 0), DS_OK);
  // Gives the original a lead of 50 frames, so the two cursors differ and the sum tells them
  // apart.
  Pull(50);
  ASSERT_EQ(copy->Play(0, 0, 0), DS_OK);
  auto both = Channel(Pull(50), 0);
  // Original plus copy: at k = 0 that is 500 + 0, at k = 49 it is 990 + 490.
  for (int k = 0; k < 50; ++k) ASSERT_EQ(both[k], (50 + k) * 10 + k * 10) << k;

  // The original goes away while its duplicate still plays the shared data.
  ASSERT_EQ(original->Stop(), DS_OK);
  // Make added the original to owned_ while the copy never went in, so the test releases the copy
  // itself at the end.
  owned_.erase(owned_.begin());
  EXPECT_EQ(original->Release(), 0u);
  auto alone = Channel(Pull(50), 0);
  for (int k = 0; k < 50; ++k) ASSERT_EQ(alone[k], (50 + k) * 10) << k;
  EXPECT_EQ(copy->Release(), 0u);
}

TEST_F(DsoundMixTest, ThePlayCursorIsOnAWholeFrameAfterAnyAdvance) {
  struct Case {
    WAVEFORMATEX format;
    DWORD bytes;
    DWORD frequency;
  };
  // Odd rates give steps that are not whole frames, and 4003 bytes is not a multiple of the 4-byte
  // frame, so wrapping must still land on a frame boundary.
  const Case cases[] = {
      {Pcm(22050, 1, 8), 997, 22051}, {Pcm(44100, 2, 8), 1998, 100}, {Pcm(44100, 1, 16), 4002, 100000},
      {Pcm(48000, 2, 16), 4003, 47999}, {Pcm(11025, 2, 16), 131072, 0},
  };
  for (const Case& c : cases) {
    // The descriptor takes a non-const pointer to the format, and the case is const.
    WAVEFORMATEX format = c.format;
    DSBUFFERDESC desc{DSBUFFERDESC_CLASSIC_SIZE, kControls, c.bytes, 0, &format, {}};
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds_->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    Keep(b);
    ASSERT_EQ(b->SetFrequency(c.frequency), DS_OK);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // The advances add up. The longest takes the 997-byte buffer around about 22 times in one go.
    for (DWORD ms : {1u, 3u, 7u, 13u, 29u, 101u, 997u}) {
      headless::AdvanceTime(ms);
      DWORD play = 1, write = 1;
      ASSERT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
      const std::string what = std::to_string(c.bytes) + " bytes after " + std::to_string(ms) + " ms";
      EXPECT_EQ(play % format.nBlockAlign, 0u) << what;
      EXPECT_EQ(write % format.nBlockAlign, 0u) << what;
      EXPECT_LT(play, c.bytes) << what;
      EXPECT_LT(write, c.bytes) << what;
    }
  }
}

TEST_F(DsoundMixTest, ABurstOfStartsInOneFrameMixesWithoutAGlitch) {
  // 300 is more than the game starts in its busiest frame; 1100 is more than the mixer's first table holds.
  for (int voices : {300, 1100}) {
    std::vector<int> expected(5292, 0);  // 120 ms
    for (int i = 0; i < voices; ++i) {
      // Keeps the sum clear of saturation: 300 voices reach 3 * 5050 = 15150 at most, but 1100
      // voices with the same values would reach 55550, so those play 1 each.
      const int value = voices > 1000 ? 1 : 1 + i % 100;
      // Lengths go from 10 to 100 ms, so every voice has ended within the 120 ms listened to.
      const DWORD frames = 441u * (1 + i % 10);
      ASSERT_EQ(MakeConstant(value, frames)->Play(0, 0, 0), DS_OK);
      for (DWORD k = 0; k < frames; ++k) expected[k] += value;
    }
    // Play alone must count the voices; nothing has been mixed yet.
    EXPECT_EQ(test::PlayingVoiceCount(), static_cast<std::size_t>(voices));
    const auto mixed = Listen(120);
    EXPECT_EQ(Channel(mixed, 0), expected) << voices;
    EXPECT_EQ(Channel(mixed, 1), expected) << voices;
    EXPECT_EQ(test::PlayingVoiceCount(), 0u);
    for (IUnknown* object : owned_) object->Release();
    owned_.clear();
  }
}

// The music's way: a looping ring, refilled every 50 ms with what was played since, behind the play cursor.
TEST_F(DsoundMixTest, ARingRefilledBehindThePlayCursorPlaysWithoutAGap) {
  constexpr DWORD kRingBytes = 16384;  // 8192 mono frames, ample for 50 ms
  std::uint32_t written = 0;           // bytes written since the start, as the sound manager counts them
  // Stays within 16 bits, and a sample left over from the previous lap, 8192 frames older, always
  // has a different value.
  auto counter = [](std::uint32_t frame) { return static_cast<std::int16_t>(frame % 30000); };
  IDirectSoundBuffer* ring = Make(Pcm(44100, 1, 16), kRingBytes / 2, [&](DWORD f, int) { return counter(f); });
  // Make has filled the whole ring, so the first refill starts at offset 0 with frame 8192.
  written = kRingBytes;
  ASSERT_EQ(ring->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  test::StartAudioCapture();
  for (int pass = 0; pass < 40; ++pass) {
    headless::AdvanceTime(50);
    DWORD play = 0;
    ASSERT_EQ(ring->GetCurrentPosition(&play, nullptr), DS_OK);
    const DWORD w = written % kRingBytes;
    // The bytes played since the last refill. At first w = 0 and play = 4410, giving 4410; on the
    // fourth pass w = 13230 and play = 1256, giving 3154 + 1256 = 4410 across the end. Equal
    // offsets count as nothing played, which holds only while a pass stays shorter than a lap.
    const DWORD n = w <= play ? play - w : kRingBytes - w + play;
    if (n == 0) continue;
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    ASSERT_EQ(ring->Lock(w, n, &p1, &n1, &p2, &n2, 0), DS_OK);
    // Runs on through both regions, so the pattern continues unbroken where the ring wraps.
    std::uint32_t frame = written / 2;
    for (DWORD i = 0; i < n1 / 2; ++i) static_cast<std::int16_t*>(p1)[i] = counter(frame++);
    for (DWORD i = 0; i < n2 / 2; ++i) static_cast<std::int16_t*>(p2)[i] = counter(frame++);
    ASSERT_EQ(ring->Unlock(p1, n1, p2, n2), DS_OK);
    written += n;
  }
  const auto heard = Channel(test::TakeAudioCapture(), 0);
  ASSERT_EQ(heard.size(), 88200u);
  // Output frame k must carry counter(k): a late, doubled or skipped refill would shift or repeat
  // values.
  for (std::size_t k = 0; k < heard.size(); ++k) ASSERT_EQ(heard[k], counter(static_cast<std::uint32_t>(k))) << k;
}

// An output thread mixes while the game's thread makes, plays, changes and releases buffers.
TEST_F(DsoundMixTest, BuffersComeAndGoWhileAnotherThreadMixes) {
  // No samples are compared; the test exercises mixing concurrently with the buffer calls below.
  std::thread output([] {
    std::vector<std::int16_t> chunk(2 * 256);
    for (int i = 0; i < 3000; ++i) test::PullAudioFrames(chunk);
  });
  for (int i = 0; i < 3000; ++i) {
    IDirectSoundBuffer* b = MakeConstant(100, 64 + i % 200);
    ASSERT_EQ(b->Play(0, 0, i % 4 == 0 ? DSBPLAY_LOOPING : 0), DS_OK);  // looping ones are released below
    ASSERT_EQ(b->SetVolume(-(i % 1000)), DS_OK);
    IDirectSoundBuffer* copy = nullptr;
    ASSERT_EQ(ds_->DuplicateSoundBuffer(b, &copy), DS_OK);
    ASSERT_EQ(copy->Play(0, 0, 0), DS_OK);
    // Every looping buffer has an even i and so is released here while it may still be sounding;
    // the odd ones stay in owned_ and play out.
    if (i % 2 == 0) {
      // Make appended b last, and the copy is not in the list, so the last entry is b.
      owned_.pop_back();
      b->Release();
    }
    copy->Release();
  }
  // A std::thread must be joined before it is destroyed.
  output.join();
}

TEST_F(DsoundMixTest, ThreeDPositionsAttenuateAndPanOnlyOnceCommitted) {
  DSBUFFERDESC primaryDesc{DSBUFFERDESC_CLASSIC_SIZE, DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr, {}};
  IDirectSoundBuffer* primary = nullptr;
  ASSERT_EQ(ds_->CreateSoundBuffer(&primaryDesc, &primary, nullptr), DS_OK);
  Keep(primary);
  IDirectSound3DListener* listener = nullptr;
  ASSERT_EQ(primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener)), DS_OK);
  Keep(listener);
  ASSERT_EQ(listener->SetDopplerFactor(1.0f, DS3D_IMMEDIATE), DS_OK);

  // DirectSound does not allow pan control together with 3D control, so kControls cannot be used
  // here.
  const DWORD effectFlags = DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY |
                            DSBCAPS_CTRLVOLUME | DSBCAPS_STICKYFOCUS;
  IDirectSoundBuffer* voice = MakeConstant(10000, 44100, effectFlags);
  ASSERT_EQ(voice->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  auto heard = [] {
    // Samples 6 and 7 are the left and right of the fourth frame pulled.
    const auto mixed = Pull(4);
    return std::pair<int, int>(mixed[6], mixed[7]);
  };
  EXPECT_EQ(heard(), std::pair(10000, 10000)) << "the default 3D state is centred and unattenuated";

  IDirectSound3DBuffer* voice3d = nullptr;
  ASSERT_EQ(voice->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&voice3d)), DS_OK);
  Keep(voice3d);
  ASSERT_EQ(voice3d->SetMinDistance(1.0f, DS3D_DEFERRED), DS_OK);
  ASSERT_EQ(voice3d->SetPosition(0, 0, 4, DS3D_DEFERRED), DS_OK);
  EXPECT_EQ(heard(), std::pair(10000, 10000)) << "deferred settings wait for the commit";
  ASSERT_EQ(listener->CommitDeferredSettings(), DS_OK);
  // The gain is minimum distance over distance, 1 / 4, and a source straight ahead reaches both
  // ears alike.
  EXPECT_EQ(heard(), std::pair(2500, 2500)) << "four times the minimum distance ahead";

  // The distance is still 4, now to the right, so the right ear keeps 2500 while the left drops to
  // about 791.
  ASSERT_EQ(voice3d->SetPosition(4, 0, 0, DS3D_IMMEDIATE), DS_OK);
  auto [left, right] = heard();
  EXPECT_EQ(right, 2500);
  EXPECT_NEAR(left, 2500 / std::sqrt(10.0), 2) << "the ear turned away loses 10 dB";

  ASSERT_EQ(listener->SetRolloffFactor(0.0f, DS3D_IMMEDIATE), DS_OK);
  // Without rolloff, distance costs nothing; the nearer ear is read because the left still has its
  // directional loss.
  EXPECT_EQ(heard().second, 10000);
  ASSERT_EQ(listener->SetRolloffFactor(1.0f, DS3D_IMMEDIATE), DS_OK);
  // Rolloff has to be back at 1 for this to show. The distance of 4 then counts as 2, which gives
  // a gain of one half.
  ASSERT_EQ(voice3d->SetMaxDistance(2.0f, DS3D_IMMEDIATE), DS_OK);
  EXPECT_EQ(heard().second, 5000) << "no further attenuation past the maximum distance";

  ASSERT_EQ(listener->SetPosition(4, 0, 0, DS3D_IMMEDIATE), DS_OK);
  EXPECT_EQ(heard(), std::pair(10000, 10000)) << "at the listener's place again";
}

}  // namespace
}  // namespace plat
