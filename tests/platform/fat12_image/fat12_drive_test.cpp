/*
 * Checks the FAT12 drive from both sides: what it writes is examined by fsck.fat and mtools, and
 * what mtools or a byte patch puts on an image is read back through the drive. Fat12DriveTest
 * gives each test its own folder and image path, and the two derived fixtures fill that image
 * first. Tests that patch the image write the host file and then call Reopen, so that a new drive
 * meets the changed bytes. Damaged images must give DOS error codes, and several tests also
 * compare the whole image to show that a refused command changed nothing.
 */
#include "platform/fat12_image/fat12_drive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/local_time.h"
#include "support/damaged_floppy.h"
#include "support/dos_files.h"
#include "support/floppy_tools.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;

// In mtools "::" names the image given with -i, and folders are parted by slashes: "SUB\A.TXT"
// becomes "::/SUB/A.TXT".
std::string MtoolsPath(const std::string& dosPath) {
  std::string path = "::/" + dosPath;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// Seconds are kept in steps of two, so an odd second is lost: 57 is stored as 28 and reads back as
// 56.
std::uint32_t Stamp(int year, int month, int day, int hour, int minute, int second) {
  return host::StampOfHostTime(test::LocalTime(year, month, day, hour, minute, second));
}

// The offset of the entry with this stored name ("DIR        ") in a directory of the image.
std::size_t EntryAt(const std::string& bytes, const std::string& stored,
                    std::size_t from = std::size_t{19} * 512) {
  // The default start is the root directory of a 1.44 MB disk, behind one boot sector and two
  // tables of nine sectors. The search runs on in steps of 32 bytes to the end of the image, so it
  // also finds entries in subfolders. The first match wins, and a caller that means a certain
  // folder passes its offset.
  for (std::size_t at = from; at + 32 <= bytes.size(); at += 32) {
    if (bytes.compare(at, 11, stored) == 0) return at;
  }
  // The failure is recorded but the caller carries on with offset 0.
  ADD_FAILURE() << "no entry " << stored;
  return 0;
}

// Directory entries and the boot sector hold numbers low byte first: 5500, which is 0x157C,
// becomes 7C 15. Bits above the sixteenth are dropped, so a 32-bit size takes two calls.
void Put16(std::string& bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// A 1.44 MB disk has 2847 clusters of 512 bytes.
constexpr std::int64_t kClusterBytes = 512;
// Of the 2880 sectors, 33 go to the boot sector, the two tables and the root directory. That
// leaves 2847 clusters, or 1457664 bytes, and the free-space checks subtract from this figure.
constexpr std::int64_t kBlankFree = 2847 * kClusterBytes;

class Fat12DriveTest : public testing::Test {
 protected:
  void SetUp() override {
    // A failure here, unlike a skip, makes a machine without the tools show up as a failed run.
    // GoogleTest does not run the body of a test whose SetUp failed fatally.
    if (!test::HaveFloppyTools())
      GTEST_FAIL() << "needs fsck.fat (dosfstools) and mtools (scripts/test installs it)";
  }

  // The image must not exist yet, because creating a blank floppy over a file is refused. Tests
  // that format in a loop remove it first.
  std::shared_ptr<dos::Drive> Blank(const std::string& label = {}) {
    EXPECT_EQ(dos::CreateBlankFloppy(image.string(), label), dos::kOk);
    return Reopen();
  }

  // Returns a new drive that knows only what is in the image file. Tests use it after a tool or a
  // patch has changed the image, and to prove that data was really written out. The result can be
  // null, which callers check before using it.
  std::shared_ptr<dos::Drive> Reopen() {
    dos::ErrorCode error = dos::kOk;
    auto drive = dos::OpenFat12Drive(image.string(), error);
    EXPECT_EQ(error, dos::kOk);
    return drive;
  }

  test::TempFolder folder;
  // Built from folder, so it has to stay declared after it: members are initialised in the order
  // of their declaration.
  fs::path image = folder / "DISK.IMG";
};

TEST_F(Fat12DriveTest, BlankFloppyIsACleanFormattedDisk) {
  for (const std::string label : {"", "ORV3 DISK1", "orv22 disk12"}) {
    fs::remove(image);
    auto drive = Blank(label);
    ASSERT_TRUE(drive);
    // The third label is lower case and twelve characters long, while FAT keeps eleven, so it
    // comes back in upper case without its last character.
    const std::string upper = label == "orv22 disk12" ? "ORV22 DISK1" : label;
    EXPECT_TRUE(test::FsckClean(image)) << label;
    // 2880 sectors of 512 bytes.
    EXPECT_EQ(fs::file_size(image), 1474560u);
    EXPECT_EQ(test::MtoolsLabel(image), upper);
    EXPECT_EQ(drive->VolumeLabel(), upper);
    EXPECT_EQ(test::MtoolsFreeBytes(image), kBlankFree);
    std::vector<dos::DirEntry> entries;
    EXPECT_EQ(drive->List({}, entries), dos::kOk);
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(drive->ReadOnly());
  }
  // The image of the last round is still there, so a second format must refuse to replace it.
  EXPECT_EQ(dos::CreateBlankFloppy(image.string(), "X"), dos::kAlreadyExists);
  EXPECT_EQ(dos::CreateBlankFloppy((folder / "NO" / "A.IMG").string(), "X"), dos::kPathNotFound);
}

TEST_F(Fat12DriveTest, ContentDecidesWhatIsAnImage) {
  // The name has no .img ending, yet the image must be recognised; below, files that do end in
  // .img must not be.
  ASSERT_EQ(dos::CreateBlankFloppy((folder / "floppy.bin").string(), ""), dos::kOk);
  EXPECT_TRUE(dos::IsFat12Image((folder / "floppy.bin").string()));
  std::string notFat = test::ReadHostFile(folder / "floppy.bin");
  notFat[13] = 3;  // sectors per cluster: no power of two
  test::WriteHostFile(folder / "odd.img", notFat);
  test::WriteHostFile(folder / "text.img", std::string(2000, 'x'));
  test::WriteHostFile(folder / "short.img", "\xEB\x3C");
  fs::create_directory(folder / "dir.img");
  for (const char* name : {"odd.img", "text.img", "short.img", "dir.img", "missing.img"}) {
    EXPECT_FALSE(dos::IsFat12Image((folder / name).string())) << name;
  }
  // The two failures stay distinct: a path with no file gives kFileNotFound, a file that holds no
  // FAT12 disk kGeneralFailure.
  dos::ErrorCode error = dos::kOk;
  EXPECT_FALSE(dos::OpenFat12Drive((folder / "missing.img").string(), error));
  EXPECT_EQ(error, dos::kFileNotFound);
  EXPECT_FALSE(dos::OpenFat12Drive((folder / "text.img").string(), error));
  EXPECT_EQ(error, dos::kGeneralFailure);
}

TEST_F(Fat12DriveTest, FilesAndFoldersReadBackByMtools) {
  auto drive = Blank("FILES");
  ASSERT_TRUE(drive);
  for (const char* dir : {"SUB", "SUB\\DEEP", "SUB\\DEEP\\DEEPER", "EMPTYDIR"}) {
    EXPECT_EQ(drive->MakeDir(test::DosPath(dir)), dos::kOk) << dir;
  }
  // The block is the number of bytes handed over per write. Sizes sit around the 512-byte cluster,
  // and blocks such as 7777, which is 15 clusters and 97 bytes, make writes start and stop inside
  // clusters.
  const struct {
    const char* path;
    std::size_t size;
    std::size_t block;
  } cases[] = {
      {"EMPTY.TXT", 0, 512},     {"ONE.BIN", 512, 512},  // exactly one cluster
      {"ONEMORE.BIN", 513, 100},                         // one byte into a second
      {"BIG.DAT", 100001, 7777},                         // across many clusters, blocks across cluster ends
      {"NOEXT", 3, 3},           {"SUB\\A.TXT", 1500, 4096}, {"SUB\\DEEP\\DEEPER\\NESTED.TXT", 2048, 1024},
  };
  std::uint32_t stamp = Stamp(1995, 8, 24, 9, 30, 0);
  for (const auto& c : cases) {
    EXPECT_EQ(test::WriteDriveFile(*drive, c.path, test::Pattern(c.size, static_cast<unsigned>(c.size)), stamp,
                                   c.block),
              dos::kOk)
        << c.path;
  }
  drive->CommandEnded();
  EXPECT_TRUE(test::FsckClean(image));
  // The names come in the order they were created, folders first, and without what lies below the
  // subfolders.
  EXPECT_EQ(test::MtoolsList(image, "::/"),
            (std::vector<std::string>{"::/SUB/", "::/EMPTYDIR/", "::/EMPTY.TXT", "::/ONE.BIN", "::/ONEMORE.BIN",
                                      "::/BIG.DAT", "::/NOEXT"}));
  EXPECT_EQ(test::MtoolsList(image, "::/SUB/DEEP"), (std::vector<std::string>{"::/SUB/DEEP/DEEPER/"}));
  std::int64_t used = 0;
  // Reading through a second drive shows that the content comes from the image and not from
  // something the first drive still holds.
  auto fresh = Reopen();
  for (const auto& c : cases) {
    const std::string expected = test::Pattern(c.size, static_cast<unsigned>(c.size));
    std::string bytes;
    std::int64_t mtime = 0;
    ASSERT_TRUE(test::MtoolsCopyOut(image, MtoolsPath(c.path), bytes, mtime)) << c.path;
    EXPECT_EQ(bytes, expected) << c.path;
    EXPECT_EQ(mtime, host::HostTimeOfStamp(stamp)) << c.path;
    EXPECT_EQ(test::MtoolsAttributes(image, MtoolsPath(c.path)), "A") << c.path;
    EXPECT_EQ(test::ReadDriveFile(*fresh, c.path, bytes), dos::kOk) << c.path;
    EXPECT_EQ(bytes, expected) << c.path;
    // Rounds up to whole clusters: 0 bytes take none, 512 one, 513 two and 100001 take 196. The
    // seven files come to 207 clusters, and with the folders 211 are gone from the free space.
    used += static_cast<std::int64_t>((c.size + 511) / 512);
  }
  // Each of the four folders takes one cluster.
  EXPECT_EQ(test::MtoolsFreeBytes(image), kBlankFree - (used + 4) * 512);
}

TEST_F(Fat12DriveTest, ResolveAndListAsDosSeesThem) {
  auto drive = Blank();
  ASSERT_TRUE(drive);
  ASSERT_EQ(drive->MakeDir(test::DosPath("Sub")), dos::kOk);
  // Path and name are given in mixed case here and looked up in upper case below; the drive must
  // store and report them in upper case.
  ASSERT_EQ(test::WriteDriveFile(*drive, "sub\\Read.me", "hello", Stamp(2001, 2, 3, 4, 5, 6)), dos::kOk);
  dos::Lookup found;
  ASSERT_EQ(drive->Resolve(test::DosPath("SUB\\READ.ME"), found), dos::kOk);
  EXPECT_TRUE(found.exists);
  EXPECT_EQ(found.dosNames, (dos::DosNames{"SUB", "READ.ME"}));
  EXPECT_EQ(found.entry.dosName, "READ.ME");
  EXPECT_EQ(found.entry.size, 5u);
  EXPECT_EQ(found.entry.attr, 0x20);
  EXPECT_EQ(found.entry.stamp, Stamp(2001, 2, 3, 4, 5, 6));
  std::unique_ptr<dos::DriveFile> file;
  ASSERT_EQ(drive->Open(test::DosPath("sub\\read.me"), dos::OpenMode::Read, file), dos::kOk);
  // An open file and its directory entry carry the same id, so a caller can tell that both mean
  // one file.
  EXPECT_EQ(file->Id(), found.entry.id);

  dos::Lookup missing;
  // A missing last name is no error, because a caller may be about to create it. The lookup
  // succeeds with exists false, and dosNames holds only the part that was found.
  EXPECT_EQ(drive->Resolve(test::DosPath("SUB\\NEW.TXT"), missing), dos::kOk);
  EXPECT_FALSE(missing.exists);
  EXPECT_EQ(missing.dosNames, (dos::DosNames{"SUB"}));
  dos::Lookup root;
  // The root has no directory entry of its own on a FAT disk, yet the empty path must resolve to
  // something marked as a folder.
  EXPECT_EQ(drive->Resolve({}, root), dos::kOk);
  EXPECT_TRUE(root.exists);
  EXPECT_EQ(root.entry.attr, 0x10);
  std::vector<dos::DirEntry> entries;
  EXPECT_EQ(drive->List(test::DosPath("SUB"), entries), dos::kOk);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].dosName, "READ.ME");

  // The columns are not in the order of the calls. The loop below resolves, lists, opens, makes a
  // folder, removes it, creates a file and erases it, and each result depends on what the calls
  // before it left behind. Row order counts too: SUB can refuse removal only while READ.ME is in
  // it, so the row that erases READ.ME comes last.
  const struct {
    const char* path;
    dos::ErrorCode resolve;
    dos::ErrorCode list;
    dos::ErrorCode open;
    dos::ErrorCode create;
    dos::ErrorCode makeDir;
    dos::ErrorCode removeDir;
    dos::ErrorCode erase;
  } cases[] = {
      {"NOPE\\X.TXT", dos::kPathNotFound, dos::kPathNotFound, dos::kPathNotFound, dos::kPathNotFound,
       dos::kPathNotFound, dos::kPathNotFound, dos::kPathNotFound},
      {"SUB\\READ.ME\\X", dos::kPathNotFound, dos::kPathNotFound, dos::kPathNotFound, dos::kPathNotFound,
       dos::kPathNotFound, dos::kPathNotFound, dos::kPathNotFound},
      // Made a folder, removed, created as a file, erased.
      {"SUB\\GONE.TXT", dos::kOk, dos::kPathNotFound, dos::kFileNotFound, dos::kOk, dos::kOk, dos::kOk, dos::kOk},
      {"SUB", dos::kOk, dos::kOk, dos::kAccessDenied, dos::kAccessDenied, dos::kAlreadyExists, dos::kAccessDenied,
       dos::kAccessDenied},
      {"SUB\\READ.ME", dos::kOk, dos::kPathNotFound, dos::kOk, dos::kOk, dos::kAlreadyExists, dos::kPathNotFound,
       dos::kOk},
  };
  for (const auto& c : cases) {
    dos::Lookup lookup;
    std::unique_ptr<dos::DriveFile> opened;
    EXPECT_EQ(drive->Resolve(test::DosPath(c.path), lookup), c.resolve) << c.path;
    EXPECT_EQ(drive->List(test::DosPath(c.path), entries), c.list) << c.path;
    EXPECT_EQ(drive->Open(test::DosPath(c.path), dos::OpenMode::Read, opened), c.open) << c.path;
    // Lets go of the file before the next calls change or erase its entry.
    opened.reset();
    EXPECT_EQ(drive->MakeDir(test::DosPath(c.path)), c.makeDir) << c.path;
    EXPECT_EQ(drive->RemoveDir(test::DosPath(c.path)), c.removeDir) << c.path;
    EXPECT_EQ(drive->Create(test::DosPath(c.path), opened), c.create) << c.path;
    opened.reset();
    EXPECT_EQ(drive->Erase(test::DosPath(c.path)), c.erase) << c.path;
  }
  // The table already erased this file, so a second erase finds nothing.
  EXPECT_EQ(drive->Erase(test::DosPath("SUB\\GONE.TXT")), dos::kFileNotFound);
  EXPECT_EQ(drive->RemoveDir(test::DosPath("SUB\\GONE")), dos::kPathNotFound);
  EXPECT_EQ(drive->RemoveDir({}), dos::kAccessDenied);
  EXPECT_EQ(drive->List(test::DosPath("SUB"), entries), dos::kOk);
  // READ.ME went with the last row of the table, even though the file opened at the start was
  // still held.
  ASSERT_EQ(entries.size(), 0u);
  file.reset();
  drive->CommandEnded();
  EXPECT_TRUE(test::FsckClean(image));
}

