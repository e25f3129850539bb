// The sound sources: decoder choice by extension, the Ogg Vorbis source on files encoded in the test, and the WAV
// source on files written byte by byte.
#include "sound/sound_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/sound/sound_test_support.h"

namespace {

using namespace soundtest;

// Returns the whole buffer, however few bytes Read reports through answer. It starts as 0x55
// throughout, so bytes that Read leaves untouched show up as neither the expected silence nor the
// expected samples.
std::string ReadBytes(TSoundSource& source, std::uint32_t bytes, std::int32_t loop, std::int32_t* answer = nullptr) {
  std::string buffer(bytes, '\x55');
  const std::int32_t got = source.Read(buffer.data(), bytes, loop);
  if (answer != nullptr) *answer = got;
  return buffer;
}

TEST(SoundSourceChoice, DecoderFollowsTheLastExtensionOnly) {
  enum class Kind { None, Ogg, Wav };
  // A .tmp path counts as Ogg, and of two extensions the last decides. An unknown extension, no
  // extension and an empty path must each give no decoder.
  const struct {
    const char* path;
    Kind kind;
  } cases[] = {
      {"temp/ru1F3A.tmp", Kind::Ogg}, {"back1.ogg", Kind::Ogg}, {"BACK1.OGG", Kind::Ogg}, {"effect.WAV", Kind::Wav},
      {"music.ogg.wav", Kind::Wav},   {"music.mp3", Kind::None}, {"noextension", Kind::None}, {"", Kind::None},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TSoundSource> source(CreateSoundSource(c.path));
    const Kind got = dynamic_cast<TOggSource*>(source.get()) != nullptr   ? Kind::Ogg
                     : dynamic_cast<TWavSource*>(source.get()) != nullptr ? Kind::Wav
                                                                          : Kind::None;
    EXPECT_EQ(got, c.kind) << c.path;
  }
}

TEST(SoundSourceChoice, ExtensionIsTheTextBehindTheLastDotWithoutCase) {
  const char* path = "a.b.Ogg";
  // The answer points into the caller's own string, at the first letter behind the dot: in
  // "a.b.Ogg" the last dot is at index 3, so the result is path + 4.
  EXPECT_EQ(HasExtension(path, "ogg"), path + 4);
  EXPECT_EQ(HasExtension(path, "b.ogg"), nullptr) << "only behind the last dot";
  EXPECT_EQ(HasExtension("a.oggx", "ogg"), nullptr);
  EXPECT_EQ(HasExtension("ogg", "ogg"), nullptr) << "no dot";
  EXPECT_EQ(HasExtension("og", "ogg"), nullptr) << "shorter than the extension";
  EXPECT_EQ(HasExtension(nullptr, "ogg"), nullptr);
  EXPECT_EQ(HasExtension(path, nullptr), nullptr);
}

TEST(SoundSourceChoice, Pcm16FormatIsDerivedFromRateAndChannels) {
  plat::WAVEFORMATEX f;
  // Filled with 0xAB first, so that a field MakePcm16Format left unset, cbSize for one, could not
  // pass by chance.
  std::memset(&f, 0xAB, sizeof f);
  MakePcm16Format(f, 22050, 1);
  EXPECT_EQ(f.wFormatTag, plat::WAVE_FORMAT_PCM);
  EXPECT_EQ(f.nChannels, 1);
  EXPECT_EQ(f.nSamplesPerSec, 22050u);
  EXPECT_EQ(f.wBitsPerSample, 16);
  // One channel of 16 bits makes 1 * 16 / 8 = 2 bytes a frame, and 22050 frames a second make
  // 22050 * 2 = 44100 bytes a second.
  EXPECT_EQ(f.nBlockAlign, 2);
  EXPECT_EQ(f.nAvgBytesPerSec, 44100u);
  EXPECT_EQ(f.cbSize, 0);
}

// A stereo 44100 Hz stream of 3000 frames and what vorbisfile makes of it.
class OggSourceTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    path = Write("tone.ogg", EncodeOgg(Tone(3000, 2, 440.0, 44100), 2, 44100));
    pcm = ReferenceDecode(path);
    // 3000 frames of two 16-bit channels are 12000 bytes. A failure here is fatal, so googletest
    // skips the test body instead of comparing against a short reference.
    ASSERT_EQ(pcm.size(), 3000u * 4u);
  }

  std::string path;
  std::string pcm;
};

TEST_F(OggSourceTest, OpenStatesTheFormatAndReadDeliversInterleavedLittleEndianSamples) {
  TOggSource source;
  ASSERT_EQ(source.Open(path.c_str()), 0);
  EXPECT_EQ(source.format.wFormatTag, plat::WAVE_FORMAT_PCM);
  EXPECT_EQ(source.format.nChannels, 2);
  EXPECT_EQ(source.format.nSamplesPerSec, 44100u);
  EXPECT_EQ(source.format.wBitsPerSample, 16);
  EXPECT_EQ(source.format.nBlockAlign, 4);
  EXPECT_EQ(source.total, pcm.size());
  std::int32_t got = 0;
  EXPECT_EQ(ReadBytes(source, 1000, 0, &got), pcm.substr(0, 1000));
  EXPECT_EQ(got, 1000);
  EXPECT_EQ(source.delivered, 1000u);
}

