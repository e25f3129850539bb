// The game's effect table: registration from a WAV pack, the handles, the effect rule, the effects device, the
// DirectSound texts and the port into the game world's effect seam.
#include "sound/effect_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_effects.h"
#include "platform/headless.h"
#include "platform/sound_hooks.h"
#include "runtime/pack_catalogue.h"
#include "sound/game_effect_port.h"
#include "sound/shell_sound_flags.h"
#include "sound/sound_effects.h"
#include "tests/runtime/pack_test_support.h"
#include "tests/sound/sound_test_support.h"

namespace {

using namespace soundtest;

// Row i's file holds 10 + i samples, so every sample tells which file it came from.
std::string RowWav(int row) {
  // Row 0 gets 10 samples or 20 bytes, row 20 gets 30 samples or 60 bytes. RowOfSample inverts
  // this, so the two must change together.
  return Riff(Chunk("fmt ", PcmFormat(1, 22050, 16)) + Chunk("data", std::string(2 * (10 + row), '\x01')));
}

// Opens the effects device before each test, since samples can only be registered with a device
// present, and sets gSoundReady by hand because the effect rule asks for it separately.
class EffectTableTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    ASSERT_EQ(InitEffectsSound(nullptr), 0);
    gSoundReady = 1;
  }

  // The standard pack with the table's files; a row whose bytes are given gets those instead, a row given as
  // missing is left out.
  void StandardPack(const std::vector<std::pair<int, std::string>>& changed = {},
                    const std::vector<int>& missing = {}) {
    std::vector<packtest::Member> members;
    for (int row = 0; row < kSoundEffectCount; ++row) {
      // Leaving a row out wins over changed bytes for it, because the check comes first.
      if (std::find(missing.begin(), missing.end(), row) != missing.end()) continue;
      std::string bytes = RowWav(row);
      for (const auto& [r, b] : changed)
        if (r == row) bytes = b;
      members.push_back({gSoundEffectTable[row].file, bytes});
    }
    Write("standart.pak", packtest::PackBytes(members));
    ASSERT_EQ(ScanPacks(), 1);
  }

  // Works back from the size of the loaded buffer: 60 bytes are 30 samples, less 10 is row 20. A
  // handle without a sample gives -1, which matches no row.
  static std::int32_t RowOfSample(std::int32_t handle) {
    const TSoundSample* sample = gSoundEffects.Sample(handle);
    return sample == nullptr ? -1 : static_cast<std::int32_t>(sample->description.dwBufferBytes / 2 - 10);
  }
};

TEST_F(EffectTableTest, EveryFilePresentGivesTheHandlesInTableOrder) {
  StandardPack();
  ReloadSoundEffects();
  for (int row = 0; row < kSoundEffectCount; ++row) {
    // Handles are handed out consecutively from 0, so with nothing missing each one equals its row
    // number.
    EXPECT_EQ(*gSoundEffectTable[row].handle, row) << gSoundEffectTable[row].id;
    EXPECT_EQ(gSoundEffects.Sample(row)->id, gSoundEffectTable[row].id);
    EXPECT_EQ(RowOfSample(row), row);
  }
  EXPECT_EQ(gSfxNuggetFall, 2);
  EXPECT_EQ(gSfxNugget01, 3);
  EXPECT_EQ(gSfxMenu01, 20);

  ReloadSoundEffects();
  EXPECT_EQ(gSoundEffects.SampleCount(), kSoundEffectCount) << "the old registration is unloaded first";
  EXPECT_EQ(gSfxMenu01, 20);

  // The close request: once the samples are unloaded, no extracted file is in use.
  gSoundEffects.UnloadAll();
  gStandardPak->DeleteTempFiles();
  EXPECT_TRUE(TempFiles().empty());
}