TEST_F(Fat12DriveTest, OverwriteAndEraseGiveTheClustersBack) {
  auto drive = Blank();
  ASSERT_TRUE(drive);
  ASSERT_EQ(test::WriteDriveFile(*drive, "FILE.TXT", test::Pattern(5000), Stamp(1999, 1, 1, 0, 0, 0)), dos::kOk);
  ASSERT_EQ(drive->MakeDir(test::DosPath("DIR")), dos::kOk);
  ASSERT_EQ(test::WriteDriveFile(*drive, "DIR\\IN.TXT", test::Pattern(600), Stamp(1999, 1, 1, 0, 0, 0)),
            dos::kOk);
  drive->CommandEnded();
  // 5000 bytes take ten clusters, the folder one and 600 bytes two.
  EXPECT_EQ(test::MtoolsFreeBytes(image), kBlankFree - (10 + 1 + 2) * kClusterBytes);

  // The lower-case name must reach the same entry. Nine bytes need one cluster, so nine of the ten
  // old ones have to become free again.
  ASSERT_EQ(test::WriteDriveFile(*drive, "file.txt", "short now", Stamp(2020, 6, 1, 12, 0, 0)), dos::kOk);
  drive->CommandEnded();
  std::string bytes;
  std::int64_t mtime = 0;
  ASSERT_TRUE(test::MtoolsCopyOut(image, "::/FILE.TXT", bytes, mtime));
  EXPECT_EQ(bytes, "short now");
  EXPECT_EQ(test::MtoolsFreeBytes(image), kBlankFree - (1 + 1 + 2) * kClusterBytes);
  EXPECT_TRUE(test::FsckClean(image));

  // A folder that still holds a file is refused; it goes only once IN.TXT has been erased.
  EXPECT_EQ(drive->RemoveDir(test::DosPath("DIR")), dos::kAccessDenied);
  EXPECT_EQ(drive->Erase(test::DosPath("DIR\\IN.TXT")), dos::kOk);
  EXPECT_EQ(drive->RemoveDir(test::DosPath("DIR")), dos::kOk);
  EXPECT_EQ(drive->Erase(test::DosPath("FILE.TXT")), dos::kOk);
  // No CommandEnded comes before this check, so erasing and removing must reach the image by
  // themselves.
  EXPECT_TRUE(test::FsckClean(image));
  EXPECT_EQ(test::MtoolsFreeBytes(image), kBlankFree);
  EXPECT_TRUE(test::MtoolsList(image, "::/").empty());
}

