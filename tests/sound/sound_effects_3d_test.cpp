// The 3D effects variant: the listener set up at construction, voices placed with their distances (heard through
// the mixer), the refusals of Play3D, and Update sending only what moved, deferred, then committing it all.
#include "sound/sound_effects_3d.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/sound_hooks.h"
#include "sound/effect_table.h"
#include "tests/sound/sound_test_support.h"

namespace {

using namespace soundtest;

// Each sample has the same value, so the level at the output shows the gain directly, whichever
// moment of the sound is being played.
std::string Constant(std::size_t frames, std::int16_t value, std::uint16_t channels = 1) {
  return Riff(Chunk("fmt ", PcmFormat(channels, 44100, 16)) +
              Chunk("data", Bytes(std::vector<std::int16_t>(frames * channels, value))));
}

// A value other than DS3D_IMMEDIATE reads as deferred, so the expected lines show when a setting
// was meant to take effect.
std::string Apply(plat::DWORD apply) { return apply == plat::DS3D_IMMEDIATE ? "now" : "deferred"; }

// Records every 3D call as a line of text and passes it on to the real object, when there is one.
class Recorder final : public plat::IDirectSound3DListener, public plat::IDirectSound3DBuffer {
 public:
  // With a listener the calls are recorded and passed on; without one, as for voices, they are
  // recorded and answered with DS_OK.
  explicit Recorder(plat::IDirectSound3DListener* listener = nullptr) : listener_(listener) {}

  plat::HRESULT QueryInterface(plat::REFIID, void**) override { return plat::E_NOINTERFACE; }
  // The counts are fixed and nothing is deleted here. The fixture owns the recorder, so engine
  // code may release it as if it were a real object without ending its life.
  plat::ULONG AddRef() override { return 2; }
  plat::ULONG Release() override { return 1; }

  plat::HRESULT SetDopplerFactor(plat::D3DVALUE f, plat::DWORD apply) override {
    Log("doppler", {f}, apply);
    return listener_ ? listener_->SetDopplerFactor(f, apply) : plat::DS_OK;
  }
  plat::HRESULT SetRolloffFactor(plat::D3DVALUE f, plat::DWORD apply) override {
    Log("rolloff", {f}, apply);
    return listener_ ? listener_->SetRolloffFactor(f, apply) : plat::DS_OK;
  }
  // Both interfaces declare this method with the same signature, so the one override serves
  // listener and voice alike. The same holds for SetVelocity.
  plat::HRESULT SetPosition(plat::D3DVALUE x, plat::D3DVALUE y, plat::D3DVALUE z, plat::DWORD apply) override {
    Log("position", {x, y, z}, apply);
    return listener_ ? listener_->SetPosition(x, y, z, apply) : plat::DS_OK;
  }
  plat::HRESULT SetVelocity(plat::D3DVALUE x, plat::D3DVALUE y, plat::D3DVALUE z, plat::DWORD apply) override {
    Log("velocity", {x, y, z}, apply);
    return listener_ ? listener_->SetVelocity(x, y, z, apply) : plat::DS_OK;
  }
  plat::HRESULT SetOrientation(plat::D3DVALUE fx, plat::D3DVALUE fy, plat::D3DVALUE fz, plat::D3DVALUE tx,
                               plat::D3DVALUE ty, plat::D3DVALUE tz, plat::DWORD apply) override {
    Log("orientation", {fx, fy, fz, tx, ty, tz}, apply);
    return listener_ ? listener_->SetOrientation(fx, fy, fz, tx, ty, tz, apply) : plat::DS_OK;
  }
  plat::HRESULT CommitDeferredSettings() override {
    calls.push_back("commit");
    return listener_ ? listener_->CommitDeferredSettings() : plat::DS_OK;
  }
  plat::HRESULT SetMinDistance(plat::D3DVALUE d, plat::DWORD apply) override {
    Log("min", {d}, apply);
    return plat::DS_OK;
  }
  plat::HRESULT SetMaxDistance(plat::D3DVALUE d, plat::DWORD apply) override {
    Log("max", {d}, apply);
    return plat::DS_OK;
  }

