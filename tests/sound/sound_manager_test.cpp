// The sound manager without time running: the volume law, GetSound and the sound list, the lookup of music files,
// static and streamed buffers, the ring refill arithmetic, and the sound controls.
#include "sound/sound_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/headless.h"
#include "platform/sound_hooks.h"
#include "platform/window.h"
#include "runtime/pack_catalogue.h"
#include "tests/runtime/pack_test_support.h"
#include "tests/sound/sound_test_support.h"

namespace {

using namespace soundtest;

// Results are hundredths of a decibel, from 0 for full volume to -10000 for silence. The product
// 0.7 * 0.8 must give the same value as 0.56, since a sound's volume is multiplied by its group's
// factor before the law is applied. NaN fails every comparison, so the table pins down that it
// means silence.
TEST(VolumeLaw, ListedValuesAndClampedOutliers) {
  const struct {
    float volume;
    std::int32_t db;
  } cases[] = {
      {1.0f, 0},         {0.0f, -10000},     {0.8f, -159},     {0.56f, -426},  {0.7f * 0.8f, -426},
      {0.5f, -512},      {0.25f, -1093},     {0.1f, -1973},    {1.0f / 255.0f, -6726},
      // Outside 0..1 (an option below 0 or above 100, a factor above 1) the law is clamped.
      {-0.3f, -10000},   {-1e30f, -10000},   {1.7f, 0},        {1e30f, 0},
      {std::numeric_limits<float>::quiet_NaN(), -10000},
  };
  for (const auto& c : cases) EXPECT_EQ(VolumeToDb(c.volume), c.db) << c.volume;
}

// The round trip holds only if each of the 256 steps has a decibel value of its own; two steps
// sharing one could not both come back.
TEST(VolumeLaw, DbToVolumeInvertsTheLawOnEveryStep) {
  for (int step = 0; step <= 255; ++step) {
    const float v = static_cast<float>(step) / 255.0f;
    EXPECT_FLOAT_EQ(DbToVolume(VolumeToDb(v)), v) << step;
  }
}

TEST(SoundList, GrowsByHalfItsCapacityAndReusesEmptiedSlots) {
  TSoundList list(100);
  std::vector<TSound*> sounds;
  for (int i = 0; i < 100; ++i) {
    sounds.push_back(new TSound());
    EXPECT_EQ(list.Add(sounds.back()), i);
  }
  EXPECT_EQ(list.Capacity(), 100);
  sounds.push_back(new TSound());
  // The 101st sound does not fit into 100 slots, so the capacity grows by half, to 150.
  EXPECT_EQ(list.Add(sounds.back()), 100);
  EXPECT_EQ(list.Capacity(), 150);
  EXPECT_EQ(list.Count(), 101);

  // Remove only takes the sound off the list and hands it back; the caller then owns it, which is
  // why the test deletes sounds[7] itself before Clear deletes the rest.
  EXPECT_EQ(list.Remove(sounds[7]), sounds[7]);
  EXPECT_EQ(list.Remove(sounds[7]), nullptr) << "no longer listed";
  EXPECT_EQ(list.At(7), nullptr);
  // Searching for null finds the first empty slot, the place the next Add fills.
  EXPECT_EQ(list.IndexOf(nullptr), 7);
  auto* again = new TSound();
  EXPECT_EQ(list.Add(again), 7) << "the first empty slot";
  // The hole was filled, so the count did not grow. An index at or past the count gives null.
  EXPECT_EQ(list.Count(), 101);
  EXPECT_EQ(list.At(101), nullptr);
  delete sounds[7];

  list.Clear();  // deletes the rest
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
  auto* late = new TSound();
  // The capacity is 0 here and half of 0 adds nothing, so Add needs more than the growth rule to
  // make room.
  EXPECT_EQ(list.Add(late), 0) << "an emptied list still takes sounds";
  list.Resize(0, -1);
  EXPECT_EQ(list.Count(), 0);
}

// The manager started on the null output, with a music file in the current folder.
class SoundManagerTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    music = Write("back1.ogg", EncodeOgg(Tone(30000, 2, 440.0, 44100), 2, 44100));
    InitSoundManager(nullptr);
    ASSERT_TRUE(HasStreamDevice());
    ASSERT_NE(gSoundThread, nullptr);
    // The tests that work with volumes count on this factor: a music sound at 0.7 is heard at
    // 0.56.
    SetGroupVolume(0.8f, SOUND_GROUP_MUSIC);
  }

  // Gives null for a null sound as well as for one of another type, so tests can check the cast
  // result alone.
  static TDsSound* Ds(TSound* sound) { return dynamic_cast<TDsSound*>(sound); }
  // Counts the sounds and not the slots, because removing a sound leaves an empty slot that Count
  // still includes.
  static std::int32_t Listed() {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < gSoundList.Count(); ++i) n += gSoundList.At(i) != nullptr;
    return n;
  }
  static plat::DWORD BufferBytes(const TDsSound* sound) {
    plat::DSBCAPS caps{};
    // GetCaps reads the size of the structure from this field, so it has to be set before the
    // call.
    caps.dwSize = sizeof caps;
    sound->buffer->GetCaps(&caps);
    return caps.dwBufferBytes;
  }

  std::string music;
};

