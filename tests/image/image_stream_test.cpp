/*
 * Exercises TImageStream, which puts one fread-like interface over either a growing memory block
 * or a C file. Read and Write take an item size and a count and return whole items; Seek takes an
 * origin of 0 for the start, 1 for the current position and 2 for the end. Memory streams own
 * their block and free it on Close, while a FILE passed in stays the caller's. The memory tests
 * also look at handle, length and capacity directly, to see growth and refused writes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "image/image_stream.h"
#include "tests/support/temp_dir.h"

namespace {

// A memory stream holding the bytes 0, 1, 2, ... count - 1, positioned at its start.
void FillCounting(TImageStream& stream, int count) {
  for (int i = 0; i < count; ++i) {
    const auto b = static_cast<std::uint8_t>(i);
    ASSERT_EQ(stream.Write(&b, 1, 1), 1u);
  }
  // Writing left the position at the end, so the stream is rewound for the tests that read.
  ASSERT_EQ(stream.Seek(0, 0), 0);
}

TEST(ImageMemoryStreamTest, GrowsInSteps) {
  TImageStream stream(STREAM_MEMORY);
  const std::string ten(10, 'a');
  EXPECT_EQ(stream.Write(ten.data(), 1, 10), 10u);
  EXPECT_EQ(stream.capacity, 4096);
  EXPECT_EQ(stream.length, 10);
  const std::string more(4090, 'b');
  // The result counts items, not bytes: 2045 items of 2 bytes bring the length to 10 + 4090 =
  // 4100, which passes 4096 and takes a second step.
  EXPECT_EQ(stream.Write(more.data(), 2, 2045), 2045u);
  EXPECT_EQ(stream.capacity, 8192);
  EXPECT_EQ(stream.length, 4100);
  EXPECT_EQ(stream.Size(), 4100);
  EXPECT_EQ(stream.Tell(), 4100);
}

TEST(ImageMemoryStreamTest, ReadsWholeItemsOfWhatIsLeft) {
  TImageStream stream(STREAM_MEMORY);
  FillCounting(stream, 10);
  ASSERT_EQ(stream.Seek(8, 0), 0);
  std::uint8_t buffer[8] = {};
  // Two bytes are left, less than one item of four. They are still copied and the position moves
  // on, but the count is 0.
  EXPECT_EQ(stream.Read(buffer, 4, 1), 0u);
  EXPECT_EQ(buffer[0], 8);
  EXPECT_EQ(buffer[1], 9);
  EXPECT_EQ(stream.Tell(), 10);
  EXPECT_EQ(stream.Eof(), 1);
  ASSERT_EQ(stream.Seek(8, 0), 0);
  // Seeking clears the end mark even though nothing was read in between.
  EXPECT_EQ(stream.Eof(), 0);
  EXPECT_EQ(stream.Read(buffer, 1, 4), 2u);
  EXPECT_EQ(stream.Read(nullptr, 1, 1), 0u);
}

TEST(ImageMemoryStreamTest, SeeksWithinRangeOnly) {
  TImageStream stream(STREAM_MEMORY);
  FillCounting(stream, 10);
  ASSERT_EQ(stream.Seek(4, 0), 0);
  // A target before the start (4 - 5 = -1) and an unknown origin are both refused, and the
  // position stays at 4.
  EXPECT_EQ(stream.Seek(-1, 0), -1);
  EXPECT_EQ(stream.Seek(-5, 1), -1);
  EXPECT_EQ(stream.Seek(0, 3), -1);
  EXPECT_EQ(stream.Tell(), 4);
  EXPECT_EQ(stream.Seek(-2, 1), 0);
  EXPECT_EQ(stream.Tell(), 2);
  // Seeking past the end is allowed: 10 + 5 = 15. Reading there gives nothing.
  EXPECT_EQ(stream.Seek(5, 2), 0);
  EXPECT_EQ(stream.Tell(), 15);
  std::uint8_t b = 0;
  EXPECT_EQ(stream.Read(&b, 1, 1), 0u);
  // Offsets that would wrap a 32-bit position are refused, not wrapped.
  ASSERT_EQ(stream.Seek(INT32_MAX, 0), 0);
  EXPECT_EQ(stream.Seek(1, 1), -1);
  EXPECT_EQ(stream.Seek(INT32_MAX, 2), -1);
  EXPECT_EQ(stream.Tell(), INT32_MAX);
}

TEST(ImageMemoryStreamTest, WriteAfterASeekPastTheEndLeavesZerosInTheGap) {
  TImageStream stream(STREAM_MEMORY);
  const std::uint8_t head[4] = {1, 2, 3, 4};
  ASSERT_EQ(stream.Write(head, 1, 4), 4u);
  // Position 6000 lies beyond the first 4096 bytes, so the gap covers old unused space as well as
  // newly added space, and both must read as zero.
  ASSERT_EQ(stream.Seek(6000, 0), 0);
  const std::uint8_t tail = 9;
  ASSERT_EQ(stream.Write(&tail, 1, 1), 1u);
  EXPECT_EQ(stream.length, 6001);
  // Fetched after the write, because growing may move the block.
  const auto* bytes = static_cast<const std::uint8_t*>(stream.handle);
  for (int i = 4; i < 6000; ++i) ASSERT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(bytes[3], 4);
  EXPECT_EQ(bytes[6000], 9);
}

TEST(ImageMemoryStreamTest, WritesThatWouldOverflowStoreNothingAndKeepTheBlock) {
  TImageStream stream(STREAM_MEMORY);
  FillCounting(stream, 10);
  void* block = stream.handle;
  ASSERT_EQ(stream.Seek(INT32_MAX - 2, 0), 0);
  const std::uint8_t eight[8] = {};
  // The end would be INT32_MAX - 2 + 8, beyond a 32-bit length. In the next call the product of
  // size and count itself overflows, so it has to be checked before it is used.
  EXPECT_EQ(stream.Write(eight, 1, 8), 0u);
  EXPECT_EQ(stream.Write(eight, SIZE_MAX, 2), 0u);
  // A refused Grow returns null but does not free the old block, so the stream keeps its ten
  // bytes.
  EXPECT_EQ(stream.Grow(std::int64_t{INT32_MAX} + 1), nullptr);
  EXPECT_EQ(stream.handle, block);
  EXPECT_EQ(stream.capacity, 4096);
  EXPECT_EQ(stream.length, 10);
  ASSERT_EQ(stream.Seek(9, 0), 0);
  std::uint8_t last = 0;
  EXPECT_EQ(stream.Read(&last, 1, 1), 1u);
  EXPECT_EQ(last, 9);
}

TEST(ImageMemoryStreamTest, CloseFreesTheBlockAndTheStreamStaysUsable) {
  TImageStream stream(STREAM_MEMORY);
  FillCounting(stream, 10);
  EXPECT_EQ(stream.Close(), 0);
  EXPECT_EQ(stream.handle, nullptr);
  EXPECT_EQ(stream.capacity, 0);
  const std::uint8_t b = 1;
  EXPECT_EQ(stream.Write(&b, 1, 1), 1u);
  // A length of 1, not 10, shows that Close reset it along with the block.
  EXPECT_EQ(stream.length, 1);
}

TEST(ImageStreamTest, StreamsWithoutAHandleAnswerFailureValues) {
  // One stream of the file kind without a file, and one of a kind that does not exist.
  for (const std::int32_t kind : {std::int32_t{STREAM_FILE}, std::int32_t{7}}) {
    SCOPED_TRACE(kind);
    TImageStream stream(kind);
    std::uint8_t buffer[4] = {};
    std::int64_t position = 0;
    EXPECT_EQ(stream.Read(buffer, 1, 4), 0u);
    EXPECT_EQ(stream.Write(buffer, 1, 4), 0u);
    // Seek and Close answer 0 here, so their success does not prove that there is a stream behind
    // them.
    EXPECT_EQ(stream.Seek(0, 0), 0);
    EXPECT_EQ(stream.Tell(), -1);
    EXPECT_EQ(stream.GetPos(&position), -1);
    EXPECT_EQ(stream.Size(), -1);
    EXPECT_EQ(stream.Flush(), -1);
    EXPECT_EQ(stream.Eof(), -1);
    EXPECT_EQ(stream.Error(), -1);
    EXPECT_EQ(stream.Close(), 0);
  }
}

class ImageFileStreamTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_.write("data.bin", "0123456789");
    file_ = std::fopen(dir_.file("data.bin").c_str(), "rb");
    ASSERT_NE(file_, nullptr);
  }
  // The test opened the file and closes it here, which works only if no stream has closed it
  // before.
  void TearDown() override {
    if (file_ != nullptr) std::fclose(file_);
  }

  qbtest::TempDir dir_;
  std::FILE* file_ = nullptr;
};

TEST_F(ImageFileStreamTest, ReadsSeeksAndMeasuresTheCallersFile) {
  TImageStream stream(file_);
  char buffer[4] = {};
  EXPECT_EQ(stream.Read(buffer, 2, 2), 2u);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  // Measuring must put the position back: the next line still finds 4.
  EXPECT_EQ(stream.Size(), 10);
  EXPECT_EQ(stream.Tell(), 4);
  std::int64_t position = 0;
  EXPECT_EQ(stream.GetPos(&position), 0);
  EXPECT_EQ(position, 4);
  EXPECT_EQ(stream.Seek(-1, 2), 0);
  // One byte is left after seeking to 9; asking for four also sets the end mark, which is not an
  // error.
  EXPECT_EQ(stream.Read(buffer, 1, 4), 1u);
  EXPECT_EQ(buffer[0], '9');
  EXPECT_NE(stream.Eof(), 0);
  EXPECT_EQ(stream.Error(), 0);
  EXPECT_EQ(stream.Seek(0, 5), -1);
}

TEST_F(ImageFileStreamTest, BorrowedFileIsNeverClosedByTheStream) {
  {
    // The inner scope runs the destructor before the file is read, so both Close and destruction
    // are covered.
    TImageStream stream(file_);
    EXPECT_EQ(stream.Close(), -1);
    EXPECT_EQ(stream.handle, file_);
  }
  char c = 0;
  EXPECT_EQ(std::fread(&c, 1, 1, file_), 1u);
  EXPECT_EQ(c, '0');
}

TEST_F(ImageFileStreamTest, TakeOverLeavesTheSourceWithoutAHandle) {
  TImageStream source(file_);
  TImageStream taker(STREAM_MEMORY);
  // The handle moves together with its kind and the borrowed mark, so the former memory stream
  // will not close the file either.
  taker.TakeOver(source);
  EXPECT_EQ(source.handle, nullptr);
  EXPECT_EQ(taker.handle, file_);
  EXPECT_EQ(taker.kind, STREAM_FILE);
  EXPECT_EQ(taker.borrowed, 1);
  char c = 0;
  EXPECT_EQ(taker.Read(&c, 1, 1), 1u);
  EXPECT_EQ(source.Read(&c, 1, 1), 0u);
}

}  // namespace
