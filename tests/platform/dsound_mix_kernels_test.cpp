// Every mixing kernel set this processor runs, held against the interpolation worked out sample by sample: every
// format, steps on each of the kernels' paths (the output rate, upsampling, slightly and nearly twice faster, the
// gathered steps), fractions at the edges, span lengths around the vector width, and source buffers that end right
// after the last frame read, so that a load past the end shows under the address sanitizer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio_mixer.h"

namespace plat::audio {
namespace {

struct Format {
  int bits;
  int channels;
  int FrameBytes() const { return bits / 8 * channels; }
};

constexpr float kGuard = -12345.0f;
constexpr std::size_t kPad = 9;  // accumulator floats on each side of the span that must not change

// Source frames of a pattern that reaches both extremes of the sample range.
std::vector<std::uint8_t> Source(Format format, std::size_t frames) {
  std::vector<std::uint8_t> bytes(frames * format.FrameBytes());
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 11);
  if (bytes.size() >= 4) {
    bytes[0] = 0x00;
    bytes[1] = 0x80;
    bytes[2] = 0xFF;
    bytes[3] = 0x7F;
  }
  return bytes;
}

double SampleAt(const std::vector<std::uint8_t>& bytes, Format format, std::uint64_t frame, int channel) {
  const std::size_t at = frame * format.FrameBytes() + (format.channels == 2 ? channel : 0) * format.bits / 8;
  if (format.bits == 8) return (bytes.at(at) - 128) * 256.0;
  return static_cast<std::int16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

struct SpanCase {
  Format format;
  std::uint64_t position;
  std::uint64_t step;
  std::size_t count;
};

std::string Describe(const MixKernels& kernels, const SpanCase& c) {
  return std::string(kernels.name) + " " + std::to_string(c.format.bits) + "-bit x" +
         std::to_string(c.format.channels) + " position " + std::to_string(c.position >> 32) + "+" +
         std::to_string(static_cast<std::uint32_t>(c.position)) + " step " + std::to_string(c.step) + " count " +
         std::to_string(c.count);
}

void CheckSpan(const MixKernels& kernels, const SpanCase& c) {
  const float gains[2] = {0.75f, 0.3f};
  const std::uint64_t first = c.position >> 32;
  const std::uint64_t lastRead = ((c.position + (c.count - 1) * c.step) >> 32) + 1;
  const std::vector<std::uint8_t> bytes = Source(c.format, lastRead + 1);

  std::vector<float> acc[2];
  std::vector<double> expected[2];
  for (int ch = 0; ch < 2; ++ch) {
    acc[ch].assign(c.count + 2 * kPad, kGuard);
    expected[ch].assign(c.count, 0);
    for (std::size_t k = 0; k < c.count; ++k) {
      acc[ch][kPad + k] = static_cast<float>(k % 7) - 3.0f;  // the kernel adds to what is there
      const std::uint64_t pos = c.position + k * c.step;
      const double f = static_cast<double>(static_cast<std::uint32_t>(pos) >> 9) / 8388608.0;
      const double s0 = SampleAt(bytes, c.format, pos >> 32, ch);
      const double s1 = SampleAt(bytes, c.format, (pos >> 32) + 1, ch);
      expected[ch][k] = acc[ch][kPad + k] + (s0 + (s1 - s0) * f) * gains[ch];
    }
  }
  kernels.spans[c.format.bits == 16][c.format.channels == 2](bytes.data(), c.position, c.step, c.count,
                                                             lastRead + 1 - first, acc[0].data() + kPad,
                                                             acc[1].data() + kPad, gains[0], gains[1]);
  for (int ch = 0; ch < 2; ++ch) {
    for (std::size_t k = 0; k < c.count; ++k)
      ASSERT_NEAR(acc[ch][kPad + k], expected[ch][k], 0.02) << Describe(kernels, c) << " frame " << k << " ch " << ch;
    for (std::size_t k = 0; k < kPad; ++k) {
      ASSERT_EQ(acc[ch][k], kGuard) << Describe(kernels, c) << " before the span";
      ASSERT_EQ(acc[ch][kPad + c.count + k], kGuard) << Describe(kernels, c) << " after the span";
    }
  }
}

TEST(MixKernelsTest, SpansAddTheInterpolatedSamplesAndNothingBeside) {
  const Format formats[] = {{16, 1}, {16, 2}, {8, 1}, {8, 2}};
  const std::uint64_t unit = std::uint64_t{1} << 32;
  const std::uint64_t steps[] = {
      unit,                       // the output rate: straight loads
      StepForFrequency(11025),    // upsampling
      StepForFrequency(22050),
      StepForFrequency(44101),    // just faster than the output
      StepForFrequency(48000),
      StepForFrequency(88199),    // just below two frames a frame
      2 * unit,                   // whole frames, gathered
      StepForFrequency(100000),   // the fastest a buffer plays
  };
  const std::uint64_t positions[] = {0, unit / 2, unit - 1, 3 * unit + 0x12345678u, 5 * unit};
  const std::size_t counts[] = {1, 7, 8, 9, 16, 17, 31, 256};
  ASSERT_FALSE(AvailableMixKernels().empty());
  for (const MixKernels* kernels : AvailableMixKernels())
    for (const Format format : formats)
      for (const std::uint64_t step : steps)
        for (const std::uint64_t position : positions)
          for (const std::size_t count : counts) {
            CheckSpan(*kernels, {format, position, step, count});
            if (testing::Test::HasFatalFailure()) return;
          }
}

TEST(MixKernelsTest, SaturationRoundsHalfAwayFromZeroAndClampsEachSide) {
  struct Case {
    float sum;
    std::int16_t heard;
  };
  const Case cases[] = {
      {0.0f, 0},       {-0.0f, 0},          {0.49f, 0},          {0.5f, 1},           {-0.5f, -1},
      {1.5f, 2},       {2.5f, 3},           {-2.5f, -3},         {-1.49f, -1},        {32766.6f, 32767},
      {32767.4f, 32767}, {32768.0f, 32767}, {1.0e9f, 32767},     {-32768.4f, -32768}, {-1.0e9f, -32768},
      {12345.0f, 12345}, {-12345.7f, -12346},
  };
  constexpr std::size_t kCases = std::size(cases);
  for (const MixKernels* kernels : AvailableMixKernels()) {
    // Every length up to two vector widths, left and right taking the table in opposite orders.
    for (std::size_t count = 1; count <= kCases; ++count) {
      std::vector<float> left(count), right(count);
      for (std::size_t k = 0; k < count; ++k) {
        left[k] = cases[k].sum;
        right[k] = cases[kCases - 1 - k].sum;
      }
      std::vector<std::int16_t> out(2 * count + 4, 0x5A5A);
      kernels->saturate(left.data(), right.data(), count, out.data());
      for (std::size_t k = 0; k < count; ++k) {
        EXPECT_EQ(out[2 * k], cases[k].heard) << kernels->name << " " << cases[k].sum;
        EXPECT_EQ(out[2 * k + 1], cases[kCases - 1 - k].heard) << kernels->name << " " << cases[kCases - 1 - k].sum;
      }
      for (std::size_t k = 2 * count; k < out.size(); ++k) EXPECT_EQ(out[k], 0x5A5A) << kernels->name << " " << count;
    }
  }
}

}  // namespace
}  // namespace plat::audio