  // One line per call in the order of the calls, so a test can check the sequence as well as the
  // values.
  std::vector<std::string> calls;

 private:
  // Numbers take the default stream format: 0.1f is written as 0.1 and a whole value such as 160
  // without a decimal point, which is how the expected strings spell them.
  void Log(const char* what, std::initializer_list<float> values, plat::DWORD apply) {
    std::ostringstream line;
    line << what;
    for (float v : values) line << ' ' << v;
    line << ' ' << Apply(apply);
    calls.push_back(line.str());
  }

  // Not owned; it stays the listener of the effects device.
  plat::IDirectSound3DListener* listener_;
};

class SoundEffects3DTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    ASSERT_EQ(InitEffectsSound(nullptr), 0);
    // Read only after the device is up, because this is the listener that recorders wrap and that
    // tests put back.
    realListener = gEffectsListener;
    Write("steady.wav", Constant(44100, 10000));  // 1 s
    Write("blip.wav", Constant(441, 10000));      // 10 ms
    Write("stereo.wav", Constant(100, 10000, 2));
  }
  void TearDown() override {
    // Without this the global would go on pointing at a recorder that dies with the fixture. When
    // a test has already put another pointer there, that pointer is left alone.
    if (listener != nullptr && gEffectsListener == listener.get()) gEffectsListener = realListener;
    SoundTest::TearDown();
  }
  // Every listener call from now on is recorded (and still made).
  Recorder& RecordListener() {
    // A second call replaces the first recorder and destroys it, so references from an earlier
    // call must not be used afterwards.
    listener = std::make_unique<Recorder>(realListener);
    gEffectsListener = listener.get();
    return *listener;
  }
  // The voice's 3D calls from now on are recorded instead of made.
  Recorder& RecordVoice(TSoundEffects3D& effects, std::int32_t index) {
    // The recorder takes the place of the voice's real 3D buffer, whose reference is given up
    // first. The voice may later release the recorder, which does nothing. Recorders belong to the
    // fixture and so outlive the effects object that is local to the test.
    voiceRecorders.push_back(std::make_unique<Recorder>());
    TSoundInstance* voice = effects.VoiceAt(index);
    voice->buffer3d->Release();
    voice->buffer3d = voiceRecorders.back().get();
    return *voiceRecorders.back();
  }
  // Left and right of the output once the voices have settled.
  static std::pair<int, int> Heard() {
    // Pulls 16 stereo frames and returns the last one, samples 30 and 31, so a change of gain at
    // the start of the block does not disturb the reading.
    std::vector<std::int16_t> out(2 * 16);
    EXPECT_TRUE(plat::test::PullAudioFrames(out));
    return {out[30], out[31]};
  }

  plat::IDirectSound3DListener* realListener = nullptr;
  std::unique_ptr<Recorder> listener;
  std::vector<std::unique_ptr<Recorder>> voiceRecorders;
};

TEST_F(SoundEffects3DTest, ConstructionSetsTheListenersFactorsAtOnceWhenTheDeviceIsThere) {
  // Has to be in place before the constructor runs, since the constructor itself makes the calls
  // under test.
  Recorder& calls = RecordListener();
  TSoundEffects3D effects(1, 2, 3, 0, 0, 1, 0, 1, 0);
  EXPECT_EQ(calls.calls, (std::vector<std::string>{"doppler 1 now", "rolloff 0.1 now"}));
  EXPECT_TRUE(TVector3::Equals(effects.listenerPosition, TVector3{1, 2, 3}));
  EXPECT_TRUE(TVector3::Equals(effects.listenerPreviousPosition, TVector3{1, 2, 3}));
  EXPECT_TRUE(TVector3::Equals(effects.front, TVector3{0, 0, 1}));
  EXPECT_TRUE(TVector3::Equals(effects.top, TVector3{0, 1, 0}));
  EXPECT_EQ(effects.GetVolume(), 100);
  EXPECT_EQ(effects.IsDisabled(), 0);

  calls.calls.clear();
  effects.SetDopplerFactor(4.5f);
  // A new Doppler factor sends the rolloff factor again too, unchanged.
  EXPECT_EQ(calls.calls, (std::vector<std::string>{"doppler 4.5 now", "rolloff 0.1 now"}));

  // A device whose set-up ended before its listener, and no device at all.
  gEffectsListener = nullptr;
  // The device exists here but its listener is null, so both the constructor and SetDopplerFactor
  // have to do without one.
  TSoundEffects3D withoutListener(0, 0, 0, 0, 0, 1, 0, 1, 0);
  withoutListener.SetDopplerFactor(2.0f);
  gEffectsListener = realListener;
  ReleaseEffectsSound();
  TSoundEffects3D withoutDevice(7, 0, 0, 0, 0, 1, 0, 1, 0);
  EXPECT_EQ(withoutDevice.listenerPosition.x, 7.0f);
  // Still the two calls from the factor 4.5; neither of the later objects reached the recorder.
  EXPECT_EQ(calls.calls.size(), 2u);
}

