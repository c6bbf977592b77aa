/*
 * Opens host paths as drives and checks two promises: one image file behaves as one volume under
 * any name, and a floppy image with an impossible layout is refused with a reason. The tests first
 * make a sound image, by opening a missing path with NewFloppy or with mformat. They then open it
 * through several names, or change its bytes or length and try again. Files are written through
 * the drive interface directly, without a drive table, and outside tools read the result.
 */
#include "platform/mapping/open_drive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/damaged_floppy.h"
#include "support/floppy_tools.h"

namespace {

namespace fs = std::filesystem;

// Opens a path that already exists. A failure is reported but not fatal and gives a null pointer,
// so callers check the result before they use it.
std::shared_ptr<dos::Drive> Opened(const fs::path& path, bool readOnly) {
  std::string why;
  std::shared_ptr<dos::Drive> drive = mapping::OpenDrive(path.string(), readOnly, why);
  EXPECT_TRUE(drive) << path << " " << why;
  return drive;
}

std::unique_ptr<dos::DriveFile> Created(dos::Drive& drive, const std::string& name) {
  std::unique_ptr<dos::DriveFile> file;
  EXPECT_EQ(drive.Create({name}, file), dos::kOk) << name;
  return file;
}

// Two letters of one image write files at the same time: each file keeps its own clusters.
TEST(OpenDriveTest, OneImageFileIsOneVolumeWhateverLettersNameIt) {
  // A hard link is a second path to the same file that no resolving of names can reveal, so the
  // path alone can't tell whether two letters share an image.
  const struct {
    const char* what;
    const char* second;  // the name the second letter maps
    bool firstReadOnly;
  } cases[] = {
      {"the same path", "x.img", false},
      {"a hard link", "hard.img", false},
      {"a symbolic link", "soft.img", false},
      {"the first mapping read-only", "x.img", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder folder;
    const fs::path image = folder / "x.img";
    std::string why;
    // The returned drive is dropped at once. This call is there for the blank image it leaves on
    // disk, which the links below need as their target.
    ASSERT_TRUE(mapping::OpenDrive(image.string(), false, why, mapping::WhenMissing::NewFloppy)) << why;
    fs::create_hard_link(image, folder / "hard.img");
    fs::create_symlink(image, folder / "soft.img");
    const std::shared_ptr<dos::Drive> first = Opened(image, c.firstReadOnly);
    const std::shared_ptr<dos::Drive> second = Opened(folder / c.second, false);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->ReadOnly(), c.firstReadOnly);
    EXPECT_FALSE(second->ReadOnly());

    const std::string disk = test::Pattern(30000, 1);
    const std::string manual = test::Pattern(20000, 2);
    std::unique_ptr<dos::DriveFile> onSecond = Created(*second, "DISK1.DAT");
    // A read-only first letter can't create files, so both go through the second one. The first
    // letter then serves to check that it sees what was written elsewhere.
    std::unique_ptr<dos::DriveFile> onFirst = Created(c.firstReadOnly ? *second : *first, "MANUAL.PDF");
    ASSERT_TRUE(onSecond && onFirst);
    std::size_t done = 0;
    // Writing in turns makes both files claim clusters alternately: 30 rounds of 1000 bytes for
    // the first file, with the second joining in the first 20. Two letters with separate ideas of
    // what is free would give the same cluster to both files.
    for (std::size_t at = 0; at < disk.size(); at += 1000) {
      ASSERT_EQ(onSecond->Write(disk.data() + at, 1000, done), dos::kOk);
      if (at < manual.size()) {
        ASSERT_EQ(onFirst->Write(manual.data() + at, 1000, done), dos::kOk);
      }
    }
    EXPECT_EQ(onSecond->Close(), dos::kOk);
    EXPECT_EQ(onFirst->Close(), dos::kOk);
    first->CommandEnded();
    second->CommandEnded();

    dos::Lookup seen;
    // The file was created through the second letter, so finding it with its full size here shows
    // that both share one directory.
    ASSERT_EQ(first->Resolve({"DISK1.DAT"}, seen), dos::kOk);
    EXPECT_TRUE(seen.exists);
    EXPECT_EQ(seen.entry.size, disk.size());
    EXPECT_TRUE(test::FsckClean(image));
    std::string bytes;
    std::int64_t mtime = 0;
    ASSERT_TRUE(test::MtoolsCopyOut(image, "::/DISK1.DAT", bytes, mtime));
    EXPECT_EQ(bytes, disk);
    ASSERT_TRUE(test::MtoolsCopyOut(image, "::/MANUAL.PDF", bytes, mtime));
    EXPECT_EQ(bytes, manual);
  }
}

TEST(OpenDriveTest, AFloppyImageShorterThanItsBootSectorSaysIsRefused) {
  test::TempFolder folder;
  const fs::path image = folder / "short.img";
  std::string why;
  ASSERT_TRUE(mapping::OpenDrive(image.string(), false, why, mapping::WhenMissing::NewFloppy)) << why;
  // One sector is cut off: 1474048 bytes remain, while the boot sector still speaks of 2880
  // sectors, or 1474560 bytes.
  fs::resize_file(image, 1474560 - 512);
  for (const bool readOnly : {false, true}) {
    EXPECT_FALSE(mapping::OpenDrive(image.string(), readOnly, why));
    EXPECT_EQ(why, "is a damaged floppy image (Read beyond end of file)");
  }
  // The refused openings, the writable one included, must not have padded the file back to its
  // stated length.
  EXPECT_EQ(fs::file_size(image), 1474560u - 512);
}

// A file whose boot sector calls itself FAT12 is a floppy image, however damaged its
// geometry; a signed boot sector that names no FAT12 is some other file.
TEST(OpenDriveTest, ABootSectorThatNoDriveTakesIsADamagedFloppyImage) {
  if (!test::HaveFloppyTools()) GTEST_FAIL() << "mtools is not installed (scripts/test installs it)";
  // A volume larger than its file is reported as a read past the end; the other impossible layouts
  // share I/O error 31.
  const struct {
    const char* what;
    test::BootDamage damage;
    const char* why;
  } cases[] = {
      {"three FATs", test::BootDamage::ThreeFats, "is a damaged floppy image (I/O error 31)"},
      {"no reserved sectors", test::BootDamage::NoReservedSectors, "is a damaged floppy image (I/O error 31)"},
      {"a size past the file's end", test::BootDamage::SizePastTheEnd,
       "is a damaged floppy image (Read beyond end of file)"},
      {"more sectors than FAT12 numbers", test::BootDamage::TooManySectors,
       "is a damaged floppy image (I/O error 31)"},
  };
  test::TempFolder folder;
  const fs::path image = folder / "orv.img";
  ASSERT_EQ(test::RunTool({"mformat", "-C", "-f", "1440", "-i", image.string(), "::"}).status, 0);
  const std::string sound = test::ReadHostFile(image);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The sound bytes are put back before each case so that damages don't add up.
    test::WriteHostFile(image, sound);
    test::DamageBootSector(image, c.damage);
    for (const bool readOnly : {true, false}) {
      std::string why;
      EXPECT_FALSE(mapping::OpenDrive(image.string(), readOnly, why));
      EXPECT_EQ(why, c.why);
    }
  }
  std::string other = sound;
  // Bytes 54 to 61 of a FAT12 boot sector hold the name of the file system. The replacement is
  // also eight bytes long, so nothing else moves. The same damage that gave "a damaged floppy
  // image" above now gives the reason for a file of another kind.
  other.replace(54, 8, "SYSTEM  ");
  test::WriteHostFile(image, other);
  test::DamageBootSector(image, test::BootDamage::ThreeFats);
  std::string why;
  EXPECT_FALSE(mapping::OpenDrive(image.string(), true, why));
  EXPECT_EQ(why, "is neither a folder nor a CD or floppy image");
}

}  // namespace
