/*
 * Builds WAV bytes from samples and chunks, decodes Ogg files straight through vorbisfile for the
 * expected bytes, and surrounds each test with a reset of the process-wide sound state. TearDown
 * shuts the manager down before it releases the effects, and ends the working folder and TMPDIR
 * scopes last. The two time helpers tie a real thread to a virtual clock: time is moved on only
 * once that thread sleeps.
 */
#include "tests/sound/sound_test_support.h"

#include <algorithm>
#include <filesystem>
#include <thread>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "platform/dsound.h"
#include "platform/headless.h"
#include "platform/sound_hooks.h"
#include "runtime/pack_catalogue.h"
#include "sound/effect_table.h"
#include "sound/shell_sound_flags.h"
#include "sound/sound_effects.h"
#include "sound/sound_manager.h"

// The shell's switches, which the effect rule reads; the shell defines them in the game.
std::int32_t gEffectsOn = 1;
std::int32_t gSoundReady = 0;

namespace soundtest {

std::string ChunkWithSize(const std::string& id, std::uint32_t size, const std::string& bytes) {
  return id + U32(size) + bytes;
}

std::string PcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  return qbtest::WaveFormat(plat::WAVE_FORMAT_PCM, channels, rate, bits);
}

std::string Bytes(const std::vector<std::int16_t>& samples) {
  std::string out;
  for (std::int16_t s : samples) out += U16(static_cast<std::uint16_t>(s));
  return out;
}

std::string MonoWav(const std::vector<std::int16_t>& samples) {
  return Riff(Chunk("fmt ", PcmFormat(1, 22050, 16)) + Chunk("data", Bytes(samples)));
}

std::string ReferenceDecode(const std::string& path) {
  OggVorbis_File file;
  if (ov_fopen(path.c_str(), &file) != 0) {
    ADD_FAILURE() << "vorbisfile cannot open " << path;
    return {};
  }
  const vorbis_info* info = ov_info(&file, 0);
  // ov_pcm_total counts frames, so 3000 stereo frames become 3000 * 2 * 2 = 12000 bytes. Link 0
  // keeps a chained file's later streams out.
  const auto total = static_cast<std::size_t>(ov_pcm_total(&file, 0)) * 2u * static_cast<std::size_t>(info->channels);
  std::string out(total, '\0');
  std::size_t have = 0;
  int bitstream = 0;
  while (have < total) {
    const long got = ov_read(&file, out.data() + have, static_cast<int>(total - have), 0, 2, 1, &bitstream);
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  out.resize(have);
  ov_clear(&file);
  return out;
}

void SoundTest::SetUp() {
  plat::headless::Reset();
  plat::test::SetAudioOutputAvailable(true);
  std::filesystem::create_directory(dir.file("tmp"));
  tmpdir_.emplace("TMPDIR", dir.file("tmp").c_str());
  here_ = std::make_unique<qbtest::ScopedCurrentDir>(dir.path());
  ClearPackCatalogue();
  gEffectsOn = 1;
  gSoundReady = 0;
}

void SoundTest::TearDown() {
  ShutdownSoundManager();
  gGroupVolume[0] = gGroupVolume[1] = 0.0f;
  gSoundWindow = nullptr;
  gSoundEffects.Enable();
  gSoundEffects.ReleaseAll();
  gSoundEffects.SetVolume(100);
  ReleaseEffectsSound();
  // The handles live outside the table and outlast the test, so those of effects just released
  // must not reach the next one.
  for (const TSoundEffectEntry& entry : gSoundEffectTable) *entry.handle = -1;
  ClearPackCatalogue();
  plat::test::SetAudioOutputAvailable(true);
  plat::headless::ClearMessageBoxes();
  here_.reset();
  tmpdir_.reset();
}

std::string SoundTest::Write(const std::string& name, const std::string& bytes) const {
  dir.write(name, bytes);
  return dir.file(name);
}

std::vector<std::string> SoundTest::TempFiles() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.file("tmp"))) names.push_back(e.path().string());
  return names;
}

// Spins for ever if no thread goes to sleep. A due time of 0 is waited out too, so the answer is
// above 0 and each step of RunStreamFor moves time forward.
plat::DWORD AwaitStreamThreadAsleep() {
  plat::DWORD due = 0;
  while (!plat::headless::NextSleeperDue(due) || due == 0) std::this_thread::yield();
  return due;
}

// With the thread due every 50 ms, 120 ms pass as 50, 50 and 20; the wait at the end lets a pass
// begun by the last step finish.
void RunStreamFor(plat::DWORD ms) {
  while (ms > 0) {
    const plat::DWORD step = std::min(AwaitStreamThreadAsleep(), ms);
    plat::headless::AdvanceTime(step);
    ms -= step;
  }
  AwaitStreamThreadAsleep();
}

}  // namespace soundtest
