// The WAV buffer functions: sounds found as "WAV" resources before files, plain and 3D buffers made and refilled,
// and round-robin sets that overlap one sound, cut off the oldest voice and refill lost buffers from their data.
#include "sound/wave_buffers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/headless.h"
#include "platform/resources.h"
#include "platform/sound_hooks.h"
#include "tests/sound/sound_test_support.h"

namespace {

using namespace soundtest;

// Sample i is i * step % 30000, so different steps give different contents and a test can tell
// which source filled a buffer. Samples(100, 7) runs 0, 7, 14 up to 693 and makes 200 bytes; the
// modulus keeps each value within 16 bits.
std::vector<std::int16_t> Samples(std::size_t frames, int step) {
  std::vector<std::int16_t> out;
  for (std::size_t i = 0; i < frames; ++i) out.push_back(static_cast<std::int16_t>(i * step % 30000));
  return out;
}

// Makes a device for each test and collects what has to be undone: buffers handed to Keep and
// resources registered through Resource. TearDown releases the buffers before the device that made
// them, and the device before the base class clears up.
class WaveBuffersTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    ASSERT_EQ(plat::DirectSoundCreate(nullptr, &device, nullptr), plat::DS_OK);
  }
  void TearDown() override {
    for (plat::IDirectSoundBuffer* b : made) b->Release();
    for (const auto& [name, type] : resources) plat::UnregisterResource(nullptr, name.c_str(), type.c_str());
    device->Release();
    SoundTest::TearDown();
  }

  void Resource(const std::string& name, const std::string& bytes, const char* type = "WAV") {
    ASSERT_EQ(plat::RegisterResource(nullptr, name.c_str(), type, bytes.data(), static_cast<plat::DWORD>(bytes.size())),
              1);
    resources.emplace_back(name, type);
  }
  // Takes over the caller's reference, so a test must not release a kept buffer itself. Null
  // passes through uncollected, which lets a test check for a refused buffer in the same
  // expression.
  plat::IDirectSoundBuffer* Keep(plat::IDirectSoundBuffer* buffer) {
    if (buffer != nullptr) made.push_back(buffer);
    return buffer;
  }
  // The buffer's bytes, as far as it holds them.
  static std::string Contents(plat::IDirectSoundBuffer* buffer) {
    plat::DSBCAPS caps{sizeof(plat::DSBCAPS), 0, 0, 0, 0};
    if (buffer == nullptr || buffer->GetCaps(&caps) != plat::DS_OK) return "<none>";
    void* p = nullptr;
    plat::DWORD n = 0;
    if (buffer->Lock(0, caps.dwBufferBytes, &p, &n, nullptr, nullptr, 0) != plat::DS_OK) return "<locked>";
    std::string bytes(static_cast<const char*>(p), n);
    buffer->Unlock(p, n, nullptr, 0);
    return bytes;
  }
  // Overwrites the whole buffer with 0x5A, so that correct contents found later can only come from
  // a new fill.
  static void Scribble(plat::IDirectSoundBuffer* buffer) {
    void* p = nullptr;
    plat::DWORD n = 0;
    ASSERT_EQ(buffer->Lock(0, 0, &p, &n, nullptr, nullptr, plat::DSBLOCK_ENTIREBUFFER), plat::DS_OK);
    std::memset(p, 0x5A, n);
    buffer->Unlock(p, n, nullptr, 0);
  }
  static plat::DWORD Status(plat::IDirectSoundBuffer* buffer) {
    // A start value that no test expects keeps a failed call from passing for 0, a buffer at rest.
    plat::DWORD status = 0xFF;
    EXPECT_EQ(buffer->GetStatus(&status), plat::DS_OK);
    return status;
  }
  static plat::DWORD Cursor(plat::IDirectSoundBuffer* buffer) {
    plat::DWORD play = 0xFFFF;
    EXPECT_EQ(buffer->GetCurrentPosition(&play, nullptr), plat::DS_OK);
    return play;
  }

  plat::IDirectSound* device = nullptr;
  std::vector<plat::IDirectSoundBuffer*> made;
  std::vector<std::pair<std::string, std::string>> resources;  // name, type
};

