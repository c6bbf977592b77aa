/*
 * Runs one set of typed gtest cases over five kinds of drive, so a kind that answers differently
 * from the others shows up as a failing case. The fixture swaps in an empty drive table, builds
 * and maps the drives that the kind's constants declare, and puts the former table back at the
 * end. Cases loop over the mapped letters, checking results directly or handing a table of paths
 * and expected codes to a shared runner. Rows act on one drive in order, so a later row may rely
 * on what an earlier one changed. Two image kinds also run a case against a damaged file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drive_kinds.h"
#include "platform/dos/directories.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/file.h"
#include "platform/dos/find.h"
#include "platform/host/local_time.h"
#include "support/cd_image.h"
#include "support/dos_files.h"
#include "support/floppy_tools.h"
#include "support/temp_drives.h"

// What every kind of drive does the same through the DOS layer. C: is the kind's
// writable drive, D: its read-only one, each holding the Tree; a kind without one of
// them runs the cases on the other. A row of a table gives the code on each.
namespace {

using test::Tree;

// Every case gets its own fixture and therefore fresh drives with an untouched tree. IsoKind runs
// on D: alone and FloppyStackKind on C: alone; the other kinds run each case on both letters.
template <class Kind>
class DriveContract : public testing::Test {
 protected:
  // A fatal failure in here makes gtest skip the case but still call TearDown, so the former drive
  // table returns even when a tool is missing or a drive does not open.
  void SetUp() override {
    ASSERT_TRUE(test::HaveXorriso());
    ASSERT_TRUE(test::HaveFloppyTools());
    if constexpr (Kind::kWritable) {
      writableDrive_ = writable.Make(folder / "c", false);
      ASSERT_TRUE(writableDrive_);
      dos::Drives().Map('C', writableDrive_);
      letters.push_back('C');
    }
    if constexpr (Kind::kReadOnlyMedium) {
      readOnlyDrive_ = readOnly.Make(folder / "d", true);
      ASSERT_TRUE(readOnlyDrive_);
      dos::Drives().Map('D', readOnlyDrive_);
      letters.push_back('D');
    }
    // The front letter is C: when the kind has a writable drive and D: otherwise, so this names a
    // mapped drive for every kind.
    ASSERT_EQ(dos::ChDir(std::string(1, letters.front()) + ":\\"), 0);
  }
  void TearDown() override { dos::InstallDrives(std::move(saved_)); }

  static bool IsReadOnly(char letter) { return letter == 'D'; }
  static std::string At(char letter, const std::string& path) { return std::string(1, letter) + ":" + path; }

  struct Row {
    const char* path;  // below the letter
    int code;          // on the writable drive
    int onReadOnly;
    bool needsAttributes = false;  // the row names LOCKED.TXT
  };
  // The rows that this kind's drive on this letter can answer.
  static std::vector<Row> RowsFor(const std::vector<Row>& rows) {
    // Without attributes LOCKED.TXT is an ordinary file: on a writable drive, erasing or creating
    // it would succeed, and the later checks that it still holds "keep" would fail. Its rows are
    // therefore dropped for such kinds.
    std::vector<Row> kept;
    for (const Row& row : rows) {
      if (Kind::kAttributes || !row.needsAttributes) kept.push_back(row);
    }
    return kept;
  }
  // Runs the whole table on one letter before going to the next, calling once per row and in row
  // order. Reordering rows can change the expected codes, since the calls alter the drive.
  template <class Call>
  void ExpectCodes(const std::vector<Row>& rows, Call call) {
    for (const char letter : letters) {
      for (const Row& row : RowsFor(rows)) {
        EXPECT_EQ(call(At(letter, row.path)), IsReadOnly(letter) ? row.onReadOnly : row.code)
            << At(letter, row.path);
      }
    }
  }

  // Declared ahead of the drive pointers, so it is destroyed after the fixture has let go of its
  // drives.
  test::TempFolder folder;
  Kind writable;
  Kind readOnly;
  std::vector<char> letters;

 private:
  // The swap happens while the fixture is being constructed, before SetUp maps anything. Only
  // letters mapped by the case exist afterwards, which is why Q: can stand for an invalid drive.
  dos::DriveTable saved_ = dos::InstallDrives(dos::DriveTable{});
  std::shared_ptr<dos::Drive> writableDrive_;
  std::shared_ptr<dos::Drive> readOnlyDrive_;
};

using Kinds =
    testing::Types<test::HostFolderKind, test::IsoKind, test::Fat12Kind, test::FloppyStackKind, test::MemoryKind>;
class KindNames {
 public:
  // gtest calls this for each type to name its suite; the index is not needed. A type not tested
  // for here falls through to "Memory", so a new kind needs its own line.
  template <class T>
  static std::string GetName(int) {
    if constexpr (std::is_same_v<T, test::HostFolderKind>) return "HostFolder";
    if constexpr (std::is_same_v<T, test::IsoKind>) return "IsoImage";
    if constexpr (std::is_same_v<T, test::Fat12Kind>) return "Fat12Image";
    if constexpr (std::is_same_v<T, test::FloppyStackKind>) return "FloppyStack";
    return "Memory";
  }
};
TYPED_TEST_SUITE(DriveContract, Kinds, KindNames);

// Collects the names a search yields, sorted because the order of entries differs between media.
// Any nonzero code ends the loop, so a missing folder gives an empty list just as a search without
// matches does.
std::vector<std::string> Found(const std::string& pattern, std::uint8_t mask) {
  std::vector<std::string> names;
  dos::SearchRec rec;
  for (int found = dos::FindFirst(pattern, mask, rec); found == 0; found = dos::FindNext(rec)) {
    names.push_back(rec.Name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Looks up one exact path, with volume labels masked out so that a label cannot match. It uses
// EXPECT because gtest's ASSERT macros need a void function; after a failure the caller gets
// whatever the record then holds.
dos::SearchRec Entry(const std::string& path) {
  dos::SearchRec rec;
  EXPECT_EQ(dos::FindFirst(path, dos::faAnyFile & ~dos::faVolumeID, rec), 0) << path;
  return rec;
}

TYPED_TEST(DriveContract, ResolvesAndListsTheTreeWithoutRegardToCase) {
  for (const char letter : this->letters) {
    const auto at = [letter](const std::string& path) { return TestFixture::At(letter, path); };
    EXPECT_EQ(
        Found(at("\\*.*"), dos::faDirectory),
        (std::vector<std::string>{"DATA.BIN", "DOCS", "EMPTY", "FILE.TXT", "FOLDER", "FULL", "LOCKED.TXT"}));
    // A subfolder lists "." and "..", while the root above does not. Both count as directories, so
    // the search of EMPTY with mask 0 finds nothing.
    EXPECT_EQ(Found(at("\\docs\\*.*"), dos::faDirectory), (std::vector<std::string>{".", "..", "README.TXT"}));
    EXPECT_EQ(Found(at("\\EMPTY\\*.*"), 0), std::vector<std::string>{}) << "no file in it";
    EXPECT_EQ(Found(at("\\*.TXT"), 0), (std::vector<std::string>{"FILE.TXT", "LOCKED.TXT"}));
    const dos::SearchRec readme = Entry(at("\\Docs\\readme.TXT"));
    EXPECT_EQ(readme.Name, "README.TXT");
    EXPECT_EQ(readme.Size, 5);
    EXPECT_EQ(readme.Attr & dos::faDirectory, 0);
    EXPECT_NE(Entry(at("\\DOCS")).Attr & dos::faDirectory, 0);
    dos::SearchRec missing;
    // The two codes differ by what is missing: the last name in an existing folder, or the folder
    // itself.
    EXPECT_EQ(dos::FindFirst(at("\\NOSUCH.TXT"), dos::faAnyFile, missing), dos::kFileNotFound);
    EXPECT_EQ(dos::FindFirst(at("\\NOSUCH\\*.*"), dos::faAnyFile, missing), dos::kPathNotFound);
  }
}

TYPED_TEST(DriveContract, ReadsEveryFileWhole) {
  for (const char letter : this->letters) {
    const auto at = [letter](const std::string& path) { return TestFixture::At(letter, path); };
    EXPECT_EQ(test::DosFileText(at("\\DATA.BIN")), std::string(5000, 'x'));
    EXPECT_EQ(test::DosFileText(at("\\docs\\readme.txt")), "hello");
    EXPECT_EQ(test::DosFileText(at("\\FILE.TXT")), "");
    EXPECT_TRUE(dos::SameFile(at("\\DOCS\\README.TXT"), at("\\docs\\README.TXT")));
    EXPECT_FALSE(dos::SameFile(at("\\DOCS\\README.TXT"), at("\\FILE.TXT")));
  }
}

TYPED_TEST(DriveContract, OpenErrorsAsDosCodes) {
  using Mode = dos::FileMode;
  // This table has its own loop because each row also carries a mode. Reading LOCKED.TXT needs no
  // attribute support, as it succeeds with or without the read-only bit. DATA.BIN\X goes through a
  // file as if it were a folder, which is a path error.
  const struct {
    const char* path;
    Mode mode;
    int code;
    int onReadOnly;
    bool needsAttributes;
  } cases[] = {
      {"\\DATA.BIN", Mode::ReadWrite, 0, dos::kAccessDenied, false},
      {"\\data.bin", Mode::ReadOnly, 0, 0, false},
      {"\\MISSING.BIN", Mode::ReadOnly, dos::kFileNotFound, dos::kFileNotFound, false},
      {"\\NOFOLDER\\DATA.BIN", Mode::ReadOnly, dos::kPathNotFound, dos::kPathNotFound, false},
      {"\\DATA.BIN\\X", Mode::ReadOnly, dos::kPathNotFound, dos::kPathNotFound, false},
      {"\\LOCKED.TXT", Mode::ReadWrite, dos::kAccessDenied, dos::kAccessDenied, true},
      {"\\LOCKED.TXT", Mode::WriteOnly, dos::kAccessDenied, dos::kAccessDenied, true},
      {"\\LOCKED.TXT", Mode::ReadOnly, 0, 0, false},
      {"\\FOLDER", Mode::ReadOnly, dos::kAccessDenied, dos::kAccessDenied, false},
  };
  for (const char letter : this->letters) {
    for (const auto& c : cases) {
      if (c.needsAttributes && !TypeParam::kAttributes) continue;
      dos::File file(TestFixture::At(letter, c.path));
      const int want = TestFixture::IsReadOnly(letter) ? c.onReadOnly : c.code;
      EXPECT_EQ(file.Reset(c.mode, 1), want) << file.Name();
      // The state must agree with the code: a refused Reset leaves the file closed.
      EXPECT_EQ(file.IsOpen(), want == 0) << file.Name();
    }
  }
  dos::File elsewhere("Q:\\DATA.BIN");
  EXPECT_EQ(elsewhere.Reset(Mode::ReadOnly, 1), dos::kInvalidDrive);
}

TYPED_TEST(DriveContract, CreateErrorsAsDosCodes) {
  // On the read-only drive the codes show an order of checks: a missing folder gives the path
  // error, but an invalid name in an existing folder gives access denied, where the writable drive
  // reports the name as a path error.
  this->ExpectCodes(
      {
          {"\\NEW.TXT", 0, dos::kAccessDenied},
          {"\\NOFOLDER\\NEW.TXT", dos::kPathNotFound, dos::kPathNotFound},
          {"\\LOCKED.TXT", dos::kAccessDenied, dos::kAccessDenied, true},
          {"\\FOLDER", dos::kAccessDenied, dos::kAccessDenied},
          {"\\NOT VALID.TXT", dos::kPathNotFound, dos::kAccessDenied},
          {"\\", dos::kAccessDenied, dos::kAccessDenied},
      },
      [](const std::string& path) {
        dos::File file(path);
        return file.Rewrite(1);
      });
  dos::File elsewhere("Q:\\NEW.TXT");
  EXPECT_EQ(elsewhere.Rewrite(1), dos::kInvalidDrive);
  // A refused Rewrite must not have emptied the file on its way to the error.
  for (const char letter : this->letters)
    EXPECT_EQ(test::DosFileText(TestFixture::At(letter, "\\LOCKED.TXT")), "keep");
}

// Bytes written in blocks read back whole; a file made again starts empty.
TYPED_TEST(DriveContract, WrittenBytesReadBack) {
  const std::string bytes = test::Pattern(20000, 3);
  for (const char letter : this->letters) {
    const std::string path = TestFixture::At(letter, "\\DOCS\\NEW.BIN");
    dos::File file(path);
    if (TestFixture::IsReadOnly(letter)) {
      EXPECT_EQ(file.Rewrite(1), dos::kAccessDenied);
      continue;
    }
    // With record size 1 the counts of BlockWrite are bytes, which the offsets below rely on.
    ASSERT_EQ(file.Rewrite(1), 0);
    for (std::size_t at = 0; at < bytes.size(); at += 3000) {
      // 20000 bytes go out as six blocks of 3000 and a last one of 2000.
      const unsigned size = static_cast<unsigned>(std::min<std::size_t>(3000, bytes.size() - at));
      unsigned done = 0;
      ASSERT_EQ(file.BlockWrite(bytes.data() + at, size, done), 0);
      ASSERT_EQ(done, size);
    }
    ASSERT_EQ(file.Close(), 0);
    EXPECT_EQ(test::DosFileText(path), bytes);
    EXPECT_EQ(Entry(path).Size, 20000);
    dos::File again(path);
    ASSERT_EQ(again.Rewrite(1), 0);
    ASSERT_EQ(again.Close(), 0);
    EXPECT_EQ(test::DosFileText(path), "");
  }
}

// A medium that takes less than a write gives 101 with the count of what it took, and
// keeps that much.
TYPED_TEST(DriveContract, AWriteBeyondTheRoomIsShortWithCode101) {
  const std::string block = test::Pattern(2048, 5);
  for (const char letter : this->letters) {
    const std::string path = TestFixture::At(letter, "\\FULL.BIN");
    dos::File file(path);
    if (TestFixture::IsReadOnly(letter)) {
      EXPECT_EQ(file.Rewrite(1), dos::kAccessDenied);
      continue;
    }
    ASSERT_EQ(file.Rewrite(1), 0);
    std::size_t total = 0;
    int code = 0;
    unsigned done = 0;
    // The limit of 1024 blocks of 2048 bytes, 2 MB in all, stops the loop on a medium that never
    // reports itself full; the check of the code then fails.
    for (int i = 0; i < 1024 && code == 0; ++i) {
      code = file.BlockWrite(block.data(), static_cast<unsigned>(block.size()), done);
      // The count of the failing write is added too, as its accepted bytes must appear in the
      // file's size.
      total += done;
    }
    EXPECT_EQ(code, dos::kDiskFull);
    EXPECT_LT(done, block.size());
    ASSERT_EQ(file.Close(), 0);
    EXPECT_EQ(static_cast<std::size_t>(Entry(path).Size), total);
    std::string kept;
    ASSERT_EQ(test::ReadDosFile(path, kept), 0);
    ASSERT_EQ(kept.size(), total);
    // Compares at most the first block. Where the medium took nothing, as with HostFolderKind,
    // total is 0 and both sides are empty strings.
    EXPECT_EQ(kept.substr(0, std::min<std::size_t>(total, block.size())),
              block.substr(0, std::min(total, block.size())));
    EXPECT_EQ(dos::Erase(path), 0) << "the room comes back";
  }
}

TYPED_TEST(DriveContract, MakesFoldersWithDosCodes) {
  // The first row makes NEW, the next two collide with it, whatever the case of the name, and the
  // last one builds inside it. On the read-only drive NEW never comes to exist, so the last row is
  // a path error there.
  this->ExpectCodes(
      {
          {"\\NEW", 0, dos::kAccessDenied},
          {"\\NEW", dos::kAlreadyExists, dos::kAccessDenied},
          {"\\new", dos::kAlreadyExists, dos::kAccessDenied},
          {"\\", dos::kAlreadyExists, dos::kAlreadyExists},
          {"\\FILE.TXT", dos::kAccessDenied, dos::kAccessDenied},
          {"\\NO\\NEW", dos::kPathNotFound, dos::kPathNotFound},
          {"\\BAD NAME", dos::kPathNotFound, dos::kAccessDenied},
          {"\\NEW\\DEEPER", 0, dos::kPathNotFound},
      },
      [](const std::string& path) { return dos::MkDir(path); });
  EXPECT_EQ(dos::MkDir("Q:\\NEW"), dos::kInvalidDrive);
  for (const char letter : this->letters) {
    const bool made = !TestFixture::IsReadOnly(letter);
    EXPECT_EQ(Found(TestFixture::At(letter, "\\NEW\\*.*"), dos::faDirectory),
              made ? (std::vector<std::string>{".", "..", "DEEPER"}) : std::vector<std::string>{});
  }
}

TYPED_TEST(DriveContract, RemovesFoldersWithDosCodes) {
  // Makes EMPTY the current folder of each drive, so that its row below meets the
  // current-directory code. On the read-only drive access denied takes precedence.
  for (const char letter : this->letters) {
    ASSERT_EQ(dos::ChDir(TestFixture::At(letter, "\\EMPTY")), 0);
  }
  this->ExpectCodes(
      {
          {"\\FULL", dos::kAccessDenied, dos::kAccessDenied},
          {"\\EMPTY", dos::kCurrentDirectory, dos::kAccessDenied},
          {"\\NOSUCH", dos::kPathNotFound, dos::kPathNotFound},
          {"\\FILE.TXT", dos::kPathNotFound, dos::kPathNotFound},
          {"\\", dos::kAccessDenied, dos::kAccessDenied},
      },
      [](const std::string& path) { return dos::RmDir(path); });
  for (const char letter : this->letters) {
    // Once the current folder is the root again, the same removal succeeds on the writable drive.
    ASSERT_EQ(dos::ChDir(TestFixture::At(letter, "\\")), 0);
    const bool removed = !TestFixture::IsReadOnly(letter);
    EXPECT_EQ(dos::RmDir(TestFixture::At(letter, "\\EMPTY")), removed ? 0 : dos::kAccessDenied);
    EXPECT_EQ(Found(TestFixture::At(letter, "\\E*.*"), dos::faDirectory),
              removed ? std::vector<std::string>{} : std::vector<std::string>{"EMPTY"});
  }
}

TYPED_TEST(DriveContract, ErasesWithDosCodes) {
  // The second FILE.TXT row expects the file to be gone through the first. FULL is a folder, which
  // Erase refuses with access denied instead of not found.
  this->ExpectCodes(
      {
          {"\\FILE.TXT", 0, dos::kAccessDenied},
          {"\\FILE.TXT", dos::kFileNotFound, dos::kAccessDenied},
          {"\\NO\\FILE.TXT", dos::kPathNotFound, dos::kPathNotFound},
          {"\\LOCKED.TXT", dos::kAccessDenied, dos::kAccessDenied, true},
          {"\\FULL", dos::kAccessDenied, dos::kAccessDenied},
      },
      [](const std::string& path) { return dos::Erase(path); });
  for (const char letter : this->letters) {
    EXPECT_EQ(test::DosFileText(TestFixture::At(letter, "\\LOCKED.TXT")), "keep");
  }
}

// The stamps of the tree as the medium keeps them, and one set through the layer.
TYPED_TEST(DriveContract, StampsAreKeptAsDosStamps) {
  // The seconds are even because a DOS stamp counts them in steps of two; an odd value could not
  // be read back unchanged.
  const std::uint32_t set = host::StampOfHostTime(test::LocalTime(1999, 12, 31, 23, 59, 58));
  for (const char letter : this->letters) {
    EXPECT_EQ(Entry(TestFixture::At(letter, "\\DOCS\\README.TXT")).Time, Tree::SeedStamp());
    dos::File seeded(TestFixture::At(letter, "\\DATA.BIN"));
    ASSERT_EQ(seeded.Reset(dos::FileMode::ReadOnly, 1), 0);
    std::uint32_t stamp = 0;
    // The stamp is checked both through a search and through an open file, since a drive may
    // answer the two by different routes.
    EXPECT_EQ(dos::GetFTime(seeded, stamp), 0);
    EXPECT_EQ(stamp, Tree::SeedStamp());
    ASSERT_EQ(seeded.Close(), 0);
    if (TestFixture::IsReadOnly(letter)) continue;
    const std::string path = TestFixture::At(letter, "\\STAMPED.TXT");
    dos::File file(path);
    ASSERT_EQ(file.Rewrite(1), 0);
    unsigned done = 0;
    ASSERT_EQ(file.BlockWrite("when", 4, done), 0);
    // Set after the write and before the close, so neither the earlier write nor the closing may
    // leave the current time in its place.
    ASSERT_EQ(dos::SetFTime(file, set), 0);
    ASSERT_EQ(file.Close(), 0);
    EXPECT_EQ(Entry(path).Time, set);
  }
}

// The kinds whose medium can hold damage: the image files.
template <class Kind>
class DamagedDriveContract : public DriveContract<Kind> {};
using DamageableKinds = testing::Types<test::IsoKind, test::Fat12Kind>;
TYPED_TEST_SUITE(DamagedDriveContract, DamageableKinds, KindNames);

// Damage met by a read is the read fault, and the rest of the medium reads as before.
TYPED_TEST(DamagedDriveContract, DamageIsTheReadFaultOfTheCallThatMeetsIt) {
  // The inherited SetUp has already mapped the intact drives. The damaged one is built in a folder
  // of its own and mapped to X:, apart from them.
  std::shared_ptr<dos::Drive> damaged = this->writable.Damaged(this->folder / "damaged");
  ASSERT_TRUE(damaged);
  dos::Drives().Map('X', damaged);
  std::string bytes;
  EXPECT_EQ(test::ReadDosFile("X:\\DATA.BIN", bytes), dos::kReadFault);
  EXPECT_EQ(test::DosFileText("X:\\DOCS\\README.TXT"), "hello");
  EXPECT_EQ(Found("X:\\*.TXT", 0), (std::vector<std::string>{"FILE.TXT", "LOCKED.TXT"}));
}

}  // namespace
