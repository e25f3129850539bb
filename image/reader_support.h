// Small helpers that the picture readers share: little-endian fields out of a header read whole, exact reads from
// the byte stream, and the failure a reader raises with its text.
//
// Only the readers in this folder include it. A reader throws a ReaderFailure inside its own Decode and catches it
// at the top, where the text becomes the image's error text; nothing leaves a reader by exception.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image_stream.h"

struct ReaderFailure {
  const char* text;
};

[[noreturn]] inline void Fail(const char* text) { throw ReaderFailure{text}; }

inline std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

inline std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// True when all n bytes came.
inline bool ReadExact(TImageStream& stream, void* buffer, std::size_t n) {
  return n == 0 || stream.Read(buffer, 1, n) == n;
}

// One byte, or -1 at the end of the stream.
inline int ReadByteOrEnd(TImageStream& stream) {
  std::uint8_t b = 0;
  return stream.Read(&b, 1, 1) == 1 ? b : -1;
}

// Moves forward by n bytes from the current position; false when the stream cannot get there.
inline bool SkipForward(TImageStream& stream, std::int64_t n) {
  if (n <= 0) return n == 0;
  while (n > 0) {
    const std::int32_t step = n > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(n);
    if (stream.Seek(step, 1) != 0) return false;
    n -= step;
  }
  return true;
}

// Seeks to an absolute offset from a file's field; false for offsets the stream cannot address.
inline bool SeekTo(TImageStream& stream, std::int64_t offset) {
  if (offset < 0 || offset > INT32_MAX) return false;
  return stream.Seek(static_cast<std::int32_t>(offset), 0) == 0;
}

// Bytes of a stream taken one at a time through a buffer of N bytes. What it has read ahead can be given back, so
// the stream stands right after the last byte taken.
template <std::size_t N>
class BufferedBytes {
 public:
  explicit BufferedBytes(TImageStream& stream) : stream_(stream) {}

  // The next byte, or -1 at the end of the stream.
  int Next() {
    if (position_ == fill_ && !Refill()) return -1;
    return buffer_[position_++];
  }
  // Up to n bytes into out; the count that came.
  std::size_t Take(std::uint8_t* out, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
      if (position_ == fill_ && !Refill()) break;
      const std::size_t part = fill_ - position_ < n - done ? fill_ - position_ : n - done;
      for (std::size_t i = 0; i < part; ++i) out[done + i] = buffer_[position_ + i];
      position_ += part;
      done += part;
    }
    return done;
  }
  // Passes over n bytes; false when the stream ended first.
  bool Skip(std::size_t n) {
    while (n > 0) {
      if (position_ == fill_ && !Refill()) return false;
      const std::size_t part = fill_ - position_ < n ? fill_ - position_ : n;
      position_ += part;
      n -= part;
    }
    return true;
  }
  // Puts the stream back right after the last byte taken and empties the buffer.
  void GiveBack() {
    if (fill_ > position_) stream_.Seek(-static_cast<std::int32_t>(fill_ - position_), 1);
    position_ = fill_ = 0;
  }
  // Forgets what was read ahead, after the caller moved the stream itself.
  void Discard() { position_ = fill_ = 0; }

 private:
  bool Refill() {
    fill_ = stream_.Read(buffer_, 1, N);
    position_ = 0;
    return fill_ > 0;
  }

  TImageStream& stream_;
  std::uint8_t buffer_[N];
  std::size_t fill_ = 0;
  std::size_t position_ = 0;
};
