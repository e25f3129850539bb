/*
 * Reads one chosen frame of a GIF into the image, decoding the frames before it too, since a later
 * frame may be painted over them. Decode takes the screen header and global colour table, has
 * CountFrames walk the blocks once and rewind, then walks them again, giving extensions to
 * ReadExtension and pictures to ReadFrame. ReadFrame sets up the palette and runs the LZW decoder
 * DecodeFrame, which draws codes from GetCode and hands rows to PutRow. All of them take bytes
 * through one buffer in the reader, so the stream's own position usually runs ahead of the
 * decoding.
 */
#include "image/image_gif.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "image/image_stream.h"
#include "image/reader_support.h"

namespace {

constexpr int kExtension = 0x21;
constexpr int kImageDescriptor = 0x2C;
constexpr int kTrailer = 0x3B;
// Results of DecodeFrame, negative like the -1 with which PutRow refuses a row; 0 means the codes
// ended normally.
constexpr std::int32_t kBadCodeSize = -20;
constexpr std::int32_t kNoMemory = -10;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// The low three bits give the number of entries as a power of two: 0 gives 2, 7 gives 256.
std::int32_t TableSizeOf(std::uint8_t packed) { return 2 << (packed & 7); }

// The bitmap has no 2-bit form here, so a table of 4 or 8 colours is stored with 4 bits per pixel.
std::int32_t BitsForTable(std::int32_t n) {
  if (n <= 2) return 1;
  if (n <= 16) return 4;
  return 8;
}

}  // namespace

// Gives the next byte or -1 at the stream's end. At the end fill and position are both 0, so a
// further call tries the stream again instead of reading stale buffer bytes.
int TImageGif::ReadByte(TImageStream& stream) {
  if (bufferPosition_ >= bufferFill_) {
    bufferFill_ = stream.Read(buffer_, 1, kBufferBytes);
    bufferPosition_ = 0;
    if (bufferFill_ == 0) return -1;
  }
  return buffer_[bufferPosition_++];
}

// Returns how many bytes were really there; out keeps its old contents beyond that count.
std::size_t TImageGif::ReadBytes(TImageStream& stream, std::uint8_t* out, std::size_t n) {
  std::size_t done = 0;
  for (; done < n; ++done) {
    const int b = ReadByte(stream);
    if (b < 0) break;
    out[done] = static_cast<std::uint8_t>(b);
  }
  return done;
}

// Expects the next byte to be a sub-block's size. Stops after the zero size that closes the chain,
// or at the stream's end.
void TImageGif::SkipSubBlocks(TImageStream& stream) {
  for (;;) {
    const int size = ReadByte(stream);
    if (size <= 0) return;
    for (int i = 0; i < size; ++i)
      if (ReadByte(stream) < 0) return;
  }
}

// Two of these values live in info and the rest in the reader, so a copy of info alone would not
// preserve them.
TImageGif::ExtensionState TImageGif::SaveExtensionState() const {
  ExtensionState s;
  std::memcpy(s.graphicControl, graphicControl_, sizeof graphicControl_);
  s.transparentIndex = info.transparentIndex;
  s.frameDelay = info.frameDelay;
  s.disposal = disposal_;
  s.loopCount = loopCount_;
  return s;
}

void TImageGif::RestoreExtensionState(const ExtensionState& s) {
  std::memcpy(graphicControl_, s.graphicControl, sizeof graphicControl_);
  info.transparentIndex = s.transparentIndex;
  info.frameDelay = s.frameDelay;
  disposal_ = s.disposal;
  loopCount_ = s.loopCount;
}

