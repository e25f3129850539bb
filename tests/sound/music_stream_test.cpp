// The music as the stream thread plays it: encoded in the test, streamed through its ring by the thread on the
// null output while virtual time runs, heard through the capture of the output, and shut down.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/headless.h"
#include "platform/sound_hooks.h"
#include "runtime/pack_catalogue.h"
#include "sound/sound_manager.h"
#include "tests/runtime/pack_test_support.h"
#include "tests/sound/sound_test_support.h"

namespace {

using namespace soundtest;

// One stereo frame of 16-bit samples, 2 channels times 2 bytes, so offsets counted in it never
// split a left and right pair.
constexpr std::size_t kFrameBytes = 4;
// Bytes the output plays in one refill period.
constexpr std::size_t kRefillBytes = 44100 / 20 * kFrameBytes;

// Turns the captured samples into raw bytes, the form in which the reference decode is kept, so
// the two compare directly. Taking the capture hands over what was recorded, so a test calls this
// once for each capture it starts.
std::string Heard() {
  const std::vector<std::int16_t> samples = plat::test::TakeAudioCapture();
  return {reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(std::int16_t)};
}

// A stereo 44100 Hz track of 1.5 s (longer than the ring), at full loudness so the output carries its samples.
class MusicStreamTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    // The file and its reference decode are made before the manager starts, so the tests have
    // their expected bytes whatever the stream thread does. 66150 frames at 44100 Hz are 1.5 s, or
    // 264600 bytes.
    path = Write("back1.ogg", EncodeOgg(Tone(66150, 2, 330.0, 44100), 2, 44100));
    pcm = ReferenceDecode(path);
    ASSERT_EQ(pcm.size(), 66150u * kFrameBytes);
    InitSoundManager(nullptr);
    ASSERT_NE(gSoundThread, nullptr);
    SetGroupVolume(1.0f, SOUND_GROUP_MUSIC);
    // The thread must have reached its sleep before a test moves virtual time, or the first refill
    // would not fall at a known moment.
    AwaitStreamThreadAsleep();
  }

  // The capture starts before Play, so the first captured frame is the first frame of the track
  // and tests can compare from offset 0.
  TSound* Start(std::int32_t loop) {
    TSound* music = GetSound("back1.ogg", SOUND_GROUP_MUSIC);
    music->SetVolume(1.0f);
    plat::test::StartAudioCapture();
    music->Play(loop);
    return music;
  }

  std::string path;
  std::string pcm;
};

TEST_F(MusicStreamTest, LoopingTrackIsHeardSampleForSampleAndJoinsItsEndToItsStart) {
  TSound* music = Start(1);
  RunStreamFor(3700);  // the track twice and a half
  const std::string heard = Heard();
  // 3700 ms give 163170 frames, or 652680 bytes, against 264600 in the track. The comparison
  // therefore crosses the join twice, and three copies of the reference are enough to cover it.
  ASSERT_EQ(heard.size(), 3700u * 441u / 10u * kFrameBytes);
  const std::string expected = (pcm + pcm + pcm).substr(0, heard.size());
  for (std::size_t at = 0; at < heard.size(); at += kFrameBytes)
    ASSERT_EQ(std::memcmp(heard.data() + at, expected.data() + at, kFrameBytes), 0)
        << "frame " << at / kFrameBytes << " of the stream";
  EXPECT_TRUE(music->streaming);
  EXPECT_EQ(music->IsPlaying(), -1);
}

TEST_F(MusicStreamTest, TrackPlayedOnceStopsWithLessThanARefillLeftAndFallsSilent) {
  TSound* music = Start(0);
  RunStreamFor(2500);
  EXPECT_FALSE(music->streaming);
  EXPECT_EQ(music->IsPlaying(), 0);
  const std::string heard = Heard();
  // Trims the silence after the stop. It also trims zero samples that belong to the track itself,
  // so the end may come out a little early; the lower bound of two refills (17640 bytes, 100 ms)
  // leaves room for that.
  std::size_t end = heard.size();
  while (end > 0 && heard[end - 1] == 0) --end;
  ASSERT_LE(end, pcm.size());
  EXPECT_GE(end, pcm.size() - 2 * kRefillBytes) << "cut short by at most about one refill";
  EXPECT_EQ(heard.substr(0, end), pcm.substr(0, end));
}

