/*
 * Parses a WAV image where it lies in memory and copies its samples into a DirectSound buffer.
 * MapWaveFile maps a file and passes the view to ParseWaveImage, which yields a copied format and
 * a pointer into the view rather than a copy of the samples. FillSoundBuffer takes that pointer
 * and size, so the view must stay mapped until the fill is done.
 */
#include "sound/wave_file.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"
#include "platform/system.h"
#include "sound/riff_chunks.h"

namespace {

// The shortest "fmt " chunk the engine takes: format tag, channels, rate, bytes per second and block align.
constexpr std::uint32_t kMinFormatChunk = 14;

}  // namespace

std::int32_t ParseWaveImage(std::span<const std::uint8_t> image, plat::WAVEFORMATEX* format,
                            const std::uint8_t** data, std::uint32_t* size) {
  if (format != nullptr) *format = plat::WAVEFORMATEX{};
  if (data != nullptr) *data = nullptr;
  if (size != nullptr) *size = 0;

  const std::uint64_t imageSize = image.size();
  // An output the caller didn't ask for counts as found, so its chunk may be missing or damaged
  // without failing the parse.
  bool formatDone = format == nullptr;
  bool dataDone = data == nullptr && size == nullptr;
  bool failed = false;
  const RiffReadAt readAt = [&](std::uint64_t offset, void* out, std::uint32_t count) {
    // Comparing with the space left avoids the sum offset + count, which could wrap. In a 100-byte
    // image, 8 bytes at offset 96 are refused because 8 > 4.
    if (offset > imageSize || count > imageSize - offset) return false;
    std::memcpy(out, image.data() + offset, count);
    return true;
  };
  const RiffVisit visit = [&](const TRiffChunk& chunk) {
    if (!formatDone && chunk.Is("fmt ")) {
      if (chunk.size < kMinFormatChunk || !ChunkInside(chunk, imageSize)) {
        failed = true;
        return false;
      }
      // A 14-byte chunk leaves the bits per sample and cbSize at zero, while a chunk longer than
      // the record loses its tail.
      const std::size_t copied = std::min<std::size_t>(chunk.size, sizeof(plat::WAVEFORMATEX));
      std::memcpy(format, image.data() + chunk.dataOffset, copied);
      formatDone = true;
    } else if (!dataDone && chunk.Is("data")) {
      if (!ChunkInside(chunk, imageSize)) {
        failed = true;
        return false;
      }
      if (data != nullptr) *data = image.data() + chunk.dataOffset;
      if (size != nullptr) *size = chunk.size;
      dataDone = true;
    }
    return !(formatDone && dataDone);
  };
  // A half result is withdrawn: if the format was found but no data chunk, the format is cleared
  // again.
  if (!WalkRiffChunks(imageSize, readAt, visit) || failed || !(formatDone && dataDone)) {
    if (format != nullptr) *format = plat::WAVEFORMATEX{};
    if (data != nullptr) *data = nullptr;
    if (size != nullptr) *size = 0;
    return 0;
  }
  return 1;
}

std::int32_t MapWaveFile(const char* path, plat::WAVEFORMATEX* format, const std::uint8_t** data,
                         std::uint32_t* size, const void** view) {
  if (view != nullptr) *view = nullptr;
  if (path == nullptr) return 0;
  plat::HANDLE file = plat::CreateFileA(path, plat::GENERIC_READ, plat::FILE_SHARE_READ, nullptr,
                                        plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == plat::INVALID_HANDLE_VALUE || file == nullptr) return 0;
  plat::DWORD sizeHigh = 0;
  const plat::DWORD sizeLow = plat::GetFileSize(file, &sizeHigh);
  plat::HANDLE mapping = plat::CreateFileMappingA(file, nullptr, plat::PAGE_READONLY, 0, 0, nullptr);
  // The mapping keeps the file open by itself, and further down the view does the same for the
  // mapping, so both handles can be closed early.
  plat::CloseHandle(file);
  // A RIFF file counts its size in 32 bits; anything larger is no WAV file of ours.
  if (mapping == nullptr || sizeHigh != 0 || sizeLow == plat::INVALID_FILE_SIZE) {
    if (mapping != nullptr) plat::CloseHandle(mapping);
    return 0;
  }
  void* mapped = plat::MapViewOfFile(mapping, plat::FILE_MAP_READ, 0, 0, 0);
  plat::CloseHandle(mapping);
  if (mapped == nullptr) return 0;
  // The length is the file's, not the view's, which is rounded up to whole pages.
  const std::span<const std::uint8_t> image(static_cast<const std::uint8_t*>(mapped), sizeLow);
  if (ParseWaveImage(image, format, data, size) == 0) {
    plat::UnmapViewOfFile(mapped);
    return 0;
  }
  if (view != nullptr) {
    *view = mapped;
  } else {
    // Nobody could ever unmap it: a caller that wants the data keeps the view.
    plat::UnmapViewOfFile(mapped);
    if (data != nullptr) *data = nullptr;
  }
  return 1;
}

std::int32_t FillSoundBuffer(plat::IDirectSoundBuffer* buffer, const std::uint8_t* data, std::uint32_t size) {
  if (buffer == nullptr || data == nullptr || size == 0) return 0;
  void* part1 = nullptr;
  void* part2 = nullptr;
  plat::DWORD bytes1 = 0;
  plat::DWORD bytes2 = 0;
  if (buffer->Lock(0, size, &part1, &bytes1, &part2, &bytes2, 0) != plat::DS_OK) return 0;
  std::memcpy(part1, data, bytes1);
  // A lock may come back in two parts when it wraps round the buffer's end. For 1000 bytes split
  // 600 and 400, the second copy starts at data + 600, and the min keeps it from reading past the
  // data.
  if (part2 != nullptr && bytes2 > 0) std::memcpy(part2, data + bytes1, std::min(bytes2, size - bytes1));
  buffer->Unlock(part1, bytes1, part2, bytes2);
  return 1;
}
