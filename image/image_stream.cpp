/*
 * Gives the picture readers one set of fread-like calls over two kinds of source: a C file, where
 * the calls go on to the C library, and a heap block, whose position, length and capacity are kept
 * here. The untyped handle is the file or the block, and kind says which, so it is tested before a
 * cast. In memory, capacity is the allocated size, length the end of the written bytes, and
 * position may stand beyond length after a Seek; Write fills that gap and calls Grow for room.
 * Close, which the destructor also runs, gives the handle up unless the stream is borrowed.
 */
#include "image/image_stream.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"

TImageStream::TImageStream(std::int32_t kind) : kind(kind) {}

TImageStream::TImageStream(std::FILE* file) : handle(file), kind(STREAM_FILE), borrowed(1) {}

TImageStream::~TImageStream() { Close(); }

void TImageStream::TakeOver(TImageStream& other) {
  if (&other == this) return;
  // Whatever this stream owned has to go first, since the assignment below overwrites its pointer.
  // A borrowed file is just let go, still open.
  Close();
  handle = other.handle;
  kind = other.kind;
  position = other.position;
  length = other.length;
  capacity = other.capacity;
  borrowed = other.borrowed;
  other.handle = nullptr;
}

std::int32_t TImageStream::Close() {
  if (handle == nullptr) return 0;
  // The handle stays set, so a borrowed stream can still be used after Close.
  if (borrowed) return -1;
  std::int32_t result = -1;
  if (kind == STREAM_FILE) {
    result = plat::CloseCFile(File());
  } else if (kind == STREAM_MEMORY) {
    std::free(handle);
    position = length = capacity = 0;
    result = 0;
  } else {
    return -1;
  }
  handle = nullptr;
  return result;
}

std::size_t TImageStream::Read(void* buffer, std::size_t size, std::size_t count) {
  if (handle == nullptr) return 0;
  if (kind == STREAM_FILE) return std::fread(buffer, size, count, File());
  if (kind != STREAM_MEMORY) return 0;
  if (buffer == nullptr || position >= length) return 0;
  std::size_t n = 0;
  // A product too big for size_t becomes the largest request, which the clamp below cuts to what
  // is left.
  if (__builtin_mul_overflow(size, count, &n)) n = SIZE_MAX;
  if (n == 0) return 0;
  const auto available = static_cast<std::size_t>(length - position);
  if (n > available) n = available;
  std::memcpy(buffer, Block() + position, n);
  // The position moves by bytes, a cut-off last item included, while the result counts whole
  // items: with 10 bytes left, 3 items of 4 bytes copy 10 bytes and return 2.
  position += static_cast<std::int32_t>(n);
  return n / size;
}

std::size_t TImageStream::Write(const void* data, std::size_t size, std::size_t count) {
  if (kind == STREAM_FILE) return handle != nullptr ? std::fwrite(data, size, count, File()) : 0;
  // A memory stream without a block is an empty one: its first write allocates the block.
  if (kind != STREAM_MEMORY || data == nullptr) return 0;
  std::size_t n = 0;
  if (__builtin_mul_overflow(size, count, &n) || n == 0) return 0;
  // Keeps the end of the write within the 32 bits that position and length are stored in.
  if (n > static_cast<std::size_t>(INT32_MAX - position)) return 0;
  const std::int64_t end = static_cast<std::int64_t>(position) + static_cast<std::int64_t>(n);
  if (end > capacity && Grow(end) == nullptr) return 0;
  // A write after a seek past the end leaves a gap; it reads back as zeros, never as old heap memory.
  if (position > length) std::memset(Block() + length, 0, static_cast<std::size_t>(position - length));
  std::memcpy(Block() + position, data, n);
  position = static_cast<std::int32_t>(end);
  if (position > length) length = position;
  return count;
}

std::int32_t TImageStream::Seek(std::int32_t offset, std::int32_t whence) {
  if (kind == STREAM_FILE) {
    if (handle == nullptr) return 0;
    if (whence < 0 || whence > 2) return -1;
    static constexpr int kOrigins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    return std::fseek(File(), offset, kOrigins[whence]) == 0 ? 0 : -1;
  }
  if (kind != STREAM_MEMORY) return handle == nullptr ? 0 : -1;
  std::int64_t target = offset;
  if (whence == 1) {
    target += position;
  } else if (whence == 2) {
    target += length;
  } else if (whence != 0) {
    return -1;
  }
  if (target < 0 || target > INT32_MAX) return -1;
  // There is no test against length: beyond the end, Read gives 0 and Write fills the gap.
  position = static_cast<std::int32_t>(target);
  return 0;
}

std::int32_t TImageStream::Tell() {
  if (handle == nullptr) return -1;
  if (kind == STREAM_MEMORY) return position;
  if (kind != STREAM_FILE) return -1;
  const long at = std::ftell(File());
  return at >= 0 && at <= INT32_MAX ? static_cast<std::int32_t>(at) : -1;
}

std::int32_t TImageStream::GetPos(std::int64_t* out) {
  if (handle == nullptr || out == nullptr) return -1;
  if (kind == STREAM_MEMORY) {
    *out = position;
    return 0;
  }
  if (kind != STREAM_FILE) return -1;
  const long at = std::ftell(File());  // a 64-bit long on the targets we build for
  if (at < 0) return -1;
  *out = at;
  return 0;
}

std::int32_t TImageStream::Size() {
  if (handle == nullptr) return -1;
  if (kind == STREAM_MEMORY) return length;
  if (kind != STREAM_FILE) return -1;
  // The size is found by going to the end, so the caller's place is noted first and restored
  // afterwards.
  const long at = std::ftell(File());
  if (at < 0 || std::fseek(File(), 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(File());
  std::fseek(File(), at, SEEK_SET);
  return end >= 0 && end <= INT32_MAX ? static_cast<std::int32_t>(end) : -1;
}

std::int32_t TImageStream::Flush() {
  if (handle == nullptr) return -1;
  if (kind == STREAM_FILE) return std::fflush(File());
  return kind == STREAM_MEMORY ? 0 : -1;
}

std::int32_t TImageStream::Eof() {
  if (handle == nullptr) return -1;
  if (kind == STREAM_FILE) return std::feof(File()) != 0 ? 1 : 0;
  if (kind == STREAM_MEMORY) return position >= length ? 1 : 0;
  return -1;
}

std::int32_t TImageStream::Error() {
  if (handle == nullptr) return -1;
  if (kind == STREAM_FILE) return std::ferror(File()) != 0 ? 1 : 0;
  // Memory keeps no error state; being at or past the end is reported here just as Eof reports it.
  if (kind == STREAM_MEMORY) return position >= length ? 1 : 0;
  return -1;
}

void* TImageStream::Grow(std::int64_t needed) {
  if (kind != STREAM_MEMORY) return nullptr;
  if (needed <= capacity) return handle;
  // Rounds the missing bytes up to whole steps: from capacity 0, a need of 5000 gives (5000 +
  // 4095) / 4096 = 2 steps, so 8192 bytes.
  const std::int64_t grown = capacity + (needed - capacity + 4095) / 4096 * 4096;
  if (grown > INT32_MAX) return nullptr;
  // realloc allocates afresh when there is no block yet and leaves the old one valid when it
  // fails, so handle is replaced only after the test.
  void* block = std::realloc(handle, static_cast<std::size_t>(grown));
  if (block == nullptr) return nullptr;
  handle = block;
  capacity = static_cast<std::int32_t>(grown);
  return handle;
}