// Reads one extension, starting at its label. When it is accepted, the remaining sub-blocks are
// skipped and the stream stands at the next block; labels not handled here are accepted and
// skipped whole. On false the position is somewhere inside the extension, and Decode ends its walk
// there.
bool TImageGif::ReadExtension(TImageStream& stream) {
  const int label = ReadByte(stream);
  if (label < 0) return false;
  bool accepted = true;
  if (label == 0xF9) {
    const int size = ReadByte(stream);
    std::uint8_t data[4];
    const std::size_t got = ReadBytes(stream, data, sizeof data);
    std::memcpy(graphicControl_, data, got);
    // Only a block of exactly 4 bytes, all present, may change the transparent index, the delay
    // and the disposal.
    accepted = size >= 0 && static_cast<std::size_t>(size) == got;
    if (accepted) {
      if (graphicControl_[0] & 1) info.transparentIndex = graphicControl_[3];
      info.frameDelay = Le16(graphicControl_ + 1);
      // Bits 2 to 4 hold the disposal: a packed byte of 0x09 has the transparency flag set and
      // disposal 2.
      disposal_ = (graphicControl_[0] >> 2) & 7;
    }
  } else if (label == 0xFE) {
    const int size = ReadByte(stream);
    const std::size_t got = size > 0 ? ReadBytes(stream, reinterpret_cast<std::uint8_t*>(comment_), size) : 0;
    // The size byte is at most 255, so the terminator lands at index 255 at the latest.
    comment_[got] = '\0';
    accepted = size > 0 && got == static_cast<std::size_t>(size);
  } else if (label == 0xFF) {
    std::uint8_t id[11];
    std::uint8_t data[3];
    if (ReadByte(stream) != 11 || ReadBytes(stream, id, sizeof id) != sizeof id) return false;
    if (ReadByte(stream) != 3 || ReadBytes(stream, data, sizeof data) != sizeof data) return false;
    // The first of the three data bytes is passed over; the loop count is the 16-bit value after
    // it.
    loopCount_ = Le16(data + 1);
  }
  if (accepted) SkipSubBlocks(stream);
  return accepted;
}

// Prepares the decoder for one frame. With a size of 8, the clear code is 256, the end code 257,
// the first free entry 258, and codes start at 9 bits with a limit of 512.
void TImageGif::InitTable(std::int32_t size) {
  minimumCodeSize_ = size;
  codeSize_ = size + 1;
  clearCode_ = 1 << size;
  endCode_ = clearCode_ + 1;
  firstFree_ = nextFree_ = clearCode_ + 2;
  limit_ = 1 << (size + 1);
  bits_ = 0;
  bitCount_ = 0;
  subBlockLength_ = subBlockPosition_ = 0;
  dataEnded_ = terminatorSeen_ = false;
  std::memset(stack_, 0, sizeof stack_);
  std::memset(suffix_, 0, sizeof suffix_);
  std::memset(prefix_, 0, sizeof prefix_);
}

// Codes are packed from the lowest bit up and may cross bytes and sub-blocks. With 9-bit codes,
// the bytes 0x00 0x01 give 0x100, the code 256, and leave 7 bits for the next. When the data runs
// out, the end code is returned on this and each later call, so the decoder needs no separate
// check.
std::int32_t TImageGif::GetCode(TImageStream& stream) {
  while (bitCount_ < codeSize_) {
    if (dataEnded_) return endCode_;
    if (subBlockPosition_ >= subBlockLength_) {
      const int size = ReadByte(stream);
      if (size <= 0) {
        dataEnded_ = true;
        terminatorSeen_ = size == 0;
        return endCode_;
      }
      // A sub-block cut short by the stream's end still gives its bytes; the next size byte then finds the end.
      subBlockLength_ = static_cast<std::int32_t>(ReadBytes(stream, subBlock_, static_cast<std::size_t>(size)));
      subBlockPosition_ = 0;
      if (subBlockLength_ == 0) {
        dataEnded_ = true;
        return endCode_;
      }
    }
    // At most 11 bits are waiting here, since codes have no more than 12, so the new byte always
    // fits in the 32-bit store.
    bits_ |= static_cast<std::uint32_t>(subBlock_[subBlockPosition_++]) << bitCount_;
    bitCount_ += 8;
  }
  const auto code = static_cast<std::int32_t>(bits_ & ((1u << codeSize_) - 1));
  bits_ >>= codeSize_;
  bitCount_ -= codeSize_;
  return code;
}

