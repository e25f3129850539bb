// The WAV image parser, the mapping of a WAV file and the filling of a buffer from it.
#include "sound/wave_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>

#include "platform/files.h"
#include "tests/sound/sound_test_support.h"

namespace {

using namespace soundtest;

// The span borrows the string's bytes, so it holds only while that string lives. A temporary image
// is fine inside a single call, since it lasts until the full expression ends.
std::span<const std::uint8_t> Span(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// What one parse gave. The answer starts at -1, which is neither the 0 nor the 1 the tests expect,
// and data is a copy of its own that outlives the image.
struct Parsed {
  std::int32_t answer = -1;
  plat::WAVEFORMATEX format{};
  std::string data;
};

// Hands the parser outputs full of junk (0xCD bytes, pointer 1, size 99), so that anything it
// forgets to set shows up in the checks. A refusal has to null the pointer: otherwise the copy
// below would read from address 1.
Parsed Parse(const std::string& image) {
  Parsed p;
  std::memset(&p.format, 0xCD, sizeof p.format);
  const std::uint8_t* data = reinterpret_cast<const std::uint8_t*>(1);
  std::uint32_t size = 99;
  p.answer = ParseWaveImage(Span(image), &p.format, &data, &size);
  if (data != nullptr) p.data.assign(reinterpret_cast<const char*>(data), size);
  return p;
}

// The usual good pieces: a 24-byte "fmt " chunk (8 of header, 16 of format) and a 16-byte "data"
// chunk, whose 8 sample bytes need no pad.
const std::string kFmt = Chunk("fmt ", PcmFormat(1, 22050, 16));
const std::string kData = Chunk("data", "samples!");

// The order of the chunks does not matter and unknown ones are stepped over. In the last case the
// first "fmt " chunk wins: with the second, the checks would find 2 channels, 8000 and 8 bits.
TEST(WaveImage, AcceptedLayoutsFindFormatAndData) {
  const struct {
    const char* name;
    std::string image;
  } cases[] = {
      {"plain", Riff(kFmt + kData)},
      {"data before fmt", Riff(kData + kFmt)},
      {"odd chunk with pad byte before data", Riff(kFmt + Chunk("LIST", "odd") + kData)},
      {"other chunks around", Riff(Chunk("fact", "1234") + kFmt + Chunk("junk", "") + kData + Chunk("tail", "x"))},
      {"second fmt ignored", Riff(kFmt + Chunk("fmt ", PcmFormat(2, 8000, 8)) + kData)},
  };
  for (const auto& c : cases) {
    const Parsed p = Parse(c.image);
    EXPECT_EQ(p.answer, 1) << c.name;
    EXPECT_EQ(p.data, "samples!") << c.name;
    EXPECT_EQ(p.format.nChannels, 1) << c.name;
    EXPECT_EQ(p.format.nSamplesPerSec, 22050u) << c.name;
    EXPECT_EQ(p.format.wBitsPerSample, 16) << c.name;
    EXPECT_EQ(p.format.cbSize, 0) << c.name << ": no extension in the file";
  }
}

TEST(WaveImage, ShortFormatChunksAreCopiedIntoAZeroedRecord) {
  // Tag, channels, rate, bytes a second and block align take 2 + 2 + 4 + 4 + 2 = 14 bytes, so the
  // cut falls just before the bits field.
  const std::string fourteen = PcmFormat(1, 22050, 16).substr(0, 14);
  Parsed p = Parse(Riff(Chunk("fmt ", fourteen) + kData));
  EXPECT_EQ(p.answer, 1);
  EXPECT_EQ(p.format.nBlockAlign, 2);
  EXPECT_EQ(p.format.wBitsPerSample, 0) << "not in the chunk";
  EXPECT_EQ(p.format.cbSize, 0);

  // This chunk holds 16 + 2 + 10 = 28 bytes. cbSize comes from bytes 16 and 17 as it stands, 7,
  // although ten bytes follow it.
  p = Parse(Riff(Chunk("fmt ", PcmFormat(1, 22050, 16) + U16(7) + "extension!") + kData));
  EXPECT_EQ(p.answer, 1);
  EXPECT_EQ(p.format.wBitsPerSample, 16);
  EXPECT_EQ(p.format.cbSize, 7) << "copied as far as the record goes";
}

TEST(WaveImage, MalformedImagesAreRefusedWithTheOutputsCleared) {
  const std::string fmt12 = Chunk("fmt ", PcmFormat(1, 22050, 16).substr(0, 12));
  // The cut keeps the 12-byte RIFF header, the 16-byte data chunk, the 8-byte "fmt " header and 14
  // format bytes: 50 of the 52 bytes. Data comes first so that only the format is cut.
  const std::string cutFmt = Riff(kData + kFmt).substr(0, 12 + kData.size() + 8 + 14);
  // The huge sizes aim at 32-bit sums: 0xFFFFFFF8 + 8 wraps to 0, so a scan that added so would
  // stay on the same chunk for ever. In the last case the RIFF size of 4 covers just "WAVE", which
  // puts both chunks outside it although the file holds them.
  const struct {
    const char* name;
    std::string image;
  } cases[] = {
      {"empty", ""},
      {"not RIFF", "RIFX" + Riff(kFmt + kData).substr(4)},
      {"not WAVE", Riff(kFmt + kData).replace(8, 4, "AVI ")},
      {"fmt of 12 bytes", Riff(fmt12 + kData)},
      {"fmt of 16 cut to 14 by the end of the file", cutFmt},
      {"fmt claims 15, file holds 14", Riff(kData + ChunkWithSize("fmt ", 15, PcmFormat(1, 22050, 16).substr(0, 14)))},
      {"no data chunk", Riff(kFmt + Chunk("LIST", "abcd"))},
      {"no fmt chunk", Riff(kData)},
      {"data past the end", Riff(kFmt + ChunkWithSize("data", 9, "samples!"))},
      {"huge data size", Riff(kFmt + ChunkWithSize("data", 0xFFFFFFFFu, "samples!"))},
      {"huge chunk before fmt", Riff(ChunkWithSize("junk", 0xFFFFFFFEu, "") + kFmt + kData)},
      {"chunk size wrapping 32 bits", Riff(ChunkWithSize("junk", 0xFFFFFFF8u, "") + kFmt + kData)},
      {"chunks beyond the RIFF size", "RIFF" + U32(4) + "WAVE" + kFmt + kData},
  };
  for (const auto& c : cases) {
    const Parsed p = Parse(c.image);
    EXPECT_EQ(p.answer, 0) << c.name;
    EXPECT_TRUE(p.data.empty()) << c.name;
    // The record held 0xCD bytes before the call, so zeros here mean that it was cleared, even
    // where a good "fmt " chunk came before the fault.
    EXPECT_EQ(p.format.wFormatTag, 0) << c.name;
    EXPECT_EQ(p.format.nChannels, 0) << c.name;
  }
}

// A chunk is required only when its output is asked for: each image here lacks one chunk and
// passes because the matching pointers are null.
TEST(WaveImage, OutputsMayBeLeftOut) {
  const std::string image = Riff(kData);
  std::uint32_t size = 0;
  EXPECT_EQ(ParseWaveImage(Span(image), nullptr, nullptr, &size), 1) << "no format wanted";
  EXPECT_EQ(size, 8u);
  plat::WAVEFORMATEX format{};
  EXPECT_EQ(ParseWaveImage(Span(Riff(kFmt)), &format, nullptr, nullptr), 1) << "no data wanted";
  EXPECT_EQ(format.nSamplesPerSec, 22050u);
}

TEST_F(SoundTest, MappedWaveFileStaysInUseUntilItsViewIsUnmapped) {
  const std::string good = Write("good.wav", Riff(kFmt + kData));
  plat::WAVEFORMATEX format{};
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  const void* view = nullptr;
  ASSERT_EQ(MapWaveFile(good.c_str(), &format, &data, &size, &view), 1);
  ASSERT_NE(view, nullptr);
  // The samples are read out of the mapping itself, so this has to come before the view is
  // unmapped.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "samples!");
  EXPECT_TRUE(plat::IsFileInUse(good.c_str())) << "the view keeps it";
  EXPECT_TRUE(plat::UnmapViewOfFile(view));
  EXPECT_FALSE(plat::IsFileInUse(good.c_str()));

  // Without a data chunk the file can be mapped but not parsed, so the call must undo its own
  // mapping. The junk in view shows that it is set to null as well.
  const std::string bad = Write("bad.wav", Riff(kFmt));
  view = reinterpret_cast<const void*>(1);
  EXPECT_EQ(MapWaveFile(bad.c_str(), &format, &data, &size, &view), 0);
  EXPECT_EQ(view, nullptr);
  EXPECT_FALSE(plat::IsFileInUse(bad.c_str())) << "unmapped again";
  EXPECT_EQ(MapWaveFile(dir.file("missing.wav").c_str(), &format, &data, &size, &view), 0);
  EXPECT_EQ(MapWaveFile(Write("zero.wav", "").c_str(), &format, &data, &size, &view), 0);
}

}  // namespace
