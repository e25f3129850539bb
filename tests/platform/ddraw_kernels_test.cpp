// Every blit kernel set this processor runs, on every row width around its vector steps: the right pixels, the top
// byte cleared, and nothing written beside the rectangle.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ddraw_internal.h"

namespace {

using plat::ddraw::AvailableKernels;
using plat::ddraw::Kernels32;
using plat::ddraw::kRgbMask;

constexpr std::uint32_t kKey = 0x0000FF00u;
constexpr int kRows = 3;
constexpr int kPad = 9;  // pixels of untouched memory left and right of every row
constexpr std::uint32_t kGuard = 0xDEADBEEFu;

// A rectangle inside a larger buffer whose border must never change.
struct Canvas {
  int width;
  int pitchPixels;
  std::vector<std::uint32_t> memory;

  Canvas(int w, std::uint32_t seed) : width(w), pitchPixels(w + 2 * kPad), memory(pitchPixels * (kRows + 2), kGuard) {
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint32_t v = (static_cast<std::uint32_t>(x * 31 + y * 17) + seed) * 2654435761u;
        if (v % 3 == 0) v = kKey;                // a third of the pixels are the key
        if (v % 5 == 1) v = kKey | 0xFF000000u;  // the key with a top byte is not the key
        At(x, y) = v;
      }
  }
  std::uint32_t& At(int x, int y) { return memory[(y + 1) * pitchPixels + kPad + x]; }
  std::uint32_t* First() { return &At(0, 0); }
  std::ptrdiff_t Pitch() const { return static_cast<std::ptrdiff_t>(pitchPixels) * 4; }
  bool BorderIntact() const {
    for (int y = 0; y < kRows + 2; ++y)
      for (int x = 0; x < pitchPixels; ++x) {
        const bool inside = y >= 1 && y <= kRows && x >= kPad && x < kPad + width;
        if (!inside && memory[y * pitchPixels + x] != kGuard) return false;
      }
    return true;
  }
};

enum class Op { Fill, Copy, CopyKey, Paint, PaintKey };

std::uint32_t Expected(Op op, std::uint32_t s, std::uint32_t d) {
  switch (op) {
    case Op::Fill:
      return 0x00345678u;
    case Op::Copy:
      return s & kRgbMask;
    case Op::CopyKey:
      return s == kKey ? d : s & kRgbMask;
    case Op::Paint:
      return (s | d) & kRgbMask;
    case Op::PaintKey:
      return s == kKey ? d : (s | d) & kRgbMask;
  }
  return 0;
}

void RunKernel(const Kernels32& k, Op op, Canvas& d, Canvas& s) {
  const int w = d.width;
  switch (op) {
    case Op::Fill:
      k.fill(d.First(), d.Pitch(), w, kRows, 0xFF345678u);
      break;
    case Op::Copy:
      k.copy(d.First(), d.Pitch(), s.First(), s.Pitch(), w, kRows);
      break;
    case Op::CopyKey:
      k.copyKey(d.First(), d.Pitch(), s.First(), s.Pitch(), w, kRows, kKey);
      break;
    case Op::Paint:
      k.paint(d.First(), d.Pitch(), s.First(), s.Pitch(), w, kRows);
      break;
    case Op::PaintKey:
      k.paintKey(d.First(), d.Pitch(), s.First(), s.Pitch(), w, kRows, kKey);
      break;
  }
}

TEST(BlitKernels, EverySetGivesThePortableResultAtEveryWidth) {
  ASSERT_FALSE(AvailableKernels().empty());
  for (const Kernels32* k : AvailableKernels())
    for (const Op op : {Op::Fill, Op::Copy, Op::CopyKey, Op::Paint, Op::PaintKey})
      for (int w = 1; w <= 41; ++w) {
        Canvas target(w, 7), source(w, 1234);
        Canvas before = target;
        RunKernel(*k, op, target, source);
        SCOPED_TRACE(std::string(k->name) + " op " + std::to_string(static_cast<int>(op)) + " width " +
                     std::to_string(w));
        ASSERT_TRUE(target.BorderIntact());
        for (int y = 0; y < kRows; ++y)
          for (int x = 0; x < w; ++x)
            ASSERT_EQ(target.At(x, y), Expected(op, source.At(x, y), before.At(x, y))) << "at " << x << "," << y;
      }
}

}  // namespace
