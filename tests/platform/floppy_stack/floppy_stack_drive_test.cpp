#include "platform/floppy_stack/floppy_stack_drive.h"
#include "platform/mapping/open_drive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#ifndef _WIN32
#include <QProcess>
#endif
#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/fat12_image/fat12_drive.h"
#include "platform/host/work_files.h"
#include "support/floppy_tools.h"
#ifndef _WIN32
#include "support/host_file_limit.h"
#include "support/small_host_disk.h"
#endif

namespace {

namespace fs = std::filesystem;

// Gives the first code that is not kOk, which tests as false here. The code of Close is passed on
// too, so a failure that shows only at closing still fails the test.
dos::ErrorCode WriteFile(dos::Drive& drive, const std::string& name, const std::string& bytes) {
  std::unique_ptr<dos::DriveFile> file;
  if (const dos::ErrorCode error = drive.Create({name}, file)) return error;
  std::size_t done = 0;
  if (const dos::ErrorCode error = file->Write(bytes.data(), bytes.size(), done)) return error;
  return file->Close();
}

// Letters become upper case, a space becomes an underscore, and dots, slashes, colons and
// wildcards are dropped, so "../../etc/passwd" gives ETCPASSWD.IMG and cannot lead out of the
// folder. A label with nothing left, such as "...", falls back to DISK.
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

// Every case runs with unnamed work files (O_TMPFILE) and with named ones, as on a file
// system without them.
enum class WorkFiles { Unnamed, Named };

class FloppyStackTest : public testing::TestWithParam<WorkFiles> {
 protected:
  void SetUp() override {
    if (!test::HaveFloppyTools())
      GTEST_FAIL() << "needs fsck.fat (dosfstools) and mtools (scripts/test installs it)";
    unnamedBefore = host::UseUnnamedWorkFiles(GetParam() == WorkFiles::Unnamed);
    dos::ErrorCode error = dos::kGeneralFailure;
    drive = dos::OpenFloppyStack(folder.Path().string(), mapping::Fat12FloppyDisks(), error);
    ASSERT_EQ(error, dos::kOk);
    ASSERT_TRUE(drive);
  }
  void TearDown() override {
    drive.reset();
    host::UseUnnamedWorkFiles(unnamedBefore);
  }

  // The names a disk's work file has in the folder while it is written: none where the
  // file system allows.
  std::vector<std::string> WhileWritten(std::vector<std::string> finished, const std::string& work) const {
    if (GetParam() == WorkFiles::Named) finished.push_back(work + ".<run>.part");
    std::sort(finished.begin(), finished.end());
    return finished;
  }

