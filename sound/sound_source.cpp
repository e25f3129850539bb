/*
 * Turns Ogg Vorbis and WAV files into PCM bytes behind one interface. A caller gets an unopened
 * source from CreateSoundSource, calls Open, and then draws bytes with Read. Both readers answer
 * Read through the shared ReadLooping, which calls the source's own Decode and Rewind and keeps
 * delivered and total in step with them. Open must succeed first, since it finds the length and
 * ends with the Rewind that puts the stream at the first sample. Close lets go of the stream, and
 * a new Open or the destructor calls it too.
 */
#include "sound/sound_source.h"

#include <algorithm>
#include <cstring>
#include <new>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "platform/files.h"
#include "runtime/ascii_fold.h"
#include "sound/riff_chunks.h"

namespace {

// vorbisfile reads the stream through these, so the stream stays the platform's registered C stream and is closed
// by the registry's own call.
std::size_t ReadStream(void* ptr, std::size_t size, std::size_t count, void* stream) {
  return std::fread(ptr, size, count, static_cast<std::FILE*>(stream));
}
int SeekStream(void* stream, ogg_int64_t offset, int whence) {
  return std::fseek(static_cast<std::FILE*>(stream), static_cast<long>(offset), whence);
}
int CloseStream(void* stream) { return plat::CloseCFile(static_cast<std::FILE*>(stream)); }
long TellStream(void* stream) { return std::ftell(static_cast<std::FILE*>(stream)); }

// The members are filled by position: read, seek, close, tell. Because a close function is given,
// ov_clear also closes the C stream, so Close needs no call of its own for it.
constexpr ov_callbacks kStreamCallbacks = {ReadStream, SeekStream, CloseStream, TellStream};

}  // namespace

// The block align is worked out before the byte rate, which is built on it: 44100 Hz with 2
// channels gives 2 * 2 = 4 bytes a frame and 44100 * 4 = 176400 bytes a second.
void MakePcm16Format(plat::WAVEFORMATEX& format, std::uint32_t rate, std::uint16_t channels) {
  format = plat::WAVEFORMATEX{};
  format.wFormatTag = plat::WAVE_FORMAT_PCM;
  format.nChannels = channels;
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = static_cast<plat::WORD>(2 * channels);
  format.nAvgBytesPerSec = rate * format.nBlockAlign;
  format.cbSize = 0;
}

// The extension is given without its dot. The answer points into path itself, so it lives no
// longer than path does: "a.b.WAV" with "wav" gives the text "WAV" behind the second dot.
const char* HasExtension(const char* path, const char* extension) {
  if (path == nullptr || extension == nullptr) return nullptr;
  const std::size_t pathLength = std::strlen(path);
  const std::size_t extensionLength = std::strlen(extension);
  if (pathLength < extensionLength) return nullptr;
  const char* dot = std::strrchr(path, '.');
  if (dot == nullptr) return nullptr;
  const char* text = dot + 1;
  return ascii::SameFolded(text, extension) ? text : nullptr;
}

// --- TSoundSource ---------------------------------------------------------------------------------------------

std::int32_t TSoundSource::Open(const char*) { return 1; }

std::int32_t TSoundSource::Read(void*, std::uint32_t, std::int32_t) { return 0; }

// With total 100, a looping request for 250 bytes takes 100, rewinds, takes 100, rewinds and takes
// 50, leaving delivered at 50 for the next call to go on from. Without loop the same request gives
// 100 bytes and 150 zeros, and answers 100.
std::int32_t TSoundSource::ReadLooping(std::uint8_t* buffer, std::uint32_t bytes, std::int32_t loop) {
  std::uint32_t produced = 0;
  for (;;) {
    while (produced < bytes && delivered < total) {
      // Decode may give less than asked without being at the end, so the inner loop asks again for
      // the remainder until it gets 0.
      const std::uint32_t got = Decode(buffer + produced, bytes - produced);
      if (got == 0) break;
      delivered += got;
      produced += got;
    }
    // A rewind that brought nothing would bring nothing again: a broken or empty stream ends in silence.
    if (produced == bytes || loop == 0 || delivered == 0) break;
    // Rewind sets delivered back to 0, which is what lets the test above notice a pass that
    // brought nothing. When a request ends exactly at the end of the data, the rewind waits for
    // the next looping call.
    Rewind();
  }
  if (produced < bytes) std::memset(buffer + produced, 0, bytes - produced);
  return static_cast<std::int32_t>(produced);
}

