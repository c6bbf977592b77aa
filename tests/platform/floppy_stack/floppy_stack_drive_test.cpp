#include "platform/floppy_stack/floppy_stack_drive.h"
#include "platform/mapping/open_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/fat12_image/fat12_drive.h"
#include "support/floppy_tools.h"
#ifndef _WIN32
#include "support/host_file_limit.h"
#endif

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
    if (!test::HaveFloppyTools())
      GTEST_FAIL() << "needs fsck.fat (dosfstools) and mtools (scripts/test installs it)";
    dos::ErrorCode error = dos::kGeneralFailure;
    drive = dos::OpenFloppyStack(folder.Path().string(), dos::Fat12FloppyDisks(), error);
    ASSERT_EQ(error, dos::kOk);
    ASSERT_TRUE(drive);
  }

  // The folder's names, a work file's run tag shown as "<run>".
  std::vector<std::string> Files() const {
    static const std::regex tag(R"(\.[0-9]+-[0-9a-f]{16}\.part$)");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
      names.push_back(std::regex_replace(entry.path().filename().string(), tag, ".<run>.part"));
    std::sort(names.begin(), names.end());
    return names;
  }

  // The host path of the one work file whose name begins with prefix.
  fs::path WorkFile(const std::string& prefix) const {
    fs::path found;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(prefix) && name.ends_with(".part")) {
        EXPECT_TRUE(found.empty()) << "a second work file " << name;
        found = entry.path();
      }
    }
    return found;
  }

  std::shared_ptr<dos::Drive> SecondDrive() const {
    dos::ErrorCode error = dos::kGeneralFailure;
    std::shared_ptr<dos::Drive> second =
        dos::OpenFloppyStack(folder.Path().string(), dos::Fat12FloppyDisks(), error);
    EXPECT_EQ(error, dos::kOk);
    return second;
  }

  test::TempFolder folder;
  std::shared_ptr<dos::Drive> drive;
};

