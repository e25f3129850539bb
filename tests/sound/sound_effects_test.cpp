// The effects engine on the effects device: samples from the standard pack or plain files, voices that play
// their own copy of a sample, the volume, disabling, and the release of finished voices.
#include "sound/sound_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/headless.h"
#include "platform/sound_hooks.h"
#include "runtime/pack_catalogue.h"
#include "sound/effect_table.h"
#include "tests/runtime/pack_test_support.h"
#include "tests/sound/sound_test_support.h"

namespace {

using namespace soundtest;

// A mono sample at the output's own rate, so the output carries its samples unchanged on both sides.
std::vector<std::int16_t> Ramp(std::size_t frames) {
  std::vector<std::int16_t> out;
  // Values run from -10000 to 9999 and repeat only after 20000 frames. Neighbours differ, so
  // output shifted by a single frame fails the comparison.
  for (std::size_t i = 0; i < frames; ++i) out.push_back(static_cast<std::int16_t>(i * 37 % 20000 - 10000));
  return out;
}
std::string Wav44(const std::vector<std::int16_t>& samples) {
  return Riff(Chunk("fmt ", PcmFormat(1, 44100, 16)) + Chunk("data", Bytes(samples)));
}

plat::LONG VoiceVolumeOf(const TSoundInstance* voice) {
  // Volumes in DirectSound are 0 or below, so a 1 in a result means the buffer gave no value.
  plat::LONG v = 1;
  voice->buffer->GetVolume(&v);
  return v;
}

// Uses the plain fixture, which does not start the effects device. Loading and playing fail with
// -1, while the volume, still clamped from 150 to 100, and the disabled state are kept for later.
TEST_F(SoundTest, WithoutTheEffectsDeviceNothingLoadsOrPlaysButSettingsStick) {
  Write("click.wav", Wav44(Ramp(100)));
  TSoundEffects effects;
  EXPECT_EQ(effects.LoadSample("menu01", "click.wav"), -1);
  EXPECT_EQ(effects.Play(0, 0), -1);
  effects.Update();
  effects.SetVolume(150);
  EXPECT_EQ(effects.GetVolume(), 100);
  effects.Disable();
  EXPECT_EQ(effects.IsDisabled(), 1);
  effects.Enable();
  EXPECT_EQ(effects.IsDisabled(), 0);
}

class SoundEffectsTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    ASSERT_EQ(InitEffectsSound(nullptr), 0);
    Write("short.wav", Wav44(Ramp(441)));    // 10 ms
    Write("long.wav", Wav44(Ramp(44100)));  // 1 s
  }
  void TearDown() override {
    // The effects object is a member and lives on past this function, so it lets go of its buffers
    // and files here, before the base class cleans up.
    effects.ReleaseAll();
    SoundTest::TearDown();
  }

  TSoundEffects effects;
};

TEST_F(SoundEffectsTest, SamplesComeFromTheStandardPackThenPlainFilesAndAnIdMayRepeat) {
  using packtest::PackBytes;
  // The samples differ in length, so the buffer sizes checked below tell them apart: 300 frames
  // make 600 bytes, and the 441 frames of short.wav make 882.
  Write("standart.pak", PackBytes({{"packed.wav", Wav44(Ramp(300))}, {"other.wav", Wav44(Ramp(5))}}));
  Write("levels0.pak", PackBytes({{"pak.dsc", packtest::Record(PACK_LEVELS, "Levels", 0, 0, 30)},
                                  {"level.wav", Wav44(Ramp(5))}}));
  ASSERT_EQ(ScanPacks(), 1);
  SwitchToLevelPack();
  // Loading the samples has to clear this copy away, while the copy that a loaded sample still
  // maps has to stay.
  gStandardPak->Extract("other.wav", 1);  // a copy nobody uses

  EXPECT_EQ(effects.LoadSample("nugget01", "packed.wav"), 0);
  EXPECT_EQ(effects.LoadSample("nugget01", "short.wav"), 1);
  EXPECT_EQ(effects.LoadSample("level01", "level.wav"), -1) << "the current pack is not searched";
  EXPECT_EQ(effects.LoadSample("missing", "missing.wav"), -1);
  EXPECT_EQ(effects.SampleCount(), 2);
  EXPECT_EQ(effects.FindSample("nugget01"), 0) << "the first of the two";
  EXPECT_EQ(effects.FindSample("NUGGET01"), -1) << "ids keep their case";
  EXPECT_EQ(effects.Sample(0)->description.dwBufferBytes, 600u);
  EXPECT_EQ(effects.Sample(0)->description.dwFlags, 0x40BAu);
  EXPECT_EQ(effects.Sample(0)->description.dwSize, 36u);
  EXPECT_EQ(effects.Sample(1)->description.dwBufferBytes, 882u);
  ASSERT_EQ(TempFiles().size(), 1u) << "the mapped copy stays, the unused one went";
  EXPECT_TRUE(plat::IsFileInUse(TempFiles()[0].c_str()));

  // Indexes are positions in the list: with sample 0 gone, the second nugget01 moves from index 1
  // to 0, where the search now finds it.
  effects.UnloadSample(0);
  EXPECT_EQ(effects.FindSample("nugget01"), 0) << "the later sample moved down";
  effects.UnloadAll();
  EXPECT_EQ(effects.SampleCount(), 0);
  gStandardPak->DeleteTempFiles();
  EXPECT_TRUE(TempFiles().empty()) << "no sample holds its file after UnloadAll";
}

