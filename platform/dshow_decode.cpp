// The sound files a filter graph renders, checked before use: the WAV chunk walk never leaves the file or the RIFF
// size, and the Ogg decoding reads from memory and stops at the first error, a second logical bitstream or the
// length limit.
#include <algorithm>
#include <cstring>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "platform/dshow_internal.h"

namespace plat::dshow {
namespace {

// Both ends of the range are allowed, and the WAV and Ogg paths share these limits.
constexpr DWORD kMinRate = 100;
constexpr DWORD kMaxRate = 100000;

// A bounds-checked little-endian cursor over the file.
class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return bytes_.size() - pos_; }
  // Takes 64 bits so that a chunk's offset plus its claimed 32-bit size cannot wrap before the
  // check. Seeking exactly to the end is allowed; a refused seek leaves the position alone.
  bool Seek(std::uint64_t to) {
    if (to > bytes_.size()) return false;
    pos_ = static_cast<std::size_t>(to);
    return true;
  }
  bool Tag(char (&out)[4]) {
    if (Remaining() < 4) return false;
    std::memcpy(out, bytes_.data() + pos_, 4);
    pos_ += 4;
    return true;
  }
  // Like the other readers, it checks the length first, so a failed read changes neither the
  // position nor the output.
  bool U16(std::uint16_t& v) {
    if (Remaining() < 2) return false;
    v = static_cast<std::uint16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
    pos_ += 2;
    return true;
  }
  bool U32(std::uint32_t& v) {
    if (Remaining() < 4) return false;
    v = static_cast<std::uint32_t>(bytes_[pos_]) | static_cast<std::uint32_t>(bytes_[pos_ + 1]) << 8 |
        static_cast<std::uint32_t>(bytes_[pos_ + 2]) << 16 | static_cast<std::uint32_t>(bytes_[pos_ + 3]) << 24;
    pos_ += 4;
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  // Never above bytes_.size(), which keeps the subtraction in Remaining() from wrapping.
  std::size_t pos_ = 0;
};

bool SameTag(const char (&tag)[4], const char* name) { return std::memcmp(tag, name, 4) == 0; }

bool PlayableLayout(DWORD channels, DWORD rate) {
  return (channels == 1 || channels == 2) && rate >= kMinRate && rate <= kMaxRate;
}

// Accepts the format and data chunks in either order and takes the first of each; chunks of other
// kinds are stepped over. On failure out is left untouched.
DecodeResult DecodeWav(std::span<const std::uint8_t> bytes, std::size_t maxPcmBytes, DecodedSound& out) {
  Cursor c(bytes);
  char tag[4];
  std::uint32_t riffSize = 0;
  // The second tag is the form type, which DecodeSoundImage has already compared; reading it here
  // only moves the cursor to the first chunk at offset 12.
  if (!c.Tag(tag) || !c.U32(riffSize) || !c.Tag(tag)) return DecodeResult::Invalid;
  // The RIFF size does not count its own 8-byte header: a size of 36 ends the walk at 44. The sum
  // is 64-bit, so a size near the 32-bit maximum cannot wrap to a small end.
  const std::uint64_t end = std::min<std::uint64_t>(bytes.size(), std::uint64_t{8} + riffSize);

  bool haveFormat = false;
  WAVEFORMATEX f{};
  std::size_t dataOffset = 0;
  std::size_t dataBytes = 0;
  bool haveData = false;
  while (!(haveFormat && haveData) && c.Position() < end) {
    std::uint32_t size = 0;
    if (!c.Tag(tag) || !c.U32(size)) break;
    const std::size_t body = c.Position();
    if (!haveFormat && SameTag(tag, "fmt ")) {
      // With 16 bytes known to be there, the six reads below cannot fail, so their results are not
      // tested.
      if (size < 16 || c.Remaining() < 16) return DecodeResult::Invalid;
      c.U16(f.wFormatTag);
      c.U16(f.nChannels);
      c.U32(f.nSamplesPerSec);
      c.U32(f.nAvgBytesPerSec);
      c.U16(f.nBlockAlign);
      c.U16(f.wBitsPerSample);
      haveFormat = true;
    } else if (!haveData && SameTag(tag, "data")) {
      dataOffset = body;
      // A data chunk that claims more than the file holds is cut short: 1000 claimed with 600 left
      // gives 600.
      dataBytes = std::min<std::size_t>(size, bytes.size() - body);
      haveData = true;
    }
    // Past the chunk and its pad byte; a chunk that claims more than the file holds ends the walk.
    if (!c.Seek(std::uint64_t{body} + size + (size & 1u))) break;
  }
  if (!haveFormat || !haveData) return DecodeResult::Invalid;
  if (f.wFormatTag != WAVE_FORMAT_PCM || (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) ||
      !PlayableLayout(f.nChannels, f.nSamplesPerSec))
    return DecodeResult::Unsupported;
  // Besides catching a contradictory header, this makes the block size 1, 2 or 4, so the remainder
  // below never divides by zero.
  if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return DecodeResult::Invalid;
  // Drops a partial last frame: 10 bytes of 4-byte frames become 8.
  dataBytes -= dataBytes % f.nBlockAlign;
  if (dataBytes == 0) return DecodeResult::Invalid;
  if (dataBytes > maxPcmBytes) return DecodeResult::Unsupported;
  // Derived again from the checked fields, because the file's own average was never compared with
  // them.
  f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
  f.cbSize = 0;
  out.format = f;
  out.pcm.assign(bytes.begin() + static_cast<std::ptrdiff_t>(dataOffset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(dataOffset + dataBytes));
  return DecodeResult::Ok;
}

struct MemoryStream {
  std::span<const std::uint8_t> bytes;
  std::size_t pos = 0;
};

// Follows fread's contract: only whole items are copied and counted, and 0 at the end of the bytes
// tells vorbisfile that the stream is over.
std::size_t ReadMemory(void* ptr, std::size_t size, std::size_t count, void* source) {
  auto& s = *static_cast<MemoryStream*>(source);
  if (size == 0) return 0;
  const std::size_t items = std::min(count, (s.bytes.size() - s.pos) / size);
  std::memcpy(ptr, s.bytes.data() + s.pos, items * size);
  s.pos += items * size;
  return items;
}
DecodeResult DecodeOgg(std::span<const std::uint8_t> bytes, std::size_t maxPcmBytes, DecodedSound& out) {
  MemoryStream stream{bytes};
  OggVorbis_File file;
  // Read as a stream without seeking: decoding goes from the first link on, and vorbisfile's scan of a seekable
  // file for its links (which leaks on some damaged chains) is never run.
  const ov_callbacks callbacks = {ReadMemory, nullptr, nullptr, nullptr};
  // The decoder keeps the address of stream and reads through it during every later ov_read, so
  // stream must outlive file.
  const int opened = ov_open_callbacks(&stream, &file, nullptr, 0, callbacks);
  if (opened != 0) return opened == OV_ENOTVORBIS ? DecodeResult::Unsupported : DecodeResult::Invalid;

  DecodeResult result = DecodeResult::Ok;
  const vorbis_info* info = ov_info(&file, 0);
  if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate < kMinRate ||
      info->rate > kMaxRate) {
    result = DecodeResult::Unsupported;
  } else {
    const auto channels = static_cast<WORD>(info->channels);
    const auto rate = static_cast<DWORD>(info->rate);
    const std::size_t frameBytes = 2u * channels;
    constexpr std::size_t kStep = 16384;
    std::vector<std::uint8_t>& pcm = out.pcm;
    pcm.clear();
    for (;;) {
      const std::size_t have = pcm.size();
      // Room for a full step is added first, then cut to what arrived. A call usually returns less
      // than it was offered, so a short read does not mean the end.
      pcm.resize(have + kStep);
      int bitstream = 0;
      // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples, which the format
      // filled in below must match.
      const long got = ov_read(&file, reinterpret_cast<char*>(pcm.data() + have), static_cast<int>(kStep), 0, 2, 1,
                               &bitstream);
      // The end, a decoding error or the next link of a chained file ends the sound.
      if (got <= 0 || bitstream != 0) {
        pcm.resize(have);
        break;
      }
      pcm.resize(have + static_cast<std::size_t>(got));
      // Tested after every read, so the buffer passes the limit by at most one step before
      // decoding stops.
      if (pcm.size() > maxPcmBytes) {
        result = DecodeResult::Unsupported;
        break;
      }
    }
    pcm.resize(pcm.size() - pcm.size() % frameBytes);
    // An error after some samples keeps what was decoded; only a stream that gave no whole frame
    // is invalid.
    if (result == DecodeResult::Ok && pcm.empty()) result = DecodeResult::Invalid;
    if (result == DecodeResult::Ok) {
      WAVEFORMATEX& f = out.format;
      f = WAVEFORMATEX{};
      f.wFormatTag = WAVE_FORMAT_PCM;
      f.nChannels = channels;
      f.nSamplesPerSec = rate;
      f.wBitsPerSample = 16;
      f.nBlockAlign = static_cast<WORD>(frameBytes);
      f.nAvgBytesPerSec = rate * f.nBlockAlign;
    }
  }
  // Reached by every path after a successful open, so the decoder's memory is released whatever
  // the result.
  ov_clear(&file);
  if (result != DecodeResult::Ok) out.pcm.clear();
  return result;
}

}  // namespace

// Clears out first, so a failed call leaves no sound from an earlier one.
DecodeResult DecodeSoundImage(std::span<const std::uint8_t> bytes, std::size_t maxPcmBytes, DecodedSound& out) {
  out = DecodedSound{};
  auto startsWith = [&bytes](std::size_t at, const char* text) {
    const std::size_t n = std::strlen(text);
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, text, n) == 0;
  };
  // Bytes 4 to 7 hold the RIFF size and are not compared. A RIFF file of another form type falls
  // through to Unsupported.
  if (startsWith(0, "RIFF") && startsWith(8, "WAVE")) return DecodeWav(bytes, maxPcmBytes, out);
  if (startsWith(0, "OggS")) return DecodeOgg(bytes, maxPcmBytes, out);
  return DecodeResult::Unsupported;
}

}  // namespace plat::dshow
