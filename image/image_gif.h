// The GIF reader: one frame of a GIF87a or GIF89a file into a paletted image of 1, 4 or 8 bits, with the library's
// own block parsing, LZW decoder and interlaced row order. A frame placed over the picture before it (disposal
// "do not dispose") is painted onto that picture.
//
// The game reads frame 0 of pictures whose name says ".GIF"; frameWanted, the frame count and the painting of frames
// over each other serve other callers. The loader makes one of these for a single Decode; the object carries about
// 34 KB of decoder tables and buffers. Files that are not GIF files, and frames the file does not hold, are refused
// without an error text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image.h"

class TImageGif : public TImage {
 public:
  explicit TImageGif(std::int32_t typeId) : TImage(typeId) {}

  bool Decode(TImageStream& stream);

  // Paints frame (its top row first) onto canvas with its top-left corner at (left, top) from the canvas's top-left
  // corner, leaving the frame's transparent pixels and everything outside the frame as they are.
  static void Composite(TImage& canvas, const TImage& frame, std::int32_t left, std::int32_t top);

 private:
  static constexpr std::size_t kBufferBytes = 16384;
  static constexpr std::int32_t kTableSize = 4096;

  // Where the next decoded row of a frame goes: image rows counted from the bottom.
  struct TGifRowWriter {
    std::int32_t column;
    std::int32_t row;
  };
  struct ColourTable {
    std::uint8_t rgb[256 * 3];
    std::int32_t size;
  };
  // The values the extensions leave behind, which the counting pass must not hand on to the reading pass.
  struct ExtensionState {
    std::uint8_t graphicControl[4];
    std::int32_t transparentIndex;
    std::int32_t frameDelay;
    std::int32_t disposal;
    std::int32_t loopCount;
  };

  std::int32_t CountFrames(TImageStream& stream);
  bool ReadExtension(TImageStream& stream);
  // One image descriptor after its introducer, with its data; false when the descriptor is cut off.
  bool ReadFrame(TImageStream& stream, std::int32_t k, std::int32_t& firstTransparent);
  std::int32_t DecodeFrame(TImageStream& stream, TGifRowWriter& writer, std::int32_t width);
  // The next byte of the buffered stream, or -1 at its end.
  int ReadByte(TImageStream& stream);
  std::size_t ReadBytes(TImageStream& stream, std::uint8_t* out, std::size_t n);
  void SkipSubBlocks(TImageStream& stream);
  // Passes over the rest of a frame's data sub-blocks, up to and with their terminator.
  void FinishFrameData(TImageStream& stream);
  void InitTable(std::int32_t minimumCodeSize);
  std::int32_t GetCode(TImageStream& stream);
  std::int32_t PutRow(TGifRowWriter& writer, std::uint8_t* row, std::int32_t length);
  ExtensionState SaveExtensionState() const;
  void RestoreExtensionState(const ExtensionState& state);

  // Latest graphic control extension: packed byte, delay (little-endian), transparent index.
  std::uint8_t graphicControl_[4] = {};
  char comment_[256] = {};
  std::int32_t loopCount_ = 0;
  std::int32_t disposal_ = 0;

  bool interlaced_ = false;
  std::int32_t frameHeight_ = 0;
  std::int32_t interlaceRow_ = 0;
  std::int32_t interlaceStep_ = 8;
  std::int32_t pass_ = 0;

  std::uint8_t buffer_[kBufferBytes];
  std::size_t bufferFill_ = 0;
  std::size_t bufferPosition_ = 0;

  std::int32_t minimumCodeSize_ = 0;
  std::int32_t codeSize_ = 0;
  std::int32_t clearCode_ = 0;
  std::int32_t endCode_ = 0;
  std::int32_t firstFree_ = 0;
  std::int32_t limit_ = 0;
  std::int32_t nextFree_ = 0;
  std::uint32_t bits_ = 0;  // bits taken from the data but not yet used, lowest first
  std::int32_t bitCount_ = 0;
  std::uint8_t subBlock_[255];
  std::int32_t subBlockLength_ = 0;
  std::int32_t subBlockPosition_ = 0;
  bool dataEnded_ = false;     // the terminator or the stream's end was met inside the data
  bool terminatorSeen_ = false;

  std::uint8_t stack_[kTableSize];
  std::uint8_t suffix_[kTableSize];
  std::uint16_t prefix_[kTableSize];

  ColourTable global_ = {};
  bool globalFlag_ = false;
};
