// A FAT12 image on a host disk that fills up: the write the host refuses leaves the image
// sound as fsck.fat checks it, and what was written before it readable by mtools.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/fat12_image/fat12_drive.h"
#include "platform/host/image_file.h"
#include "support/floppy_tools.h"
#include "support/small_host_disk.h"

namespace {

namespace fs = std::filesystem;

// Writes bytes in pieces until the drive refuses one; the bytes it took.
std::size_t WriteUntilRefused(dos::DriveFile& file, const std::string& bytes, dos::ErrorCode& refused) {
  constexpr std::size_t kPiece = std::size_t{64} * 1024;
  std::size_t taken = 0;
  refused = dos::kOk;
  while (taken < bytes.size() && refused == dos::kOk) {
    std::size_t done = 0;
    refused = file.Write(bytes.data() + taken, std::min(kPiece, bytes.size() - taken), done);
    taken += done;
  }
  return taken;
}

struct ImageKind {
  const char* what;
  // The drive of a new image at this path, which the host holds only in part (holes).
  std::shared_ptr<dos::Drive> (*open)(const fs::path& image);
};

// A user's image as mkfs.fat -C makes it: sparse, opened under its own name.
std::shared_ptr<dos::Drive> SparseImage(const fs::path& image) {
  EXPECT_EQ(test::RunTool({"mkfs.fat", "-C", "-F", "12", image.string(), "1440"}).status, 0);
  dos::ErrorCode error = dos::kGeneralFailure;
  auto drive = dos::OpenFat12Drive(image.string(), error);
  EXPECT_EQ(error, dos::kOk);
  return drive;
}

// A floppy stack's work image, durable only at the end of its command.
std::shared_ptr<dos::Drive> WorkImage(const fs::path& image) {
  host::ImageFile file;
  EXPECT_EQ(host::ImageFile::CreateExclusive(image.string(), file), host::Error::None);
  EXPECT_EQ(dos::WriteBlankFloppy(file, "WORK", dos::Fat12Durability::AtEnd), dos::kOk);
  dos::ErrorCode error = dos::kGeneralFailure;
  auto drive = dos::OpenFat12Image(std::move(file), image.parent_path().string(), error);
  EXPECT_EQ(error, dos::kOk);
  return drive;
}

class Fat12HostFullTest : public testing::TestWithParam<ImageKind> {
 protected:
  void SetUp() override {
    if (!test::HaveFloppyTools())
      GTEST_FAIL() << "needs fsck.fat (dosfstools) and mtools (scripts/test installs it)";
    ASSERT_TRUE(host.Mounted());
    drive = GetParam().open(image);
    ASSERT_TRUE(drive);
  }

  dos::ErrorCode WriteFile(const std::string& name, const std::string& bytes) {
    std::unique_ptr<dos::DriveFile> file;
    if (const dos::ErrorCode error = drive->Create({name}, file)) return error;
    std::size_t done = 0;
    if (const dos::ErrorCode error = file->Write(bytes.data(), bytes.size(), done)) return error;
    return file->Close();
  }

  // The image is what fsck.fat and mtools read once the command has ended; they read a
  // copy of it on a disk with room for their own files.
  void ExpectSound(const std::vector<std::string>& names) {
    drive->CommandEnded();
    fs::copy_file(image, copy);
    EXPECT_TRUE(test::FsckClean(copy));
    EXPECT_EQ(test::MtoolsList(copy, "::/"), names);
    std::string bytes;
    std::int64_t mtime = 0;
    ASSERT_TRUE(test::MtoolsCopyOut(copy, "::/FIRST.TXT", bytes, mtime));
    EXPECT_TRUE(bytes == first) << "FIRST.TXT: " << bytes.size() << " bytes";
  }

  test::SmallHostDisk host;
  const fs::path image = host / "disk.img";
  test::TempFolder roomy;
  const fs::path copy = roomy / "disk.img";
  std::shared_ptr<dos::Drive> drive;
  // Clusters 2 to 8, which share the host's page with the root's end: the next cluster
  // lies in a page that the host has yet to find room for.
  const std::string first = test::Pattern(std::size_t{7} * 512);
};

// The host's 1 MB fills while a file of 1.2 MB is written, which the floppy has room for:
// the file keeps the bytes the host took, its chain no more than they need.
TEST_P(Fat12HostFullTest, AFileKeepsWhatTheHostTookAndNoMoreClusters) {
  ASSERT_EQ(WriteFile("FIRST.TXT", first), dos::kOk);
  const std::string big = test::Pattern(1'200'000, 7);
  std::unique_ptr<dos::DriveFile> file;
  ASSERT_EQ(drive->Create({"BIG.BIN"}, file), dos::kOk);
  dos::ErrorCode refused = dos::kOk;
  const std::size_t taken = WriteUntilRefused(*file, big, refused);
  EXPECT_EQ(refused, dos::kHostDiskFull);
  EXPECT_LT(taken, big.size());
  EXPECT_EQ(dos::IoErrorText(refused), "The disk that holds " + host.Path().string() + " is full");
  EXPECT_EQ(file->Close(), dos::kOk);

  ExpectSound({"::/FIRST.TXT", "::/BIG.BIN"});
  std::string bytes;
  std::int64_t mtime = 0;
  ASSERT_TRUE(test::MtoolsCopyOut(copy, "::/BIG.BIN", bytes, mtime));
  EXPECT_TRUE(bytes == big.substr(0, taken)) << "BIG.BIN: " << bytes.size() << " bytes of " << taken;
  EXPECT_EQ(drive->FinishMedium(), dos::kHostDiskFull) << "the image lacks what was refused";
  EXPECT_EQ(drive->FinishMedium(), dos::kOk) << "told once";
}

TEST_P(Fat12HostFullTest, AFolderThatFindsNoRoomOnTheHostIsNotMade) {
  ASSERT_EQ(WriteFile("FIRST.TXT", first), dos::kOk);
  host.Fill();
  EXPECT_EQ(drive->MakeDir({"SUB"}), dos::kHostDiskFull);
  ExpectSound({"::/FIRST.TXT"});
  EXPECT_EQ(test::MtoolsFreeBytes(copy), (2847 - 7) * 512) << "its cluster is free again";
}

INSTANTIATE_TEST_SUITE_P(Images, Fat12HostFullTest,
                         testing::Values(ImageKind{"Sparse", &SparseImage}, ImageKind{"Work", &WorkImage}),
                         [](const testing::TestParamInfo<ImageKind>& info) {
                           return std::string(info.param.what);
                         });

}  // namespace
