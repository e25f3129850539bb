// Bounds-checked cursor over the bytes of a file the game reads from outside (level files, saved files), and its
// counterpart that builds the bytes to write. Little-endian 32-bit integers, as all the game's files store them.
// A read past the end fails and leaves the cursor where it was, so a parser cannot run off its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  [[nodiscard]] bool ReadInt32(std::int32_t& out) {
    if (Remaining() < 4) return false;
    const std::uint8_t* p = bytes_.data() + offset_;
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                    static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
    offset_ += 4;
    return true;
  }

  [[nodiscard]] bool ReadBytes(std::size_t count, std::span<const std::uint8_t>& out) {
    if (Remaining() < count) return false;
    out = bytes_.subspan(offset_, count);
    offset_ += count;
    return true;
  }

  std::size_t Offset() const { return offset_; }
  std::size_t Remaining() const { return bytes_.size() - offset_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

class ByteWriter {
 public:
  void WriteInt32(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 16));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 24));
  }
  void WriteBytes(std::span<const std::uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
  void Reserve(std::size_t size) { bytes_.reserve(size); }

  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};