TEST_F(Fat12DriveTest, AFileOpenOnAnErasedEntryNoLongerTouchesItsClusters) {
  auto drive = Blank();
  ASSERT_TRUE(drive);
  ASSERT_EQ(test::WriteDriveFile(*drive, "OLD.TXT", test::Pattern(3000), Stamp(1999, 1, 1, 0, 0, 0)), dos::kOk);
  std::unique_ptr<dos::DriveFile> old;
  // Opened for writing, so that this handle could do harm once its entry is gone.
  ASSERT_EQ(drive->Open(test::DosPath("OLD.TXT"), dos::OpenMode::ReadWrite, old), dos::kOk);
  ASSERT_EQ(drive->Erase(test::DosPath("OLD.TXT")), dos::kOk);
  const std::string fresh = test::Pattern(3000, 7);
  // The new file is as long as the erased one and may be given the very clusters the old handle
  // knew.
  ASSERT_EQ(test::WriteDriveFile(*drive, "NEW.TXT", fresh, Stamp(1999, 1, 1, 0, 0, 0)), dos::kOk);
  std::size_t done = 0;
  char buffer[100] = {};
  // Both calls must fail instead of touching what may now be NEW.TXT's data. Closing still
  // succeeds, and the listing below shows that it did not bring OLD.TXT back.
  EXPECT_EQ(old->Write(buffer, sizeof buffer, done), dos::kWriteFault);
  EXPECT_EQ(old->Read(buffer, sizeof buffer, done), dos::kReadFault);
  EXPECT_EQ(old->Close(), dos::kOk);
  drive->CommandEnded();
  std::string bytes;
  std::int64_t mtime = 0;
  ASSERT_TRUE(test::MtoolsCopyOut(image, "::/NEW.TXT", bytes, mtime));
  EXPECT_EQ(bytes, fresh);
  EXPECT_EQ(test::MtoolsList(image, "::/"), (std::vector<std::string>{"::/NEW.TXT"}));
  EXPECT_TRUE(test::FsckClean(image));
}

TEST_F(Fat12DriveTest, AnOpenFileIsOnTheImageWhenTheCommandEnds) {
  auto drive = Blank();
  ASSERT_TRUE(drive);
  std::unique_ptr<dos::DriveFile> file;
  ASSERT_EQ(drive->Create(test::DosPath("LOG.TXT"), file), dos::kOk);
  const std::string first = test::Pattern(1000);
  std::size_t done = 0;
  ASSERT_EQ(file->Write(first.data(), first.size(), done), dos::kOk);
  // The file is still open here, yet its entry must already describe the 1000 bytes, or mtools
  // would copy out something else.
  drive->CommandEnded();
  std::string bytes;
  std::int64_t mtime = 0;
  ASSERT_TRUE(test::MtoolsCopyOut(image, "::/LOG.TXT", bytes, mtime));
  EXPECT_EQ(bytes, first);
  EXPECT_TRUE(test::FsckClean(image));
  // The end of a command does not disturb the open file: its position stays at 1000, so this write
  // appends and the file ends up holding the pattern twice.
  ASSERT_EQ(file->Write(first.data(), first.size(), done), dos::kOk);
  EXPECT_EQ(file->Close(), dos::kOk);
  drive->CommandEnded();
  ASSERT_TRUE(test::MtoolsCopyOut(image, "::/LOG.TXT", bytes, mtime));
  EXPECT_EQ(bytes, first + first);
  // Written after the last SetStamp: the time of the change, as DOS stamps it.
  EXPECT_LE(std::abs(mtime - std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count()),
            120);
  EXPECT_TRUE(test::FsckClean(image));
}

// What a crash would leave at any moment of a write: fsck finds nothing to mend, and the
// entry describes only data that is there.
TEST_F(Fat12DriveTest, TheImageIsConsistentWhileAFileIsWritten) {
  auto drive = Blank();
  ASSERT_TRUE(drive);
  const std::string first = test::Pattern(1000);
  ASSERT_EQ(test::WriteDriveFile(*drive, "GROW.BIN", first, Stamp(2001, 1, 1, 0, 0, 0)), dos::kOk);
  drive->CommandEnded();
  std::unique_ptr<dos::DriveFile> file;
  ASSERT_EQ(drive->Open({"GROW.BIN"}, dos::OpenMode::ReadWrite, file), dos::kOk);
  std::string bytes(first.size(), '\0');
  std::size_t done = 0;
  // Reading all 1000 bytes moves the position to the end, so the writes that follow append.
  ASSERT_EQ(file->Read(bytes.data(), bytes.size(), done), dos::kOk);
  const std::string more = test::Pattern(20000, 5);
  // Ten writes, the last of 20000 - 9 * 2048 = 1568 bytes.
  for (std::size_t at = 0; at < more.size(); at += 2048) {
    ASSERT_EQ(file->Write(more.data() + at, std::min<std::size_t>(2048, more.size() - at), done), dos::kOk);
    // Checked after each write on purpose, with neither Close nor CommandEnded before it: this is
    // the state a crash would leave. The file must still read as its old 1000 bytes, because the
    // longer size may reach the entry only when the new data can be reached too.
    ASSERT_TRUE(test::FsckClean(image)) << at;
    std::int64_t mtime = 0;
    ASSERT_TRUE(test::MtoolsCopyOut(image, "::/GROW.BIN", bytes, mtime));
    EXPECT_EQ(bytes, first) << at;
  }
  EXPECT_EQ(file->Close(), dos::kOk);
  drive->CommandEnded();
  EXPECT_TRUE(test::FsckClean(image));
  std::int64_t mtime = 0;
  ASSERT_TRUE(test::MtoolsCopyOut(image, "::/GROW.BIN", bytes, mtime));
  EXPECT_EQ(bytes, first + more);
}