TEST_F(OggSourceTest, ReadAcrossTheEndRewindsWhenLoopingAndFillsSilenceOtherwise) {
  // The last 400 bytes are 100 whole frames. The first Read below takes 12000 - 400 = 11600 bytes,
  // which leaves the next one, of 1000, to cross the end after 400.
  const std::string tail = pcm.substr(pcm.size() - 400);
  for (const std::int32_t loop : {1, 0}) {
    TOggSource source;
    ASSERT_EQ(source.Open(path.c_str()), 0);
    ReadBytes(source, static_cast<std::uint32_t>(pcm.size() - 400), loop);
    std::int32_t got = 0;
    const std::string buffer = ReadBytes(source, 1000, loop, &got);
    if (loop != 0) {
      EXPECT_EQ(got, 1000);
      EXPECT_EQ(buffer, tail + pcm.substr(0, 600));
      // delivered stood at 11600 and would reach 12600 if it ran on; the rewind sets it back, and
      // only the 600 bytes read since then count.
      EXPECT_EQ(source.delivered, 600u) << "counted from the rewind";
    } else {
      EXPECT_EQ(got, 400) << "silence is not counted";
      EXPECT_EQ(buffer, tail + std::string(600, '\0'));
    }
  }
}

TEST_F(OggSourceTest, TinyLoopingStreamFillsAWholeRingByRewindingOverAndOver) {
  // Two stereo frames are 8 bytes, so a single Read of 131072 bytes has to go through the stream
  // 131072 / 8 = 16384 times.
  const std::string tiny = Write("tiny.ogg", EncodeOgg(Tone(2, 2, 1000.0, 44100), 2, 44100));
  const std::string once = ReferenceDecode(tiny);
  ASSERT_EQ(once.size(), 8u) << "two frames";
  TOggSource source;
  ASSERT_EQ(source.Open(tiny.c_str()), 0);
  std::int32_t got = 0;
  const std::string ring = ReadBytes(source, 131072, 1, &got);
  EXPECT_EQ(got, 131072) << "16384 rewinds, one after the other";
  std::string expected;
  while (expected.size() < ring.size()) expected += once;
  EXPECT_EQ(ring, expected);
}

TEST_F(OggSourceTest, EmptyStreamGivesOnlySilenceEvenWhenLooping) {
  const std::string empty = Write("empty.ogg", EncodeOgg({}, 2, 44100));
  TOggSource source;
  ASSERT_EQ(source.Open(empty.c_str()), 0);
  EXPECT_EQ(source.total, 0u);
  std::int32_t got = -1;
  // With nothing to decode, a rewind brings no new bytes; Read has to notice that and stop, or
  // looping would never end.
  EXPECT_EQ(ReadBytes(source, 1000, 1, &got), std::string(1000, '\0'));
  EXPECT_EQ(got, 0);
}

TEST_F(OggSourceTest, ChainedFilePlaysOnlyItsFirstStream) {
  const std::string chained =
      Write("chained.ogg", EncodeOgg(Tone(3000, 2, 440.0, 44100), 2, 44100, 1) +
                               EncodeOgg(Tone(5000, 1, 300.0, 22050), 1, 22050, 2));
  TOggSource source;
  ASSERT_EQ(source.Open(chained.c_str()), 0);
  // The second stream is mono at 22050 Hz and would be misheard in the first one's format, so
  // format and total come from the first alone: 12000 bytes, not 12000 + 10000.
  EXPECT_EQ(source.format.nChannels, 2);
  EXPECT_EQ(source.format.nSamplesPerSec, 44100u);
  ASSERT_EQ(source.total, pcm.size());
  const auto size = static_cast<std::uint32_t>(pcm.size());
  EXPECT_EQ(ReadBytes(source, 2 * size, 1), pcm + pcm) << "the loop rewinds at the first stream's end";
  source.Rewind();
  std::int32_t got = 0;
  EXPECT_EQ(ReadBytes(source, size + 100, 0, &got), pcm + std::string(100, '\0')) << "then silence";
  EXPECT_EQ(got, static_cast<std::int32_t>(size));
}

