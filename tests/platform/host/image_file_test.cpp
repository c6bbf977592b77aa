#include "platform/host/image_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/files.h"
#include "support/floppy_tools.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kMinuteNanos = 60'000'000'000;

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

class ImageFileTest : public testing::Test {
 protected:
  void SetUp() override {
    root = drives.Map('C');
    drives.Write('C', "IMAGE.BIN", bytes);
    ASSERT_EQ(host::OpenRoot(test::HostText(root), held), host::Error::None);
    ASSERT_EQ(host::ImageFile::Open(test::HostText(root / "IMAGE.BIN"), image, true), host::Error::None);
  }

  const std::string bytes = Pattern(150'000);  // more than one pass of any copy buffer
  test::TempDrives drives;
  fs::path root;
  host::FileHandle held;
  host::ImageFile image;
};

// A piece from any offset lands at the destination's position, which moves on; only the
// end of the image stops a copy short.
TEST_F(ImageFileTest, CopyToTakesThePieceAtItsOffsetAndStopsOnlyAtTheEnd) {
  const struct {
    std::uint64_t offset;
    std::size_t size;
    std::size_t done;
  } cases[] = {
      {0, 10, 10}, {1'000, 70'000, 70'000}, {149'990, 100, 10}, {150'000, 5, 0}, {200'000, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    host::FileHandle dest;
    ASSERT_EQ(host::OpenBeneath(held, "OUT.BIN", host::kWrite | host::kCreateTruncate, dest), host::Error::None);
    std::size_t done = 99;
    ASSERT_EQ(image.CopyTo(c.offset, dest, c.size, done), host::Error::None);
    EXPECT_EQ(done, c.done);
    std::size_t again = 0;
    ASSERT_EQ(image.CopyTo(0, dest, 3, again), host::Error::None);
    ASSERT_EQ(host::CloseFile(dest), host::Error::None);
    const std::string piece = c.done == 0 ? std::string() : bytes.substr(c.offset, c.done);
    EXPECT_TRUE(test::ReadHostFile(root / "OUT.BIN") == piece + bytes.substr(0, 3)) << "the bytes differ";
  }
}

// What an open image is: the same file a look-up beneath a root finds, wherever its
// name has gone since, with its size and times as they are now.
TEST_F(ImageFileTest, DescribeTellsTheOpenFileAsItIsNow) {
  host::Info looked;
  ASSERT_EQ(host::StatBeneath(held, "IMAGE.BIN", looked), host::Error::None);
  host::Info info;
  ASSERT_EQ(image.Describe(info), host::Error::None);
  EXPECT_EQ(info.device, looked.device);
  EXPECT_EQ(info.inode, looked.inode);
  EXPECT_TRUE(info.isRegular);
  EXPECT_EQ(info.size, 150'000);

  // Wine finds the volume of an open file by its name as opened: once the name has gone,
  // only the file's index tells it.
  fs::rename(root / "IMAGE.BIN", root / "MOVED.BIN");
  host::ImageFile written;
  ASSERT_EQ(host::ImageFile::Open(test::HostText(root / "MOVED.BIN"), written), host::Error::None);
  ASSERT_EQ(written.Resize(20), host::Error::None);
  ASSERT_EQ(image.Describe(info), host::Error::None);
  EXPECT_EQ(info.inode, looked.inode);
  EXPECT_EQ(info.size, 20);
  EXPECT_EQ(info.mtimeSeconds, info.mtimeNanos / 1'000'000'000);
  EXPECT_NEAR(static_cast<double>(info.ctimeNanos), static_cast<double>(host::NowNanos()), kMinuteNanos);
  host::Info now;
  ASSERT_EQ(written.Describe(now), host::Error::None);
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  ASSERT_EQ(written.Identity(device, inode), host::Error::None);
  EXPECT_EQ(device, now.device);
  EXPECT_EQ(inode, now.inode);
  EXPECT_EQ(inode, looked.inode);
}

}  // namespace