TEST_F(SoundManagerTest, EveryRequestGivesANewSoundWithItsOwnDecoderAndRing) {
  TDsSound* first = Ds(GetSound("back1.ogg", SOUND_GROUP_MUSIC));
  TDsSound* second = Ds(GetSound("back1.ogg", SOUND_GROUP_MUSIC));
  // Names are matched without regard to case, so this request is served as a duplicate of the
  // first sound, not as a new file.
  TDsSound* third = Ds(GetSound("BACK1.OGG", SOUND_GROUP_MUSIC));
  ASSERT_TRUE(first && second && third);
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);
  for (TDsSound* s : {first, second, third}) {
    EXPECT_EQ(s->key, "back1.ogg") << "a duplicate keeps the key it was found by";
    EXPECT_EQ(s->name, "back1.ogg");
    EXPECT_EQ(s->group, SOUND_GROUP_MUSIC);
    ASSERT_NE(s->buffer, nullptr);
    ASSERT_NE(s->source, nullptr);
  }
  // Each sound needs a buffer and a decoder of its own, or playing one would move the place of the
  // other.
  EXPECT_NE(first->buffer, second->buffer);
  EXPECT_NE(first->source, second->source);
  EXPECT_EQ(Listed(), 3);
  EXPECT_TRUE(plat::headless::MessageBoxes().empty());

  DeleteSound(second);
  EXPECT_EQ(Listed(), 2);
  // This sound lives on the stack and was never listed, so DeleteSound must not free it.
  TSound unlisted;
  DeleteSound(&unlisted);  // left alone
  EXPECT_EQ(Listed(), 2);
}

TEST_F(SoundManagerTest, NamesThatAreEmptyOrTooLongGiveNoSound) {
  EXPECT_EQ(GetSound(nullptr, SOUND_GROUP_MUSIC), nullptr);
  EXPECT_EQ(GetSound("", SOUND_GROUP_MUSIC), nullptr);
  // The limit lies between 511 and 512 characters: 512 are refused here, while 507 and the 4 of
  // the extension are still taken below, even though no such file exists.
  EXPECT_EQ(GetSound(std::string(512, 'a').c_str(), SOUND_GROUP_MUSIC), nullptr);
  EXPECT_EQ(Listed(), 0);
  const std::string longest = std::string(507, 'a') + ".ogg";
  TSound* sound = GetSound(longest.c_str(), SOUND_GROUP_MUSIC);
  ASSERT_NE(sound, nullptr) << "511 characters are taken";
  EXPECT_EQ(sound->key, longest);
  EXPECT_EQ(Listed(), 1);
}

