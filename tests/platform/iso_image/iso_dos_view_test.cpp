// A CD image shows through the DOS layer exactly what the folder it was made from shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/file.h"
#include "platform/dos/find.h"
#include "support/cd_image.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;

// Bytes that differ from sector to sector, so that a read from the wrong place shows.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  // The first term repeats every 256 bytes, which divides 2048, so alone it would make all sectors
  // equal. The second adds 7 for each sector: sector 0 starts with 0, sector 1 with 7 and sector 2
  // with 14.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 2048 * 7) & 0xFF);
  return bytes;
}

// What one find shows: its code, then every entry with its name, long name, attributes, size and stamp.
std::string Find(const std::string& pattern, std::uint8_t mask) {
  // Everything goes into one text, so a single comparison covers codes, order and fields, and a
  // failure prints both views.
  std::ostringstream view;
  dos::SearchRec entry;
  int code = dos::FindFirst(pattern, mask, entry);
  view << "code " << code << "\n";
  for (; code == 0; code = dos::FindNext(entry)) {
    // Attr is widened to int because a stream prints a byte type as a character, not as a number.
    view << entry.Name << " | " << entry.LongName << " | " << std::hex << int{entry.Attr} << " | " << std::dec
         << entry.Size << " | " << std::hex << entry.Time << std::dec << "\n";
  }
  return view.str();
}

// What a read of a whole file shows: the codes of its steps, its stamp and bytes.
std::string Read(const std::string& path, dos::FileMode mode) {
  std::ostringstream view;
  dos::File file(path);
  const dos::ErrorCode opened = file.Reset(mode, 1);
  view << "open " << opened;
  // A refused open ends the view here, so for such a file the two drives are compared by their
  // error code alone.
  if (opened != dos::kOk) return view.str();
  std::uint32_t stamp = 0;
  view << " stamp " << dos::GetFTime(file, stamp) << " " << std::hex << stamp << std::dec;
  std::string bytes;
  char block[1000];
  unsigned done = 0;
  dos::ErrorCode read = dos::kOk;
  // A short block marks the end; an empty file stops after one round. Blocks of 1000 bytes do not
  // line up with sectors of 2048, so the third, bytes 2000 to 2999, crosses from one sector into
  // the next.
  do {
    read = file.BlockRead(block, sizeof block, done);
    bytes.append(block, done);
  } while (read == dos::kOk && done == sizeof block);
  view << " read " << read << " " << bytes.size() << " bytes close " << file.Close() << "\n" << bytes;
  return view.str();
}

// Only the code of the create is shown, since both drives are meant to refuse it.
std::string Create(const std::string& path) {
  dos::File file(path);
  return "create " + std::to_string(file.Rewrite(1));
}

struct Kind {
  const char* name;
  const char* options;
  bool longNames;  // the image keeps the host's names: the fixture may use names that are not 8.3
};

// Supplies the last part of each test's name, where GoogleTest takes only letters, digits and
// underscores, so a new Kind needs a name of that form.
std::string KindName(const testing::TestParamInfo<Kind>& info) { return info.param.name; }
// GoogleTest finds this by its name and signature and uses it to print the parameter; otherwise it
// would dump the struct's raw bytes.
void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.options; }

// Builds one tree on the host, maps it as T:, makes an image of it with the options of the current
// Kind and maps that as U:. The tree has to be complete, times included, before the image is made,
// because the image is a snapshot.
class IsoDosViewTest : public testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    // GTEST_FAIL returns from SetUp and keeps the test body from running, so a missing tool shows
    // as a failure and not as a skipped test.
    if (!test::HaveXorriso()) GTEST_FAIL() << "xorriso is not installed (scripts/test installs it)";
    // Read only, so that the creates among the looks are refused here as on the image and leave
    // the tree unchanged. Put still works, as it writes to the host folder directly.
    tree = drives.Map('T', /*readOnly=*/true);
    Put("README.TXT", "Read me first.\r\n", 1996, 3, 4, 10, 20, 30);
    Put("EMPTY.TXT", "", 1998, 1, 2, 3, 4, 6);
    // 71697 bytes are 35 full sectors and 17 bytes, so the last sector is only partly used. The
    // odd second matters too: a DOS stamp counts in steps of two seconds, and both drives must
    // round it alike.
    Put("SETUP.EXE", Pattern(70 * 1024 + 17), 1995, 8, 24, 12, 0, 1);
    Put("ORV3/DISK1/FILE1.DAT", Pattern(std::size_t{2048} * 3), 1996, 6, 7, 8, 9, 10);
    Put("ORV3/DISK1/FONTS/ORVSANS.FON", "font", 1996, 6, 7, 8, 9, 11);
    // An image with plain ISO 9660 names could not give these long names back, so its tree goes
    // without them. The looks at aliases still run there and must then fail alike on both drives.
    if (GetParam().longNames) {
      Put("notes.txt", "lower case", 1997, 5, 6, 7, 8, 9);
      Put("Long File Name.txt", "long", 2001, 2, 3, 4, 5, 6);
      // This name and the next share their first six letters and so compete for ANOTHE~1.DOC and
      // ANOTHE~2.DOC; the image must number them as the folder does.
      Put("ORV3/Another long name.doc", "first", 2002, 1, 1, 1, 1, 2);
      Put("ORV3/Another long name 2.doc", "second", 2002, 1, 1, 1, 1, 4);
    }
    drives.MakeDir('T', "EMPTYDIR");
    // Adding an entry moves a folder's own time, so the folders get their times only after
    // everything has been put in them.
    test::SetHostTime(tree / "EMPTYDIR", 1999, 9, 9, 9, 9, 9);
    test::SetHostTime(tree / "ORV3/DISK1/FONTS", 1996, 6, 7, 8, 9, 12);
    test::SetHostTime(tree / "ORV3/DISK1", 1996, 6, 7, 8, 9, 14);
    test::SetHostTime(tree / "ORV3", 1996, 6, 7, 8, 9, 16);
    // The image lies beside the tree, not in it, so it adds no entry to what T: lists.
    const fs::path image = drives.Root() / "tree.iso";
    ASSERT_TRUE(test::MakeIsoImage(tree, image, GetParam().options));
    ASSERT_TRUE(test::MapImage('U', image));
  }

  void Put(const std::string& relative, const std::string& content, int year, int month, int day, int hour,
           int minute, int second) {
    test::SetHostTime(drives.Write('T', relative, content), year, month, day, hour, minute, second);
  }

  test::TempDrives drives;
  fs::path tree;
};