TEST_F(SoundEffects3DTest, Play3DPlacesTheVoiceWithinItsMinimumAndMaximumDistance) {
  TSoundEffects3D effects(0, 0, 0, 0, 0, 1, 0, 1, 0);
  ASSERT_EQ(effects.LoadSample("steady", "steady.wav"), 0);
  // Facing +z with +y up, +x is on the right; the far ear loses 10 dB, and the distance counts as (500 / d) ^ 0.1
  // between the minimum 500 and the maximum 5000.
  const struct {
    TVector3 at;
    int left, right;
  } cases[] = {
      {{0, 0, 0}, 10000, 10000},
      {{0, 0, 400}, 10000, 10000},
      {{3000, 0, 0}, 2643, 8359},
      {{-3000, 0, 0}, 8359, 2643},
      {{0, 0, 5000}, 7943, 7943},
      {{0, 0, 50000}, 7943, 7943},
  };
  // At 3000 the factor is (500 / 3000) ^ 0.1 = 0.836, which gives 8359 in the near ear, and 10 dB
  // less gives 2643 in the far one. A distance of 400 counts as 500 and keeps the full 10000;
  // 50000 counts as 5000 and gives (0.1) ^ 0.1 = 0.794, or 7943.
  for (const auto& c : cases) {
    const std::int32_t index = effects.Play3D(0, c.at, 1);
    ASSERT_EQ(index, 0);
    const TSoundInstance* voice = effects.Voice(index);
    EXPECT_TRUE(TVector3::Equals(voice->position, c.at));
    EXPECT_TRUE(TVector3::Equals(voice->previousPosition, c.at));
    EXPECT_NE(voice->buffer3d, nullptr);
    EXPECT_EQ(voice->loop, 1);
    const auto [left, right] = Heard();
    EXPECT_NEAR(left, c.left, 2) << c.at.x << " " << c.at.z;
    EXPECT_NEAR(right, c.right, 2) << c.at.x << " " << c.at.z;
    // Empties the voices, so the next case gets index 0 again and is not heard on top of this one.
    effects.StopAll();
  }
}

TEST_F(SoundEffects3DTest, Play3DRefusesWhatPlayRefusesAndWhatCannotBePlaced) {
  TSoundEffects3D effects(0, 0, 0, 0, 0, 1, 0, 1, 0);
  ASSERT_EQ(effects.LoadSample("steady", "steady.wav"), 0);
  ASSERT_EQ(effects.LoadSample("stereo", "stereo.wav"), 1);
  const TVector3 here{10, 0, 0};
  EXPECT_EQ(effects.Play3D(-1, here, 0), -1);
  EXPECT_EQ(effects.Play3D(2, here, 0), -1);
  EXPECT_EQ(effects.Play3D(1, here, 0), -1) << "a 3D buffer is mono";
  EXPECT_EQ(effects.Play3DByName("missing", here, 0), -1);
  gEffectsListener = nullptr;
  EXPECT_EQ(effects.Play3D(0, here, 0), -1) << "no listener to commit the placement";
  // Update also has to run through while there is no listener.
  effects.Update();
  gEffectsListener = realListener;
  effects.Disable();
  EXPECT_EQ(effects.Play3D(0, here, 0), -1);
  effects.Enable();
  // The refused calls must leave nothing half made behind, neither a voice in the engine nor one
  // playing in the mixer.
  EXPECT_EQ(effects.VoiceCount(), 0);
  EXPECT_EQ(plat::test::PlayingVoiceCount(), 0u);
  EXPECT_EQ(effects.Play3DByName("steady", here, 0), 0);
  EXPECT_EQ(plat::test::PlayingVoiceCount(), 1u);

  // The voices and samples give up their buffers before the device that made them goes.
  effects.ReleaseAll();
  ReleaseEffectsSound();
  EXPECT_EQ(effects.Play3D(0, here, 0), -1);
}