// --- TOggSource -----------------------------------------------------------------------------------------------

TOggSource::TOggSource() = default;
TOggSource::~TOggSource() { Close(1); }

// A source can be opened again: the previous stream is closed first, even when the new path then
// fails.
std::int32_t TOggSource::Open(const char* path) {
  Close(1);
  if (path == nullptr) return 1;
  std::FILE* stream = plat::OpenCFile(path, "rb");
  if (stream == nullptr) return 1;
  auto state = std::unique_ptr<OggVorbis_File>(new (std::nothrow) OggVorbis_File{});
  // vorbisfile leaves a stream it failed to open to the caller.
  if (!state || ov_open_callbacks(stream, state.get(), nullptr, 0, kStreamCallbacks) != 0) {
    plat::CloseCFile(stream);
    return 2;
  }
  // From here the stream belongs to the decoder, so later failures go through Close and ov_clear.
  // Calling CloseCFile as above would close it twice.
  decoder = std::move(state);
  file = stream;
  const vorbis_info* info = ov_info(decoder.get(), 0);
  // The upper limit keeps the channel count within the format's 16-bit field, and a rate of 0 or
  // below has no meaning as an unsigned sample rate.
  if (info == nullptr || info->channels < 1 || info->channels > 0xFFFF || info->rate <= 0) {
    Close(1);
    return 2;
  }
  MakePcm16Format(format, static_cast<std::uint32_t>(info->rate), static_cast<std::uint16_t>(info->channels));
  // Only the first logical bitstream plays; an error answer is no length.
  const ogg_int64_t samples = ov_pcm_total(decoder.get(), 0);
  // A sample here counts once for all channels, so 1000 samples in stereo are 1000 * 2 * 2 = 4000
  // bytes. An unknown length gives total 0, and Read then delivers silence.
  const auto bytes = samples > 0 ? static_cast<std::uint64_t>(samples) * 2u * format.nChannels : 0u;
  total = static_cast<std::uint32_t>(bytes);
  Rewind();
  return 0;
}

void TOggSource::Rewind() {
  delivered = 0;
  if (decoder) ov_pcm_seek(decoder.get(), 0);
}

std::int32_t TOggSource::Read(void* buffer, std::uint32_t bytes, std::int32_t loop) {
  if (buffer == nullptr || bytes == 0) return 0;
  if (!decoder) {
    std::memset(buffer, 0, bytes);
    return 0;
  }
  return ReadLooping(static_cast<std::uint8_t*>(buffer), bytes, loop);
}

// The arguments 0, 2, 1 ask ov_read for little-endian, 16-bit, signed samples, matching the format
// set in Open. Its negative answers are error codes; they become 0, which ends the current pass in
// ReadLooping.
std::uint32_t TOggSource::Decode(std::uint8_t* buffer, std::uint32_t bytes) {
  // ov_read takes an int; a call never needs more than a ring's worth.
  const std::uint32_t asked = std::min<std::uint32_t>({bytes, total - delivered, 1u << 30});
  int bitstream = 0;
  const long got = ov_read(decoder.get(), reinterpret_cast<char*>(buffer), static_cast<int>(asked), 0, 2, 1,
                           &bitstream);
  return got > 0 ? static_cast<std::uint32_t>(got) : 0u;
}

// The code is handed straight back, so a failing Open can clean up and answer in one statement.
// ov_clear has to run before the reset, since deleting the struct alone would free neither the
// decoder's memory nor the stream.
std::int32_t TOggSource::Close(std::int32_t code) {
  if (decoder) {
    ov_clear(decoder.get());  // closes the stream it took over
    decoder.reset();
  }
  file = nullptr;
  return code;
}

// --- TWavSource -----------------------------------------------------------------------------------------------