TEST_F(Fat12DriveTest, StampsAreStoredAsDosStamps) {
  auto drive = Blank();
  ASSERT_TRUE(drive);
  // The rows take the first and last moment a DOS stamp can hold, a leap day and odd seconds. The
  // seconds field counts in twos, so 59 is kept as 29 and gives 58, and 7 gives 6.
  const struct {
    const char* name;
    std::uint32_t stamp;
    int storedSecond;
    const char* listed;
  } cases[] = {
      {"FIRST.TXT", Stamp(1980, 1, 1, 0, 0, 0), 0, "1980-01-01 0:00"},
      {"LAST.TXT", Stamp(2107, 12, 31, 23, 59, 59), 58, "2107-12-31 23:59"},
      {"LEAP.TXT", Stamp(2000, 2, 29, 12, 34, 57), 56, "2000-02-29 12:34"},
      {"ODD.TXT", Stamp(2038, 1, 19, 3, 14, 7), 6, "2038-01-19 3:14"},
      {"NOON.TXT", Stamp(1995, 8, 24, 12, 0, 1), 0, "1995-08-24 12:00"},
  };
  for (const auto& c : cases)
    ASSERT_EQ(test::WriteDriveFile(*drive, c.name, c.name, c.stamp), dos::kOk) << c.name;
  drive->CommandEnded();
  auto fresh = Reopen();
  for (const auto& c : cases) {
    dos::Lookup found;
    ASSERT_EQ(fresh->Resolve(test::DosPath(c.name), found), dos::kOk);
    EXPECT_EQ(found.entry.stamp, c.stamp) << c.name;
    std::unique_ptr<dos::DriveFile> file;
    ASSERT_EQ(fresh->Open(test::DosPath(c.name), dos::OpenMode::Read, file), dos::kOk);
    std::uint32_t stamp = 0;
    EXPECT_EQ(file->GetStamp(stamp), dos::kOk);
    EXPECT_EQ(stamp, c.stamp) << c.name;
    // The low five bits of a stamp hold the seconds divided by two.
    EXPECT_EQ(static_cast<int>(c.stamp & 0x1F) * 2, c.storedSecond) << c.name;
    EXPECT_EQ(test::MtoolsDateTime(image, MtoolsPath(c.name)), c.listed) << c.name;
    // mcopy -m gives the seconds too, but counts 2100 as a leap year.
    if (c.stamp >> 25 >= 2100 - 1980) continue;
    // Only LAST.TXT has left the loop by now: the top seven bits count years from 1980, and 2107
    // gives 127, above the limit of 120.
    std::string bytes;
    std::int64_t mtime = 0;
    ASSERT_TRUE(test::MtoolsCopyOut(image, MtoolsPath(c.name), bytes, mtime));
    EXPECT_EQ(mtime, host::HostTimeOfStamp(c.stamp)) << c.name;
  }
}

TEST_F(Fat12DriveTest, TheRootHoldsItsFixedNumberOfEntries) {
  auto drive = Blank();
  ASSERT_TRUE(drive);
  // The files stay empty and use no clusters, so the failure after the 224th can only come from
  // the full root directory.
  for (int i = 0; i < 224; ++i) {
    std::unique_ptr<dos::DriveFile> file;
    ASSERT_EQ(drive->Create({std::string("F").append(std::to_string(i)).append(".TXT")}, file), dos::kOk) << i;
  }
  std::unique_ptr<dos::DriveFile> file;
  // A full root gives the same error as a full disk, although every cluster is free.
  EXPECT_EQ(drive->Create({"ONEMORE.TXT"}, file), dos::kDiskFull);
  EXPECT_EQ(drive->MakeDir({"ONEMORE"}), dos::kDiskFull);
  // A subfolder grows by clusters instead.
  ASSERT_EQ(drive->Erase({"F0.TXT"}), dos::kOk);
  // Takes the entry that F0.TXT gave back, which is why the root still lists 224 names at the end.
  ASSERT_EQ(drive->MakeDir({"SUB"}), dos::kOk);
  // A cluster holds 16 entries, and "." and ".." take the first two. SUB therefore needs its
  // second cluster at G14 and its third at G30.
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(test::WriteDriveFile(*drive, "SUB\\G" + std::to_string(i), "x", Stamp(1990, 1, 1, 0, 0, 0)),
              dos::kOk)
        << i;
  }
  drive->CommandEnded();
  EXPECT_TRUE(test::FsckClean(image));
  EXPECT_EQ(test::MtoolsList(image, "::/").size(), 224u);
  EXPECT_EQ(test::MtoolsList(image, "::/SUB").size(), 40u);
  // 42 entries of 32 bytes take three clusters; each file one.
  EXPECT_EQ(test::MtoolsFreeBytes(image), kBlankFree - (3 + 40) * kClusterBytes);
}

TEST_F(Fat12DriveTest, AFullDiskTakesWhatFitsAndSaysDiskFull) {
  auto drive = Blank();
  ASSERT_TRUE(drive);
  ASSERT_EQ(test::WriteDriveFile(*drive, "FIRST.BIN", test::Pattern(1000000), Stamp(1990, 1, 1, 0, 0, 0)),
            dos::kOk);
  // 1954 clusters are taken; 893 clusters of 512 bytes are left.
  const std::size_t left = std::size_t{893} * 512;
  // More than the 457216 bytes that are left, so the writes run out of disk before they run out of
  // data.
  const std::string second = test::Pattern(500000, 2);
  std::unique_ptr<dos::DriveFile> file;
  ASSERT_EQ(drive->Create({"SECOND.BIN"}, file), dos::kOk);
  std::size_t written = 0;
  std::size_t done = 0;
  dos::ErrorCode error = dos::kOk;
  // A write that fails may still have stored some bytes, so done is added whatever the result.
  // After 65 full blocks, 455000 bytes, the 66th stores the remaining 2216 and reports the full
  // disk.
  while (error == dos::kOk) {
    error = file->Write(second.data() + written, 7000, done);
    written += done;
  }
  EXPECT_EQ(error, dos::kDiskFull);
  EXPECT_EQ(written, left);
  EXPECT_EQ(done, left % 7000);
  EXPECT_EQ(file->Write(second.data(), 1, done), dos::kDiskFull);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(file->Close(), dos::kOk);
  // A folder needs a cluster for its own entries and fails. An empty file needs only a root entry,
  // so creating EMPTY.TXT succeeds and its first byte is what fails.
  EXPECT_EQ(drive->MakeDir({"NOROOM"}), dos::kDiskFull);
  ASSERT_EQ(drive->Create({"EMPTY.TXT"}, file), dos::kOk);
  EXPECT_EQ(file->Write("x", 1, done), dos::kDiskFull);
  EXPECT_EQ(done, 0u);
  file.reset();
  drive->CommandEnded();

  EXPECT_TRUE(test::FsckClean(image));
  EXPECT_EQ(test::MtoolsFreeBytes(image), 0);
  std::string bytes;
  std::int64_t mtime = 0;
  ASSERT_TRUE(test::MtoolsCopyOut(image, "::/SECOND.BIN", bytes, mtime));
  EXPECT_EQ(bytes, second.substr(0, left));
  // The refused write must leave a sound file of no bytes.
  ASSERT_TRUE(test::MtoolsCopyOut(image, "::/EMPTY.TXT", bytes, mtime));
  EXPECT_EQ(bytes, "");
}