// Takes a row of one index per byte, packs it to the picture's depth and stores it. Returns -1
// once the frame has no row left, which makes DecodeFrame stop. The row buffer is overwritten by
// the packing.
std::int32_t TImageGif::PutRow(TGifRowWriter& writer, std::uint8_t* row, std::int32_t length) {
  const std::int32_t bits = header.biBitCount;
  std::int32_t bytes = length;
  if (bits == 4) {
    bytes = (length + 1) / 2;
    // Packing in place works because the write position never passes the read position. Indices 3
    // and 10 become 0x3A; an odd last pixel gets a zero low nibble.
    for (std::int32_t i = 0; i < length; i += 2)
      row[i / 2] = static_cast<std::uint8_t>(row[i] << 4 | (i + 1 < length ? row[i + 1] & 0x0F : 0));
  } else if (bits == 1) {
    bytes = (length + 7) / 8;
    for (std::int32_t j = 0; j < bytes; ++j) {
      std::uint8_t packed = 0;
      for (std::int32_t k = 0; k < 8 && 8 * j + k < length; ++k)
        packed = static_cast<std::uint8_t>(packed | (row[8 * j + k] & 1) << (7 - k));
      row[j] = packed;
    }
  }
  const auto copy = static_cast<std::size_t>(std::min(bytes, info.stride));
  const std::int32_t height = header.biHeight;
  if (!interlaced_) {
    // The file runs from the top row down and the block from the bottom up, so the writer starts
    // at height - 1 and counts down to 0.
    if (writer.row < 0 || writer.row >= height) return -1;
    std::memcpy(info.bits + static_cast<std::size_t>(writer.row) * info.stride, row, copy);
    --writer.row;
    return 0;
  }
  // Four passes cover every row once; data beyond them is more than the frame holds and ends it, as it does for a
  // frame that is not interlaced, rather than being painted over rows already decoded.
  if (pass_ >= 4) return -1;
  const std::int32_t target = height - 1 - interlaceRow_;
  if (target >= 0 && target < height)
    std::memcpy(info.bits + static_cast<std::size_t>(target) * info.stride, row, copy);
  interlaceRow_ += interlaceStep_;
  // A loop, not a single step, because low frames have empty passes. With height 3, row 0 is
  // followed by a start at 4, which is already outside, so the next rows are 2 and then 1.
  while (interlaceRow_ >= frameHeight_ && pass_ < 4) {
    static constexpr std::int32_t kStart[] = {4, 2, 1};
    static constexpr std::int32_t kStep[] = {8, 4, 2};
    ++pass_;
    if (pass_ < 4) {
      interlaceRow_ = kStart[pass_ - 1];
      interlaceStep_ = kStep[pass_ - 1];
    }
  }
  return 0;
}