TWavSource::~TWavSource() { Close(1); }

std::int32_t TWavSource::Open(const char* path) {
  Close(1);
  if (path == nullptr) return 1;
  file = plat::OpenCFile(path, "rb");
  if (file == nullptr) return 1;
  if (std::fseek(file, 0, SEEK_END) != 0) return Close(1);
  const long end = std::ftell(file);
  if (end < 0) return Close(1);
  fileSize = static_cast<std::uint64_t>(end);

  // Each read seeks to an absolute offset, so the chunk walk doesn't depend on where an earlier
  // read left the stream.
  const RiffReadAt readAt = [this](std::uint64_t offset, void* out, std::uint32_t count) {
    return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(out, 1, count, file) == count;
  };
  bool haveFormat = false;
  bool haveData = false;
  const RiffVisit visit = [&](const TRiffChunk& chunk) {
    if (!haveFormat && chunk.Is("fmt ")) {
      // Tag, channels, rate, bytes per second, block align and bits per sample; no extension.
      unsigned char bytes[16];
      // A format chunk that is too short or unreadable ends the walk with haveFormat still false,
      // so Open answers 2 whatever the walk returns.
      if (chunk.size < sizeof bytes || !readAt(chunk.dataOffset, bytes, sizeof bytes)) return false;
      format = plat::WAVEFORMATEX{};
      std::memcpy(&format, bytes, sizeof bytes);
      format.cbSize = 0;
      haveFormat = true;
    } else if (!haveData && chunk.Is("data")) {
      dataOffset = chunk.dataOffset;
      // The inner min keeps the subtraction from wrapping when the chunk starts beyond the end.
      // With a 1000-byte file, data at 44 and a claimed size of 5000, the result is 1000 - 44 =
      // 956.
      dataSize = std::min<std::uint64_t>(chunk.size, fileSize - std::min(fileSize, chunk.dataOffset));
      haveData = true;
    }
    // The walk goes on until both chunks are seen, in either order; the first of each kind counts.
    return !(haveFormat && haveData);
  };
  if (!WalkRiffChunks(fileSize, readAt, visit) || !haveFormat || !haveData) return Close(2);
  Rewind();
  return 0;
}

// This is also where total gets its value, and the seek is needed after Open because the chunk
// walk has moved the stream.
void TWavSource::Rewind() {
  delivered = 0;
  total = static_cast<std::uint32_t>(dataSize);
  if (file != nullptr) std::fseek(file, static_cast<long>(dataOffset), SEEK_SET);
}

std::int32_t TWavSource::Read(void* buffer, std::uint32_t bytes, std::int32_t loop) {
  if (buffer == nullptr || bytes == 0) return 0;
  if (file == nullptr) {
    std::memset(buffer, 0, bytes);
    return 0;
  }
  return ReadLooping(static_cast<std::uint8_t*>(buffer), bytes, loop);
}

// Reads on from the stream's current position, so nothing but Rewind may move the stream between
// calls.
std::uint32_t TWavSource::Decode(std::uint8_t* buffer, std::uint32_t bytes) {
  // Stops where the file really ends, whatever the chunk header claimed.
  const std::uint32_t asked = std::min(bytes, total - delivered);
  return static_cast<std::uint32_t>(std::fread(buffer, 1, asked, file));
}

std::int32_t TWavSource::Close(std::int32_t code) {
  if (file != nullptr) plat::CloseCFile(file);
  file = nullptr;
  fileSize = dataOffset = dataSize = 0;
  return code;
}

// --- Factories ------------------------------------------------------------------------------------------------

TSoundSource* NewOggSource() { return new (std::nothrow) TOggSource(); }
TSoundSource* NewWavSource() { return new (std::nothrow) TWavSource(); }

// The caller owns the source. A null path gives null, as HasExtension matches nothing then.
TSoundSource* CreateSoundSource(const char* path) {
  if (HasExtension(path, "wav") != nullptr) return NewWavSource();
  if (HasExtension(path, "ogg") != nullptr || HasExtension(path, "tmp") != nullptr) return NewOggSource();
  return nullptr;
}