TEST_F(Fat12DriveTest, AttributesAndLabelOfMtoolsDisks) {
  // Here mtools formats the disk, so the drive reads attributes and a label that it did not write
  // itself.
  ASSERT_EQ(test::RunTool({"mformat", "-C", "-f", "1440", "-v", "TOOLS", "-i", image.string(), "::"}).status, 0);
  test::WriteHostFile(folder / "f.txt", "data");
  // The expected values for +h, +s and +r also contain 0x20, because mcopy already marks a copied
  // file as archive; only "-a" takes that mark away.
  const struct {
    const char* name;
    const char* flags;
    std::uint8_t attr;
  } cases[] = {
      {"PLAIN.TXT", "-a", 0x00},  {"ARCHIVE.TXT", "+a", 0x20}, {"HIDDEN.TXT", "+h", 0x22},
      {"SYSTEM.SYS", "+s", 0x24}, {"LOCKED.TXT", "+r", 0x21},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(
        test::RunTool({"mcopy", "-i", image.string(), (folder / "f.txt").string(), MtoolsPath(c.name)}).status,
        0);
    ASSERT_EQ(test::RunTool({"mattrib", "-i", image.string(), c.flags, MtoolsPath(c.name)}).status, 0);
  }
  ASSERT_EQ(test::RunTool({"mmd", "-i", image.string(), "::/FOLDER"}).status, 0);
  auto drive = Reopen();
  ASSERT_TRUE(drive);
  EXPECT_EQ(drive->VolumeLabel(), "TOOLS");
  std::vector<dos::DirEntry> entries;
  ASSERT_EQ(drive->List({}, entries), dos::kOk);
  // The one extra entry is FOLDER. The volume label must not be listed as a file.
  ASSERT_EQ(entries.size(), std::size(cases) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(entries[i].dosName, cases[i].name);
    EXPECT_EQ(entries[i].attr, cases[i].attr) << cases[i].name;
    EXPECT_EQ(entries[i].size, 4u);
  }
  EXPECT_EQ(entries.back().dosName, "FOLDER");
  EXPECT_EQ(entries.back().attr, 0x10);
  // Created over, a hidden file becomes a plain one.
  ASSERT_EQ(test::WriteDriveFile(*drive, "HIDDEN.TXT", "new", Stamp(2000, 1, 1, 0, 0, 0)), dos::kOk);
  EXPECT_EQ(test::MtoolsAttributes(image, "::/HIDDEN.TXT"), "A");
  EXPECT_TRUE(test::FsckClean(image));
}

TEST_F(Fat12DriveTest, ANewEntryKeepsNothingOfTheErasedOneBeforeIt) {
  ASSERT_EQ(test::RunTool({"mformat", "-C", "-f", "1440", "-i", image.string(), "::"}).status, 0);
  test::WriteHostFile(folder / "low.txt", "lower case");
  // mtools keeps the lower case in flags of the entry's otherwise unused bytes.
  ASSERT_EQ(test::RunTool({"mcopy", "-i", image.string(), (folder / "low.txt").string(), "::/low.txt"}).status,
            0);
  ASSERT_EQ(test::MtoolsList(image, "::/"), (std::vector<std::string>{"::/low.txt"}));
  auto drive = Reopen();
  ASSERT_TRUE(drive);
  dos::Lookup found;
  ASSERT_EQ(drive->Resolve({"low.txt"}, found), dos::kOk);
  EXPECT_EQ(found.entry.dosName, "LOW.TXT");
  ASSERT_EQ(drive->Erase({"LOW.TXT"}), dos::kOk);
  // This entry goes where low.txt was. If the old case flags stayed in it, mtools would list the
  // new file in lower case.
  ASSERT_EQ(test::WriteDriveFile(*drive, "NEW.TXT", "new", Stamp(2000, 1, 1, 0, 0, 0)), dos::kOk);
  EXPECT_EQ(test::MtoolsList(image, "::/"), (std::vector<std::string>{"::/NEW.TXT"}));
  EXPECT_TRUE(test::FsckClean(image));
}

TEST_F(Fat12DriveTest, EveryFloppyGeometryOfMformat) {
  const std::string inner = test::Pattern(3000, 3);
  test::WriteHostFile(folder / "in.bin", inner);
  for (const char* size : {"1440", "720", "1200", "2880"}) {
    for (const std::string label : {"", "GEO"}) {
      SCOPED_TRACE(std::string(size) + " " + label);
      // The image of the round before is removed so that mformat starts from nothing.
      fs::remove(image);
      std::vector<std::string> format = {"mformat", "-C", "-f", size, "-i", image.string()};
      // The label option has to come before the closing "::", so it is added only when there is a
      // label.
      if (!label.empty()) format.insert(format.end(), {"-v", label});
      format.push_back("::");
      ASSERT_EQ(test::RunTool(format).status, 0);
      ASSERT_EQ(test::RunTool({"mmd", "-i", image.string(), "::/DIR"}).status, 0);
      ASSERT_EQ(
          test::RunTool({"mcopy", "-i", image.string(), (folder / "in.bin").string(), "::/DIR/IN.BIN"}).status,
          0);
      EXPECT_TRUE(dos::IsFat12Image(image.string()));
      auto drive = Reopen();
      ASSERT_TRUE(drive);
      EXPECT_EQ(drive->VolumeLabel(), label);
      std::string bytes;
      EXPECT_EQ(test::ReadDriveFile(*drive, "DIR\\IN.BIN", bytes), dos::kOk);
      EXPECT_EQ(bytes, inner);
      // Measured after DIR and IN.BIN exist. DIR's cluster has room for one more entry, so the
      // difference below is the data of OUT.BIN alone.
      const std::int64_t freeBefore = test::MtoolsFreeBytes(image);
      const std::string written = test::Pattern(10000, 4);
      ASSERT_EQ(test::WriteDriveFile(*drive, "DIR\\OUT.BIN", written, Stamp(2010, 10, 10, 10, 10, 10)), dos::kOk);
      drive->CommandEnded();
      std::int64_t mtime = 0;
      ASSERT_TRUE(test::MtoolsCopyOut(image, "::/DIR/OUT.BIN", bytes, mtime));
      EXPECT_EQ(bytes, written);
      // These two sizes have two sectors to a cluster. 10000 bytes take ten clusters of 1024 or
      // twenty of 512, which is 10240 bytes either way.
      const std::int64_t clusterBytes = std::string(size) == "720" || std::string(size) == "2880" ? 1024 : 512;
      EXPECT_EQ(freeBefore - test::MtoolsFreeBytes(image),
                (10000 + clusterBytes - 1) / clusterBytes * clusterBytes);
      EXPECT_TRUE(test::FsckClean(image));
    }
  }
}

TEST_F(Fat12DriveTest, AReadOnlyImageFileIsAReadOnlyDrive) {
  // The drive that made the disk is released before the file loses its write permission, so the
  // next one has to open it as it then is.
  Blank("LOCKED").reset();
  fs::permissions(image, fs::perms::owner_read | fs::perms::group_read);
  auto drive = Reopen();
  ASSERT_TRUE(drive);
  EXPECT_TRUE(drive->ReadOnly());
  EXPECT_EQ(drive->VolumeLabel(), "LOCKED");
}

// A disk with FILE.TXT in clusters 2, 3, 4 and DIR in cluster 5 holding IN.TXT in 6.
class DamagedFat12Test : public Fat12DriveTest {
 protected:
  void SetUp() override {
    Fat12DriveTest::SetUp();
    if (IsSkipped()) return;
    // Released when SetUp ends, so that the tests can patch the image with no drive open on it.
    auto drive = Blank();
    // 1500 bytes need three clusters. On a blank disk the drive hands them out from 2 upwards, and
    // the tests below rely on these exact numbers.
    ASSERT_EQ(test::WriteDriveFile(*drive, "FILE.TXT", test::Pattern(1500), Stamp(1990, 1, 1, 0, 0, 0)),
              dos::kOk);
    ASSERT_EQ(drive->MakeDir({"DIR"}), dos::kOk);
    ASSERT_EQ(test::WriteDriveFile(*drive, "DIR\\IN.TXT", "inside", Stamp(1990, 1, 1, 0, 0, 0)), dos::kOk);
  }
};

