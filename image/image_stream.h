// The byte source (and sink) of every picture reader: one interface over a C file or a growable memory block.
//
// The loader wraps the file it opened in a borrowed file stream, so the stream never closes it; the JPEG reader takes
// that stream over into its source manager. The memory kind is complete but the game never makes one. Every answer
// of a stream without a handle is a plain failure value, never a crash; a memory stream without a block is an empty
// one, which writes and seeks grow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum : std::int32_t { STREAM_FILE = 0, STREAM_MEMORY = 1 };

class TImageStream {
 public:
  explicit TImageStream(std::int32_t kind);
  // A borrowed stream over the caller's file: Close leaves it open.
  explicit TImageStream(std::FILE* file);
  ~TImageStream();
  TImageStream(const TImageStream&) = delete;
  TImageStream& operator=(const TImageStream&) = delete;

  // Takes every field of other; other is left without a handle, so its destructor closes nothing.
  void TakeOver(TImageStream& other);
  // -1 for a borrowed stream (nothing is closed).
  std::int32_t Close();

  // Whole items, as fread and fwrite count them.
  std::size_t Read(void* buffer, std::size_t size, std::size_t count);
  std::size_t Write(const void* data, std::size_t size, std::size_t count);
  // whence 0 start, 1 current, 2 end; 0 or -1.
  std::int32_t Seek(std::int32_t offset, std::int32_t whence);
  std::int32_t Tell();
  std::int32_t GetPos(std::int64_t* position);
  std::int32_t Size();
  std::int32_t Flush();
  std::int32_t Eof();
  std::int32_t Error();
  // Memory kind: makes the block hold at least needed bytes, growing in steps of 4096. Null when that fails; the
  // old block is then kept as it was.
  void* Grow(std::int64_t needed);

  void* handle = nullptr;
  std::int32_t kind = STREAM_FILE;
  std::int32_t position = 0;
  std::int32_t length = 0;
  std::int32_t capacity = 0;
  std::int32_t borrowed = 0;

 private:
  std::FILE* File() const { return static_cast<std::FILE*>(handle); }
  unsigned char* Block() const { return static_cast<unsigned char*>(handle); }
};