TEST_F(SoundEffectsTest, VoicePlaysItsOwnCopyToTheEndEvenWhenItsSampleIsUnloaded) {
  // 4410 frames last 100 ms and the capture 120 ms, so its last 20 ms have to be silent.
  const std::vector<std::int16_t> ramp = Ramp(4410);
  Write("ramp.wav", Wav44(ramp));
  ASSERT_EQ(effects.LoadSample("ramp", "ramp.wav"), 0);
  plat::test::StartAudioCapture();
  EXPECT_EQ(effects.Play(0, 0), 0);
  EXPECT_EQ(effects.Play(0, 0), 1) << "the same effect overlaps itself";
  // Unloading here, before time moves, proves that the voices need neither the sample nor its file
  // for any of their sound.
  effects.UnloadAll();
  EXPECT_FALSE(plat::IsFileInUse("ramp.wav"));
  plat::headless::AdvanceTime(120);
  const std::vector<std::int16_t> heard = plat::test::TakeAudioCapture();
  ASSERT_EQ(heard.size(), 120u * 441u / 10u * 2u);
  for (std::size_t i = 0; i < heard.size() / 2; ++i) {
    // Two voices started at the same moment add up, so each frame is twice the ramp. The sums lie
    // between -20000 and 19998 and so stay clear of the clamp.
    const int expected = i < ramp.size() ? std::clamp(2 * ramp[i], -32768, 32767) : 0;
    ASSERT_EQ(heard[2 * i], expected) << "frame " << i;
    ASSERT_EQ(heard[2 * i + 1], expected) << "frame " << i;
  }
}

TEST_F(SoundEffectsTest, PlayRefusesBadIndexesAndEverythingWhileDisabled) {
  ASSERT_EQ(effects.LoadSample("short", "short.wav"), 0);
  EXPECT_EQ(effects.Play(-1, 0), -1);
  EXPECT_EQ(effects.Play(1, 0), -1);
  // One looping voice and one that plays once, so Disable has to end both kinds.
  EXPECT_EQ(effects.Play(0, 1), 0);
  EXPECT_EQ(effects.Play(0, 0), 1);
  effects.Disable();
  EXPECT_EQ(effects.VoiceCount(), 0) << "released at once";
  EXPECT_EQ(plat::test::PlayingVoiceCount(), 0u);
  EXPECT_EQ(effects.Play(0, 0), -1);
  effects.Enable();
  EXPECT_EQ(effects.VoiceCount(), 0) << "enabling restarts nothing";
  EXPECT_EQ(plat::test::PlayingVoiceCount(), 0u);
  EXPECT_EQ(effects.Play(0, 0), 0);
}