TEST_F(DamagedFat12Test, ReadsGiveTheReadFault) {
  // Each row sets the table entry of one cluster. The last cluster of the disk is 2848, so 0xF00
  // and 3000 lie outside it. A chain that ends early is still a chain: reading 1500 bytes fails
  // after two clusters, but a write of one byte at the start lands in cluster 2 and succeeds.
  const struct {
    const char* damage;
    std::uint32_t cluster;
    std::uint32_t value;
    bool writeFault;  // the file's chain is no chain
  } cases[] = {
      {"the file's chain loops", 3, 2, true},           {"the file's chain leaves the disk", 3, 0xF00, true},
      {"the file's chain ends early", 3, 0xFFF, false}, {"the file's chain meets a free cluster", 3, 0, true},
      {"the folder's chain loops", 5, 5, false},        {"the folder's chain leaves the disk", 5, 3000, false},
  };
  const std::string sound = test::ReadHostFile(image);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    // Each round starts from the undamaged bytes, so the damage does not add up.
    test::WriteHostFile(image, sound);
    test::PokeFat(image, c.cluster, c.value);
    auto drive = Reopen();
    ASSERT_TRUE(drive);
    // In the table only FILE.TXT runs through cluster 3, and cluster 5 is DIR. Whatever is not
    // damaged must go on working.
    const bool folderDamaged = c.cluster == 5;
    const bool fileDamaged = c.cluster == 3;
    std::string bytes;
    EXPECT_EQ(test::ReadDriveFile(*drive, "FILE.TXT", bytes), fileDamaged ? dos::kReadFault : dos::kOk);
    std::vector<dos::DirEntry> entries;
    EXPECT_EQ(drive->List({"DIR"}, entries), folderDamaged ? dos::kReadFault : dos::kOk);
    dos::Lookup found;
    EXPECT_EQ(drive->Resolve({"DIR", "IN.TXT"}, found), folderDamaged ? dos::kReadFault : dos::kOk);
    std::unique_ptr<dos::DriveFile> file;
    // Opening succeeds even with a broken chain, since the directory entry is sound; the error
    // comes with the first access to the data.
    ASSERT_EQ(drive->Open({"FILE.TXT"}, dos::OpenMode::ReadWrite, file), dos::kOk);
    std::size_t done = 0;
    EXPECT_EQ(file->Write("x", 1, done), c.writeFault ? dos::kWriteFault : dos::kOk);
  }
}

// Every subfolder has a cluster; one that starts at none is damage, also to a create in it.
TEST_F(DamagedFat12Test, AFolderThatStartsAtNoClusterIsDamage) {
  const std::string sound = test::ReadHostFile(image);
  // In turn: two end marks, the mark of a bad cluster, two numbers below the first data cluster 2,
  // and one past the last cluster 2848.
  for (const std::uint32_t first : {0xFF8u, 0xFFFu, 0xFF7u, 1u, 0u, 2900u}) {
    SCOPED_TRACE(first);
    std::string bytes = sound;
    // An entry keeps its first cluster at byte 26.
    Put16(bytes, EntryAt(bytes, "DIR        ") + 26, first);
    test::WriteHostFile(image, bytes);
    auto drive = Reopen();
    ASSERT_TRUE(drive);
    std::unique_ptr<dos::DriveFile> file;
    EXPECT_EQ(drive->Create({"DIR", "NEW.TXT"}, file), dos::kReadFault);
    EXPECT_FALSE(file);
    EXPECT_EQ(drive->MakeDir({"DIR", "SUB"}), dos::kReadFault);
    std::vector<dos::DirEntry> entries;
    EXPECT_EQ(drive->List({"DIR"}, entries), dos::kReadFault);
    dos::Lookup found;
    EXPECT_EQ(drive->Resolve({"DIR", "IN.TXT"}, found), dos::kReadFault);
    drive->CommandEnded();
    // After the refused commands the image must be the same byte for byte.
    EXPECT_EQ(test::ReadHostFile(image), bytes);
  }
}

// DIR's cluster 5 holds ".", ".." and IN.TXT; the root FILE.TXT and DIR.
TEST_F(DamagedFat12Test, FoldersLeadingBackAndNamesThatAreNoDosNamesAreDamage) {
  // Data begins at sector 33 with cluster 2, so cluster 5 is three sectors further on.
  constexpr std::size_t kDir = 33 * 512 + 3 * 512;
  const auto inTxt = [](std::string& bytes) { return EntryAt(bytes, "IN      TXT", kDir); };
  // Turns an entry into that of a folder: attribute 0x10, a first cluster, and size 0, which FAT
  // requires of folders. Clearing the low half of the size is enough, because IN.TXT has only six
  // bytes.
  const auto folderAt = [](std::string& bytes, std::size_t at, std::uint32_t cluster) {
    bytes[at + 11] = 0x10;
    Put16(bytes, at + 26, cluster);
    Put16(bytes, at + 28, 0);
  };
  // Each damage function edits a copy of the image in place and must keep its length. The field
  // listed names the folder whose reading has to give the result.
  const struct {
    const char* what;
    std::function<void(std::string&)> damage;
    dos::DosNames listed;
    dos::ErrorCode result;
  } cases[] = {
      {"a folder inside itself", [&](std::string& b) { folderAt(b, inTxt(b), 5); }, {"DIR"}, dos::kReadFault},
      {"a second entry of a folder beside it",
       [&](std::string& b) {
         // Copies DIR's entry into the free one after it and renames it, so two folders in the
         // root share cluster 5.
         const std::size_t dir = EntryAt(b, "DIR        ");
         b.replace(dir + 32, 32, b.substr(dir, 32));
         b.replace(dir + 32, 4, "DIR2");
       },
       {},
       dos::kReadFault},
      {"a folder that leads to its parent",
       [&](std::string& b) {
         // IN.TXT becomes a folder in the unused cluster 7, whose first entry is made a folder
         // that leads back to cluster 5, where DIR itself is.
         folderAt(b, inTxt(b), 7);
         b.replace(33 * 512 + 5 * 512, 32, b.substr(inTxt(b), 32));
         folderAt(b, 33 * 512 + 5 * 512, 5);
       },
       {"DIR", "IN.TXT"},
       dos::kReadFault},
      {"a name with a backslash",
       [&](std::string& b) { b.replace(inTxt(b), 11, "A\\..\\..    "); },
       {"DIR"},
       dos::kReadFault},
      {"an all-blank name",
       [&](std::string& b) { b.replace(inTxt(b), 11, "           "); },
       {"DIR"},
       dos::kReadFault},
      {"a blank inside a name",
       [&](std::string& b) { b.replace(inTxt(b), 11, "I N     TXT"); },
       {"DIR"},
       dos::kReadFault},
      {"a control character", [&](std::string& b) { b[inTxt(b) + 1] = '\x01'; }, {"DIR"}, dos::kReadFault},
      // Written by other systems: read as DOS reads them.
      {"lower case", [&](std::string& b) { b.replace(inTxt(b), 11, "in      txt"); }, {"DIR"}, dos::kOk},
      {"a deleted entry with any name",
       [&](std::string& b) { b.replace(kDir + 96, 11, "\xE5\\..\\     x"); },
       {"DIR"},
       dos::kOk},
      {"a long-name part",
       [&](std::string& b) {
         // Byte 96 is the fourth entry, the first free one after ".", ".." and IN.TXT. The
         // attribute 0x0F set below marks a part of a long name, so these characters must not be
         // judged as a DOS name.
         b.replace(kDir + 96, 11, "A\\\x01\x02 ?*:<> ");
         b[kDir + 96 + 11] = 0x0F;
       },
       {"DIR"},
       dos::kOk},
  };
  const std::string sound = test::ReadHostFile(image);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = sound;
    c.damage(bytes);
    // A replacement of another length would shift all that follows and damage more than the row
    // describes.
    ASSERT_EQ(bytes.size(), sound.size());
    test::WriteHostFile(image, bytes);
    auto drive = Reopen();
    ASSERT_TRUE(drive);
    std::vector<dos::DirEntry> entries;
    EXPECT_EQ(drive->List(c.listed, entries), c.result);
    // X.TXT does not exist. In a sound folder the lookup still succeeds and the create makes it;
    // in a damaged one both must report the damage.
    dos::DosNames below = c.listed;
    below.push_back("X.TXT");
    dos::Lookup found;
    EXPECT_EQ(drive->Resolve(below, found), c.result);
    std::unique_ptr<dos::DriveFile> file;
    EXPECT_EQ(drive->Create(below, file), c.result);
    file.reset();
    if (c.result != dos::kOk) continue;
    // X.TXT was just added, and IN.TXT must still be found under its upper-case name.
    EXPECT_EQ(drive->Resolve({"DIR", "in.txt"}, found), dos::kOk);
    EXPECT_TRUE(found.exists);
    EXPECT_EQ(found.entry.dosName, "IN.TXT");
  }
}

