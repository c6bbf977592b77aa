/*
 * Checks drives opened on ISO 9660 images against the host folder they were made from. The fixture
 * fills a host tree with fixed contents and times, has xorriso build an image of it, and opens
 * that image as a DOS drive. Some tests compare listings, look-ups and reads with the host tree.
 * Others find directory records in the image's bytes, change them and write the image back, then
 * check what the drive makes of it. Images lie beside the source tree, not in it, so one image
 * never becomes part of the next.
 */
#include "platform/iso_image/iso_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/dos/drive_table.h"
#include "platform/dos/find.h"
#include "platform/dos/short_names.h"
#include "platform/host/local_time.h"
#include "support/cd_image.h"
#include "support/floppy_tools.h"
#include "support/shell_words.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are. The file is truncated in place, not replaced by a new
// one, so a drive that already has the image open meets the new bytes.
void WriteWhole(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Bytes that differ from sector to sector, so that a read from the wrong place shows.
std::string Pattern(std::size_t size, unsigned seed) {
  // 2048 is a multiple of 256, so i * 131 alone would give every sector the same bytes. The sector
  // term shifts each one by 7: with seed 1, sector 0 begins with 1 and sector 1 with 8. The shift
  // repeats only after 256 sectors, more than the largest file here fills.
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 2048 * 7 + seed) & 0xFF);
  return bytes;
}

// Joliet stores two bytes a character, high byte first, so "A" becomes 00 41.
std::string Ucs2(const std::string& ascii) {
  std::string wide;
  for (char c : ascii) wide.append(1, '\0').append(1, c);
  return wide;
}

// Reads the little-endian half of a number that the image stores in both byte orders. The cast
// keeps a byte of 0x80 or more from being sign-extended into the higher bits.
std::uint32_t Le32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// ISO 9660 stores such numbers twice, little-endian and then big-endian, in eight bytes.
// 0x12345678 becomes 78 56 34 12 12 34 56 78. Both halves are written, so the change holds
// whichever one a reader uses.
void PutBoth32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + i] = static_cast<char>(value >> (8 * i));
    bytes[at + 7 - i] = static_cast<char>(value >> (8 * i));
  }
}

// The positions of the directory records of an entry in every tree of the image: its
// ISO name with or without version, or its Joliet name.
std::vector<std::size_t> RecordsOf(const std::string& image, const std::string& isoName) {
  // A directory record keeps its length in byte 0, the name's length in byte 32 and the name from
  // byte 33 on. Searching from 33 keeps hit - 33 from going below zero. The exact length check
  // drops chance hits and double counts: "README.TXT" is also found inside "README.TXT;1", but
  // there the length byte says 12, not 10.
  std::vector<std::size_t> found;
  for (const std::string& id : {isoName + ";1", isoName, Ucs2(isoName + ";1"), Ucs2(isoName)}) {
    for (std::size_t hit = image.find(id, 33); hit != std::string::npos; hit = image.find(id, hit + 1)) {
      const std::size_t at = hit - 33;
      if (static_cast<std::uint8_t>(image[at + 32]) == id.size() &&
          static_cast<std::uint8_t>(image[at]) >= 33 + id.size()) {
        found.push_back(at);
      }
    }
  }
  return found;
}

// A small tree on the host, and images made from it by the oracle.
class IsoDriveTest : public testing::Test {
 protected:
  void SetUp() override {
    // A missing tool fails the test instead of skipping it, so a run without xorriso cannot pass
    // unnoticed.
    if (!test::HaveXorriso()) GTEST_FAIL() << "xorriso is not installed (scripts/test installs it)";
    tree = drives.Map('T');
    Put("README.TXT", "Read me first.\r\n", 1996, 3, 4, 10, 20, 30);
    Put("notes.txt", "lower case", 1997, 5, 6, 7, 8, 9);
    Put("EMPTY.TXT", "", 1998, 1, 2, 3, 4, 6);
    Put("HIDDEN.TXT", "not for every eye", 1999, 12, 31, 23, 59, 58);
    Put("SETUP.EXE", Pattern(300 * 1024 + 17, 1), 1995, 8, 24, 12, 0, 0);
    Put("Long File Name.txt", "long", 2001, 2, 3, 4, 5, 6);
    // The name is given in UTF-8 bytes, which is the input character set that MakeImage names to
    // xorriso.
    Put("Caf\xC3\xA9 cr\xC3\xA8me.txt", "accents", 2004, 5, 6, 7, 8, 10);
    Put("ORV3/DISK1/FILE1.DAT", Pattern(std::size_t{2048} * 3, 2), 1996, 6, 7, 8, 9, 10);
    Put("ORV3/Another long name.doc", "first", 2002, 1, 1, 1, 1, 2);
    Put("ORV3/Another long name 2.doc", "second", 2002, 1, 1, 1, 1, 4);
    // Folder times come last, since adding an entry to a folder moves its time. Their stamps
    // differ, so that images without long names can still be matched entry by entry.
    test::SetHostTime(tree / "ORV3/DISK1", 1996, 6, 7, 8, 9, 12);
    test::SetHostTime(tree / "ORV3", 1996, 6, 7, 8, 9, 14);
  }

  void Put(const std::string& relative, const std::string& content, int year, int month, int day, int hour,
           int minute, int second) {
    const fs::path path = drives.Write('T', relative, content);
    // The time is set after the content, because writing would move it again.
    test::SetHostTime(path, year, month, day, hour, minute, second);
  }