TEST_F(SoundManagerTest, MusicThatDoesNotOpenIsReportedOncePerRequestAndStaysSilent) {
  // A file that exists but holds no Ogg data, as opposed to one that is missing.
  Write("noise.ogg", std::string(4000, 'n'));
  // A name without a decoder keeps none, so its duplicate does not try again.
  const struct {
    const char* name;
    std::size_t boxes;
  } cases[] = {{"missing.ogg", 2}, {"noise.ogg", 2}, {"music.mp3", 1}};
  // Both .ogg names are opened again by the second request and reported again, which makes two
  // boxes; the .mp3 name is reported by the first request only.
  for (const auto& [name, expectedBoxes] : cases) {
    plat::headless::ClearMessageBoxes();
    TSound* sound = GetSound(name, SOUND_GROUP_MUSIC);
    ASSERT_NE(sound, nullptr) << name;
    EXPECT_EQ(Ds(sound)->buffer, nullptr) << name;
    TSound* again = GetSound(name, SOUND_GROUP_MUSIC);
    ASSERT_NE(again, sound) << name;
    const auto boxes = plat::headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), expectedBoxes) << name << ": once for each request that opens";
    EXPECT_EQ(boxes[0].caption, "sound file is bad");
    EXPECT_EQ(boxes[0].text, name) << "the path that was opened";
    EXPECT_EQ(boxes[0].type, plat::MB_OK);

    // The sound object exists but has no buffer, so each control has to accept the call and leave
    // the state as not playing.
    sound->SetVolume(0.5f);
    sound->Play(1);
    EXPECT_FALSE(sound->playing);
    EXPECT_FALSE(sound->streaming);
    sound->Stop();
    EXPECT_EQ(sound->IsPlaying(), 0);
  }
  EXPECT_EQ(plat::test::PlayingVoiceCount(), 0u);
}

TEST_F(SoundManagerTest, MusicIsLookedUpInTheCurrentPackThenTheStandardPackThenAsAPlainFile) {
  using packtest::PackBytes;
  // The formats tell the sources apart: the standard pack's track is stereo and the level pack's
  // is mono. A plain stereo back1.ogg also lies in the folder from SetUp, so one channel proves
  // that the current pack came first.
  const std::string standard = EncodeOgg(Tone(1000, 2, 440.0, 44100), 2, 44100);
  const std::string level = EncodeOgg(Tone(2000, 1, 440.0, 22050), 1, 22050);
  Write("standart.pak", PackBytes({{"back1.ogg", standard}, {"back2.ogg", standard}}));
  Write("levels0.pak", PackBytes({{"pak.dsc", packtest::Record(PACK_LEVELS, "Levels", 0, 0, 30)},
                                  {"back1.ogg", level}}));
  ASSERT_EQ(ScanPacks(), 1);
  SwitchToLevelPack();
  ASSERT_EQ(gCurrentPakKind, PACK_LEVELS);

  TDsSound* fromLevel = Ds(GetSound("back1.ogg", SOUND_GROUP_MUSIC));
  TDsSound* fromStandard = Ds(GetSound("back2.ogg", SOUND_GROUP_MUSIC));
  TDsSound* plain = Ds(GetSound("back1.OGG", SOUND_GROUP_DEFAULT));  // a duplicate of the first
  // In neither pack, so the lookup falls through to the file itself and the name stays a plain
  // path without a temporary copy.
  Write("back3.ogg", standard);
  TDsSound* plainFile = Ds(GetSound("back3.ogg", SOUND_GROUP_MUSIC));
  ASSERT_TRUE(fromLevel && fromStandard && plain && plainFile);
  EXPECT_EQ(fromLevel->source->format.nChannels, 1);
  EXPECT_EQ(fromStandard->source->format.nChannels, 2);
  EXPECT_EQ(plainFile->name, "back3.ogg");
  const std::string temp = dir.file("tmp") + "/";
  // Pack members are read from copies in the temporary folder, and each copy has to stay in use as
  // long as a sound decodes from it.
  for (TDsSound* s : {fromLevel, fromStandard, plain}) {
    EXPECT_EQ(s->name.rfind(temp, 0), 0u) << s->name << ": a temporary copy";
    EXPECT_TRUE(plat::IsFileInUse(s->name.c_str()));
  }
  EXPECT_EQ(plain->name, fromLevel->name) << "the duplicate decodes the same copy";
  EXPECT_NE(plain->source, fromLevel->source);
  EXPECT_TRUE(plat::headless::MessageBoxes().empty());
}