// A row that fails to load uses up no number, so the rows behind it move down by one and a handle
// is no longer a row index. Comparing the sample's length and id with the row catches a handle
// that points at a neighbour's sample.
TEST_F(EffectTableTest, MissingSampleKeepsMinusOneAndEveryOtherHandleFindsItsOwnSample) {
  StandardPack({}, {1});  // no "stonefall.wav"
  ReloadSoundEffects();
  EXPECT_EQ(gSfxStoneFall, -1);
  EXPECT_EQ(gSfxNuggetFall, 1) << "the third registration";
  EXPECT_EQ(gSfxMenu01, 19);
  for (int row = 0; row < kSoundEffectCount; ++row) {
    const std::int32_t handle = *gSoundEffectTable[row].handle;
    if (row == 1) continue;
    ASSERT_GE(handle, 0) << row;
    EXPECT_EQ(RowOfSample(handle), row) << gSoundEffectTable[row].file;
    EXPECT_EQ(gSoundEffects.Sample(handle)->id, gSoundEffectTable[row].id);
  }

  // Without the unloading done by ReloadSoundEffects, the 20 loadable rows are added behind the 20
  // already there. The table's handles then point at the new batch, so its first row,
  // gSfxExplosion01, moves from 0 to 20.
  RegisterSoundEffects();
  EXPECT_EQ(gSoundEffects.SampleCount(), 40) << "registering alone appends";
  EXPECT_EQ(gSfxExplosion01, 20);
  EXPECT_EQ(RowOfSample(gSfxMenu01), 20);
}

TEST_F(EffectTableTest, MalformedWaveFilesLoadNothingAndNeverHang) {
  const std::string fmt = Chunk("fmt ", PcmFormat(1, 22050, 16));
  const std::string data = Chunk("data", "abcd");
  // The two junk sizes aim at 32-bit chunk walking. 8 header bytes plus 0xFFFFFFF8 wrap to 0, so a
  // walker would stay on the same chunk forever. 0xFFFFFFFF plus its pad byte also wraps to 0, so
  // a walker would step over the header alone, reach the good chunks behind it and accept the
  // file.
  const std::vector<std::string> bad = {
      Riff(Chunk("fmt ", PcmFormat(1, 22050, 16).substr(0, 12)) + data),            // short fmt
      Riff(data + ChunkWithSize("fmt ", 16, PcmFormat(1, 22050, 16).substr(0, 14))),  // fmt cut by the end
      Riff(ChunkWithSize("junk", 0xFFFFFFF8u, "") + fmt + data),                     // wraps in 32 bits
      Riff(ChunkWithSize("junk", 0xFFFFFFFFu, "") + fmt + data),
      Riff(fmt + ChunkWithSize("data", 0x7FFFFFFFu, "abcd")),                        // data past the end
      Riff(fmt + Chunk("LIST", "abc")),                                              // no data chunk
      "RIFF" + U32(4) + "WAVE" + fmt + data,                                         // outside the RIFF size
      "",
  };
  std::vector<std::pair<int, std::string>> rows;
  // The 21 rows cycle through the 8 files, so each malformed file is tried at least twice.
  for (int row = 0; row < kSoundEffectCount; ++row)
    rows.emplace_back(row, bad[static_cast<std::size_t>(row) % bad.size()]);
  StandardPack(rows);
  ReloadSoundEffects();
  for (const TSoundEffectEntry& entry : gSoundEffectTable) EXPECT_EQ(*entry.handle, -1) << entry.file;
  EXPECT_EQ(gSoundEffects.SampleCount(), 0);
  EXPECT_TRUE(TempFiles().empty()) << "nothing mapped, every copy deleted";
}

TEST_F(EffectTableTest, EffectRulePlaysOnlyWhenWantedReadyAndLoaded) {
  StandardPack();
  ReloadSoundEffects();
  // The cases copy gSfxMenu01 by value, so they have to be built after the reload that assigns it.
  // The last case has both switches on and still plays nothing, because -1 is the handle of a
  // sample that was not loaded.
  const struct {
    std::int32_t effectsOn, soundReady, handle;
    bool plays;
  } cases[] = {
      {1, 1, gSfxMenu01, true}, {0, 1, gSfxMenu01, false}, {1, 0, gSfxMenu01, false}, {1, 1, -1, false},
  };
  for (const auto& c : cases) {
    // Voices of the previous case would still be counted, so each case starts from none.
    gSoundEffects.StopAll();
    gEffectsOn = c.effectsOn;
    gSoundReady = c.soundReady;
    PlaySoundEffect(c.handle);
    EXPECT_EQ(gSoundEffects.VoiceCount(), c.plays ? 1 : 0) << c.effectsOn << c.soundReady << c.handle;
    // Readiness depends on the two switches alone and is still true in the case with handle -1.
    EXPECT_EQ(SoundEffectsReady(), c.effectsOn == 1 && c.soundReady == 1);
  }
}