  // The folder's names, a work file's run tag shown as "<run>".
  std::vector<std::string> Files() const {
    // The tag differs from run to run, so "DISK.IMG.12-0123456789abcdef.part" is shown as
    // "DISK.IMG.<run>.part". A plain "X.IMG.part" has no tag and stays as it is.
    static const std::regex tag(R"(\.[0-9]+-[0-9a-f]{16}\.part$)");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
      names.push_back(std::regex_replace(entry.path().filename().string(), tag, ".<run>.part"));
    // A directory iterator gives names in no set order; sorting lets the tests compare whole
    // lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The host path of the one work file whose name begins with prefix.
  fs::path WorkFile(const std::string& prefix) const {
    // Stays empty when nothing matches, which the caller has to check.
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
        dos::OpenFloppyStack(folder.Path().string(), mapping::Fat12FloppyDisks(), error);
    EXPECT_EQ(error, dos::kOk);
    return second;
  }

  test::TempFolder folder;
  std::shared_ptr<dos::Drive> drive;
  bool unnamedBefore = true;
};

TEST_P(FloppyStackTest, EachChangeOfMediumGivesTheNextImage) {
  EXPECT_EQ(Files(), std::vector<std::string>{}) << "nothing is made before it is used";
  EXPECT_EQ(drive->VolumeLabel(), "");
  EXPECT_EQ(Files(), WhileWritten({}, "DISK.IMG"));
  for (int disk = 1; disk <= 3; ++disk) {
    const std::string label = "ORV3 DISK" + std::to_string(disk);
    drive->MediumChanged(label);
    EXPECT_EQ(drive->VolumeLabel(), label);
    std::vector<dos::DirEntry> entries;
    ASSERT_EQ(drive->List({}, entries), dos::kOk);
    EXPECT_TRUE(entries.empty()) << "a new disk is blank";
    ASSERT_EQ(WriteFile(*drive, "DISK" + std::to_string(disk) + ".TXT", test::Pattern(2000, disk)), dos::kOk);
  }
  EXPECT_EQ(Files(), WhileWritten({"ORV3_DISK1.IMG", "ORV3_DISK2.IMG"}, "ORV3_DISK3.IMG"));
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

TEST_P(FloppyStackTest, AnExistingImageIsReplacedOnlyByItsNewDisk) {
  const fs::path image = folder / "ORV3_DISK1.IMG";
  ASSERT_EQ(dos::CreateBlankFloppy(image.string(), "OLD"), dos::kOk);
  drive->MediumChanged("ORV3 DISK1");
  ASSERT_EQ(WriteFile(*drive, "NEW.TXT", "new"), dos::kOk);
  EXPECT_EQ(test::MtoolsLabel(image), "OLD");
  drive->MediumChanged("ORV3 DISK2");
  EXPECT_EQ(test::MtoolsLabel(image), "ORV3 DISK1");
  EXPECT_EQ(test::MtoolsList(image, "::/"), (std::vector<std::string>{"::/NEW.TXT"}));
}

TEST_P(FloppyStackTest, ACancelledDiskKeepsWhatWasWritten) {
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

TEST_P(FloppyStackTest, TheFirstDiskIsKeptOnlyWhenWrittenTo) {
  std::vector<dos::DirEntry> entries;
  ASSERT_EQ(drive->List({}, entries), dos::kOk);
  drive->CommandEnded();
  EXPECT_EQ(Files(), WhileWritten({}, "DISK.IMG")) << "read, not written";
  ASSERT_EQ(drive->MakeDir({"MANUAL"}), dos::kOk);
  drive->CommandEnded();
  EXPECT_EQ(Files(), (std::vector<std::string>{"DISK.IMG"}));
  EXPECT_TRUE(test::FsckClean(folder / "DISK.IMG"));
  EXPECT_EQ(test::MtoolsList(folder / "DISK.IMG", "::/"), (std::vector<std::string>{"::/MANUAL/"}));
}

TEST_P(FloppyStackTest, DroppingTheDriveEjectsItsDisk) {
  drive->MediumChanged("SET DISK1");
  ASSERT_EQ(WriteFile(*drive, "A.TXT", "a"), dos::kOk);
  drive.reset();
  EXPECT_EQ(Files(), (std::vector<std::string>{"SET_DISK1.IMG"}));
  EXPECT_TRUE(test::FsckClean(folder / "SET_DISK1.IMG"));
}

// What a run that is gone left is removed when the next one opens the folder: a work file
// whose lock nobody holds, whatever pid its name holds. A live run's (its lock held, here
// by flock(1) in a process of its own) and whatever is no work file of a run stay.
TEST_P(FloppyStackTest, WorkFilesOfRunsThatAreGoneGoWhenTheFolderIsOpened) {
  const std::string live = "ORV3_DISK1.IMG.1-0123456789abcdef.part";
  const struct {
    const char* what;
    std::string name;
    bool folder;
    bool stays;
  } cases[] = {
      {"a dead run's work file", "ORV3_DISK1.IMG.999999999-0123456789abcdef.part", false, false},
      {"a work file named after this live process",
       "DISK.IMG." + std::to_string(getpid()) + "-00000000000000ff.part", false, false},
      {"a live run's work file", live, false, true},
      {"a name without a run's tag", "ORV3_DISK1.IMG.part", false, true},
      {"a folder without a run's tag", "ORV3_DISK2.IMG.part", true, true},
      {"an image", "ORV3_DISK3.IMG", false, true},
  };
  for (const auto& c : cases) {
    if (c.folder) {
      fs::create_directory(folder / c.name);
    } else {
      test::WriteHostFile(folder / c.name, "left behind");
    }
  }
#ifdef _WIN32
  // There the lock is a handle that shares no deletion, met alike from any process.
  host::FileHandle held;
  ASSERT_EQ(host::OpenRoot(folder.Path().string(), held), host::Error::None);
  host::WorkLock holder;
  ASSERT_EQ(host::WorkLock::Take(held, live, holder), host::Error::None);
#else
  QProcess holder;
  holder.start("flock", {"--exclusive", "--close", QString::fromStdString((folder / live).string()), "-c",
                         "echo held; sleep 60"});
  ASSERT_TRUE(holder.waitForReadyRead(10'000)) << "flock (util-linux) holds the live run's lock";
#endif

  drive.reset();
  drive = SecondDrive();

  for (const auto& c : cases) EXPECT_EQ(fs::exists(folder / c.name), c.stays) << c.what;
#ifdef _WIN32
  holder = host::WorkLock();
#else
  holder.kill();
  holder.waitForFinished();
#endif
  drive.reset();
  drive = SecondDrive();
  EXPECT_FALSE(fs::exists(folder / live)) << "once that run is gone";
}

// Two launchers on one folder: each writes its own work file, neither removes the
// other's, and each puts only its own complete disk over the image of that name.
TEST_P(FloppyStackTest, TwoDrivesOnOneFolderKeepToTheirOwnDisks) {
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
  std::vector<std::string> both = WhileWritten({"ORV3_DISK1.IMG"}, "ORV3_DISK1.IMG");
  if (GetParam() == WorkFiles::Named) both.push_back("ORV3_DISK1.IMG.<run>.part");
  EXPECT_EQ(Files(), both);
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
// disk that cannot take its name keeps what it holds under its work name while its run
// lives.
TEST_P(FloppyStackTest, ADiskThatCannotBeMadeOrNamedGivesTheTrueCode) {
  ASSERT_EQ(drive->MediumChanged("ORV3 DISK1"), dos::kOk);
  ASSERT_EQ(WriteFile(*drive, "A.TXT", "a"), dos::kOk);
  fs::create_directory(folder / "ORV3_DISK1.IMG");
  EXPECT_EQ(drive->FinishMedium(), dos::kAccessDenied) << "a folder has the image's name";
  EXPECT_EQ(drive->MediumChanged("ORV3 DISK2"), dos::kAccessDenied) << "and no next disk follows it";
  const fs::path kept = WorkFile("ORV3_DISK1.IMG.");
  ASSERT_FALSE(kept.empty());
  EXPECT_TRUE(test::FsckClean(kept));
  EXPECT_EQ(test::MtoolsList(kept, "::/"), (std::vector<std::string>{"::/A.TXT"}));
  EXPECT_TRUE(SecondDrive()) << "a later run opens the folder";
  EXPECT_TRUE(fs::exists(kept)) << "and leaves the live run's disk";
  drive.reset();
  EXPECT_FALSE(fs::exists(kept)) << "which goes with its run";
  drive = SecondDrive();
#ifndef _WIN32  // Windows has no limit of a file's size to stand for a full disk
  {
    const test::HostFileLimit full(500'000);
    EXPECT_EQ(drive->MediumChanged("ORV3 DISK2"), dos::kHostDiskFull) << "a full host disk";
  }
  EXPECT_EQ(dos::IoErrorText(dos::kHostDiskFull), "The disk that holds " + folder.Path().string() + " is full");
  EXPECT_EQ(Files(), (std::vector<std::string>{"ORV3_DISK1.IMG"}));
#endif
}

#ifndef _WIN32  // the test mounts a small tmpfs of its own
// The host's disk fills while a disk is written: the disk never takes its name, an older
// image of that name stays as it was, and nothing of the disk is left.
TEST_P(FloppyStackTest, ADiskTheHostCouldNotHoldWholeLeavesNothing) {
  test::SmallHostDisk host;
  ASSERT_TRUE(host.Mounted());
  dos::ErrorCode error = dos::kGeneralFailure;
  drive = dos::OpenFloppyStack(host.Path().string(), mapping::Fat12FloppyDisks(), error);
  ASSERT_TRUE(drive);
  ASSERT_EQ(drive->MediumChanged("ORV3 DISK1"), dos::kOk);
  std::unique_ptr<dos::DriveFile> file;
  ASSERT_EQ(drive->Create({"BIG.BIN"}, file), dos::kOk);
  const std::string big = test::Pattern(1'200'000);
  std::size_t done = 0;
  EXPECT_EQ(file->Write(big.data(), big.size(), done), dos::kHostDiskFull);
  EXPECT_LT(done, big.size());
  file.reset();
  EXPECT_EQ(drive->FinishMedium(), dos::kHostDiskFull);
  EXPECT_EQ(std::distance(fs::directory_iterator(host.Path()), fs::directory_iterator()), 0);
  EXPECT_EQ(drive->FinishMedium(), dos::kOk) << "the disk is gone";
  ASSERT_EQ(WriteFile(*drive, "SMALL.TXT", "small"), dos::kOk) << "the next use has a new blank disk";
  drive->CommandEnded();
  EXPECT_TRUE(test::FsckClean(host / "DISK.IMG"));
  drive.reset();
}
#endif

#ifdef _WIN32
const WorkFiles kWorkFiles[] = {WorkFiles::Named};  // Windows has no unnamed files
#else
const WorkFiles kWorkFiles[] = {WorkFiles::Unnamed, WorkFiles::Named};
#endif
INSTANTIATE_TEST_SUITE_P(WorkFiles, FloppyStackTest, testing::ValuesIn(kWorkFiles),
                         [](const testing::TestParamInfo<WorkFiles>& info) {
                           return info.param == WorkFiles::Unnamed ? "Unnamed" : "Named";
                         });

TEST(FloppyStackOpenTest, AMissingFolderIsAPathNotFound) {
  test::TempFolder folder;
  dos::ErrorCode error = dos::kOk;
  EXPECT_FALSE(dos::OpenFloppyStack((folder / "missing").string(), mapping::Fat12FloppyDisks(), error));
  EXPECT_EQ(error, dos::kPathNotFound);
}

// A folder gone while its drive is mapped is a missing path when the next disk is made.
TEST(FloppyStackOpenTest, AFolderGoneSinceIsAPathNotFoundAtTheNextDisk) {
  test::TempFolder folder;
  const fs::path stack = folder / "stack";
  fs::create_directory(stack);
  dos::ErrorCode error = dos::kGeneralFailure;
  const std::shared_ptr<dos::Drive> drive =
      dos::OpenFloppyStack(stack.string(), mapping::Fat12FloppyDisks(), error);
  ASSERT_TRUE(drive);
#ifdef _WIN32
  GTEST_SKIP() << "Wine removes no folder that is held open (Windows leaves it pending)";
#endif
  fs::remove_all(stack);
  EXPECT_EQ(drive->MediumChanged("ORV3 DISK1"), dos::kPathNotFound);
}

}  // namespace