TEST_F(SoundManagerTest, MusicIsAlwaysStreamedOtherSoundsOnlyAboveOneMebibyte) {
  const std::string tiny = Write("tiny.ogg", EncodeOgg(Tone(500, 2, 440.0, 44100), 2, 44100));
  // One channel of 8 bits makes one byte per frame, so a size can be set to the exact byte. The
  // value 0x80 is silence in unsigned 8-bit samples.
  const auto wav8 = [](std::uint32_t bytes) {
    return Riff(Chunk("fmt ", PcmFormat(1, 22050, 8)) + Chunk("data", std::string(bytes, '\x80')));
  };
  Write("exact.wav", wav8(STREAM_MIN_BYTES));
  // One byte over the limit is enough to switch from a static buffer to a stream, while the limit
  // itself still counts as static.
  Write("over.wav", wav8(STREAM_MIN_BYTES + 1));

  // 500 stereo frames decode to 2000 bytes, far below the limit, so only the group makes this a
  // stream.
  TDsSound* music = Ds(GetSound("tiny.ogg", SOUND_GROUP_MUSIC));
  // Asks for the default group, under which so small a sound would be static, but the name matches
  // the sound above and the duplicate takes over its music group.
  TDsSound* effect = Ds(GetSound("tiny.OGG", SOUND_GROUP_DEFAULT));
  TDsSound* exact = Ds(GetSound("exact.wav", SOUND_GROUP_DEFAULT));
  TDsSound* over = Ds(GetSound("over.wav", SOUND_GROUP_DEFAULT));
  ASSERT_TRUE(music && effect && exact && over);
  EXPECT_TRUE(music->IsStreamed());
  EXPECT_EQ(BufferBytes(music), STREAM_RING_BYTES) << "a few kilobytes still get a whole ring";
  EXPECT_TRUE(effect->IsStreamed()) << "a duplicate keeps the group of what it copies";
  EXPECT_FALSE(exact->IsStreamed());
  EXPECT_EQ(BufferBytes(exact), STREAM_MIN_BYTES);
  EXPECT_FALSE(plat::IsFileInUse("exact.wav")) << "a static sound keeps no file";
  EXPECT_TRUE(over->IsStreamed());
  EXPECT_EQ(BufferBytes(over), STREAM_RING_BYTES);
  EXPECT_TRUE(plat::IsFileInUse("over.wav"));

  TSound* copy = GetSound("exact.wav", SOUND_GROUP_DEFAULT);
  ASSERT_NE(Ds(copy)->buffer, nullptr) << "a static sound's duplicate shares its data";
  EXPECT_EQ(BufferBytes(Ds(copy)), STREAM_MIN_BYTES);
  EXPECT_TRUE(plat::IsFileInUse(tiny.c_str()));
}

