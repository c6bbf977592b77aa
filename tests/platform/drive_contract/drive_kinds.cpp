/*
 * Builds the drives for the contract suite, each holding the same seed tree. Host folder, ISO and
 * FAT12 kinds write the tree to a host folder first, and the image kinds then pack it with outside
 * tools; the floppy stack and memory kinds make it through the drive's own calls. Both routes draw
 * on the same seed tables and time, so contents and stamps agree.
 */
#include "drive_kinds.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/fat12_image/fat12_drive.h"
#include "platform/floppy_stack/floppy_stack_drive.h"
#include "platform/host/local_time.h"
#include "platform/host_folder/host_folder_drive.h"
#include "platform/iso_image/iso_drive.h"
#include "platform/mapping/open_drive.h"
#include "support/cd_image.h"
#include "support/dos_files.h"
#include "support/floppy_tools.h"
#include "support/full_files_drive.h"
#include "support/memory_drive.h"
#include "support/temp_drives.h"

namespace test {
namespace {

struct Seed {
  const char* path;
  std::string bytes;
};
// DATA.BIN first: on a FAT12 disk it starts at the first cluster.
const Seed kFiles[] = {
    {"DATA.BIN", std::string(5000, 'x')}, {"FILE.TXT", ""}, {"LOCKED.TXT", "keep"}, {"FULL\\FILE.TXT", ""},
    {"DOCS\\README.TXT", "hello"},
};
// Made before the files, because FULL and DOCS must exist when their files are written. EMPTY and
// FOLDER receive none.
const char* const kFolders[] = {"FULL", "EMPTY", "FOLDER", "DOCS"};

// Turns DOCS\README.TXT into DOCS/README.TXT below the folder, as a backslash does not separate
// folders on a POSIX host.
fs::path HostPathOf(const fs::path& folder, const std::string& dosPath) {
  std::string relative = dosPath;
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  return folder / relative;
}

// A drive whose FULL.BIN, on the host folder it stands on, takes no byte.
std::shared_ptr<dos::Drive> FullAt(std::shared_ptr<dos::Drive> drive, const fs::path& folder) {
  auto full = std::make_shared<std::set<std::string>>();
  // The entry is a full host path, so the folder must be the one the wrapped drive stands on. The
  // file need not exist yet.
  full->insert((folder / "FULL.BIN").string());
  return std::make_shared<FullFilesDrive>(std::move(drive), std::move(full));
}

}  // namespace

std::uint32_t Tree::SeedStamp() {
  const int* t = kSeedTime;
  return host::StampOfHostTime(LocalTime(t[0], t[1], t[2], t[3], t[4], t[5]));
}

void Tree::WriteTo(const fs::path& folder) {
  for (const char* name : kFolders) fs::create_directories(HostPathOf(folder, name));
  for (const Seed& file : kFiles) {
    const fs::path path = HostPathOf(folder, file.path);
    WriteHostFile(path, file.bytes);
    const int* t = kSeedTime;
    // The time is set after the bytes, since writing them would update it. Folders are not
    // stamped.
    SetHostTime(path, t[0], t[1], t[2], t[3], t[4], t[5]);
  }
  SetDosAttrib(folder / "LOCKED.TXT", dos::faReadOnly | dos::faArchive);
}

// Sets no attributes; a caller whose drive keeps them adds them afterwards. A failed ASSERT
// returns only from this function, so the caller still hands out the drive, but gtest records the
// fatal failure.
void Tree::MakeOn(dos::Drive& drive) {
  for (const char* name : kFolders) ASSERT_EQ(drive.MakeDir(DosPath(name)), dos::kOk) << name;
  for (const Seed& file : kFiles) {
    ASSERT_EQ(WriteDriveFile(drive, file.path, file.bytes, SeedStamp()), dos::kOk) << file.path;
  }
}

std::shared_ptr<dos::Drive> HostFolderKind::Make(const fs::path& work, bool readOnly) {
  const fs::path folder = work / (readOnly ? "ro" : "rw");
  Tree::WriteTo(folder);
  auto drive = std::make_shared<dos::HostFolderDrive>(folder.string(), readOnly);
  // Only the writable drive needs the limit on FULL.BIN, as the read-only one refuses to create
  // it.
  return readOnly ? drive : FullAt(drive, folder);
}

namespace {

fs::path IsoImageOfTree(const fs::path& work) {
  Tree::WriteTo(work / "cd");
  fs::path image = work / "cd.iso";
  EXPECT_TRUE(MakeIsoImage(work / "cd", image, "-R -J"));
  return image;
}

// A failed open is recorded without stopping; the cases then assert that the returned pointer is
// not null.
std::shared_ptr<dos::Drive> OpenIso(const fs::path& image) {
  dos::ErrorCode error = dos::kOk;
  auto drive = dos::OpenIsoDrive(image.string(), error);
  EXPECT_EQ(error, dos::kOk);
  return drive;
}

// mtools copies the tree onto a blank disk, DATA.BIN first: it starts at cluster 2.
fs::path Fat12ImageOfTree(const fs::path& work) {
  Tree::WriteTo(work / "tree");
  fs::path image = work / "disk.img";
  EXPECT_EQ(dos::CreateBlankFloppy(image.string(), ""), dos::kOk);
  // The -s option copies folders with their contents, and -m keeps the files' times, without which
  // the seeded stamps would be lost.
  std::vector<std::string> copy = {"mcopy", "-i", image.string(), "-s", "-m"};
  for (const char* name : {"DATA.BIN", "FILE.TXT", "LOCKED.TXT", "FULL", "EMPTY", "FOLDER", "DOCS"}) {
    copy.push_back((work / "tree" / name).string());
  }
  copy.emplace_back("::/");
  const ToolRun copied = RunTool(copy);
  EXPECT_EQ(copied.status, 0) << copied.output;
  // The read-only bit is set in the image itself, once the file is there.
  const ToolRun locked = RunTool({"mattrib", "-i", image.string(), "+r", "::/LOCKED.TXT"});
  EXPECT_EQ(locked.status, 0) << locked.output;
  return image;
}

std::shared_ptr<dos::Drive> OpenFat12(const fs::path& image, bool readOnly) {
  dos::ErrorCode error = dos::kOk;
  auto drive = dos::OpenFat12Drive(image.string(), error, readOnly);
  EXPECT_EQ(error, dos::kOk);
  return drive;
}

}  // namespace

std::shared_ptr<dos::Drive> IsoKind::Make(const fs::path& work, bool) { return OpenIso(IsoImageOfTree(work)); }

std::shared_ptr<dos::Drive> IsoKind::Damaged(const fs::path& work) {
  const fs::path image = IsoImageOfTree(work);
  EXPECT_TRUE(DamageRecordsOf(image, "DATA.BIN", RecordDamage::ExtentPastTheEnd));
  return OpenIso(image);
}

std::shared_ptr<dos::Drive> Fat12Kind::Make(const fs::path& work, bool readOnly) {
  return OpenFat12(Fat12ImageOfTree(work), readOnly);
}

std::shared_ptr<dos::Drive> Fat12Kind::Damaged(const fs::path& work) {
  const fs::path image = Fat12ImageOfTree(work);
  // Entry 3 of the table now names cluster 2, so DATA.BIN's chain runs 2, 3, 2, 3 and never
  // reaches an end.
  PokeFat(image, 3, 2);
  return OpenFat12(image, true);
}

std::shared_ptr<dos::Drive> FloppyStackKind::Make(const fs::path& work, bool) {
  const fs::path folder = work / "stack";
  fs::create_directories(folder);
  dos::ErrorCode error = dos::kOk;
  auto drive = dos::OpenFloppyStack(folder.string(), mapping::Fat12FloppyDisks(), error);
  EXPECT_EQ(error, dos::kOk);
  // A null drive skips the seeding and is returned as it is.
  if (drive) Tree::MakeOn(*drive);
  return drive;
}

std::shared_ptr<dos::Drive> MemoryKind::Make(const fs::path&, bool readOnly) {
  // Room for the tree and 64 KB more.
  auto drive = std::make_shared<MemoryDrive>(5009 + (64 << 10));
  // The order matters: the tree and the attribute go in while the drive still accepts changes, and
  // only then is it made read-only. The 5009 bytes above are the seed files: 5000, 4 and 5.
  Tree::MakeOn(*drive);
  drive->SetAttributes(DosPath("LOCKED.TXT"), dos::faReadOnly | dos::faArchive);
  if (readOnly) drive->SetReadOnly();
  return drive;
}

}  // namespace test