TEST_F(MusicStreamTest, PauseHoldsThePlaceAndStopStartsAgainFromTheBeginning) {
  TSound* music = Start(1);
  RunStreamFor(400);
  music->Pause();
  EXPECT_FALSE(music->streaming);
  RunStreamFor(300);
  music->Play(1);
  RunStreamFor(400);
  const std::string paused = Heard();
  // 400 ms are 17640 frames or 70560 bytes, and the 300 ms pause is 52920 bytes. The capture runs
  // on through the pause, so the three stretches lie one after another in it.
  const std::size_t before = 400u * 441u / 10u * kFrameBytes;
  const std::size_t during = 300u * 441u / 10u * kFrameBytes;
  ASSERT_EQ(paused.size(), 2 * before + during);
  EXPECT_EQ(paused.substr(0, before), pcm.substr(0, before));
  EXPECT_EQ(paused.substr(before, during), std::string(during, '\0'));
  EXPECT_EQ(paused.substr(before + during), pcm.substr(before, before)) << "goes on where it paused";

  music->Stop();
  plat::test::StartAudioCapture();
  music->Play(1);
  RunStreamFor(400);
  EXPECT_EQ(Heard(), pcm.substr(0, before)) << "from the start after Stop";
}

TEST_F(MusicStreamTest, PackMemberCopySurvivesWhileItsMusicStreams) {
  using packtest::PackBytes;
  // The member holds the bytes of back1.ogg under another name, so pcm remains the right reference
  // for it.
  Write("standart.pak", PackBytes({{"back2.ogg", dir.read("back1.ogg")}}));
  ASSERT_EQ(ScanPacks(), 1);
  gMusic = GetSound("back2.ogg", SOUND_GROUP_MUSIC);
  const std::string copy = gMusic->name;
  ASSERT_NE(copy, "back2.ogg") << "read from a temporary copy";
  gMusic->SetVolume(1.0f);
  plat::test::StartAudioCapture();
  gMusic->Play(1);
  RunStreamFor(200);
  // Both packs are asked to delete their copies while the music still reads one of them; the copy
  // has to survive the request.
  gCurrentPak->DeleteTempFiles();
  gStandardPak->DeleteTempFiles();
  EXPECT_TRUE(plat::IsFileInUse(copy.c_str()));
  ASSERT_EQ(TempFiles().size(), 1u) << "the copy in use stays on disk";
  RunStreamFor(1300);  // the stream has read past its first ring from the copy
  // 200 ms and 1300 ms add up to 1500 ms, exactly the length of the track, so the comparison needs
  // no looped reference.
  const std::string heard = Heard();
  EXPECT_EQ(heard, pcm.substr(0, heard.size()));

  // The sound has to go first, since it keeps the copy in use and the next DeleteTempFiles could
  // not remove it. The global is cleared by hand because it would otherwise point at a deleted
  // sound.
  DeleteSound(gMusic);
  gMusic = nullptr;
  gCurrentPak->DeleteTempFiles();
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(MusicStreamTest, ShutdownEndsTheStreamThreadPromptlyAndLetsGoOfEveryFile) {
  using packtest::PackBytes;
  Write("standart.pak", PackBytes({{"back2.ogg", dir.read("back1.ogg")}}));
  ASSERT_EQ(ScanPacks(), 1);
  gMusic = GetSound("back2.ogg", SOUND_GROUP_MUSIC);
  const std::string copy = gMusic->name;
  gMusic->Play(1);
  // A second stream that gMusic does not point to, so the shutdown has to find its sounds through
  // the list as well.
  TSound* second = GetSound("back1.ogg", SOUND_GROUP_MUSIC);
  second->Play(1);
  RunStreamFor(120);

  const plat::DWORD before = plat::headless::Now();
  ShutdownSoundManager();
  EXPECT_LE(plat::headless::Now() - before, STREAM_REFILL_MS) << "at most the thread's one sleep";
  EXPECT_EQ(gSoundThread, nullptr);
  plat::DWORD due = 0;
  EXPECT_FALSE(plat::headless::NextSleeperDue(due)) << "the thread has ended";
  EXPECT_EQ(gMusic, nullptr);
  EXPECT_FALSE(HasStreamDevice());
  // The list may keep its slots after a shutdown, so the test asks that each slot is empty and not
  // that the count is 0.
  for (std::int32_t i = 0; i < gSoundList.Count(); ++i) EXPECT_EQ(gSoundList.At(i), nullptr);
  EXPECT_FALSE(plat::IsFileInUse(copy.c_str()));
  EXPECT_FALSE(plat::IsFileInUse(path.c_str()));
  EXPECT_FALSE(plat::test::AudioOutputOpen()) << "the music device was the only one";
  gCurrentPak->DeleteTempFiles();
  EXPECT_TRUE(TempFiles().empty());

  ShutdownSoundManager();  // a second shutdown finds nothing to do
}

}  // namespace