TEST_F(FloppyStackTest, EachChangeOfMediumGivesTheNextImage) {
  EXPECT_EQ(drive->VolumeLabel(), "");
  EXPECT_EQ(Files(), (std::vector<std::string>{"DISK.IMG.<run>.part"}));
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
  EXPECT_EQ(Files(), (std::vector<std::string>{"DISK.IMG.<run>.part"}));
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

// What another run left, live or dead, is not this run's: it stays as it is, whatever it
// is, and this run's disk takes its name beside it.
TEST_F(FloppyStackTest, WorkFilesOfOtherRunsStayAsTheyAre) {
  const struct {
    const char* what;
    const char* name;
    bool folder;
  } cases[] = {
      {"an old run's work name", "ORV3_DISK1.IMG.part", false},
      {"an old run's work name as a folder", "ORV3_DISK1.IMG.part", true},
      {"a dead run's work file", "ORV3_DISK1.IMG.999999999-0123456789abcdef.part", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path left = folder / c.name;
    if (c.folder) {
      fs::create_directory(left);
    } else {
      test::WriteBytes(left, "left by a crash");
    }
    ASSERT_EQ(drive->MediumChanged("ORV3 DISK1"), dos::kOk);
    ASSERT_EQ(WriteFile(*drive, "A.TXT", "a"), dos::kOk);
    ASSERT_EQ(drive->FinishMedium(), dos::kOk);
    EXPECT_TRUE(test::FsckClean(folder / "ORV3_DISK1.IMG"));
    EXPECT_EQ(fs::is_directory(left), c.folder);
    if (!c.folder) {
      EXPECT_EQ(test::ReadBytes(left), "left by a crash");
    }
    fs::remove_all(left);
    fs::remove(folder / "ORV3_DISK1.IMG");
  }
}

// Two launchers on one folder: each writes its own work file, neither removes the
// other's, and each puts only its own complete disk over the image of that name.
TEST_F(FloppyStackTest, TwoDrivesOnOneFolderKeepToTheirOwnDisks) {
  const fs::path image = folder / "ORV3_DISK1.IMG";
  ASSERT_EQ(dos::CreateBlankFloppy(image.string(), "OLD"), dos::kOk);
  const std::shared_ptr<dos::Drive> second = SecondDrive();
  ASSERT_TRUE(second);
  ASSERT_EQ(drive->MediumChanged("ORV3 DISK1"), dos::kOk);
  ASSERT_EQ(WriteFile(*drive, "FIRST.TXT", "first"), dos::kOk);
  ASSERT_EQ(second->MediumChanged("ORV3 DISK1"), dos::kOk);
  std::unique_ptr<dos::DriveFile> half;
  ASSERT_EQ(second->Create({"SECOND.BIN"}, half), dos::kOk);
  std::size_t done = 0;
  ASSERT_EQ(half->Write("second", 6, done), dos::kOk);
  EXPECT_EQ(Files(), (std::vector<std::string>{"ORV3_DISK1.IMG", "ORV3_DISK1.IMG.<run>.part",
                                               "ORV3_DISK1.IMG.<run>.part"}));
  EXPECT_EQ(test::MtoolsLabel(image), "OLD");

  ASSERT_EQ(drive->FinishMedium(), dos::kOk);
  EXPECT_EQ(test::MtoolsList(image, "::/"), (std::vector<std::string>{"::/FIRST.TXT"}));
  ASSERT_EQ(half->Close(), dos::kOk);
#ifdef _WIN32
  GTEST_SKIP() << "Wine replaces no file that is open elsewhere (it lacks Windows 10's POSIX rename)";
#endif
  ASSERT_EQ(second->FinishMedium(), dos::kOk);
  EXPECT_TRUE(test::FsckClean(image));
  EXPECT_EQ(test::MtoolsList(image, "::/"), (std::vector<std::string>{"::/SECOND.BIN"}));
  EXPECT_EQ(Files(), (std::vector<std::string>{"ORV3_DISK1.IMG"}));
}

// The code of a change of medium or of a disk's naming is the host's true one, and a
// disk that cannot take its name keeps what it holds under its work name.
TEST_F(FloppyStackTest, ADiskThatCannotBeMadeOrNamedGivesTheTrueCode) {
  ASSERT_EQ(drive->MediumChanged("ORV3 DISK1"), dos::kOk);
  ASSERT_EQ(WriteFile(*drive, "A.TXT", "a"), dos::kOk);
  fs::create_directory(folder / "ORV3_DISK1.IMG");
  EXPECT_EQ(drive->FinishMedium(), dos::kAccessDenied) << "a folder has the image's name";
  EXPECT_EQ(drive->MediumChanged("ORV3 DISK2"), dos::kAccessDenied) << "and no next disk follows it";
  const fs::path kept = WorkFile("ORV3_DISK1.IMG.");
  ASSERT_FALSE(kept.empty());
  EXPECT_TRUE(test::FsckClean(kept));
  EXPECT_EQ(test::MtoolsList(kept, "::/"), (std::vector<std::string>{"::/A.TXT"}));
  drive.reset();
  drive = SecondDrive();
  EXPECT_TRUE(fs::exists(kept)) << "a later run leaves it";
#ifndef _WIN32  // Windows has no limit of a file's size to stand for a full disk
  {
    const test::HostFileLimit full(500'000);
    EXPECT_EQ(drive->MediumChanged("ORV3 DISK2"), dos::kDiskFull) << "a full host disk";
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"ORV3_DISK1.IMG", "ORV3_DISK1.IMG.<run>.part"}));
#endif
}

TEST(FloppyStackOpenTest, AMissingFolderIsAPathNotFound) {
  test::TempFolder folder;
  dos::ErrorCode error = dos::kOk;
  EXPECT_FALSE(dos::OpenFloppyStack((folder / "missing").string(), dos::Fat12FloppyDisks(), error));
  EXPECT_EQ(error, dos::kPathNotFound);
}

// A folder gone while its drive is mapped is a missing path when the next disk is made.
TEST(FloppyStackOpenTest, AFolderGoneSinceIsAPathNotFoundAtTheNextDisk) {
  test::TempFolder folder;
  const fs::path stack = folder / "stack";
  fs::create_directory(stack);
  dos::ErrorCode error = dos::kGeneralFailure;
  const std::shared_ptr<dos::Drive> drive = dos::OpenFloppyStack(stack.string(), dos::Fat12FloppyDisks(), error);
  ASSERT_TRUE(drive);
#ifdef _WIN32
  GTEST_SKIP() << "Wine removes no folder that is held open (Windows leaves it pending)";
#endif
  fs::remove_all(stack);
  EXPECT_EQ(drive->MediumChanged("ORV3 DISK1"), dos::kPathNotFound);
}

}  // namespace