  // Makes an image of a tree with these options of the oracle and returns its path.
  fs::path MakeImage(const std::string& name, const std::string& options, const fs::path& source = {},
                     const std::string& settings = {}) {
    fs::path image = drives.Root() / name;
    // Settings stand before "-as mkisofs", where xorriso still reads its own commands, and options
    // stand after it. An -V in the options follows the default label and takes its place.
    std::vector<std::string> words = test::ShellWords(
        "xorriso " + settings + " -as mkisofs -quiet -input-charset utf-8 -V ORV_CD_1996 " + options);
    // The paths are added as finished words, so a space in a temporary folder's name cannot split
    // them.
    words.insert(words.end(), {"-o", image.string(), (source.empty() ? tree : source).string()});
    const test::ToolRun run = test::RunTool(words);
    // The failure is not fatal, because a function that returns a value cannot use the ASSERT
    // macros. The path is returned even so.
    if (run.status != 0) ADD_FAILURE() << run.output;
    return image;
  }

  std::shared_ptr<dos::Drive> Open(const fs::path& image) {
    // Starts as a failure, so a call that never sets the code is noticed.
    dos::ErrorCode error = dos::kGeneralFailure;
    std::shared_ptr<dos::Drive> drive = dos::OpenIsoDrive(image.string(), error);
    EXPECT_EQ(error, dos::kOk) << image;
    return drive;
  }

  test::TempDrives drives;
  fs::path tree;
};

// The oracle writes Rock Ridge unless told not to.
constexpr const char* kPlain = "--norock";

// longNames says whether the image carries the host names, by Joliet or Rock Ridge, or just the
// ISO names.
struct ImageKind {
  const char* name;
  const char* options;
  bool longNames;
};

const ImageKind kKinds[] = {
    {"plain.iso", "--norock", false},
    {"joliet.iso", "--norock -J", true},
    {"rockridge.iso", "-R", true},
    {"both.iso", "-R -J", true},
};

std::uint32_t HostStamp(const fs::path& path) { return host::StampOfHostTime(test::TimesOf(path).modified); }

// What a drive with long names shows of a host folder: the host names in byte order,
// their DOS names by the host rule, sizes and stamps of the host entries.
std::vector<dos::DirEntry> ExpectedEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(test::HostText(entry.path().filename()));
  }
  // A folder iterator promises no order, and the numbers in short names depend on it. "Another
  // long name 2.doc" sorts before "Another long name.doc", because a space is less than a dot, and
  // so it gets ANOTHE~1.DOC.
  std::sort(names.begin(), names.end());
  const std::vector<std::string> dosNames = dos::ShortNames(names);
  std::vector<dos::DirEntry> entries;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const fs::path path = folder / test::HostPath(names[i]);
    dos::DirEntry entry;
    entry.dosName = dosNames[i];
    entry.longName = names[i];
    entry.attr = fs::is_directory(path) ? dos::faDirectory : dos::faArchive;
    // A folder counts as size 0, although the image does record a length for its data.
    entry.size = fs::is_directory(path) ? 0 : static_cast<std::uint32_t>(fs::file_size(path));
    entry.stamp = HostStamp(path);
    entries.push_back(entry);
  }
  return entries;
}

// Compares a folder of the drive with the host folder, and every folder below it.
void ExpectSameView(dos::Drive& drive, const dos::DosNames& folder, const fs::path& host, bool longNames) {
  std::vector<dos::DirEntry> listed;
  // An ASSERT ends just this call. After a failure in a subfolder, the caller's loop still goes on
  // with the next entry.
  ASSERT_EQ(drive.List(folder, listed), dos::kOk) << host;
  const std::vector<dos::DirEntry> expected = ExpectedEntries(host);
  // Equal counts make the loop below enough: with every expected entry found, there is no room for
  // an extra one.
  ASSERT_EQ(listed.size(), expected.size()) << host;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const dos::DirEntry& want = expected[i];
    // Without long names the order is that of the ISO names: match the entry by its data.
    const auto match = longNames ? listed.begin() + static_cast<std::ptrdiff_t>(i)
                                 : std::find_if(listed.begin(), listed.end(), [&](auto& e) {
                                     return e.size == want.size && e.stamp == want.stamp && e.attr == want.attr;
                                   });
    ASSERT_NE(match, listed.end()) << want.longName;
    const dos::DirEntry& have = *match;
    if (longNames) {
      EXPECT_EQ(have.dosName, want.dosName) << host;
      EXPECT_EQ(have.longName, want.longName) << host;
    } else {
      // ISO names are made 8.3 by the image's writer, and they are their own long names.
      EXPECT_TRUE(dos::IsValidShortName(have.dosName)) << have.dosName;
      // A host name that fits 8.3 once in upper case must come through unchanged, as notes.txt
      // does as NOTES.TXT. For longer names the shortened form is up to the image's writer, so
      // just its validity is checked.
      if (dos::IsValidShortName(dos::UpperCase(want.longName))) {
        EXPECT_EQ(have.dosName, dos::UpperCase(want.longName));
      }
      EXPECT_EQ(have.longName, have.dosName);
    }
    EXPECT_EQ(have.attr, want.attr) << want.longName;
    EXPECT_EQ(have.size, want.size) << want.longName;
    EXPECT_EQ(have.stamp, want.stamp) << want.longName;
    if (have.attr & dos::faDirectory) {
      // The drive is walked by DOS names and the host by long names, so each level also proves
      // that the listed DOS name can be used to get in.
      dos::DosNames below = folder;
      below.push_back(have.dosName);
      ExpectSameView(drive, below, host / want.longName, longNames);
    }
  }
}