// FILE.TXT's chain 2, 3, 4 broken at 3, which the table calls free: it is not free.
TEST_F(DamagedFat12Test, AClusterThatAChainRunsThroughIsNeverGivenToANewFile) {
  // Cluster 2 still points to 3, so a search that trusted the table entry alone would hand out 3.
  test::PokeFat(image, 3, 0);
  auto drive = Reopen();
  ASSERT_TRUE(drive);
  const std::string fresh = test::Pattern(1500, 9);
  ASSERT_EQ(test::WriteDriveFile(*drive, "NEW.TXT", fresh, Stamp(2000, 1, 1, 0, 0, 0)), dos::kOk);
  drive->CommandEnded();
  const std::string bytes = test::ReadHostFile(image);
  // Clusters 2 to 6 belong to FILE.TXT, DIR and IN.TXT, which makes 7 the first that may be given
  // away. It fits in the low byte of the field.
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[EntryAt(bytes, "NEW     TXT") + 26]), 7);
  std::string read;
  std::int64_t mtime = 0;
  ASSERT_TRUE(test::MtoolsCopyOut(image, "::/NEW.TXT", read, mtime));
  EXPECT_EQ(read, fresh);
  // The old damage is still there, so a clean result cannot be asked for. fsck must complain about
  // FILE.TXT, which shows that it looked, but not about clusters used by two files. The search
  // text leaves out the first letter because it may be a capital.
  const test::ToolRun fsck = test::RunTool({"fsck.fat", "-n", image.string()});
  EXPECT_EQ(fsck.output.find("share"), std::string::npos) << fsck.output;
  EXPECT_EQ(fsck.output.find("ross-link"), std::string::npos) << fsck.output;
  EXPECT_NE(fsck.output.find("FILE.TXT"), std::string::npos) << fsck.output;
}

// Written to, the sectors it lacks would make an image that no other tool reads.
TEST_F(DamagedFat12Test, AnImageShorterThanItsBootSectorSaysDoesNotOpen) {
  const std::string sound = test::ReadHostFile(image);
  // The cuts fall inside the first table, inside the data, and one byte before the end.
  for (const std::size_t size : {std::size_t{1000}, std::size_t{33 * 512 + 1000}, sound.size() - 1}) {
    SCOPED_TRACE(size);
    test::WriteHostFile(image, sound.substr(0, size));
    dos::ErrorCode error = dos::kOk;
    EXPECT_FALSE(dos::OpenFat12Drive(image.string(), error));
    EXPECT_EQ(error, dos::kReadBeyondEof);
    // The boot sector is whole in all three, so the file still counts as an image; only opening it
    // as a drive is refused.
    EXPECT_TRUE(dos::IsFat12Image(image.string()));
    EXPECT_EQ(test::ReadHostFile(image), sound.substr(0, size));
  }
  // Bytes after the volume are no part of it.
  test::WriteHostFile(image, sound + std::string(5000, 'x'));
  // An image longer than its volume opens as usual.
  auto drive = Reopen();
  ASSERT_TRUE(drive);
  std::string bytes;
  EXPECT_EQ(test::ReadDriveFile(*drive, "DIR\\IN.TXT", bytes), dos::kOk);
  EXPECT_EQ(bytes, "inside");
}

// An mtools disk with DISK1\\ORV22.001 (5500 bytes), DISK1\\DISK1.ID and README.TXT.
class MtoolsDiskTest : public Fat12DriveTest {
 protected:
  void SetUp() override {
    Fat12DriveTest::SetUp();
    if (IsSkipped()) return;
    // This folder is only the source for mtools and is gone after SetUp; the tests work on the
    // image.
    test::TempFolder tree;
    fs::create_directory(tree / "DISK1");
    test::WriteHostFile(tree / "DISK1" / "ORV22.001", content);
    test::WriteHostFile(tree / "DISK1" / "DISK1.ID", "ORV Bramble 2.24 disk 1\r\n");
    test::WriteHostFile(tree / "README.TXT", "read me");
    ASSERT_TRUE(test::MakeFloppyImage(tree.Path(), image));
  }

  // Set when the fixture is built, so SetUp can already write it. 5500 bytes take eleven clusters,
  // a count that the size test below builds on.
  const std::string content = test::Pattern(5500);
};

// Of two entries with one name a lookup reaches only the first: the folder is damage to
// every command in it, which leaves the image as it is.
TEST_F(MtoolsDiskTest, ANameTwiceInAFolderIsDamage) {
  // The entry whose stored name is in renamed gets the eleven characters of storedName, which
  // makes the double. An empty folder stands for the root. In the last row the first byte 0xE5
  // marks the entry as deleted, so it must not count as a second name.
  const struct {
    const char* what;
    const char* renamed;
    const char* storedName;
    const char* folder;
    const char* name;  // looked up in the folder
    dos::ErrorCode result;
  } cases[] = {
      {"a file's name twice", "DISK1   ID ", "ORV22   001", "DISK1", "ORV22.001", dos::kReadFault},
      {"once in lower case", "DISK1   ID ", "orv22   001", "DISK1", "ORV22.001", dos::kReadFault},
      {"a file named as the folder beside it", "README  TXT", "DISK1      ", "", "DISK1", dos::kReadFault},
      {"a deleted entry of the name", "DISK1   ID ", "\xE5RV22   001", "DISK1", "ORV22.001", dos::kOk},
  };
  const std::string sound = test::ReadHostFile(image);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = sound;
    // The search starts at the root and runs on through the data, so it also finds the entries
    // inside DISK1.
    bytes.replace(EntryAt(bytes, c.renamed), 11, c.storedName);
    test::WriteHostFile(image, bytes);
    auto drive = Reopen();
    ASSERT_TRUE(drive);
    const std::string inFolder = *c.folder == '\0' ? std::string() : std::string(c.folder) + "\\";
    const dos::DosNames folder = test::DosPath(c.folder);
    std::vector<dos::DirEntry> entries;
    EXPECT_EQ(drive->List(folder, entries), c.result);
    dos::Lookup found;
    EXPECT_EQ(drive->Resolve(test::DosPath(inFolder + c.name), found), c.result);
    // With only a deleted double, the file must read as before, and the checks for refused
    // commands do not apply.
    if (c.result == dos::kOk) {
      std::string read;
      EXPECT_EQ(test::ReadDriveFile(*drive, inFolder + c.name, read), dos::kOk);
      EXPECT_EQ(read, content);
      continue;
    }
    std::unique_ptr<dos::DriveFile> file;
    EXPECT_EQ(drive->Open(test::DosPath(inFolder + c.name), dos::OpenMode::ReadWrite, file), dos::kReadFault);
    EXPECT_EQ(drive->Create(test::DosPath(inFolder + "NEW.TXT"), file), dos::kReadFault);
    EXPECT_FALSE(file);
    EXPECT_EQ(drive->Erase(test::DosPath(inFolder + c.name)), dos::kReadFault);
    EXPECT_EQ(drive->MakeDir(test::DosPath(inFolder + "NEW")), dos::kReadFault);
    drive->CommandEnded();
    EXPECT_EQ(test::ReadHostFile(image), bytes);
  }
}

