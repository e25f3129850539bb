// The media player on the DirectShow stand-in: opening WAV and Ogg Vorbis files ready to play, failures that leave
// it unloaded, the volume, suspension, and the end callback found by polling on the virtual clock.
#include "sound/media_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/com.h"
#include "platform/headless.h"
#include "platform/sound_hooks.h"
#include "tests/sound/sound_test_support.h"

namespace {

using namespace soundtest;

// Stereo 16-bit frames at the output's rate, so the output carries them unchanged.
std::string Wav44(std::size_t frames, std::int16_t value = 6000) {
  // A frame is one sample for each of the two channels, hence 2 * frames values. At 44100 frames a
  // second, 4410 frames last 0.1 s and 22050 last 0.5 s.
  return Riff(Chunk("fmt ", PcmFormat(2, 44100, 16)) +
              Chunk("data", Bytes(std::vector<std::int16_t>(2 * frames, value))));
}

// The end callback is a plain function without room for a test's own data, so the calls are
// collected in a global that SetUp empties.
std::vector<TMediaPlayer*> gEnded;
void RecordEnd(TMediaPlayer* player) { gEnded.push_back(player); }

class MediaPlayerTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    gEnded.clear();
    player = std::make_unique<TMediaPlayer>(RecordEnd);
  }
  // The player goes first, because its destructor still has to release its graph and leave COM
  // before the base fixture takes the sound environment down.
  void TearDown() override {
    player.reset();
    gMediaEndCallback = nullptr;
    SoundTest::TearDown();
  }

  plat::OAFilterState State() const {
    // Starts at a value that is no filter state, so a call that wrote nothing cannot pass for a
    // real answer. The timeout of 0 asks for the state without waiting for a change to finish.
    plat::OAFilterState state = -1;
    EXPECT_EQ(player->control->GetState(0, &state), plat::S_OK);
    return state;
  }
  plat::LONG GraphVolume() const {
    // Graph volumes run from -10000 to 0, so the starting value of 1 cannot be mistaken for one.
    plat::LONG volume = 1;
    EXPECT_EQ(player->audio->get_Volume(&volume), plat::S_OK);
    return volume;
  }
  // Time is virtual: output is produced only while AdvanceTime runs, so the capture holds exactly
  // the given stretch and the test never waits.
  static std::vector<std::int16_t> Listen(plat::DWORD ms) {
    plat::test::StartAudioCapture();
    plat::headless::AdvanceTime(ms);
    return plat::test::TakeAudioCapture();
  }

  std::unique_ptr<TMediaPlayer> player;
};

TEST_F(MediaPlayerTest, ConstructionJoinsComAndFindsDirectShowAndDestructionLeaves) {
  EXPECT_EQ(gMediaEndCallback, &RecordEnd);
  // Probe joins COM once more on top of the constructor's join. COM counts joins, so without the
  // Teardown below, destroying the player would leave COM initialized and the final check would
  // fail.
  EXPECT_EQ(player->Probe(), plat::S_OK);
  player->Teardown();  // balances the second join
  EXPECT_EQ(player->loaded, 0);
  EXPECT_EQ(player->GetVolume(), 100);
  EXPECT_EQ(player->IsSuspended(), 0);
  player.reset();
  void* graph = nullptr;
  EXPECT_EQ(plat::CoCreateInstance(plat::CLSID_FilterGraph, nullptr, plat::CLSCTX_INPROC_SERVER,
                                   plat::IID_IGraphBuilder, &graph),
            plat::CO_E_NOTINITIALIZED);
}

