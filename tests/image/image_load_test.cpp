/*
 * Loads pictures from disk through LoadFile and LoadFromFile and checks what each outcome leaves
 * in the TImage. The type id passed in selects the reader, and the picture already held is
 * replaced only when the load succeeds. Failures differ in the error text: an unknown type id or
 * broken data sets one, while a file that cannot be found leaves the old text alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "image/image.h"
#include "platform/files.h"
#include "tests/image/jpeg_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test gets a fresh fixture and so its own directory, with one good grey JPEG and one that
// stops after three bytes.
class ImageLoadTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_.write("grey.jpg", qbtest::EncodeJpeg(qbtest::MakeRampPicture(6, 4, qbtest::JpegKind::Grey)));
    dir_.write("broken.jpg", "\xFF\xD8\xFF");
  }
  // Returns a temporary string; its c_str() stays valid until the end of the full expression,
  // which covers the call it is passed to.
  std::string Path(const char* name) const { return dir_.file(name); }

  qbtest::TempDir dir_;
};

TEST_F(ImageLoadTest, JpegTypeIdReadsTheFileAndTheReaderSetsTheTypeId) {
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(image.LoadFile(Path("grey.jpg").c_str(), IMAGE_TYPE_JPEG)) << image.info.errorText;
  EXPECT_EQ(image.header.biWidth, 6);
  EXPECT_EQ(image.header.biHeight, 4);
  EXPECT_EQ(image.info.typeId, IMAGE_TYPE_JPEG);
}

TEST_F(ImageLoadTest, TypeIdsWithoutAReaderFailAndLeaveThePicture) {
  // Values on both sides of the valid ids and at the limits of 32 bits. The file itself is
  // readable, so the id alone causes the failure.
  const std::int32_t typeIds[] = {-1, 8, 1000, INT32_MIN, INT32_MAX};
  for (const std::int32_t typeId : typeIds) {
    SCOPED_TRACE(typeId);
    TImage image(IMAGE_TYPE_BMP);
    ASSERT_NE(image.Create(2, 2, 8, IMAGE_TYPE_BMP), nullptr);
    const std::uint8_t* block = image.Block();
    EXPECT_FALSE(image.LoadFile(Path("grey.jpg").c_str(), typeId));
    EXPECT_STREQ(image.info.errorText, "Unsupported operation for this format");
    EXPECT_EQ(image.Block(), block);
    EXPECT_EQ(image.info.typeId, IMAGE_TYPE_BMP);
  }
}

TEST_F(ImageLoadTest, SuccessfulLoadReplacesThePictureAndAFailedOneKeepsIt) {
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_NE(image.Create(9, 9, 24, IMAGE_TYPE_BMP), nullptr);
  // The alpha channel belongs to the old picture and must go with it, or a 9 x 9 channel would be
  // left on a 6 x 4 picture.
  image.CreateAlpha();
  ASSERT_TRUE(image.LoadFile(Path("grey.jpg").c_str(), IMAGE_TYPE_JPEG));
  EXPECT_EQ(image.header.biWidth, 6);
  EXPECT_EQ(image.header.biBitCount, 8);
  EXPECT_EQ(image.AlphaChannel(), nullptr);

  const std::uint8_t* block = image.Block();
  EXPECT_FALSE(image.LoadFile(Path("broken.jpg").c_str(), IMAGE_TYPE_JPEG));
  EXPECT_STRNE(image.info.errorText, "");
  // The same block address shows that the failed read did not rebuild the picture; only the error
  // text changed.
  EXPECT_EQ(image.Block(), block);
  EXPECT_EQ(image.header.biWidth, 6);
}

TEST_F(ImageLoadTest, MissingFileFailsWithoutTouchingTheErrorText) {
  TImage fresh(IMAGE_TYPE_BMP);
  EXPECT_FALSE(fresh.LoadFile(Path("missing.jpg").c_str(), IMAGE_TYPE_JPEG));
  EXPECT_STREQ(fresh.info.errorText, "");

  TImage used(IMAGE_TYPE_BMP);
  used.SetErrorText("earlier");
  EXPECT_FALSE(used.LoadFile(Path("missing.jpg").c_str(), IMAGE_TYPE_JPEG));
  // A leftover text can survive a failed load, so the return value decides, not the text.
  EXPECT_STREQ(used.info.errorText, "earlier");
}

TEST_F(ImageLoadTest, NameInAnotherCaseFindsTheFileWhichIsClosedAfter) {
  TImage image(IMAGE_TYPE_BMP);
  ASSERT_TRUE(image.LoadFile(Path("GREY.JPG").c_str(), IMAGE_TYPE_JPEG)) << image.info.errorText;
  EXPECT_EQ(image.header.biWidth, 6);
  // Checked after a successful load, while the image still exists: the file is not held open for
  // the picture's lifetime.
  EXPECT_FALSE(plat::IsFileInUse(Path("grey.jpg").c_str()));
}

TEST_F(ImageLoadTest, LoadFromFileLeavesTheCallersFileOpen) {
  std::FILE* file = std::fopen(Path("grey.jpg").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  TImage image(IMAGE_TYPE_BMP);
  EXPECT_TRUE(image.LoadFromFile(file, IMAGE_TYPE_JPEG));
  // Seeking and closing succeed only on an open file, so ownership stayed with the caller.
  EXPECT_EQ(std::fseek(file, 0, SEEK_SET), 0);
  EXPECT_EQ(std::fclose(file), 0);
}

}  // namespace