TEST_F(WaveBuffersTest, NamesAreWavResourcesOfTheProgramBeforeFiles) {
  const std::string resourceData = Bytes(Samples(100, 7));
  const std::string fileData = Bytes(Samples(60, 11));
  const std::string bitmapData = Bytes(Samples(30, 13));
  // "click" exists as a resource and as a file with different samples, so the contents tell which
  // was taken. The "picture" resource is a complete WAV image too; only its type, BMP, rules it
  // out.
  Resource("click", Riff(Chunk("fmt ", PcmFormat(1, 22050, 16)) + Chunk("data", resourceData)));
  Write("click", MonoWav(Samples(80, 3)));
  Write("file.wav", MonoWav(Samples(60, 11)));
  Resource("picture", Riff(Chunk("fmt ", PcmFormat(1, 22050, 16)) + Chunk("data", bitmapData)), "BMP");
  Write("picture", MonoWav(Samples(60, 11)));

  const struct {
    const char* name;
    std::string contents;
  } cases[] = {
      {"click", resourceData},
      {"CLICK", resourceData},
      {"file.wav", fileData},
      {"picture", fileData},  // a resource of another type is not a "WAV" one
      {"missing.wav", "<none>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Contents(Keep(CreateWaveBuffer(device, c.name))), c.contents) << c.name;
    EXPECT_EQ(Contents(Keep(CreateWave3dBuffer(device, c.name))), c.contents) << c.name << " in 3D";
  }

  plat::WAVEFORMATEX format{};
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  ASSERT_EQ(FindWaveResource(nullptr, "click", &format, &data, &size), 1);
  EXPECT_EQ(format.nSamplesPerSec, 22050u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), resourceData);
  const auto* base = static_cast<const std::uint8_t*>(
      plat::LockResource(plat::LoadResource(nullptr, plat::FindResourceA(nullptr, "click", "WAV"))));
  // 12 bytes of RIFF header, 8 + 16 of the format chunk and 8 of the data chunk's header put the
  // samples at offset 44. The pointer leads into the resource itself, so there is no copy to free.
  EXPECT_EQ(data, base + 44) << "the data is read in place";
  EXPECT_EQ(FindWaveResource(nullptr, "file.wav", &format, &data, &size), 0) << "files are no resources";
  // Both still held the values for "click"; a failed search clears them.
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0u);
}

TEST_F(WaveBuffersTest, PlainBuffersHaveVolumeAndFrequencyAnd3dBuffersTheir3dSideToo) {
  Write("mono.wav", MonoWav(Samples(50, 5)));
  Write("stereo.wav", Riff(Chunk("fmt ", PcmFormat(2, 22050, 16)) + Chunk("data", Bytes(Samples(50, 5)))));
  plat::IDirectSoundBuffer* plain = Keep(CreateWaveBuffer(device, "mono.wav"));
  plat::IDirectSoundBuffer* spatial = Keep(CreateWave3dBuffer(device, "mono.wav"));
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(spatial, nullptr);
  plat::DSBCAPS caps{sizeof(plat::DSBCAPS), 0, 0, 0, 0};
  ASSERT_EQ(plain->GetCaps(&caps), plat::DS_OK);
  EXPECT_EQ(caps.dwFlags, 0xAAu);
  ASSERT_EQ(spatial->GetCaps(&caps), plat::DS_OK);
  // Contains all of the plain buffer's 0xAA and adds 0x4010.
  EXPECT_EQ(caps.dwFlags, 0x40BAu);

  void* side = nullptr;
  EXPECT_EQ(plain->QueryInterface(plat::IID_IDirectSound3DBuffer, &side), plat::E_NOINTERFACE);
  ASSERT_EQ(spatial->QueryInterface(plat::IID_IDirectSound3DBuffer, &side), plat::S_OK);
  static_cast<plat::IDirectSound3DBuffer*>(side)->Release();
  EXPECT_EQ(plain->SetFrequency(11025), plat::DS_OK);
  EXPECT_EQ(plain->SetPan(100), plat::DSERR_CONTROLUNAVAIL);

  EXPECT_NE(Keep(CreateWaveBuffer(device, "stereo.wav")), nullptr);
  EXPECT_EQ(Keep(CreateWave3dBuffer(device, "stereo.wav")), nullptr) << "3D buffers are mono";
}