TEST_F(OggSourceTest, UnusableFilesFailToOpenAndLeaveNoFileOpen) {
  const std::string ogg = EncodeOgg(Tone(3000, 2, 440.0, 44100), 2, 44100);
  // Answer 2 stands for a file that exists but cannot be decoded, 1 for a missing one. The noise
  // holds no Ogg page, and 60 bytes are too few for the three Vorbis headers.
  const struct {
    const char* name;
    std::string bytes;
    std::int32_t answer;
  } cases[] = {
      {"noise.ogg", std::string(5000, 'x'), 2},
      {"cut.ogg", ogg.substr(0, 60), 2},
      {"empty.ogg", "", 2},
  };
  for (const auto& c : cases) {
    const std::string file = Write(c.name, c.bytes);
    TOggSource source;
    EXPECT_EQ(source.Open(file.c_str()), c.answer) << c.name;
    EXPECT_FALSE(source.IsOpen()) << c.name;
    EXPECT_FALSE(plat::IsFileInUse(file.c_str())) << c.name;
    EXPECT_EQ(ReadBytes(source, 16, 1), std::string(16, '\0')) << c.name;
  }
  TOggSource missing;
  EXPECT_EQ(missing.Open(dir.file("missing.ogg").c_str()), 1);
}

TEST_F(OggSourceTest, OpenFileCountsAsInUseUntilTheSourceCloses) {
  const std::string other = Write("other.ogg", EncodeOgg(Tone(100, 1, 440.0, 22050), 1, 22050));
  auto source = std::make_unique<TOggSource>();
  ASSERT_EQ(source->Open(path.c_str()), 0);
  EXPECT_TRUE(plat::IsFileInUse(path.c_str()));
  EXPECT_FALSE(plat::DeleteFileA(path.c_str())) << "the decoder's file cannot be deleted under it";
  ASSERT_EQ(source->Open(other.c_str()), 0) << "opening again closes the earlier file";
  EXPECT_FALSE(plat::IsFileInUse(path.c_str()));
  EXPECT_EQ(source->format.nChannels, 1);
  source.reset();
  EXPECT_FALSE(plat::IsFileInUse(other.c_str()));
}

TEST_F(SoundTest, WavSourceReadsTheDataChunkAndStopsAtTheRealEndOfTheFile) {
  std::vector<std::int16_t> samples;
  // Runs from -7000 to 7700 and steps over zero (-100, then 200), so no sample looks like the
  // silence that follows the data.
  for (int i = 0; i < 50; ++i) samples.push_back(static_cast<std::int16_t>(i * 300 - 7000));
  const std::string data = Bytes(samples);
  // An 18-byte format with an extension size, a list chunk of odd size, then a data chunk claiming 1000 bytes of
  // which the file holds 100.
  const std::string file =
      Write("short.wav", Riff(Chunk("fmt ", PcmFormat(1, 22050, 16) + U16(22)) + Chunk("LIST", "abc") +
                              ChunkWithSize("data", 1000, data)));
  TWavSource source;
  ASSERT_EQ(source.Open(file.c_str()), 0);
  EXPECT_EQ(source.format.nChannels, 1);
  EXPECT_EQ(source.format.nSamplesPerSec, 22050u);
  EXPECT_EQ(source.format.wBitsPerSample, 16);
  EXPECT_EQ(source.format.cbSize, 0);
  // The 100 bytes present win over the 1000 stated; with the stated size the looping Read below
  // would not start over after 100 bytes.
  EXPECT_EQ(source.total, 100u);
  EXPECT_TRUE(plat::IsFileInUse(file.c_str()));

  std::int32_t got = 0;
  EXPECT_EQ(ReadBytes(source, 300, 0, &got), data + std::string(200, '\0'));
  EXPECT_EQ(got, 100) << "the count copied";
  source.Rewind();
  // 250 bytes take two whole passes and half of a third: 100 + 100 + 50. Unlike silence, repeated
  // data counts towards the answer.
  EXPECT_EQ(ReadBytes(source, 250, 1, &got), data + data + data.substr(0, 50));
  EXPECT_EQ(got, 250);
}

TEST_F(SoundTest, WavSourceRefusesFilesWithoutAFullFormatOrData) {
  const std::string fmt = Chunk("fmt ", PcmFormat(1, 22050, 16));
  const std::string data = Chunk("data", "abcd");
  // 14 bytes of format end just before the bits per sample, and 10 bytes end inside the 12-byte
  // RIFF header. The junk chunk's body begins at offset 20, and 20 + 0xFFFFFFF0 wraps to 4 in 32
  // bits, which would send a search for chunks back into the header.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"no_fmt.wav", Riff(data)},
      {"short_fmt.wav", Riff(Chunk("fmt ", PcmFormat(1, 22050, 16).substr(0, 14)) + data)},
      {"no_data.wav", Riff(fmt)},
      {"not_riff.wav", "RIFX" + Riff(fmt + data).substr(4)},
      {"cut_header.wav", Riff(fmt + data).substr(0, 10)},
      {"huge_chunk.wav", Riff(ChunkWithSize("junk", 0xFFFFFFF0u, "") + fmt + data)},
  };
  for (const auto& c : cases) {
    const std::string file = Write(c.name, c.bytes);
    TWavSource source;
    EXPECT_NE(source.Open(file.c_str()), 0) << c.name;
    EXPECT_FALSE(plat::IsFileInUse(file.c_str())) << c.name;
  }
  TWavSource missing;
  EXPECT_EQ(missing.Open(dir.file("missing.wav").c_str()), 1);
}

}  // namespace