TEST_F(MediaPlayerTest, AnOpenedFileIsReadyAtItsStartButDoesNotPlay) {
  ASSERT_EQ(player->Open(Write("half.wav", Wav44(22050)).c_str()), 1);
  EXPECT_EQ(player->loaded, 1);
  EXPECT_FLOAT_EQ(player->duration, 0.5f);
  EXPECT_EQ(player->position, 0.0f);
  EXPECT_EQ(GraphVolume(), 0);
  EXPECT_EQ(State(), plat::State_Stopped);
  EXPECT_EQ(plat::test::PlayingVoiceCount(), 0u);
  player->Play();
  EXPECT_EQ(State(), plat::State_Running);
  EXPECT_EQ(Listen(10).back(), 6000);
  player->Pause();
  EXPECT_EQ(State(), plat::State_Paused);
  player->Run();
  player->Stop();
  EXPECT_EQ(State(), plat::State_Stopped);

  // Opened without a Close in between, so Open itself has to let go of the first file.
  ASSERT_EQ(player->Open(Write("other.wav", Wav44(4410)).c_str()), 1);
  EXPECT_FLOAT_EQ(player->duration, 0.1f) << "the next file replaces the first";
  player->Close();
  EXPECT_EQ(player->loaded, 0);
  EXPECT_EQ(player->graph, nullptr);
  EXPECT_EQ(player->control, nullptr);
  EXPECT_EQ(player->mediaPosition, nullptr);
  EXPECT_EQ(player->audio, nullptr);
}

TEST_F(MediaPlayerTest, WhatCannotBeRenderedLeavesThePlayerUnloadedAndSilent) {
  Write("words.txt", "no sound here");
  Write("tone.wav", Wav44(4410));
  // Longer than the 260 characters of MAX_PATH, so it tests a name that does not fit a usual
  // Windows path buffer.
  const std::string longName(300, 'a');
  for (const char* name : {"missing.ogg", "words.txt", longName.c_str(), static_cast<const char*>(nullptr)}) {
    // Each round first loads a good file, so the failed Open must also drop what was loaded before
    // and put duration and position back to -1.
    ASSERT_EQ(player->Open("tone.wav"), 1);
    EXPECT_EQ(player->Open(name), 0) << (name ? name : "null");
    EXPECT_EQ(player->loaded, 0);
    EXPECT_EQ(player->duration, -1.0f);
    EXPECT_EQ(player->position, -1.0f);
    player->Play();
    player->Poll();
    EXPECT_EQ(plat::test::PlayingVoiceCount(), 0u);
  }
  EXPECT_TRUE(gEnded.empty());
  // The same file opened in every round above, so the missing output is the only reason left for
  // this failure.
  plat::test::SetAudioOutputAvailable(false);
  EXPECT_EQ(player->Open("tone.wav"), 0) << "no output to play on";
}

TEST_F(MediaPlayerTest, OggVorbisPlaysItsFirstBitstreamAsDecoded) {
  // The stereo stream has 8820 frames at 44100 Hz, 0.2 s. The mono one lasts another 0.2 s, so
  // playing the whole chain would show in the duration and in the sound.
  const std::string stereo = EncodeOgg(Tone(8820, 2, 440.0, 44100), 2, 44100, 1);
  const std::string mono = EncodeOgg(Tone(4410, 1, 300.0, 22050), 1, 22050, 2);
  const std::string path = Write("tune.ogg", stereo + mono);
  // 100 bytes end inside the Vorbis headers, before any audio.
  Write("cut.ogg", stereo.substr(0, 100));
  ASSERT_EQ(player->Open(path.c_str()), 1);
  EXPECT_FLOAT_EQ(player->duration, 0.2f) << "only the first of the chain";
  player->Play();
  const std::vector<std::int16_t> heard = Listen(300);
  const std::string reference = ReferenceDecode(Write("first.ogg", stereo));
  ASSERT_EQ(reference.size(), 8820u * 4u);
  // Listening for 300 ms runs past the 200 ms of the stream. The reference holds 35280 bytes, low
  // byte first, or 17640 samples; from that index on silence is expected, which would fail if the
  // second bitstream were played.
  for (std::size_t i = 0; i < heard.size(); ++i) {
    const auto expected = i * 2 < reference.size()
                              ? static_cast<std::int16_t>(static_cast<std::uint8_t>(reference[2 * i]) |
                                                          static_cast<std::uint8_t>(reference[2 * i + 1]) << 8)
                              : std::int16_t{0};
    ASSERT_EQ(heard[i], expected) << "sample " << i;
  }
  EXPECT_EQ(player->Open("cut.ogg"), 0);
}

