// Small helpers of the picture reader tests: loading bytes the way the game does (from a file, through the dispatch)
// or from a memory stream, damaged files checked against their failure texts, and reading pixels by their position
// from the top of the picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "image/image.h"
#include "image/image_stream.h"
#include "tests/support/temp_dir.h"

namespace qbtest {

// Bytes written to a file and loaded with LoadFile, as the game loads its pictures.
inline bool LoadPicture(TImage& image, const std::string& bytes, std::int32_t typeId, std::int32_t frame = 0) {
  TempDir dir;
  dir.write("picture", bytes);
  image.info.frameWanted = frame;
  return image.LoadFile(dir.file("picture").c_str(), typeId);
}

// The same bytes read from a memory stream.
inline bool DecodeFromMemory(TImage& image, const std::string& bytes, std::int32_t typeId, std::int32_t frame = 0) {
  TImageStream stream(STREAM_MEMORY);
  if (!bytes.empty()) stream.Write(bytes.data(), 1, bytes.size());
  stream.Seek(0, 0);
  image.info.frameWanted = frame;
  return image.Decode(stream, typeId);
}

// A damaged file and the failure text its reader leaves.
struct RefusedPicture {
  const char* name;
  std::string bytes;
  const char* text;
};

enum class RefusedFrom { File, FileAndMemory };

// Each file fails to load (from a file, and from a memory stream when asked) with its text and no pixels kept.
inline void ExpectEachRefused(std::span<const RefusedPicture> cases, std::int32_t typeId, RefusedFrom from) {
  for (const RefusedPicture& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool memory : {false, true}) {
      if (memory && from == RefusedFrom::File) break;
      TImage image(IMAGE_TYPE_BMP);
      const bool loaded = memory ? DecodeFromMemory(image, c.bytes, typeId) : LoadPicture(image, c.bytes, typeId);
      EXPECT_FALSE(loaded);
      EXPECT_STREQ(image.info.errorText, c.text);
      EXPECT_EQ(image.Block(), nullptr);
    }
  }
}

inline const std::uint8_t* RowFromTop(const TImage& image, int r) {
  return image.info.bits + static_cast<std::size_t>(image.header.biHeight - 1 - r) * image.info.stride;
}

inline std::uint8_t IndexAt(const TImage& image, int x, int yFromTop) {
  return image.GetPixelIndex(x, image.header.biHeight - 1 - yFromTop);
}

// 0x00RRGGBB of a paletted or a 24-bit picture.
inline std::uint32_t ColourAt(const TImage& image, int x, int yFromTop) {
  const plat::RGBQUAD c = image.GetPixelColor(x, image.header.biHeight - 1 - yFromTop);
  return static_cast<std::uint32_t>(c.rgbRed) << 16 | static_cast<std::uint32_t>(c.rgbGreen) << 8 | c.rgbBlue;
}

inline std::uint8_t AlphaAt(const TImage& image, int x, int yFromTop) {
  return image.GetAlpha(x, image.header.biHeight - 1 - yFromTop);
}

inline std::uint32_t PaletteColour(const TImage& image, int index) {
  const plat::RGBQUAD c = image.GetPaletteColor(static_cast<std::uint8_t>(index));
  return static_cast<std::uint32_t>(c.rgbRed) << 16 | static_cast<std::uint32_t>(c.rgbGreen) << 8 | c.rgbBlue;
}

}  // namespace qbtest