TEST_F(SoundEffectsTest, VolumeIsClampedAndReachesEveryVoice) {
  ASSERT_EQ(effects.LoadSample("long", "long.wav"), 0);
  ASSERT_EQ(effects.Play(0, 0), 0);
  EXPECT_EQ(VoiceVolumeOf(effects.Voice(0)), 0) << "100 at construction";
  const struct {
    std::int32_t set;
    std::int32_t stored;
    plat::LONG db;
  } cases[] = {{150, 100, 0}, {-5, 0, -5000}, {70, 70, -1500}, {0, 0, -5000}, {100, 100, 0}};
  // Each step below 100 takes away 50 hundredths of a decibel: 70 gives 30 times 50, or -1500, and
  // 0 gives -5000. Values outside 0 to 100 are stored as the nearer end, so -5 acts as 0.
  for (const auto& c : cases) {
    effects.SetVolume(c.set);
    EXPECT_EQ(effects.GetVolume(), c.stored) << c.set;
    EXPECT_EQ(VoiceVolumeOf(effects.Voice(0)), c.db) << c.set;
  }
  effects.SetVolume(70);
  ASSERT_EQ(effects.Play(0, 0), 1);
  EXPECT_EQ(VoiceVolumeOf(effects.Voice(1)), -1500) << "a later voice starts at the volume";
  // Set behind the engine's back, so a repeated SetVolume(70) that wrote to the buffers again
  // would be seen to replace it.
  effects.Voice(0)->buffer->SetVolume(-42);
  effects.SetVolume(70);
  EXPECT_EQ(VoiceVolumeOf(effects.Voice(0)), -42) << "the same value changes nothing";
}

TEST_F(SoundEffectsTest, UpdateReleasesFinishedAndLostVoicesButKeepsLoopingAndPausedOnes) {
  ASSERT_EQ(effects.LoadSample("short", "short.wav"), 0);
  ASSERT_EQ(effects.LoadSample("long", "long.wav"), 1);
  ASSERT_EQ(effects.Play(0, 0), 0);  // finishes after 10 ms
  ASSERT_EQ(effects.Play(0, 1), 1);  // loops
  ASSERT_EQ(effects.Play(1, 0), 2);  // paused below
  ASSERT_EQ(effects.Play(0, 0), 3);  // finishes too
  ASSERT_EQ(effects.Play(1, 0), 4);  // lost below
  // A paused voice does not play either, so Update has to tell it from a finished one by its own
  // mark.
  effects.Pause(2);
  // Past the 10 ms of the short sample but far from the 1 s of the long one, so voice 4 can only
  // go because its buffer is lost.
  plat::headless::AdvanceTime(50);
  plat::test::MarkSoundBufferLost(effects.Voice(4)->buffer);
  effects.Update();
  ASSERT_EQ(effects.VoiceCount(), 2);
  // Voices 0, 3 and 4 are gone, so the looping voice moves from 1 to 0 and the paused one from 2
  // to 1. Voice indexes kept from before an Update may therefore be stale after it.
  EXPECT_EQ(effects.Voice(0)->loop, 1);
  EXPECT_EQ(effects.Voice(1)->paused, 1);
  // Only the looping voice sounds; the paused one is kept but silent.
  EXPECT_EQ(plat::test::PlayingVoiceCount(), 1u);

  effects.Resume(1);
  EXPECT_EQ(plat::test::PlayingVoiceCount(), 2u);
  effects.Update();
  EXPECT_EQ(effects.VoiceCount(), 2) << "both still play";
  effects.Stop(0);
  EXPECT_EQ(effects.VoiceCount(), 1);
  EXPECT_EQ(effects.Voice(0)->sample, 1);
}

TEST_F(SoundEffectsTest, ByNameOperationsFindTheFirstVoiceOfASample) {
  ASSERT_EQ(effects.LoadSample("short", "short.wav"), 0);
  ASSERT_EQ(effects.LoadSample("long", "long.wav"), 1);
  EXPECT_EQ(effects.PlayByName("none", 0), -1);
  // Voice and sample indexes are separate: long is sample 1 but becomes voice 0, because it is
  // played first.
  EXPECT_EQ(effects.PlayByName("long", 0), 0);
  EXPECT_EQ(effects.PlayByName("short", 0), 1);
  EXPECT_EQ(effects.FindPlaying("short"), 1);
  effects.PauseByName("long");
  EXPECT_EQ(effects.Voice(0)->paused, 1);
  effects.ResumeByName("long");
  EXPECT_EQ(effects.Voice(0)->paused, 0);
  effects.StopByName("long");
  EXPECT_EQ(effects.FindPlaying("long"), -1);
  // With the first voice stopped, the voice of short moves from 1 to 0.
  EXPECT_EQ(effects.FindPlaying("short"), 0);
  // Removes sample 0, so long moves down to index 0. The remaining voice was started from short
  // and still holds index 0, so a search by name now takes it for long.
  effects.UnloadSampleByName("short");
  EXPECT_EQ(effects.FindPlaying("long"), 0) << "the voice keeps its old index, now the other sample's";
}

}  // namespace