// A streamed sound of known bytes: the ring shows what each refill wrote where.
TEST_F(SoundManagerTest, RefillWritesWhatWasPlayedSinceTheLastRefill) {
  // The multiplier is odd, so each i gives a different 32-bit value, and data written to the wrong
  // place or read from the wrong offset does not match. Three rings of data leave enough for the
  // first fill and any refill after it.
  std::string data;
  for (std::uint32_t i = 0; data.size() < 3 * STREAM_RING_BYTES; ++i) data += U32(i * 2654435761u);
  Write("pattern.wav", Riff(Chunk("fmt ", PcmFormat(2, 44100, 16)) + Chunk("data", data)));
  const struct {
    std::uint32_t written;
    std::uint32_t play;
    std::uint32_t refilled;  // bytes, from written mod ring on
  } cases[] = {
      {STREAM_RING_BYTES, 0, 0},                               // the ring is full ahead of the cursor
      {STREAM_RING_BYTES + 1000, 5000, 4000},                  // behind the cursor, no wrap
      {STREAM_RING_BYTES + 100000, 2000, STREAM_RING_BYTES - 100000 + 2000},  // past the end, wrapping to 0
      {0xFFFFFF00u, 0xFFu * 4u, 0x100u + 0xFFu * 4u},          // written wraps past 2^32
  };
  // The field written is a running total, not a ring offset. A refill covers the bytes from
  // written mod ring up to the play cursor: with 1000 and a cursor at 5000 that is 4000 bytes.
  // When the cursor lies behind, it runs to the end of the ring and on from 0. In the last case
  // 0x100 bytes remain before the end and 1020 follow, 1276 in all, while the total itself passes
  // 2^32.
  for (const auto& c : cases) {
    TDsSound* s = Ds(GetSound("pattern.wav", SOUND_GROUP_MUSIC));
    ASSERT_NE(s->buffer, nullptr);
    s->loop = true;
    // The state is set by hand, so a chosen position is reached without playing up to it.
    s->written = c.written;
    s->buffer->SetCurrentPosition(c.play);
    // The first fill has already taken a ring of data, so the refill must go on from this offset
    // in the source.
    const std::uint32_t next = s->source->delivered;
    s->Update();
    EXPECT_EQ(s->written, c.written + c.refilled) << c.written;
    EXPECT_EQ(s->source->delivered, next + c.refilled) << c.written;
    void* p1 = nullptr;
    void* p2 = nullptr;
    plat::DWORD n1 = 0, n2 = 0;
    // The lock starts at 0 and covers the whole ring, so it does not wrap and the first piece
    // holds all of it.
    ASSERT_EQ(s->buffer->Lock(0, STREAM_RING_BYTES, &p1, &n1, &p2, &n2, 0), plat::DS_OK);
    const std::string ring(static_cast<const char*>(p1), n1);
    s->buffer->Unlock(p1, n1, p2, n2);
    const std::uint32_t w = c.written % STREAM_RING_BYTES;
    // A step of 997 is odd, so the checks fall on different bytes of the 32-bit values without
    // comparing the whole ring.
    for (std::uint32_t k = 0; k < c.refilled; k += 997) {
      const std::uint32_t at = (w + k) % STREAM_RING_BYTES;
      ASSERT_EQ(ring[at], data[next + k]) << c.written << " at " << at;
    }
    // The rest of the ring still holds the first fill.
    const std::uint32_t untouched = (w + c.refilled) % STREAM_RING_BYTES;
    // The byte right after the refilled part, where an overlong write would show first.
    EXPECT_EQ(ring[untouched], data[untouched]) << c.written;
    // Deleted so that the next case opens the file anew and does not get a duplicate of this sound
    // with its altered state.
    DeleteSound(s);
  }
}

TEST_F(SoundManagerTest, VolumeAppliesTheGroupFactorAndPanAndFrequencyAreClamped) {
  TDsSound* a = Ds(GetSound("back1.ogg", SOUND_GROUP_MUSIC));
  TDsSound* b = Ds(GetSound("back1.ogg", SOUND_GROUP_MUSIC));
  const auto volume = [](TDsSound* s) {
    plat::LONG v = 1;
    s->buffer->GetVolume(&v);
    return v;
  };
  const auto pan = [](TDsSound* s) {
    plat::LONG p = 1;
    s->buffer->GetPan(&p);
    return p;
  };
  const auto frequency = [](TDsSound* s) {
    plat::DWORD f = 0;
    s->buffer->GetFrequency(&f);
    return f;
  };
  // 0.7 times the group's 0.8 is 0.56, which the law turns into -426.
  a->SetVolume(0.7f);
  EXPECT_EQ(volume(a), -426) << "the default music option under the music group's 0.8";
  // The product 1.04 is above 1 and is clamped to full volume.
  a->SetVolume(1.3f);
  EXPECT_EQ(volume(a), 0) << "an option above 100 gives no gain";
  a->SetVolume(-0.2f);
  EXPECT_EQ(volume(a), -10000);
  a->SetVolume(0.7f);
  b->SetVolume(1.0f);
  // No SetVolume follows, so the new factor has to be applied to the listed sounds by this call:
  // 0.7 * 0.5 = 0.35 for a, and 1.0 * 0.5 = 0.5, or -512, for b.
  SetGroupVolume(0.5f, SOUND_GROUP_MUSIC);
  EXPECT_EQ(volume(a), VolumeToDb(0.35f)) << "a new factor reaches every sound at once, playing or not";
  EXPECT_EQ(volume(b), -512);
  // Reads back the sound's own volume with the group factor taken out: b is heard at 0.5 but still
  // reports about 1.0. The tolerance allows for the rounding of the law.
  EXPECT_NEAR(b->GetVolume(), 1.0f, 0.01f);

  const struct {
    float pan;
    plat::LONG buffer;
    float stored;
  } pans[] = {{0.5f, 512, 0.5f}, {-0.5f, -512, -0.5f}, {0.0f, 0, 0.0f},    {-1.0f, -10000, -1.0f},
              {1.0f, 10000, 1.0f}, {1.5f, 10000, 1.0f}, {-3.0f, -10000, -1.0f}};
  // The buffer values mirror the volume law: a pan of 0.5 gives 512, the size of the law's value
  // for 0.5, and a full pan gives 10000. The sign names the side, and a pan beyond 1 is stored as
  // well as sent clamped.
  for (const auto& p : pans) {
    a->SetPan(p.pan);
    EXPECT_EQ(pan(a), p.buffer) << p.pan;
    EXPECT_EQ(a->pan, p.stored) << p.pan;
  }
  a->SetPan(0.5f);
  EXPECT_NEAR(a->GetPan(), 0.5f, 0.01f);

  // The ratio multiplies the track's own 44100 Hz. 0.001 would be 44 Hz and is raised to 100, 3.0
  // would be 132300 and is cut to 100000, and 0.5 gives 22050 unchanged.
  a->SetFrequencyRatio(0.001f);
  EXPECT_EQ(frequency(a), 100u);
  a->SetFrequencyRatio(3.0f);
  EXPECT_EQ(frequency(a), 100000u);
  a->SetFrequencyRatio(0.5f);
  EXPECT_EQ(frequency(a), 22050u);
  EXPECT_FLOAT_EQ(a->GetFrequencyRatio(), 0.5f);
}