TEST_F(WaveBuffersTest, WhatIsNoPlayableRiffWaveImageGivesNoBufferAndNoSet) {
  Resource("text", "no wave here");
  Write("text.wav", "no wave here either");
  Write("short_fmt.wav", Riff(Chunk("fmt ", PcmFormat(1, 22050, 16).substr(0, 12)) + Chunk("data", "abcd")));
  // Whole in other respects: 30 bytes are ten frames of 3 bytes, so only the depth of 24 bits
  // stands in the way.
  Write("24bit.wav", Riff(Chunk("fmt ", PcmFormat(1, 22050, 24)) + Chunk("data", std::string(30, '\1'))));
  Write("good.wav", MonoWav(Samples(20, 9)));
  for (const char* name : {"text", "text.wav", "short_fmt.wav", "missing.wav", "24bit.wav"}) {
    EXPECT_EQ(Keep(CreateWaveBuffer(device, name)), nullptr) << name;
    TSoundBufferSet* set = CreateBufferSet(device, name, 2);
    EXPECT_EQ(set, nullptr) << name;
    FreeBufferSet(set);
  }
  EXPECT_EQ(CreateWaveBuffer(device, nullptr), nullptr);
  // The file itself is good, so the failure comes from the null device; the check below shows that
  // the file is not left open.
  EXPECT_EQ(CreateWaveBuffer(nullptr, "good.wav"), nullptr);
  EXPECT_EQ(CreateBufferSet(nullptr, "good.wav", 2), nullptr) << "a set whose first buffer cannot be made";
  EXPECT_FALSE(plat::IsFileInUse("good.wav"));
  EXPECT_EQ(plat::test::PlayingVoiceCount(), 0u);
}

TEST_F(WaveBuffersTest, ReloadRestoresALostBufferAndFillsItAgain) {
  const std::string data = Bytes(Samples(40, 17));
  Write("sound.wav", MonoWav(Samples(40, 17)));
  plat::IDirectSoundBuffer* buffer = Keep(CreateWaveBuffer(device, "sound.wav"));
  ASSERT_NE(buffer, nullptr);
  Scribble(buffer);
  plat::test::MarkSoundBufferLost(buffer);
  // The name is looked up before the buffer is touched: were the buffer restored first, a missing
  // file would leave one that no longer counts as lost but does not hold its sound.
  EXPECT_EQ(ReloadWaveBuffer(buffer, "missing.wav"), 0);
  EXPECT_EQ(Status(buffer), plat::DSBSTATUS_BUFFERLOST) << "not found: not even restored";
  EXPECT_EQ(ReloadWaveBuffer(buffer, "sound.wav"), 1);
  EXPECT_EQ(Status(buffer), 0u);
  EXPECT_EQ(Contents(buffer), data);
  EXPECT_FALSE(plat::IsFileInUse("sound.wav")) << "the file's view goes after the fill";
  EXPECT_EQ(ReloadWaveBuffer(nullptr, "sound.wav"), 0);
}

TEST_F(WaveBuffersTest, SetsOfOneBufferAloneMayLoop) {
  Write("loop.wav", MonoWav(Samples(2205, 3)));
  // A count of 0 is raised to 1, so this set has one buffer and may loop.
  TSoundBufferSet* single = CreateBufferSet(device, "loop.wav", 0);
  TSoundBufferSet* triple = CreateBufferSet(device, "loop.wav", 3);
  ASSERT_NE(single, nullptr);
  ASSERT_NE(triple, nullptr);
  EXPECT_EQ(single->count, 1);
  EXPECT_EQ(single->buffers.size(), 1u);
  EXPECT_EQ(triple->count, 3);
  EXPECT_EQ(triple->current, 0);
  // Refused with all three buffers free, so it is the size of the set that decides, not a busy
  // voice.
  EXPECT_EQ(PlayBufferSet(triple, plat::DSBPLAY_LOOPING), 0);
  EXPECT_EQ(plat::test::PlayingVoiceCount(), 0u);
  EXPECT_EQ(PlayBufferSet(single, plat::DSBPLAY_LOOPING), 1);
  EXPECT_EQ(Status(single->buffers[0]), plat::DSBSTATUS_PLAYING | plat::DSBSTATUS_LOOPING);
  // A set of one does not cut off its own sound, unlike a larger set, whose oldest voice gives
  // way. PlayBufferSet then has no buffer to start and answers 0.
  EXPECT_EQ(GetFreeSetBuffer(single), nullptr) << "its one buffer is busy";
  EXPECT_EQ(PlayBufferSet(single, 0), 0);
  EXPECT_EQ(PlayBufferSet(nullptr, 0), 0);
  EXPECT_EQ(GetFreeSetBuffer(nullptr), nullptr);
  // Freed while still looping; the count of 0 voices at the end shows that freeing stops the
  // sound.
  FreeBufferSet(single);
  FreeBufferSet(triple);
  FreeBufferSet(nullptr);
  EXPECT_EQ(plat::test::PlayingVoiceCount(), 0u);
}