// The stored volume is 0 to 100 and the graph gets (volume - 100) * 50 in hundredths of a decibel:
// 50 gives -2500, 70 gives -1500 and 0 gives -5000.
TEST_F(MediaPlayerTest, VolumeIsClampedAndReachesTheGraphOnlyWhenItChanges) {
  player->SetVolume(50);
  EXPECT_EQ(player->GetVolume(), 50);
  ASSERT_EQ(player->Open(Write("tone.wav", Wav44(44100)).c_str()), 1);
  EXPECT_EQ(GraphVolume(), -2500) << "the volume set before the file was opened";
  const struct {
    std::int32_t set, stored;
    plat::LONG graph;
  } cases[] = {{130, 100, 0}, {0, 0, -5000}, {-7, 0, -5000}, {70, 70, -1500}};
  for (const auto& c : cases) {
    player->SetVolume(c.set);
    EXPECT_EQ(player->GetVolume(), c.stored) << c.set;
    EXPECT_EQ(GraphVolume(), c.graph) << c.set;
  }
  // Sets the graph's volume past the player, which still holds 70. Setting 70 again is then no
  // change, and the -42 that stays shows that the graph was not called.
  player->audio->put_Volume(-42);
  player->SetVolume(70);
  EXPECT_EQ(GraphVolume(), -42) << "the same value changes nothing";
  player->Play();
  // Hundredths of a decibel become an amplitude factor as 10 to the power of volume / 2000, here
  // about 0.953, so 6000 comes out near 5717.
  EXPECT_NEAR(Listen(10).back(), 6000 * std::pow(10.0, -42 / 2000.0), 1) << "-42 hundredths of a decibel";
}

TEST_F(MediaPlayerTest, WhileSuspendedPlayPauseAndStopAreIgnored) {
  ASSERT_EQ(player->Open(Write("tone.wav", Wav44(44100)).c_str()), 1);
  player->Play();
  player->Suspend();
  EXPECT_EQ(player->IsSuspended(), 1);
  EXPECT_EQ(State(), plat::State_Stopped) << "suspending stops";
  player->Play();
  EXPECT_EQ(State(), plat::State_Stopped);
  player->Unsuspend();
  player->Play();
  EXPECT_EQ(State(), plat::State_Running);
  // Suspension is a flag and not a count: one Unsuspend undoes two Suspends, and Pause works
  // again.
  player->Suspend();
  player->Suspend();
  player->Unsuspend();
  player->Pause();
  EXPECT_EQ(State(), plat::State_Paused);
}

// The end is noticed only inside Poll, by position, and is not remembered as reported. The file
// lasts 0.1 s, so after 150 ms the position stays at 0.1 and both polls call back.
TEST_F(MediaPlayerTest, EveryPollAfterTheEndCallsBackUntilTheMediaIsMovedBackOrClosed) {
  ASSERT_EQ(player->Open(Write("short.wav", Wav44(4410)).c_str()), 1);
  player->Play();
  plat::headless::AdvanceTime(50);
  player->Poll();
  EXPECT_FLOAT_EQ(player->position, 0.05f);
  EXPECT_TRUE(gEnded.empty());
  plat::headless::AdvanceTime(100);
  player->Poll();
  EXPECT_FLOAT_EQ(player->position, 0.1f);
  player->Poll();
  EXPECT_EQ(gEnded, (std::vector<TMediaPlayer*>{player.get(), player.get()}));

  // Moves the media itself without telling the player; the next Poll reads the new position and
  // finds it before the end again.
  player->mediaPosition->put_CurrentPosition(0);
  player->Poll();
  EXPECT_EQ(player->position, 0.0f);
  EXPECT_EQ(gEnded.size(), 2u) << "moved back";
  plat::headless::AdvanceTime(150);
  player->Poll();
  EXPECT_EQ(gEnded.size(), 3u) << "still running, so it played to the end again";
  player->Close();
  player->Poll();
  EXPECT_EQ(gEnded.size(), 3u);
}

}  // namespace