// A read shorter than the block marks the end. A file of exactly three blocks takes a fourth read,
// which gives 0 bytes. Bytes that came with a failed read are kept as well, and the last code goes
// to the caller.
std::string ReadAll(dos::DriveFile& file, std::size_t block, dos::ErrorCode& error) {
  std::string bytes;
  std::string buffer(block, '\0');
  std::size_t done = 0;
  do {
    error = file.Read(buffer.data(), block, done);
    bytes.append(buffer.data(), done);
  } while (error == dos::kOk && done == block);
  return bytes;
}

TEST_F(IsoDriveTest, ShowsTheTreeAsTheHostFolderWouldWithEachKindOfNames) {
  for (const ImageKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const std::shared_ptr<dos::Drive> drive = Open(MakeImage(kind.name, kind.options));
    ASSERT_TRUE(drive);
    ExpectSameView(*drive, {}, tree, kind.longNames);
    EXPECT_TRUE(drive->ReadOnly());
    EXPECT_EQ(drive->VolumeLabel(), "ORV_CD_1996");
    // A file inside an image has no path of its own on the host, so the answer is empty.
    EXPECT_EQ(drive->HostPath({"README.TXT"}), "");
  }
}

TEST_F(IsoDriveTest, ReadsEveryFileAsItsHostBytesInBlocksOfAnySize) {
  const struct {
    dos::DosNames path;
    const char* host;
  } files[] = {
      {{"README.TXT"}, "README.TXT"},
      {{"EMPTY.TXT"}, "EMPTY.TXT"},
      {{"setup.exe"}, "SETUP.EXE"},
      {{"LONGFI~1.TXT"}, "Long File Name.txt"},
      {{"ORV3", "DISK1", "FILE1.DAT"}, "ORV3/DISK1/FILE1.DAT"},
  };
  const std::shared_ptr<dos::Drive> drive = Open(MakeImage("rr.iso", "-R"));
  ASSERT_TRUE(drive);
  for (const auto& file : files) {
    // 2048 matches the sectors, 1000 makes reads begin and end within them, and 1 MiB is more than
    // any file here holds.
    for (std::size_t block : {std::size_t{2048}, std::size_t{1000}, std::size_t{1} << 20}) {
      SCOPED_TRACE(std::string(file.host) + " in blocks of " + std::to_string(block));
      std::unique_ptr<dos::DriveFile> open;
      ASSERT_EQ(drive->Open(file.path, dos::OpenMode::Read, open), dos::kOk);
      dos::ErrorCode error = dos::kGeneralFailure;
      EXPECT_EQ(ReadAll(*open, block, error), test::ReadHostFile(tree / file.host));
      EXPECT_EQ(error, dos::kOk);
      std::uint32_t stamp = 0;
      EXPECT_EQ(open->GetStamp(stamp), dos::kOk);
      EXPECT_EQ(stamp, HostStamp(tree / file.host));
      // The open file and the look-up must give the same id, or a caller could not tell that they
      // are one file.
      dos::Lookup lookup;
      ASSERT_EQ(drive->Resolve(file.path, lookup), dos::kOk);
      EXPECT_EQ(open->Id(), lookup.entry.id);
      EXPECT_EQ(open->Close(), dos::kOk);
    }
  }
}