// Decodes the frame's LZW data. The width must be above 0, or the row would never count as full.
// Rows stored before an early end stay in the picture, and ReadFrame does not look at the result.
std::int32_t TImageGif::DecodeFrame(TImageStream& stream, TGifRowWriter& writer, std::int32_t width) {
  const int size = ReadByte(stream);
  if (size < 2 || size > 9) return kBadCodeSize;
  InitTable(size);
  std::unique_ptr<std::uint8_t[], FreeDeleter> row(static_cast<std::uint8_t*>(std::calloc(
      static_cast<std::size_t>(width) + 1, 1)));
  if (row == nullptr) return kNoMemory;

  std::int32_t filled = 0;
  std::int32_t result = 0;
  std::int32_t oldCode = 0;
  std::int32_t firstChar = 0;
  // One string of the table into the row, each time the row is full handing it on.
  const auto emit = [&](std::int32_t count) {
    while (count > 0) {
      // The stack holds a string last character first, so popping it gives the pixels in reading
      // order.
      row[static_cast<std::size_t>(filled++)] = stack_[--count];
      if (filled == width) {
        filled = 0;
        result = PutRow(writer, row.get(), width);
        if (result < 0) return false;
      }
    }
    return true;
  };

  for (;;) {
    std::int32_t code = GetCode(stream);
    if (code == endCode_) break;
    if (code == clearCode_) {
      // A clear code only moves nextFree_ back; old entries stay in the arrays but cannot be
      // reached until they are written again.
      nextFree_ = firstFree_;
      codeSize_ = size + 1;
      limit_ = 1 << (size + 1);
      do {
        code = GetCode(stream);
      } while (code == clearCode_);
      if (code == endCode_) break;
      // Right after a clear code only plain colour codes exist, so anything higher is read as
      // colour 0. This code adds no entry, as there is no earlier string to extend.
      if (code >= nextFree_) code = 0;
      oldCode = firstChar = code;
      stack_[0] = static_cast<std::uint8_t>(code);
      if (!emit(1)) return result;
      continue;
    }
    std::int32_t count = 0;
    std::int32_t c = code;
    // A code not yet in the table stands for the previous string plus that string's own first
    // character. With size 2, the codes 4, 1, 6 give pixel 1, then 1 1, and entry 6 becomes the
    // string 1 1.
    if (c >= nextFree_) {
      stack_[count++] = static_cast<std::uint8_t>(firstChar);
      c = oldCode;
    }
    // A chain that would outgrow the stack loops through damaged entries; the frame ends there.
    while (c >= firstFree_) {
      if (count >= kTableSize - 1) return result;
      stack_[count++] = suffix_[c];
      c = prefix_[c];
    }
    stack_[count++] = static_cast<std::uint8_t>(c);
    // The new entry is the previous string plus the first character of this one. Once 4096 entries
    // exist, each 12-bit code lies below nextFree_, so oldCode and firstChar are not needed until
    // a clear code sets them again.
    if (nextFree_ < limit_) {
      suffix_[nextFree_] = static_cast<std::uint8_t>(c);
      prefix_[nextFree_] = static_cast<std::uint16_t>(oldCode);
      ++nextFree_;
      firstChar = c;
      oldCode = code;
    }
    // Codes widen as soon as the last entry of the current width is filled: with size 2, storing
    // entry 7 raises the limit from 8 to 16 and the next code has 4 bits.
    if (nextFree_ >= limit_ && codeSize_ < 12) {
      limit_ *= 2;
      ++codeSize_;
    }
    if (!emit(count)) return result;
  }
  // Data ending in mid-row still gives its pixels; the rest of that row keeps the zeros from
  // Create.
  if (filled > 0) result = PutRow(writer, row.get(), filled);
  return result;
}

// GetCode takes sub-blocks whole, so after an early stop the next byte is a size byte and the rest
// of the chain can be skipped from there. If the chain's end was already met, skipping would eat
// the following block.
void TImageGif::FinishFrameData(TImageStream& stream) {
  if (!dataEnded_) SkipSubBlocks(stream);
}

// Paints the frame onto the canvas at an offset counted from the top left, while pixel rows count
// from the bottom. On a canvas 100 high, a frame 20 high with top 10 has its first row at y = 19,
// which goes to canvas y = 89.
void TImageGif::Composite(TImage& canvas, const TImage& frame, std::int32_t left, std::int32_t top) {
  if (canvas.Block() == nullptr || frame.Block() == nullptr) return;
  const std::int32_t canvasWidth = canvas.header.biWidth, canvasHeight = canvas.header.biHeight;
  const std::int32_t frameWidth = frame.header.biWidth, frameHeight = frame.header.biHeight;
  // A frame without a transparent index paints all of its pixels.
  const std::int32_t transparent = frame.info.transparentIndex == -1 ? -1 : frame.info.transparentIndex & 0xFF;
  // Only the part of the frame that lies on the canvas is visited (both offsets are 16-bit, never negative).
  const auto rows =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{canvasHeight} - top, 0, frameHeight));
  const auto columns =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{canvasWidth} - left, 0, frameWidth));
  for (std::int32_t r = 0; r < rows; ++r) {
    const std::int32_t frameY = frameHeight - 1 - r;
    const std::int32_t canvasY = canvasHeight - 1 - (top + r);
    for (std::int32_t x = 0; x < columns; ++x) {
      const std::uint8_t index = frame.GetPixelIndex(x, frameY);
      if (index != transparent) canvas.SetPixelIndex(left + x, canvasY, index);
    }
  }
}