// Each look-up, given the drive letter to run on.
struct Look {
  const char* what;
  // A plain function pointer will do because the lambdas capture nothing. The drive comes as T: or
  // U: without a backslash, so each look adds its own.
  std::string (*run)(const std::string& drive);
};

// Failing looks belong here as much as those that succeed, since the error code is part of the
// view. Some paths are in lower case to check that both drives match names regardless of case.
const Look kLooks[] = {
    {"the root", [](const std::string& d) { return Find(d + "\\*.*", dos::faAnyFile & ~dos::faVolumeID); }},
    {"the root's plain files", [](const std::string& d) { return Find(d + "\\*.*", 0); }},
    {"a folder with . and ..", [](const std::string& d) { return Find(d + "\\ORV3\\*.*", dos::faDirectory); }},
    {"a folder's files", [](const std::string& d) { return Find(d + "\\orv3\\disk1\\*.*", dos::faArchive); }},
    {"a deep folder", [](const std::string& d) { return Find(d + "\\ORV3\\DISK1\\FONTS\\*.*", dos::faAnyFile); }},
    {"an empty folder", [](const std::string& d) { return Find(d + "\\EMPTYDIR\\*.*", dos::faAnyFile); }},
    {"an empty folder's files", [](const std::string& d) { return Find(d + "\\EMPTYDIR\\*.*", 0); }},
    {"wildcards", [](const std::string& d) { return Find(d + "\\?EADME.*", 0); }},
    {"an extension", [](const std::string& d) { return Find(d + "\\*.TXT", 0); }},
    {"a folder by name", [](const std::string& d) { return Find(d + "\\orv3", dos::faDirectory); }},
    {"a file by name", [](const std::string& d) { return Find(d + "\\readme.txt", 0); }},
    {"an alias", [](const std::string& d) { return Find(d + "\\LONGFI~1.TXT", 0); }},
    {"an alias in a folder", [](const std::string& d) { return Find(d + "\\ORV3\\ANOTHE~2.DOC", 0); }},
    {"a missing file", [](const std::string& d) { return Find(d + "\\NOSUCH.TXT", 0); }},
    {"a missing folder", [](const std::string& d) { return Find(d + "\\NOSUCH\\*.*", 0); }},
    {"below a file", [](const std::string& d) { return Find(d + "\\README.TXT\\*.*", 0); }},
    {"a small file", [](const std::string& d) { return Read(d + "\\README.TXT", dos::FileMode::ReadOnly); }},
    {"an empty file", [](const std::string& d) { return Read(d + "\\EMPTY.TXT", dos::FileMode::ReadOnly); }},
    {"a file of many sectors",
     [](const std::string& d) { return Read(d + "\\setup.exe", dos::FileMode::ReadOnly); }},
    {"a file in a folder",
     [](const std::string& d) { return Read(d + "\\ORV3\\DISK1\\FILE1.DAT", dos::FileMode::ReadOnly); }},
    {"a file by its alias",
     [](const std::string& d) { return Read(d + "\\LONGFI~1.TXT", dos::FileMode::ReadOnly); }},
    {"the default mode", [](const std::string& d) { return Read(d + "\\README.TXT", dos::FileMode::ReadWrite); }},
    {"a folder opened", [](const std::string& d) { return Read(d + "\\ORV3", dos::FileMode::ReadOnly); }},
    {"a missing file opened",
     [](const std::string& d) { return Read(d + "\\NONE.TXT", dos::FileMode::ReadOnly); }},
    {"a create", [](const std::string& d) { return Create(d + "\\NEW.TXT"); }},
    {"a create over a file", [](const std::string& d) { return Create(d + "\\README.TXT"); }},
};

// No expected text is written down: the folder's answer is the expectation, so a new look needs
// only a row in kLooks.
TEST_P(IsoDosViewTest, TheImageShowsWhatItsFolderShows) {
  for (const Look& look : kLooks) {
    SCOPED_TRACE(look.what);
    const std::string folder = look.run("T:");
    EXPECT_EQ(look.run("U:"), folder);
  }
}

// With --norock the image has no Rock Ridge names, which leaves Iso9660 with the plain names and
// Joliet with its own long ones. Both carries the two sets at once, and the view must still be the
// same.
INSTANTIATE_TEST_SUITE_P(Names, IsoDosViewTest,
                         testing::Values(Kind{"Iso9660", "--norock", false}, Kind{"Joliet", "--norock -J", true},
                                         Kind{"RockRidge", "-R", true}, Kind{"Both", "-R -J", true}),
                         KindName);

}  // namespace