TEST_F(WaveBuffersTest, ABusySetCutsOffTheSoundStartedLongestAgo) {
  Write("shot.wav", MonoWav(Samples(22050, 3)));  // one second
  TSoundBufferSet* set = CreateBufferSet(device, "shot.wav", 3);
  ASSERT_NE(set, nullptr);
  // Starts at 0, 100 and 200 ms of a one-second sound leave all three playing at 300 ms, with
  // buffer 0 the oldest. current names the buffer last handed out, not the next one.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(PlayBufferSet(set, 0), 1);
    EXPECT_EQ(set->current, i);
    plat::headless::AdvanceTime(100);
  }
  EXPECT_EQ(plat::test::PlayingVoiceCount(), 3u) << "the duplicates overlap";
  ASSERT_GT(Cursor(set->buffers[0]), 0u);

  // current is 2 and that buffer is busy, so the choice moves on and wraps to 0. As buffers are
  // started in turn, the one after current is the oldest voice.
  plat::IDirectSoundBuffer* next = GetFreeSetBuffer(set);
  EXPECT_EQ(next, set->buffers[0]);
  EXPECT_EQ(set->current, 0);
  EXPECT_EQ(Status(next), 0u) << "stopped";
  EXPECT_EQ(Cursor(next), 0u) << "and rewound";
  EXPECT_EQ(plat::test::PlayingVoiceCount(), 2u);
  // current does not move on while its buffer is at rest, so asking twice without playing cuts off
  // no second voice.
  EXPECT_EQ(GetFreeSetBuffer(set), set->buffers[0]) << "a buffer at rest is used again";

  EXPECT_EQ(StopBufferSet(set), 1);
  for (plat::IDirectSoundBuffer* b : set->buffers) {
    EXPECT_EQ(Status(b), 0u);
    EXPECT_EQ(Cursor(b), 0u);
  }
  EXPECT_EQ(StopBufferSet(nullptr), 0);
  FreeBufferSet(set);
}

TEST_F(WaveBuffersTest, ALostSetBufferIsRefilledFromTheSetsOwnData) {
  const std::string fileData = Bytes(Samples(300, 19));
  const std::string resourceData = Bytes(Samples(200, 23));
  Write("file.wav", MonoWav(Samples(300, 19)));
  Resource("res", MonoWav(Samples(200, 23)));
  for (const auto& [name, data] : {std::pair<const char*, std::string>{"file.wav", fileData}, {"res", resourceData}}) {
    TSoundBufferSet* set = CreateBufferSet(device, name, 2);
    ASSERT_NE(set, nullptr) << name;
    EXPECT_EQ(set->size, data.size()) << name;
    const bool fromFile = std::string(name) == "file.wav";
    // In the second round the file must be free: the first set has been released, and a resource
    // needs no file mapped.
    EXPECT_EQ(plat::IsFileInUse("file.wav"), fromFile) << name << ": a file's set keeps its data mapped";
    Scribble(set->buffers[1]);  // a duplicate shares the data of the first
    plat::test::MarkSoundBufferLost(set->buffers[0]);
    EXPECT_EQ(GetFreeSetBuffer(set), set->buffers[0]) << name;
    EXPECT_EQ(Contents(set->buffers[0]), data) << name;
    // Only buffers[0] was lost and refilled; buffers[1] comes right as well because both use the
    // same memory.
    EXPECT_EQ(Contents(set->buffers[1]), data) << name;
    FreeBufferSet(set);
  }
  EXPECT_FALSE(plat::IsFileInUse("file.wav"));
}

}  // namespace