// Reads the frame after its descriptor byte and leaves the finished picture in this image. False
// means the descriptor was cut short; a failed allocation throws to Decode instead.
bool TImageGif::ReadFrame(TImageStream& stream, std::int32_t k, std::int32_t& firstTransparent) {
  std::uint8_t d[9];
  if (ReadBytes(stream, d, sizeof d) != sizeof d) return false;
  const std::int32_t left = Le16(d), top = Le16(d + 2), width = Le16(d + 4), height = Le16(d + 6);
  const std::uint8_t packed = d[8];
  const bool localFlag = (packed & 0x80) != 0;
  ColourTable local;
  const ColourTable* table = &global_;
  if (localFlag) {
    local.size = TableSizeOf(packed);
    // Zeroed first, so a table cut short by the stream's end has black entries at its end.
    std::memset(local.rgb, 0, sizeof local.rgb);
    ReadBytes(stream, local.rgb, static_cast<std::size_t>(local.size) * 3);
    table = &local;
  }
  const std::int32_t n = table->size;

  TImage canvas(IMAGE_TYPE_GIF);
  // True for disposal 1 in the latest graphic control block. The picture so far must be copied
  // before Create replaces it with an empty one of the frame's size.
  const bool paintOver = k > 0 && (graphicControl_[0] & 0x1C) == 4;
  if (paintOver) {
    canvas.Copy(*this, true, true, true);
    if (canvas.Block() == nullptr) Fail("Can't allocate memory");
  }
  if (k == 0) firstTransparent = info.transparentIndex;
  if (Create(width, height, BitsForTable(n), IMAGE_TYPE_GIF) == nullptr) Fail("Can't allocate memory");

  if (globalFlag_ || localFlag) {
    std::uint8_t red[256] = {}, green[256] = {}, blue[256] = {};
    bool white = false;
    for (std::int32_t i = 0; i < n; ++i) {
      red[i] = table->rgb[3 * i];
      green[i] = table->rgb[3 * i + 1];
      blue[i] = table->rgb[3 * i + 2];
      white = white || (red[i] == 255 && green[i] == 255 && blue[i] == 255);
    }
    if (info.transparentIndex != -1) {
      // With a transparent index the palette always gets a white entry: smaller tables are filled
      // up with white, and a full table of 256 without white gives up entry 255.
      for (std::int32_t i = n; i < 256; ++i) red[i] = green[i] = blue[i] = 255;
      if (n < 256) white = true;
      if (!white) red[255] = green[255] = blue[255] = 255;
      SetPalette(256, red, green, blue);
    } else {
      SetPalette(static_cast<std::uint32_t>(n), red, green, blue);
    }
  }

  TGifRowWriter writer{0, height - 1};
  interlaced_ = (packed & 0x40) != 0;
  frameHeight_ = height;
  interlaceRow_ = 0;
  interlaceStep_ = 8;
  pass_ = 0;
  // Cleared here as well as in InitTable, because a bad code size or a frame without pixels never
  // gets that far, and FinishFrameData would then leave the sub-blocks unread.
  dataEnded_ = false;
  if (width > 0 && height > 0) {
    DecodeFrame(stream, writer, width);
  } else {
    ReadByte(stream);  // the minimum code size of a frame without pixels
  }
  FinishFrameData(stream);

  if (paintOver) {
    Composite(canvas, *this, left, top);
    canvas.info.transparentIndex = firstTransparent;
    // The canvas holds the copy of info made above, so the frame wanted and the frame count, which
    // Decode still needs, come back with the picture.
    Transfer(canvas);
  }
  return true;
}

