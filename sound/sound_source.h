// Sound sources: the decoders behind the sound manager's sounds (sound_manager.h). A source opens one sound file,
// states its PCM format and total length in bytes, and delivers PCM bytes on request, rewinding at the end of the
// data when the sound loops.
//
// TOggSource decodes Ogg Vorbis (every music track, and every pack member, whose temporary copy ends in ".tmp");
// TWavSource reads the data chunk of a RIFF/WAVE file, reached only for a plain file ending in ".wav". Both read
// through the platform's C-stream registry, so a temporary copy being decoded counts as open and cannot be deleted
// under the decoder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/dsound.h"

struct OggVorbis_File;

// Clears the format, then 16-bit PCM at the given rate and channel count.
void MakePcm16Format(plat::WAVEFORMATEX& format, std::uint32_t rate, std::uint16_t channels);

// A pointer to the text behind the last '.' of path when it equals extension without regard to ASCII case, else
// null (also for null arguments, a path shorter than the extension or one without '.').
const char* HasExtension(const char* path, const char* extension);

class TSoundSource {
 public:
  TSoundSource() = default;
  TSoundSource(const TSoundSource&) = delete;
  TSoundSource& operator=(const TSoundSource&) = delete;
  virtual ~TSoundSource() = default;

  // 0 on success, non-zero on failure.
  virtual std::int32_t Open(const char* path);
  virtual void Rewind() {}
  // Always fills bytes bytes of buffer: decoded data, then (when looping) the data again from its start, else
  // silence. Answers the decoded bytes, silence not counted.
  virtual std::int32_t Read(void* buffer, std::uint32_t bytes, std::int32_t loop);
  virtual std::int32_t Close(std::int32_t code) { return code; }

  plat::WAVEFORMATEX format{};
  // PCM bytes from the start of the data to its end.
  std::uint32_t total = 0;
  // PCM bytes delivered since the last Rewind.
  std::uint32_t delivered = 0;

 protected:
  // The shared shape of Read: decodes into the buffer while data remains, rewinds and goes on when looping and
  // something came since the last rewind, and fills the rest with silence. Iterative: a tiny looping stream may
  // need tens of thousands of rewinds to fill one ring.
  std::int32_t ReadLooping(std::uint8_t* buffer, std::uint32_t bytes, std::int32_t loop);
  // Decodes at most bytes bytes (never past total) into buffer; 0 at the end of the data or on an error.
  virtual std::uint32_t Decode(std::uint8_t* buffer, std::uint32_t bytes) = 0;
};

class TOggSource final : public TSoundSource {
 public:
  TOggSource();
  ~TOggSource() override;

  // 1 when the file cannot be opened, 2 when it is not an Ogg Vorbis stream; only the first logical bitstream of
  // a chained file is played.
  std::int32_t Open(const char* path) override;
  void Rewind() override;
  std::int32_t Read(void* buffer, std::uint32_t bytes, std::int32_t loop) override;
  std::int32_t Close(std::int32_t code) override;

  bool IsOpen() const { return file != nullptr; }

 private:
  std::uint32_t Decode(std::uint8_t* buffer, std::uint32_t bytes) override;

  std::unique_ptr<OggVorbis_File> decoder;  // while a file is open
  std::FILE* file = nullptr;                // taken over by the decoder once it opened; closed by ov_clear
};

class TWavSource final : public TSoundSource {
 public:
  TWavSource() = default;
  ~TWavSource() override;

  // Non-zero when the file cannot be opened, is no RIFF/WAVE file, or lacks a "fmt " chunk of at least 16 bytes or
  // a "data" chunk.
  std::int32_t Open(const char* path) override;
  // Back to the start of the data chunk. total is the chunk's size as far as the file really holds it.
  void Rewind() override;
  // As the Ogg source: the data, then (looping) the data again from its start, else silence.
  std::int32_t Read(void* buffer, std::uint32_t bytes, std::int32_t loop) override;
  std::int32_t Close(std::int32_t code) override;

  bool IsOpen() const { return file != nullptr; }

 private:
  std::uint32_t Decode(std::uint8_t* buffer, std::uint32_t bytes) override;

  std::FILE* file = nullptr;
  std::uint64_t fileSize = 0;
  std::uint64_t dataOffset = 0;
  std::uint64_t dataSize = 0;  // as far as the file holds it
};

// Allocation and construction; null when the allocation fails.
TSoundSource* NewOggSource();
TSoundSource* NewWavSource();

// The decoder for the path's extension, not opened yet: ".wav" gives a WAV source; ".ogg" and ".tmp" (a pack
// member's temporary copy) an Ogg source; anything else null.
TSoundSource* CreateSoundSource(const char* path);