TEST_F(SoundManagerTest, OneShotsPlayOnceAndArePurgedWhenFinished) {
  Write("click.wav", MonoWav(Tone(2205, 1, 800.0, 22050)));  // 0.1 s
  // A group that cannot be heard gets no sound at all, so the caller has to expect null here.
  EXPECT_EQ(PlayOneShot("click.wav", SOUND_GROUP_DEFAULT), nullptr) << "the default group's factor is still 0";
  SetGroupVolume(1.0f, SOUND_GROUP_DEFAULT);
  TSound* shot = PlayOneShot("click.wav", SOUND_GROUP_DEFAULT);
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(shot->oneShot);
  EXPECT_EQ(shot->IsPlaying(), -1);
  PurgeOneShots();
  EXPECT_EQ(Listed(), 1) << "still playing";
  // 150 ms, past the 100 ms of the click. The sound is still listed after it ends and goes only
  // when PurgeOneShots is called, so shot may be asked about until then and not after.
  plat::headless::AdvanceTime(150);
  EXPECT_EQ(shot->IsPlaying(), 0);
  PurgeOneShots();
  EXPECT_EQ(Listed(), 0);
}

TEST_F(SoundTest, WithoutTheMusicDeviceSoundsHaveNoBufferAndNothingIsReported) {
  Write("back1.ogg", EncodeOgg(Tone(1000, 2, 440.0, 44100), 2, 44100));
  TSound* early = GetSound("back1.ogg", SOUND_GROUP_MUSIC);
  ASSERT_NE(early, nullptr) << "before the manager starts";
  EXPECT_EQ(dynamic_cast<TDsSound*>(early)->buffer, nullptr);

  // The output is taken away before the start, so InitSoundManager fails at the device and has to
  // end the thread it may have begun.
  plat::test::SetAudioOutputAvailable(false);
  InitSoundManager(nullptr);
  EXPECT_FALSE(HasStreamDevice());
  EXPECT_EQ(gSoundThread, nullptr) << "a failed start is undone";
  TSound* late = GetSound("back1.ogg", SOUND_GROUP_MUSIC);
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(dynamic_cast<TDsSound*>(late)->buffer, nullptr);
  late->Play(1);
  EXPECT_FALSE(late->playing);
  // A file that does not open is reported to the user when the device is there; a missing device
  // is not, so a machine without sound sees no boxes.
  EXPECT_TRUE(plat::headless::MessageBoxes().empty());
}

}  // namespace