// A file is listed with its size; a read that its clusters cannot give is the read fault,
// never fewer bytes than listed.
TEST_F(MtoolsDiskTest, AFileWhoseClustersHoldLessThanItsSizeDoesNotRead) {
  // Eleven clusters hold 5632 bytes, so a size of 5633 is the smallest that they cannot satisfy.
  const struct {
    const char* what;
    bool noCluster;
    std::uint32_t size;
  } cases[] = {
      {"no cluster at all", true, 5500},
      {"a byte past its last cluster", false, 11 * 512 + 1},
  };
  const std::string sound = test::ReadHostFile(image);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = sound;
    const std::size_t entry = EntryAt(bytes, "ORV22   001");
    // First cluster 0 is how FAT marks a file without data, which contradicts a size of 5500.
    if (c.noCluster) Put16(bytes, entry + 26, 0);
    // The size is a 32-bit number at byte 28, written as two halves, low one first.
    Put16(bytes, entry + 28, c.size & 0xFFFF);
    Put16(bytes, entry + 30, c.size >> 16);
    test::WriteHostFile(image, bytes);
    auto drive = Reopen();
    ASSERT_TRUE(drive);
    std::vector<dos::DirEntry> entries;
    ASSERT_EQ(drive->List({"DISK1"}, entries), dos::kOk);
    const auto listed = std::find_if(entries.begin(), entries.end(),
                                     [](const dos::DirEntry& e) { return e.dosName == "ORV22.001"; });
    ASSERT_NE(listed, entries.end());
    EXPECT_EQ(listed->size, c.size);
    std::string read;
    EXPECT_EQ(test::ReadDriveFile(*drive, "DISK1\\ORV22.001", read), dos::kReadFault);
    // The damage is confined to one file; its neighbour in the folder still reads.
    EXPECT_EQ(test::ReadDriveFile(*drive, "DISK1\\DISK1.ID", read), dos::kOk);
  }
}

// A FAT12 disk of 64 KB clusters, as large images have them: BIG is a folder of 33
// clusters (67,584 entries, all unused), FULL one of 32 (65,536 entries, all used).
std::string BigClusterImage() {
  constexpr std::size_t kSector = 512;
  // 64 KB hold 2048 entries, so 32 clusters give exactly 65536 and a 33rd goes past that.
  constexpr std::size_t kCluster = 128 * kSector;
  // The two folders use 65 of these. The five left over show later that FULL is refused for its
  // length and not for lack of space.
  constexpr std::size_t kClusters = 70;
  constexpr std::size_t kData = 4 * kSector;  // boot sector, two FATs of one sector, a root of 16 entries
  std::string bytes(kData + kClusters * kCluster, '\0');
  // From here to the signature in the last two bytes, these are the boot sector fields a FAT
  // reader needs, such as the sector size, the sectors per cluster and the number of tables. The
  // total of 8964 sectors fits its 16-bit field.
  Put16(bytes, 11, kSector);
  bytes[13] = static_cast<char>(128);
  Put16(bytes, 14, 1);
  bytes[16] = 2;
  Put16(bytes, 17, 16);
  Put16(bytes, 19, static_cast<std::uint32_t>(bytes.size() / kSector));
  bytes[21] = static_cast<char>(0xF8);
  Put16(bytes, 22, 1);
  bytes[510] = 0x55;
  bytes[511] = static_cast<char>(0xAA);
  // Two more entries than clusters, because the first two are reserved and data begins with
  // cluster 2.
  std::vector<std::uint32_t> fat(kClusters + 2, 0);
  fat[0] = 0xFF8;
  fat[1] = 0xFFF;
  // Links clusters 2 to 66 into one run, which the next two lines cut in two: BIG ends at 34, and
  // FULL goes from 35 to 66.
  for (std::uint32_t c = 2; c < 2 + 33 + 32; ++c) fat[c] = c + 1;
  fat[2 + 32] = 0xFFF;
  fat[2 + 33 + 31] = 0xFFF;
  for (std::size_t copy = 0; copy < 2; ++copy) {
    for (std::uint32_t c = 0; c < fat.size(); c += 2) {
      // Two 12-bit entries share three bytes, low one first: 0xFF8 and 0xFFF become 0xFFFFF8,
      // stored as F8 FF FF. Without a partner the upper half stays 0.
      const std::uint32_t pair = fat[c] | (c + 1 < fat.size() ? fat[c + 1] << 12 : 0);
      const std::size_t at = (1 + copy) * kSector + std::size_t{c / 2} * 3;
      bytes[at] = static_cast<char>(pair & 0xFF);
      bytes[at + 1] = static_cast<char>((pair >> 8) & 0xFF);
      bytes[at + 2] = static_cast<char>((pair >> 16) & 0xFF);
    }
  }
  // The root directory is in sector 3, after the boot sector and both tables.
  const auto folder = [&](std::size_t slot, const char* name, std::uint32_t cluster) {
    const std::size_t at = 3 * kSector + slot * 32;
    bytes.replace(at, 11, name);
    bytes[at + 11] = 0x10;
    Put16(bytes, at + 26, cluster);
  };
  folder(0, "BIG        ", 2);
  folder(1, "FULL       ", 2 + 33);
  // Named 00000000.TXT on: a name twice in one folder is damage.
  for (std::size_t at = kData + 33 * kCluster, n = 0; at < kData + 65 * kCluster; at += 32, ++n) {
    char name[13];
    // Eight hex digits and TXT fill the eleven name bytes, and the final 0x20 is the attribute
    // byte that follows them. The highest number is 65535, so the digits suffice and no two names
    // are alike.
    std::snprintf(name, sizeof name, "%08zXTXT\x20", n);
    bytes.replace(at, 12, name);
  }
  return bytes;
}

TEST_F(Fat12DriveTest, AFolderPastFatsLimitOfEntriesIsDamage) {
  test::WriteHostFile(image, BigClusterImage());
  auto drive = Reopen();
  ASSERT_TRUE(drive);
  std::vector<dos::DirEntry> entries;
  // None of BIG's entries is in use, so its length alone has to be the reason for the error.
  EXPECT_EQ(drive->List({"BIG"}, entries), dos::kReadFault);
  dos::Lookup found;
  EXPECT_EQ(drive->Resolve({"BIG", "NEW.TXT"}, found), dos::kReadFault);
  std::unique_ptr<dos::DriveFile> file;
  EXPECT_EQ(drive->Create({"BIG", "NEW.TXT"}, file), dos::kReadFault);
  // A folder at the limit is sound, and grows no more.
  EXPECT_EQ(drive->List({"FULL"}, entries), dos::kOk);
  EXPECT_EQ(entries.size(), 65536u);
  // Clusters are still free, but one more would take the folder past the limit, so the answer is
  // that of a full disk.
  EXPECT_EQ(drive->Create({"FULL", "NEW.TXT"}, file), dos::kDiskFull);
  EXPECT_EQ(drive->MakeDir({"FULL", "NEW"}), dos::kDiskFull);
  // The rest of the disk stays usable: the root has room, and a file can still be made there.
  ASSERT_EQ(drive->Create({"NEW.TXT"}, file), dos::kOk);
  EXPECT_EQ(file->Close(), dos::kOk);
  drive->CommandEnded();
  EXPECT_EQ(test::MtoolsList(image, "::/"), (std::vector<std::string>{"::/BIG/", "::/FULL/", "::/NEW.TXT"}));
}

}  // namespace