// Counts image descriptors up to the trailer or the stream's end without decoding pixels, then
// returns to where it began. A failed rewind gives 0, which makes Decode refuse whichever frame
// was asked for.
std::int32_t TImageGif::CountFrames(TImageStream& stream) {
  // The counting pass reads the extensions too; what they set is put back, so that the reading pass sees each
  // frame's own values and not those of the file's last extensions.
  const ExtensionState saved = SaveExtensionState();
  // The stream has already been read to the end of the buffer, so the unread bytes are taken off:
  // at position 4096 with 3000 bytes unread, the blocks start at 1096.
  const std::int32_t start = stream.Tell() - static_cast<std::int32_t>(bufferFill_ - bufferPosition_);
  std::int32_t count = 0;
  for (;;) {
    const int b = ReadByte(stream);
    if (b < 0 || b == kTrailer) break;
    if (b == kExtension) {
      ReadExtension(stream);
    } else if (b == kImageDescriptor) {
      std::uint8_t d[9];
      if (ReadBytes(stream, d, sizeof d) != sizeof d) break;
      ++count;
      if (d[8] & 0x80) {
        std::uint8_t scratch[256 * 3];
        ReadBytes(stream, scratch, static_cast<std::size_t>(TableSizeOf(d[8])) * 3);
      }
      ReadByte(stream);  // minimum code size
      // A value left from an earlier decode would keep the sub-blocks from being skipped, and
      // their bytes would be taken for block labels.
      dataEnded_ = false;
      FinishFrameData(stream);
    }
  }
  RestoreExtensionState(saved);
  // The buffered bytes belong to the place where counting stopped, so they must go before reading
  // resumes at start.
  bufferFill_ = bufferPosition_ = 0;
  if (start < 0 || stream.Seek(start, 0) != 0) return 0;
  return count;
}

bool TImageGif::Decode(TImageStream& stream) {
  try {
    if (stream.handle == nullptr) return false;
    bufferFill_ = bufferPosition_ = 0;
    std::uint8_t screen[13];
    if (ReadBytes(stream, screen, sizeof screen) != sizeof screen) return false;
    // Four characters are compared, so the 87a and 89a signatures both pass.
    if (std::memcmp(screen, "GIF8", 4) != 0) return false;
    const std::uint8_t packed = screen[10];
    // Set even when no global table follows, because a frame without a local table takes its bit
    // depth from this size.
    global_.size = TableSizeOf(packed);
    globalFlag_ = (packed & 0x80) != 0;
    if (globalFlag_) ReadBytes(stream, global_.rgb, static_cast<std::size_t>(global_.size) * 3);

    // Must follow the global table, since counting starts at the current position and would take
    // colour bytes for blocks.
    info.frameCount = CountFrames(stream);
    if (info.frameWanted < 0 || info.frameWanted >= info.frameCount) return false;

    std::int32_t firstTransparent = -1;
    // Bytes that are no known block label are stepped over, as in CountFrames, so both walks find
    // the same frames as long as the extensions are accepted.
    for (std::int32_t k = 0;;) {
      const int b = ReadByte(stream);
      if (b < 0 || b == kTrailer) break;
      if (b == kExtension) {
        if (!ReadExtension(stream)) break;
      } else if (b == kImageDescriptor) {
        if (!ReadFrame(stream, k, firstTransparent)) break;
        if (k == info.frameWanted) return true;
        ++k;
      }
    }
    // The reading stopped before the frame asked for: nothing of it was read, which is no success.
    return false;
  } catch (const ReaderFailure& failure) {
    SetErrorText(failure.text);
    return false;
  }
}