TEST_F(SoundEffects3DTest, UpdateSendsWhatMovedDeferredAndCommitsItAllAtOnce) {
  TSoundEffects3D effects(0, 0, 0, 0, 0, 1, 0, 1, 0);
  ASSERT_EQ(effects.LoadSample("steady", "steady.wav"), 0);
  ASSERT_EQ(effects.LoadSample("blip", "blip.wav"), 1);
  ASSERT_EQ(effects.Play3D(0, TVector3{100, 0, 0}, 0), 0);
  ASSERT_EQ(effects.Play3D(0, TVector3{0, 0, 100}, 0), 1);
  ASSERT_EQ(effects.Play(1, 0), 2);
  EXPECT_EQ(effects.Voice(2)->buffer3d, nullptr) << "a plain voice has no 3D side";
  // The recorders go in after the Play3D calls, so the placement of the voices is not in their
  // lists and what they hold comes from Update alone.
  Recorder& still = RecordVoice(effects, 0);
  Recorder& moving = RecordVoice(effects, 1);
  Recorder& calls = RecordListener();

  // Moves from z 100 to z 160, so the expected velocity is 60: the difference between two updates,
  // not divided by any time.
  effects.VoiceAt(1)->position = TVector3{0, 0, 160};
  effects.listenerPosition = TVector3{5, 0, 0};
  effects.front = TVector3{1, 0, 0};
  // 20 ms are enough for the 10 ms blip to end, while both 1 s voices play on.
  plat::headless::AdvanceTime(20);  // the plain voice ends
  effects.Update();
  // A voice whose position equals its previous one sends nothing at all.
  EXPECT_TRUE(still.calls.empty());
  EXPECT_EQ(moving.calls, (std::vector<std::string>{"position 0 0 160 deferred", "velocity 0 0 60 deferred"}));
  EXPECT_TRUE(TVector3::Equals(effects.Voice(1)->previousPosition, TVector3{0, 0, 160}));
  EXPECT_EQ(calls.calls, (std::vector<std::string>{"position 5 0 0 deferred", "velocity 5 0 0 deferred",
                                                   "orientation 1 0 0 0 1 0 deferred", "commit"}));
  EXPECT_EQ(effects.VoiceCount(), 2) << "the finished plain voice is released";

  moving.calls.clear();
  calls.calls.clear();
  effects.Update();
  EXPECT_TRUE(moving.calls.empty()) << "nothing moved since";
  // Unlike a voice, the listener is sent again even when it has not moved, now with a velocity of
  // 0 because its previous position has caught up.
  EXPECT_EQ(calls.calls[1], "velocity 0 0 0 deferred");
}

TEST_F(SoundEffects3DTest, TheListenerUpdateReachesWhatIsHeard) {
  TSoundEffects3D effects(0, 0, 0, 0, 0, 1, 0, 1, 0);
  ASSERT_EQ(effects.LoadSample("steady", "steady.wav"), 0);
  ASSERT_EQ(effects.Play3D(0, TVector3{3000, 0, 0}, 1), 0);
  EXPECT_NEAR(Heard().first, 2643, 2);
  // This only changes the field; the sound follows once Update has sent and committed the new
  // position.
  effects.listenerPosition = TVector3{3000, 0, 0};
  EXPECT_NEAR(Heard().first, 2643, 2) << "not before Update";
  effects.Update();
  // Listener and voice are now at the same point, inside the minimum distance, so both ears get
  // the full level.
  EXPECT_EQ(Heard(), std::make_pair(10000, 10000));
}

}  // namespace