TEST_F(EffectTableTest, GamePortPlaysTheNamedRowUnderTheRuleAndReloadsAfterALevelLoad) {
  StandardPack();
  ReloadSoundEffects();
  InstallGameEffectPort();
  EXPECT_TRUE(GameEffectsReady());
  PlayGameEffect(GameEffect::NuggetFall);
  PlayGameEffect(GameEffect::Menu01);
  ASSERT_EQ(gSoundEffects.VoiceCount(), 2);
  // Voices are kept in the order they were started, which shows that each named effect reached its
  // own row.
  EXPECT_EQ(gSoundEffects.Voice(0)->sample, gSfxNuggetFall);
  EXPECT_EQ(gSoundEffects.Voice(1)->sample, gSfxMenu01);

  // The longer sound, Menu01 with 30 samples at 22050 Hz, lasts under 2 ms, so 100 ms is ample for
  // both.
  plat::headless::AdvanceTime(100);  // both have finished
  ReloadGameEffects();
  EXPECT_EQ(gSoundEffects.VoiceCount(), 0) << "finished voices are released";
  EXPECT_EQ(gSoundEffects.SampleCount(), kSoundEffectCount);

  gEffectsOn = 0;
  EXPECT_FALSE(GameEffectsReady());
  PlayGameEffect(GameEffect::Menu01);
  EXPECT_EQ(gSoundEffects.VoiceCount(), 0);
  // The port is global, so an empty one is put back to keep later tests from playing through this
  // one.
  SetGameEffectPort(TGameEffectPort{});
}

// Uses SoundTest directly because EffectTableTest would already have opened the device. Releasing
// clears all three pointers and can be repeated, still returning 0.
TEST_F(SoundTest, EffectsDeviceComesAndGoesAndAFailedStartLeavesTheTableEmpty) {
  ASSERT_EQ(InitEffectsSound(nullptr), 0);
  EXPECT_NE(gEffectsDirectSound, nullptr);
  EXPECT_NE(gEffectsPrimaryBuffer, nullptr);
  EXPECT_NE(gEffectsListener, nullptr);
  EXPECT_EQ(ReleaseEffectsSound(), 0);
  EXPECT_EQ(gEffectsDirectSound, nullptr);
  EXPECT_EQ(gEffectsPrimaryBuffer, nullptr);
  EXPECT_EQ(gEffectsListener, nullptr);
  EXPECT_FALSE(plat::test::AudioOutputOpen());
  EXPECT_EQ(ReleaseEffectsSound(), 0) << "nothing left to release";

  plat::test::SetAudioOutputAvailable(false);
  EXPECT_LT(InitEffectsSound(nullptr), 0);
  EXPECT_EQ(gEffectsDirectSound, nullptr);
  // A well-formed wave is written first, so that something loadable exists and the -1 handles come
  // from the failed device start.
  Write("menu01.wav", RowWav(20));
  RegisterSoundEffects();
  for (const TSoundEffectEntry& entry : gSoundEffectTable) EXPECT_EQ(*entry.handle, -1) << entry.file;
}

// The comparison is exact, including the line end: the text for DSERR_ALLOCATED is the one here
// that has none. A value without a text of its own, such as 1, gets the general one.
TEST(DsErrorText, ResultsHaveTheirTexts) {
  EXPECT_STREQ(GetDsErrorText(plat::DS_OK), "The request completed successfully.\n");
  EXPECT_STREQ(GetDsErrorText(plat::DSERR_BUFFERLOST), "The buffer memory has been lost and must be restored.\n");
  EXPECT_STREQ(GetDsErrorText(plat::DSERR_ALLOCATED),
               "The request failed because resources, such as a priority level, were already in use by another "
               "caller.");
  EXPECT_STREQ(GetDsErrorText(plat::DSERR_BADFORMAT), "The specified wave format is not supported.\n");
  EXPECT_STREQ(GetDsErrorText(1), "Unrecognized error value.\n");
}

}  // namespace