// A host file takes a file of the image from the kernel, from the file's place in the
// image on, after bytes read through the program as well; an image cut short since it
// was opened gives a read fault, not a short copy.
TEST_F(IsoDriveTest, AHostFileTakesAFileOfTheImageFromTheKernel) {
  const fs::path image = MakeImage("rr.iso", "-R");
  const std::shared_ptr<dos::Drive> drive = Open(image);
  ASSERT_TRUE(drive);
  drives.Map('C');
  // The copy goes to an ordinary host folder drive, taken from the drive table after Map has put
  // it there.
  dos::Drive& host = *dos::Drives().Find('C')->drive;
  const struct {
    dos::DosNames path;
    const char* host;
    std::size_t readFirst;
  } files[] = {
      {{"SETUP.EXE"}, "SETUP.EXE", 0},
      {{"SETUP.EXE"}, "SETUP.EXE", 1000},
      {{"ORV3", "DISK1", "FILE1.DAT"}, "ORV3/DISK1/FILE1.DAT", 2048},
      {{"EMPTY.TXT"}, "EMPTY.TXT", 0},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(std::string(file.host) + " after " + std::to_string(file.readFirst) + " bytes read");
    std::unique_ptr<dos::DriveFile> source;
    ASSERT_EQ(drive->Open(file.path, dos::OpenMode::Read, source), dos::kOk);
    std::unique_ptr<dos::DriveFile> copy;
    ASSERT_EQ(host.Create({"COPY.BIN"}, copy), dos::kOk);
    // Reading some bytes first moves the source's position, and CopyFrom must go on from there.
    // With readFirst 0, this also checks that reading and writing nothing succeeds.
    std::string head(file.readFirst, '\0');
    std::size_t done = 0;
    ASSERT_EQ(source->Read(head.data(), head.size(), done), dos::kOk);
    ASSERT_EQ(copy->Write(head.data(), done, done), dos::kOk);
    const std::size_t whole = fs::file_size(tree / file.host);
    // SETUP.EXE has 307217 bytes, so from position 0 the steps give 100000 three times and then
    // 7217. The short step ends the loop. After 1000 bytes read first, the last step gives 6217.
    for (std::size_t at = file.readFirst;; at += done) {
      ASSERT_EQ(copy->CopyFrom(*source, 100'000, done), dos::kOk);
      EXPECT_EQ(done, std::min<std::size_t>(100'000, whole - at));
      if (done < 100'000) break;
    }
    ASSERT_EQ(copy->Close(), dos::kOk);
    EXPECT_EQ(test::ReadHostFile(drives.Host('C', "COPY.BIN")), test::ReadHostFile(tree / file.host));
  }

  std::unique_ptr<dos::DriveFile> source;
  ASSERT_EQ(drive->Open({"SETUP.EXE"}, dos::OpenMode::Read, source), dos::kOk);
  // 20 sectors are 40960 bytes, far less than SETUP.EXE needs. The drive and the file are already
  // open, so the loss can show only during the copy.
  fs::resize_file(image, std::size_t{20} * 2048);
  std::unique_ptr<dos::DriveFile> copy;
  ASSERT_EQ(host.Create({"CUT.BIN"}, copy), dos::kOk);
  std::size_t done = 0;
  dos::ErrorCode error = dos::kOk;
  // Four steps would copy the whole file, so ten are enough to meet the fault and still end the
  // loop if none comes. A copy that stopped early with kOk would fail the check below.
  for (int step = 0; step < 10 && error == dos::kOk; ++step) error = copy->CopyFrom(*source, 100'000, done);
  EXPECT_EQ(error, dos::kReadFault);
}

TEST_F(IsoDriveTest, ResolvesPathsWithoutRegardToCaseAgainstTheDosNames) {
  // A missing last name is no error: the result is kOk with exists false, and dosNames holds the
  // part that was found. A missing folder on the way, or a file used as one, gives kPathNotFound.
  // The last case shows that long names are not looked up.
  const struct {
    dos::DosNames path;
    dos::ErrorCode result;
    bool exists;
    dos::DosNames dosNames;
    const char* longName;
  } cases[] = {
      {{}, dos::kOk, true, {}, ""},
      {{"orv3", "Disk1", "file1.dat"}, dos::kOk, true, {"ORV3", "DISK1", "FILE1.DAT"}, "FILE1.DAT"},
      {{"NOTES.TXT"}, dos::kOk, true, {"NOTES.TXT"}, "notes.txt"},
      {{"longfi~1.txt"}, dos::kOk, true, {"LONGFI~1.TXT"}, "Long File Name.txt"},
      {{"ORV3", "ANOTHE~1.DOC"}, dos::kOk, true, {"ORV3", "ANOTHE~1.DOC"}, "Another long name 2.doc"},
      {{"ORV3", "ANOTHE~2.DOC"}, dos::kOk, true, {"ORV3", "ANOTHE~2.DOC"}, "Another long name.doc"},
      {{"ORV3", "MISSING.TXT"}, dos::kOk, false, {"ORV3"}, ""},
      {{"MISSING", "X"}, dos::kPathNotFound, false, {}, ""},
      {{"README.TXT", "X"}, dos::kPathNotFound, false, {"README.TXT"}, ""},
      {{"Long File Name.txt"}, dos::kOk, false, {}, ""},
  };
  const std::shared_ptr<dos::Drive> drive = Open(MakeImage("rr.iso", "-R -J"));
  ASSERT_TRUE(drive);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.path));
    dos::Lookup lookup;
    EXPECT_EQ(drive->Resolve(c.path, lookup), c.result);
    // After an error the test asks nothing of the look-up's content, so the remaining columns of
    // such cases go unchecked.
    if (c.result != dos::kOk) continue;
    EXPECT_EQ(lookup.exists, c.exists);
    EXPECT_EQ(lookup.dosNames, c.dosNames);
    EXPECT_EQ(lookup.entry.longName, c.longName);
  }
  dos::Lookup root;
  ASSERT_EQ(drive->Resolve({}, root), dos::kOk);
  EXPECT_EQ(root.entry.attr, dos::faDirectory);
  EXPECT_EQ(root.entry.dosName, "");
}

TEST_F(IsoDriveTest, RefusesEveryWriteAndOpensOnlyFiles) {
  const std::shared_ptr<dos::Drive> drive = Open(MakeImage("plain.iso", kPlain));
  ASSERT_TRUE(drive);
  std::unique_ptr<dos::DriveFile> file;
  EXPECT_EQ(drive->Open({"README.TXT"}, dos::OpenMode::Write, file), dos::kAccessDenied);
  EXPECT_EQ(drive->Open({"README.TXT"}, dos::OpenMode::ReadWrite, file), dos::kAccessDenied);
  EXPECT_EQ(drive->Open({"ORV3"}, dos::OpenMode::Read, file), dos::kAccessDenied);
  EXPECT_EQ(drive->Open({"NONE.TXT"}, dos::OpenMode::Read, file), dos::kFileNotFound);
  EXPECT_EQ(drive->Open({"NONE", "X.TXT"}, dos::OpenMode::Read, file), dos::kPathNotFound);
  EXPECT_EQ(drive->Create({"NEW.TXT"}, file), dos::kAccessDenied);
  EXPECT_EQ(drive->Create({"README.TXT"}, file), dos::kAccessDenied);
  EXPECT_EQ(drive->MakeDir({"NEWDIR"}), dos::kAccessDenied);
  EXPECT_EQ(drive->RemoveDir({"ORV3", "DISK1"}), dos::kAccessDenied);
  EXPECT_EQ(drive->Erase({"README.TXT"}), dos::kAccessDenied);
  // Every refused call above was given the same pointer, and none may leave an open file in it.
  EXPECT_FALSE(file);

  ASSERT_EQ(drive->Open({"README.TXT"}, dos::OpenMode::Read, file), dos::kOk);
  // Starts at 1 so that the check below proves the refused write set the count to 0.
  std::size_t done = 1;
  EXPECT_EQ(file->Write("x", 1, done), dos::kAccessDenied);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(file->SetStamp(0x21000000), dos::kAccessDenied);
  std::vector<dos::DirEntry> entries;
  EXPECT_EQ(drive->List({"README.TXT"}, entries), dos::kPathNotFound);
  EXPECT_EQ(drive->List({"NONE"}, entries), dos::kPathNotFound);
}

TEST_F(IsoDriveTest, TheLabelIsTheVolumeIdCutToElevenCharacters) {
  // The cut comes before trailing spaces are dropped: eleven characters of "TEN CHARS  X" end in
  // two spaces, which leaves "TEN CHARS".
  const struct {
    const char* volumeId;
    const char* label;
  } cases[] = {{"ORV_CD_1996", "ORV_CD_1996"},
               {"A LONG VOLUME NAME", "A LONG VOLU"},
               {"CD 1", "CD 1"},
               {"TEN CHARS  X", "TEN CHARS"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volumeId);
    const std::shared_ptr<dos::Drive> drive =
        Open(MakeImage("label.iso", std::string(kPlain) + " -V " + test::ShellQuoted(c.volumeId)));
    ASSERT_TRUE(drive);
    EXPECT_EQ(drive->VolumeLabel(), c.label);
  }
}

TEST_F(IsoDriveTest, EntriesAreOneFileWhereTheirIdsMatch) {
  const fs::path image = MakeImage("plain.iso", kPlain);
  const std::shared_ptr<dos::Drive> drive = Open(image);
  // A second drive on the same image. Its README.TXT has the same entry number, but the ids as a
  // whole must differ, or files of two drives could be taken for one.
  const std::shared_ptr<dos::Drive> twin = Open(image);
  ASSERT_TRUE(drive && twin);
  dos::Lookup readme, readmeAgain, empty, orv3, root, twinReadme;
  ASSERT_EQ(drive->Resolve({"README.TXT"}, readme), dos::kOk);
  ASSERT_EQ(drive->Resolve({"readme.txt"}, readmeAgain), dos::kOk);
  ASSERT_EQ(drive->Resolve({"EMPTY.TXT"}, empty), dos::kOk);
  ASSERT_EQ(drive->Resolve({"ORV3"}, orv3), dos::kOk);
  ASSERT_EQ(drive->Resolve({}, root), dos::kOk);
  ASSERT_EQ(twin->Resolve({"README.TXT"}, twinReadme), dos::kOk);
  EXPECT_EQ(readme.entry.id, readmeAgain.entry.id);
  for (const dos::EntryId& other : {empty.entry.id, orv3.entry.id, root.entry.id, twinReadme.entry.id}) {
    EXPECT_NE(readme.entry.id, other);
  }
  EXPECT_EQ(twinReadme.entry.id.entry, readme.entry.id.entry);
}

TEST_F(IsoDriveTest, TheExistenceBitHidesAnEntry) {
  for (const ImageKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const fs::path image = MakeImage(kind.name, kind.options);
    std::string bytes = test::ReadHostFile(image);
    // An image with Joliet has a record for the file in each of its two trees. All of them are
    // changed, so the test does not depend on which tree the drive reads.
    const std::vector<std::size_t> records = RecordsOf(bytes, "HIDDEN.TXT");
    ASSERT_FALSE(records.empty());
    // Byte 25 of a record holds the file flags, and bit 0 is the one ISO 9660 calls existence. The
    // other flags stay as they were.
    for (std::size_t at : records) bytes[at + 25] = static_cast<char>(bytes[at + 25] | 0x01);
    WriteWhole(image, bytes);
    const std::shared_ptr<dos::Drive> drive = Open(image);
    ASSERT_TRUE(drive);
    dos::Lookup hidden, plain;
    ASSERT_EQ(drive->Resolve({"HIDDEN.TXT"}, hidden), dos::kOk);
    ASSERT_EQ(drive->Resolve({"README.TXT"}, plain), dos::kOk);
    EXPECT_EQ(hidden.entry.attr, dos::faArchive | dos::faHidden);
    EXPECT_EQ(plain.entry.attr, dos::faArchive);
  }
}

// The oracle writes UCS-2 only; other writers put characters outside its plane as pairs
// of surrogates, as UTF-16 does.
TEST_F(IsoDriveTest, JolietNamesAreReadAsUtf16) {
  const fs::path image = MakeImage("joliet.iso", "--norock -J");
  std::string bytes = test::ReadHostFile(image);
  const std::string name = Ucs2("notes.txt");
  // The lower-case name picks out the Joliet record, since the ISO tree has NOTES.TXT.
  const std::size_t at = bytes.find(name);
  ASSERT_NE(at, std::string::npos);
  // The two characters "no" give way to the pair D83D DE00, which is U+1F600. Four bytes replace
  // four, so the lengths in the record stay right. The count is passed because the text holds a
  // zero byte.
  bytes.replace(at, 4, "\xD8\x3D\xDE\x00", 4);
  WriteWhole(image, bytes);
  const std::shared_ptr<dos::Drive> drive = Open(image);
  ASSERT_TRUE(drive);
  std::vector<dos::DirEntry> entries;
  ASSERT_EQ(drive->List({}, entries), dos::kOk);
  // The entry is found by its size, the 10 bytes of "lower case", since its name is what the test
  // is about.
  const auto smile = std::find_if(entries.begin(), entries.end(), [](auto& e) { return e.size == 10; });
  ASSERT_NE(smile, entries.end());
  EXPECT_EQ(smile->longName, "\xF0\x9F\x98\x80tes.txt");
  EXPECT_EQ(smile->dosName, "____TE~1.TXT");  // each byte of the character as the host rule has it
}

TEST_F(IsoDriveTest, AnEntryLeftOutOfTheTreeIsNotThere) {
  const std::shared_ptr<dos::Drive> drive = Open(MakeImage("hide.iso", "-R -hide HIDDEN.TXT"));
  ASSERT_TRUE(drive);
  dos::Lookup lookup;
  ASSERT_EQ(drive->Resolve({"HIDDEN.TXT"}, lookup), dos::kOk);
  EXPECT_FALSE(lookup.exists);
}

// Some writers move folders deeper than eight levels up to the root and link to them
// from their deep place; the oracle does so when deep paths are off.
TEST_F(IsoDriveTest, AFolderMovedUpIsFoundAtItsDeepPlace) {
  // A tree of its own, so that the root must show "a" and nothing else. A moved folder that still
  // appeared at the root would be a second entry.
  const fs::path deep = drives.Map('U');
  drives.Write('U', "a/b/c/d/e/f/g/h/i/j/deep.txt", "at the bottom");
  const std::shared_ptr<dos::Drive> drive =
      Open(MakeImage("deep.iso", "-R", deep, "-compliance clear:only_iso_version:deep_paths_off:always_gmt"));
  ASSERT_TRUE(drive);
  std::vector<dos::DirEntry> root;
  ASSERT_EQ(drive->List({}, root), dos::kOk);
  ASSERT_EQ(root.size(), 1u);
  EXPECT_EQ(root[0].longName, "a");
  const dos::DosNames path{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "DEEP.TXT"};
  dos::Lookup lookup;
  ASSERT_EQ(drive->Resolve(path, lookup), dos::kOk);
  ASSERT_TRUE(lookup.exists);
  EXPECT_EQ(lookup.entry.longName, "deep.txt");
  std::unique_ptr<dos::DriveFile> file;
  ASSERT_EQ(drive->Open(path, dos::OpenMode::Read, file), dos::kOk);
  dos::ErrorCode error = dos::kGeneralFailure;
  EXPECT_EQ(ReadAll(*file, 2048, error), "at the bottom");
  // This folder lies below the eighth level too, and must be shown as a folder at its deep place.
  ASSERT_EQ(drive->Resolve({"A", "B", "C", "D", "E", "F", "G", "H", "I"}, lookup), dos::kOk);
  EXPECT_EQ(lookup.entry.attr, dos::faDirectory);
}

TEST_F(IsoDriveTest, StampsAreRecordingTimesCorrectedByTheirOffsetFromUtc) {
  const fs::path image = MakeImage("plain.iso", kPlain);
  std::string bytes = test::ReadHostFile(image);
  // 2003-04-05 06:07:08 at UTC+02:00 (eight quarter hours) is 04:07:08 UTC; and at UTC-05:00.
  const std::vector<std::size_t> readme = RecordsOf(bytes, "README.TXT");
  const std::vector<std::size_t> notes = RecordsOf(bytes, "NOTES.TXT");
  // A plain image has one tree, so each name has exactly one record. More or fewer would mean that
  // the wrong bytes are about to be changed.
  ASSERT_EQ(readme.size(), 1u);
  ASSERT_EQ(notes.size(), 1u);
  // The seven bytes at offset 18 are the years since 1900, month, day, hour, minute, second and
  // the offset from UTC in quarter hours. 103 is 2003, 8 is two hours east, and -20 is five hours
  // west.
  const char east[7] = {103, 4, 5, 6, 7, 8, 8};
  const char west[7] = {103, 4, 5, 6, 7, 8, -20};
  bytes.replace(readme[0] + 18, 7, east, 7);
  bytes.replace(notes[0] + 18, 7, west, 7);
  WriteWhole(image, bytes);
  const std::shared_ptr<dos::Drive> drive = Open(image);
  ASSERT_TRUE(drive);
  const std::int64_t utc = 1049522828;  // 2003-04-05 06:07:08 UTC
  constexpr std::int64_t kHour = 3600;
  dos::Lookup lookup;
  ASSERT_EQ(drive->Resolve({"README.TXT"}, lookup), dos::kOk);
  // The offset is taken away from the recorded clock time: 06:07:08 at +2 hours is 04:07:08 UTC,
  // and at -5 hours it is 11:07:08 UTC.
  EXPECT_EQ(lookup.entry.stamp, host::StampOfHostTime(utc - 2 * kHour));
  ASSERT_EQ(drive->Resolve({"NOTES.TXT"}, lookup), dos::kOk);
  EXPECT_EQ(lookup.entry.stamp, host::StampOfHostTime(utc + 5 * kHour));
}

TEST_F(IsoDriveTest, FoldersAreReadOnceAndKeptWhileTheImageIsOpen) {
  const fs::path image = MakeImage("plain.iso", kPlain);
  const std::shared_ptr<dos::Drive> drive = Open(image);
  ASSERT_TRUE(drive);
  std::vector<dos::DirEntry> before, after;
  ASSERT_EQ(drive->List({"ORV3"}, before), dos::kOk);
  // Wipe the folder's records on the medium: the drive lists what it read.
  std::string bytes = test::ReadHostFile(image);
  const std::vector<std::size_t> orv3 = RecordsOf(bytes, "ORV3");
  ASSERT_EQ(orv3.size(), 1u);
  // Bytes 2 to 5 of a record give the first sector of its data. The folder's first sector is
  // overwritten with FF, which no longer reads as valid records.
  bytes.replace(std::size_t{Le32(bytes, orv3[0] + 2)} * 2048, 2048, 2048, '\xFF');
  WriteWhole(image, bytes);
  ASSERT_EQ(drive->List({"ORV3"}, after), dos::kOk);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i].dosName, before[i].dosName);
  // A drive opened now must fail on the same folder. That proves the wipe hit its records, and
  // that the first drive answered from what it had kept.
  ASSERT_EQ(Open(image)->List({"ORV3"}, after), dos::kReadFault);
}

// A damaged image gives the read fault from the call that meets the damage.
TEST_F(IsoDriveTest, DamageGivesReadFaultFromTheCallThatMeetsIt) {
  // In the column listed, std::nullopt means that no folder fails, while an empty path means that
  // the root does. An empty opened means that no file is read.
  const struct {
    const char* what;
    void (*damage)(std::string& bytes);
    std::optional<dos::DosNames> listed;  // a folder that cannot be listed
    dos::DosNames opened;                 // a file whose read fails
  } cases[] = {
      {"a record shorter than its fixed part",
       [](std::string& bytes) { bytes[RecordsOf(bytes, "DISK1")[0]] = 20; },
       dos::DosNames{"ORV3"},
       {}},
      {"a name longer than its record",
       [](std::string& bytes) { bytes[RecordsOf(bytes, "FILE1.DAT")[0] + 32] = static_cast<char>(200); },
       dos::DosNames{"ORV3", "DISK1"},
       {}},
      {"a record past the end of its folder's data",
       [](std::string& bytes) {
         // The folder's new length ends 20 bytes into the record of FILE1.DAT. If that record
         // starts at byte 68 of its sector, the length becomes 88 and the record runs past it.
         const std::size_t file = RecordsOf(bytes, "FILE1.DAT")[0];
         PutBoth32(bytes, RecordsOf(bytes, "DISK1")[0] + 10, static_cast<std::uint32_t>(file % 2048 + 20));
       },
       dos::DosNames{"ORV3", "DISK1"},
       {}},
      {"a folder whose data lies past the end",
       [](std::string& bytes) { PutBoth32(bytes, RecordsOf(bytes, "DISK1")[0] + 2, 0x7FFFFFF0); },
       dos::DosNames{"ORV3", "DISK1"},
       {}},
      {"a folder that is its own parent",
       [](std::string& bytes) {
         // DISK1 gets the position and length of its parent's data. Listing it would show DISK1
         // again inside itself, and a walk down the tree would never end.
         const std::size_t disk1 = RecordsOf(bytes, "DISK1")[0];
         const std::size_t orv3 = RecordsOf(bytes, "ORV3")[0];
         PutBoth32(bytes, disk1 + 2, Le32(bytes, orv3 + 2));
         PutBoth32(bytes, disk1 + 10, Le32(bytes, orv3 + 10));
       },
       dos::DosNames{"ORV3", "DISK1"},
       {}},
      {"a file extent past the end",
       [](std::string& bytes) { PutBoth32(bytes, RecordsOf(bytes, "SETUP.EXE")[0] + 2, 0x00FFFFF0); },
       std::nullopt,
       {"SETUP.EXE"}},
      {"an image that ends before its root's records",
       [](std::string& bytes) { bytes.resize(std::size_t{Le32(bytes, 16 * 2048 + 156 + 2)} * 2048); },
       dos::DosNames{},
       {}},
      {"a truncated image",
       [](std::string& bytes) {
         // Two sectors of SETUP.EXE remain, so its data begins inside the image and breaks off
         // partway.
         bytes.resize(std::size_t{Le32(bytes, RecordsOf(bytes, "SETUP.EXE")[0] + 2)} * 2048 + 4096);
       },
       std::nullopt,
       {"SETUP.EXE"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path image = MakeImage("damaged.iso", kPlain);
    std::string bytes = test::ReadHostFile(image);
    c.damage(bytes);
    WriteWhole(image, bytes);
    const std::shared_ptr<dos::Drive> drive = Open(image);
    // Opening must succeed even for the image that ends where its root's records should start,
    // since damage is reported by the call that meets it.
    ASSERT_TRUE(drive);
    std::vector<dos::DirEntry> entries;
    // Damage further down must not keep the root from being listed. The root is left out only
    // where it is the damaged folder itself.
    if (!c.listed || !c.listed->empty()) {
      EXPECT_EQ(drive->List({}, entries), dos::kOk);
    }
    if (c.listed) {
      EXPECT_EQ(drive->List(*c.listed, entries), dos::kReadFault);
      // A look-up through the damaged folder must fail as the listing does. A plain "not there"
      // would hide that the folder could not be read.
      dos::DosNames below = *c.listed;
      below.push_back("FILE1.DAT");
      dos::Lookup lookup;
      EXPECT_EQ(drive->Resolve(below, lookup), dos::kReadFault);
    }
    if (!c.opened.empty()) {
      std::unique_ptr<dos::DriveFile> file;
      // The open still succeeds, because the record itself can be read. The fault belongs to the
      // read that reaches the missing data.
      ASSERT_EQ(drive->Open(c.opened, dos::OpenMode::Read, file), dos::kOk);
      dos::ErrorCode error = dos::kOk;
      ReadAll(*file, 2048, error);
      EXPECT_EQ(error, dos::kReadFault);
    }
  }
}

// Folders that share their records make a tree of many more paths than the image holds
// (ten records a level each leading to the next level's one folder), or a loop.
TEST_F(IsoDriveTest, AFolderThatASecondRecordLeadsToIsDamage) {
  // These folders join the fixture's tree before any image is made. Their names occur nowhere else
  // in it, so RecordsOf finds one record for each in every tree of the image.
  Put("TWO/ONE/IN.TXT", "one", 2000, 1, 1, 0, 0, 0);
  Put("TWO/ONE/DEEP/IN.TXT", "deep", 2000, 1, 1, 0, 0, 0);
  Put("TWO/TWIN/IN.TXT", "twin", 2000, 1, 1, 0, 0, 0);
  const auto sameData = [](std::string& bytes, const std::string& from, const std::string& to) {
    const std::vector<std::size_t> source = RecordsOf(bytes, from);
    const std::vector<std::size_t> target = RecordsOf(bytes, to);
    // Records are paired by index, each with its partner in the same tree of the image. Unequal
    // counts would pair an ISO record with a Joliet one.
    ASSERT_EQ(source.size(), target.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
      // Offset 2 holds the first sector of the data and offset 10 its length. With both copied,
      // the two records lead to exactly the same bytes.
      PutBoth32(bytes, target[i] + 2, Le32(bytes, source[i] + 2));
      PutBoth32(bytes, target[i] + 10, Le32(bytes, source[i] + 10));
    }
  };
  const struct {
    const char* what;
    // A std::function, because these cases capture sameData, which a plain function pointer could
    // not hold.
    std::function<void(std::string&)> damage;
    dos::DosNames listed;
    dos::ErrorCode result;
  } cases[] = {
      {"a folder beside its twin", [&](std::string& b) { sameData(b, "ONE", "TWIN"); }, {"TWO"}, dos::kReadFault},
      {"a folder that leads back to its parent's parent",
       [&](std::string& b) { sameData(b, "TWO", "DEEP"); },
       {"TWO", "ONE"},
       dos::kReadFault},
      // Hard links: one file's data under two names.
      {"two files with the same data",
       [&](std::string& b) { sameData(b, "README.TXT", "EMPTY.TXT"); },
       {},
       dos::kOk},
  };
  for (const ImageKind& kind : kKinds) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
      const fs::path image = MakeImage(kind.name, kind.options);
      std::string bytes = test::ReadHostFile(image);
      c.damage(bytes);
      WriteWhole(image, bytes);
      const std::shared_ptr<dos::Drive> drive = Open(image);
      ASSERT_TRUE(drive);
      std::vector<dos::DirEntry> entries;
      EXPECT_EQ(drive->List({}, entries), dos::kOk);
      EXPECT_EQ(drive->List(c.listed, entries), c.result);
      dos::DosNames below = c.listed;
      // In the case of the two files, this looks for IN.TXT in the root. It is not there, and a
      // missing last name still gives kOk.
      below.push_back("IN.TXT");
      dos::Lookup lookup;
      EXPECT_EQ(drive->Resolve(below, lookup), c.result);
      if (c.result != dos::kOk) continue;
      for (const char* name : {"README.TXT", "EMPTY.TXT"}) {
        std::unique_ptr<dos::DriveFile> file;
        ASSERT_EQ(drive->Open({name}, dos::OpenMode::Read, file), dos::kOk);
        dos::ErrorCode error = dos::kGeneralFailure;
        // EMPTY.TXT now has the position and length of README.TXT, so both names must give the
        // same 16 bytes. Sharing data is damage for folders but not for files.
        EXPECT_EQ(ReadAll(*file, 2048, error), "Read me first.\r\n") << name;
      }
    }
  }
}

TEST_F(IsoDriveTest, OnlyTheContentMakesAnImage) {
  // The name does not end in .iso, and the image must be recognised all the same.
  const fs::path image = MakeImage("cd.bin", "-R");
  const fs::path root = drives.Root();
  const std::string bytes = test::ReadHostFile(image);
  WriteWhole(root / "text.iso", "This is no image.\n");
  WriteWhole(root / "empty.iso", "");
  // The volume descriptors start at sector 16, so this copy ends 100 bytes into the first one.
  WriteWhole(root / "descriptors-only.iso", bytes.substr(0, 16 * 2048 + 100));
  std::string wrongId = bytes;
  // A descriptor has its type in byte 0 and the identifier "CD001" in the next five. One changed
  // digit must be enough to refuse the image.
  wrongId.replace(16 * 2048 + 1, 5, "CD002");
  WriteWhole(root / "wrong-id.iso", wrongId);
  // A folder exists but cannot be read as an image, so it gives the read fault. Only a path with
  // nothing there gives kFileNotFound.
  fs::create_directory(root / "folder.iso");
  EXPECT_TRUE(dos::IsIsoImage(image.string()));
  const struct {
    const char* name;
    dos::ErrorCode error;
  } cases[] = {
      {"text.iso", dos::kReadFault},
      {"empty.iso", dos::kReadFault},
      {"descriptors-only.iso", dos::kReadFault},
      {"wrong-id.iso", dos::kReadFault},
      {"folder.iso", dos::kReadFault},
      {"missing.iso", dos::kFileNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (root / c.name).string();
    // Both calls may be tried on files that are no images, so they must report by their results
    // and print nothing.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(dos::IsIsoImage(path));
    dos::ErrorCode error = dos::kOk;
    EXPECT_FALSE(dos::OpenIsoDrive(path, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

}  // namespace
