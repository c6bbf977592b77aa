#include "platform/floppy_stack/floppy_stack_drive.h"
#include "platform/mapping/open_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fat12_image/fat12_drive.h"
#include "support/floppy_tools.h"

namespace {

namespace fs = std::filesystem;

dos::ErrorCode WriteFile(dos::Drive& drive, const std::string& name, const std::string& bytes) {
  std::unique_ptr<dos::DriveFile> file;
  if (const dos::ErrorCode error = drive.Create({name}, file)) return error;
  std::size_t done = 0;
  if (const dos::ErrorCode error = file->Write(bytes.data(), bytes.size(), done)) return error;
  return file->Close();
}

TEST(FloppyImageNameTest, KeepsOnlyNameCharacters) {
  const struct {
    const char* label;
    const char* name;
  } cases[] = {
      {"ORV3 DISK1", "ORV3_DISK1.IMG"},
      {"orv22 disk7", "ORV22_DISK7.IMG"},
      {"../../etc/passwd", "ETCPASSWD.IMG"},
      {"A\\B:C*D?.E", "ABCDE.IMG"},
      {"SET-1_X", "SET-1_X.IMG"},
      {"", "DISK.IMG"},
      {"...", "DISK.IMG"},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::FloppyImageName(c.label), c.name) << c.label;
}

class FloppyStackTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!test::HaveFloppyTools()) GTEST_SKIP() << "needs fsck.fat (dosfstools) and mtools";
    dos::ErrorCode error = dos::kGeneralFailure;
    drive = dos::OpenFloppyStack(folder.Path().string(), dos::Fat12FloppyDisks(), error);
    ASSERT_EQ(error, dos::kOk);
    ASSERT_TRUE(drive);
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempFolder folder;
  std::shared_ptr<dos::Drive> drive;
};

TEST_F(FloppyStackTest, EachChangeOfMediumGivesTheNextImage) {
  EXPECT_EQ(drive->VolumeLabel(), "");
  EXPECT_EQ(Files(), (std::vector<std::string>{"DISK.IMG.part"}));
  for (int disk = 1; disk <= 3; ++disk) {
    const std::string label = "ORV3 DISK" + std::to_string(disk);
    drive->MediumChanged(label);
    EXPECT_EQ(drive->VolumeLabel(), label);
    std::vector<dos::DirEntry> entries;
    ASSERT_EQ(drive->List({}, entries), dos::kOk);
    EXPECT_TRUE(entries.empty()) << "a new disk is blank";
    ASSERT_EQ(WriteFile(*drive, "DISK" + std::to_string(disk) + ".TXT", test::Pattern(2000, disk)), dos::kOk);
  }
  drive->CommandEnded();
  EXPECT_EQ(Files(), (std::vector<std::string>{"ORV3_DISK1.IMG", "ORV3_DISK2.IMG", "ORV3_DISK3.IMG"}));
  for (int disk = 1; disk <= 3; ++disk) {
    const fs::path image = folder / ("ORV3_DISK" + std::to_string(disk) + ".IMG");
    EXPECT_TRUE(test::FsckClean(image));
    EXPECT_EQ(test::MtoolsLabel(image), "ORV3 DISK" + std::to_string(disk));
    const std::string name = "DISK" + std::to_string(disk) + ".TXT";
    EXPECT_EQ(test::MtoolsList(image, "::/"), (std::vector<std::string>{"::/" + name}));
    std::string bytes;
    std::int64_t mtime = 0;
    ASSERT_TRUE(test::MtoolsCopyOut(image, "::/" + name, bytes, mtime));
    EXPECT_EQ(bytes, test::Pattern(2000, disk));
  }
}

TEST_F(FloppyStackTest, AnExistingImageIsReplacedOnlyByItsNewDisk) {
  const fs::path image = folder / "ORV3_DISK1.IMG";
  ASSERT_EQ(dos::CreateBlankFloppy(image.string(), "OLD"), dos::kOk);
  drive->MediumChanged("ORV3 DISK1");
  ASSERT_EQ(WriteFile(*drive, "NEW.TXT", "new"), dos::kOk);
  EXPECT_EQ(test::MtoolsLabel(image), "OLD");
  drive->MediumChanged("ORV3 DISK2");
  EXPECT_EQ(test::MtoolsLabel(image), "ORV3 DISK1");
  EXPECT_EQ(test::MtoolsList(image, "::/"), (std::vector<std::string>{"::/NEW.TXT"}));
}

TEST_F(FloppyStackTest, ACancelledDiskKeepsWhatWasWritten) {
  drive->MediumChanged("ORV3 DISK1");
  ASSERT_EQ(WriteFile(*drive, "DONE.TXT", "complete"), dos::kOk);
  std::unique_ptr<dos::DriveFile> file;
  ASSERT_EQ(drive->Create({"HALF.BIN"}, file), dos::kOk);
  const std::string half = test::Pattern(3000);
  std::size_t done = 0;
  ASSERT_EQ(file->Write(half.data(), half.size(), done), dos::kOk);
  drive->CommandEnded();
  file.reset();
  const fs::path image = folder / "ORV3_DISK1.IMG";
  EXPECT_EQ(Files(), (std::vector<std::string>{"ORV3_DISK1.IMG"}));
  EXPECT_TRUE(test::FsckClean(image));
  std::string bytes;
  std::int64_t mtime = 0;
  ASSERT_TRUE(test::MtoolsCopyOut(image, "::/HALF.BIN", bytes, mtime));
  EXPECT_EQ(bytes, half);
}

TEST_F(FloppyStackTest, TheFirstDiskIsKeptOnlyWhenWrittenTo) {
  drive->CommandEnded();
  EXPECT_EQ(Files(), (std::vector<std::string>{"DISK.IMG.part"}));
  ASSERT_EQ(drive->MakeDir({"MANUAL"}), dos::kOk);
  drive->CommandEnded();
  EXPECT_EQ(Files(), (std::vector<std::string>{"DISK.IMG"}));
  EXPECT_TRUE(test::FsckClean(folder / "DISK.IMG"));
  EXPECT_EQ(test::MtoolsList(folder / "DISK.IMG", "::/"), (std::vector<std::string>{"::/MANUAL/"}));
}

TEST_F(FloppyStackTest, DroppingTheDriveEjectsItsDisk) {
  drive->MediumChanged("SET DISK1");
  ASSERT_EQ(WriteFile(*drive, "A.TXT", "a"), dos::kOk);
  drive.reset();
  EXPECT_EQ(Files(), (std::vector<std::string>{"SET_DISK1.IMG"}));
  EXPECT_TRUE(test::FsckClean(folder / "SET_DISK1.IMG"));
}

TEST_F(FloppyStackTest, ALeftOverPartialImageIsStartedAfresh) {
  test::WriteBytes(folder / "ORV3_DISK1.IMG.part", "left by a crash");
  drive->MediumChanged("ORV3 DISK1");
  ASSERT_EQ(WriteFile(*drive, "A.TXT", "a"), dos::kOk);
  drive->CommandEnded();
  EXPECT_TRUE(test::FsckClean(folder / "ORV3_DISK1.IMG"));
}

TEST(FloppyStackOpenTest, AMissingFolderIsAPathNotFound) {
  test::TempFolder folder;
  dos::ErrorCode error = dos::kOk;
  EXPECT_FALSE(dos::OpenFloppyStack((folder / "missing").string(), dos::Fat12FloppyDisks(), error));
  EXPECT_EQ(error, dos::kPathNotFound);
}

}  // namespace
