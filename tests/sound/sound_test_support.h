// Helpers of the sound tests: WAV and Ogg Vorbis files made in the test (the Ogg ones encoded with libvorbisenc),
// a reference decoding through vorbisfile itself, and a fixture that runs each test in a folder of its own with
// its own temporary folder, the headless backend fresh and every sound object released afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win_types.h"
#include "tests/sound/ogg_encoder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace soundtest {

using qbtest::Chunk;
using qbtest::Riff;
using qbtest::U16;
using qbtest::U32;

// A RIFF chunk that states the size given, with no pad byte.
std::string ChunkWithSize(const std::string& id, std::uint32_t size, const std::string& bytes);
// The 16 bytes of a PCM "fmt " chunk.
std::string PcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits);
// A mono 16-bit 22050 Hz file holding the samples.
std::string MonoWav(const std::vector<std::int16_t>& samples);
std::string Bytes(const std::vector<std::int16_t>& samples);

// What vorbisfile itself decodes from the file's first logical bitstream, as 16-bit little-endian bytes.
std::string ReferenceDecode(const std::string& path);

// Each test in a fresh folder that is also its current folder and its temporary folder's parent; the headless
// backend is started anew before and every sound object released after.
class SoundTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Write(const std::string& name, const std::string& bytes) const;
  // The files in the temporary folder.
  std::vector<std::string> TempFiles() const;

  qbtest::TempDir dir;

 private:
  std::unique_ptr<qbtest::ScopedCurrentDir> here_;
  std::optional<qbtest::ScopedEnv> tmpdir_;
};

// Waits (spinning, no sleep) until the stream thread sleeps on the virtual clock and is not yet due; returns the
// virtual milliseconds until it wakes.
plat::DWORD AwaitStreamThreadAsleep();
// Lets ms of virtual time pass, stopping at each wake-up of the stream thread until its pass is done.
void RunStreamFor(plat::DWORD ms);

}  // namespace soundtest
