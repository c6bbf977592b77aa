/*
 * Runs DOS directory searches over temporary host folders and checks which entries come back, in
 * which order, and with what names, attributes, sizes and times. FindFirst fills a record with the
 * first match, FindNext goes on from that same record, and a result other than 0 ends the search.
 * A host name that does not fit the DOS form, or whose DOS name is taken, gets a short name with
 * ~1, which then works as a path, while LongName keeps the host's spelling. Tests with names that
 * differ only in case are built only where the host can hold both.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/xattr.h>
#endif

#include <map>

#include "platform/dos/file.h"
#include "platform/dos/find.h"
#include "platform/host/files.h"
#include "support/temp_drives.h"

namespace {

using test::SetDosAttrib;

// Every entry a search yields, name and attributes, in order.
std::vector<std::pair<std::string, int>> FindAll(const std::string& pattern, std::uint8_t mask) {
  // A search that fails and one without matches both give an empty list, so tests that care about
  // the code call FindFirst themselves.
  std::vector<std::pair<std::string, int>> found;
  dos::SearchRec rec;
  for (int result = dos::FindFirst(pattern, mask, rec); result == 0; result = dos::FindNext(rec)) {
    found.emplace_back(rec.Name, rec.Attr);
  }
  dos::FindClose(rec);
  return found;
}

std::vector<std::string> Names(const std::vector<std::pair<std::string, int>>& found) {
  std::vector<std::string> names;
  names.reserve(found.size());
  for (const auto& [name, attr] : found) names.push_back(name);
  return names;
}

class FindTest : public testing::Test {
 protected:
  void SetUp() override {
    drives.Map('D');
    drives.Write('D', "PLAIN.TXT", "12345");
    // The bits are 0x01 read-only, 0x02 hidden, 0x04 system, 0x08 volume label, 0x10 folder and
    // 0x20 archive. PLAIN.TXT above gets no attribute at all, which differs from the explicit 0x00
    // of NOARCH.TXT.
    SetDosAttrib(drives.Write('D', "RDONLY.TXT"), 0x21);
    SetDosAttrib(drives.Write('D', "HIDDEN.TXT"), 0x22);
    SetDosAttrib(drives.Write('D', "SYSTEM.TXT"), 0x24);
    SetDosAttrib(drives.Write('D', "NOARCH.TXT"), 0x00);
    // Neither dot name is given an attribute; the leading dot alone makes them hidden, 0x22 for
    // this file and 0x12 for the folder .hiddendir.
    drives.Write('D', ".dotfile");
    drives.MakeDir('D', "SUB");
    drives.MakeDir('D', ".hiddendir");
    // This file becomes read-only through host permissions alone, with no DOS attribute set.
    const auto locked = drives.Write('D', "LOCKED.TXT");
    namespace fs = std::filesystem;
    fs::permissions(locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    drives.Write('D', "SUB\\INNER.PDF");
  }
  test::TempDrives drives;
};

TEST_F(FindTest, AttributeMaskRule) {
  const std::vector<std::string> ordinary = {"LOCKED.TXT", "NOARCH.TXT", "PLAIN.TXT", "RDONLY.TXT"};
  // Hidden, system, folder and label entries appear only when the mask has their bit, while
  // ordinary files come with every mask, even 0x08. Read-only and archive bits filter nothing, so
  // 0x21 gives the same list as 0x00. An entry with two such bits needs both: .hiddendir is
  // missing under 0x02 and under 0x10, and appears as HIDDEN~1 under 0x3F.
  const struct {
    std::uint8_t mask;
    std::vector<std::string> names;
  } cases[] = {
      {0x00, ordinary},
      {0x21, ordinary},
      {0x02, {"DOTFIL~1", "HIDDEN.TXT", "LOCKED.TXT", "NOARCH.TXT", "PLAIN.TXT", "RDONLY.TXT"}},
      {0x04, {"LOCKED.TXT", "NOARCH.TXT", "PLAIN.TXT", "RDONLY.TXT", "SYSTEM.TXT"}},
      {0x10, {"LOCKED.TXT", "NOARCH.TXT", "PLAIN.TXT", "RDONLY.TXT", "SUB"}},
      {0x08, {"D", "LOCKED.TXT", "NOARCH.TXT", "PLAIN.TXT", "RDONLY.TXT"}},
      {0x31, {"LOCKED.TXT", "NOARCH.TXT", "PLAIN.TXT", "RDONLY.TXT", "SUB"}},
      {0x3F,
       {"D", "DOTFIL~1", "HIDDEN~1", "HIDDEN.TXT", "LOCKED.TXT", "NOARCH.TXT", "PLAIN.TXT", "RDONLY.TXT", "SUB",
        "SYSTEM.TXT"}},
  };
  // Order counts in this comparison. The label comes first and the rest follow their host names,
  // which puts HIDDEN~1, really .hiddendir, before HIDDEN.TXT.
  for (const auto& c : cases) EXPECT_EQ(Names(FindAll("D:\\*.*", c.mask)), c.names) << "mask " << int(c.mask);
}

// Wine reports the archive bit of every file, whatever was set; Linux and Windows keep a
// cleared one.
bool HostKeepsClearedArchiveBit(const std::filesystem::path& file) {
  // If no attribute can be read, value_or(0) has no archive bit, and the host counts as one that
  // keeps it cleared.
  return (host::ReadDosAttrib(test::HostText(file)).value_or(0) & dos::faArchive) == 0;
}

TEST_F(FindTest, AttributesOfTheEntries) {
  std::map<std::string, int> attrs;
  for (const auto& [name, attr] : FindAll("D:\\*.*", dos::faAnyFile)) attrs[name] = attr;
  EXPECT_EQ(attrs["D"], 0x08);
  EXPECT_EQ(attrs["PLAIN.TXT"], 0x20) << "a file without the attribute counts as archive";
  EXPECT_EQ(attrs["RDONLY.TXT"], 0x21);
  EXPECT_EQ(attrs["HIDDEN.TXT"], 0x22);
  EXPECT_EQ(attrs["SYSTEM.TXT"], 0x24);
  EXPECT_EQ(attrs["NOARCH.TXT"], HostKeepsClearedArchiveBit(drives.Host('D', "NOARCH.TXT")) ? 0x00 : 0x20);
  EXPECT_EQ(attrs["LOCKED.TXT"], 0x21) << "no owner write permission";
  EXPECT_EQ(attrs["DOTFIL~1"], 0x22);
  EXPECT_EQ(attrs["HIDDEN~1"], 0x12);
  EXPECT_EQ(attrs["SUB"], 0x10);
}

TEST_F(FindTest, DosAttribTextIsReadLeniently) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows keeps the attributes as bits of the file, not as text beside it";
#else
  const auto path = drives.Write('D', "ODD.TXT");
  // Reading stops at a NUL, so "0x2" followed by garbage is 0x02, and the 0x prefix may be
  // missing. Text that is no number, or a number above one byte such as 0x1ff, counts as no
  // attribute and gives 0x20. The length 11 is spelled out because a string built from the bare
  // literal would end at the NUL.
  const struct {
    std::string text;
    int attr;
  } cases[] = {
      {"0x22", 0x22}, {std::string("0x2\0garbage", 11), 0x02}, {"7", 0x07}, {"nonsense", 0x20}, {"0x1ff", 0x20},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", c.text.data(), c.text.size(), 0), 0);
    dos::SearchRec rec;
    ASSERT_EQ(dos::FindFirst("D:\\ODD.TXT", dos::faAnyFile, rec), 0);
    EXPECT_EQ(rec.Attr, c.attr) << c.text;
  }
#endif
}

TEST_F(FindTest, DotEntriesComeFirstOutsideARoot) {
  // The entries . and .. need the folder bit in the mask and must also match the pattern: 0x21
  // drops them, and *.PDF drops them although 0x31 has the bit.
  EXPECT_EQ(Names(FindAll("D:\\SUB\\*.*", 0x10)), (std::vector<std::string>{".", "..", "INNER.PDF"}));
  EXPECT_EQ(Names(FindAll("D:\\SUB\\*.*", 0x21)), (std::vector<std::string>{"INNER.PDF"}));
  EXPECT_EQ(Names(FindAll("D:\\SUB\\*.PDF", 0x31)), (std::vector<std::string>{"INNER.PDF"}));
}

TEST_F(FindTest, FoundEntryCarriesSizeTimeAndBothNames) {
  test::SetHostTime(drives.Host('D', "PLAIN.TXT"), 1999, 12, 31, 23, 59, 59);
  dos::SearchRec rec;
  ASSERT_EQ(dos::FindFirst("d:\\plain.txt", dos::faAnyFile, rec), 0);
  EXPECT_EQ(rec.Name, "PLAIN.TXT");
  EXPECT_EQ(rec.LongName, "PLAIN.TXT");
  EXPECT_EQ(rec.Size, 5);
  // The upper word is the date with years counted from 1980, so 1999 is 19; the lower word is the
  // time with seconds halved, so 59 becomes 29 and the odd second is lost.
  EXPECT_EQ(rec.Time, ((19u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u));
  // A path without wildcards has one match at most, so the next step reports 18, the end of the
  // search.
  EXPECT_EQ(dos::FindNext(rec), 18);
  ASSERT_EQ(dos::FindFirst("D:\\HIDDEN~1", dos::faAnyFile, rec), 0);
  EXPECT_EQ(rec.LongName, ".hiddendir");
}

// Each record that a search fills in turn holds just its own entry, as a search for
// that one name gives it: nothing of the entry before it stays, a long name included.
TEST_F(FindTest, EveryEntryOfASearchIsWhatItsOwnSearchGives) {
  drives.Write('D', "A long name.text", std::string(3000, 'x'));
  test::SetHostTime(drives.Host('D', "PLAIN.TXT"), 1999, 12, 31, 23, 59, 59);
  struct Fields {
    std::string name, longName;
    int attr;
    std::uint32_t time;
    std::int32_t size;
    bool operator==(const Fields&) const = default;
  };
  const auto fields = [](const dos::SearchRec& rec) {
    return Fields{rec.Name, rec.LongName, rec.Attr, rec.Time, rec.Size};
  };
  std::vector<Fields> listed;
  dos::SearchRec rec;
  // The label is masked out, so the list holds only files and folders, which are then looked up by
  // name one at a time.
  for (int result = dos::FindFirst("D:\\*.*", dos::faAnyFile & ~dos::faVolumeID, rec); result == 0;
       result = dos::FindNext(rec)) {
    listed.push_back(fields(rec));
  }
  // SetUp makes nine entries and the long name is the tenth; a listing cut short would leave the
  // loop below with too little to compare.
  ASSERT_GE(listed.size(), 10u);
  EXPECT_EQ(fields(rec), listed.back()) << "the end leaves the last entry";
  for (const Fields& entry : listed) {
    // A fresh record has nothing to carry over, so a leftover in the reused one shows up as a
    // difference.
    dos::SearchRec own;
    ASSERT_EQ(dos::FindFirst("D:\\" + entry.name, dos::faAnyFile, own), 0) << entry.name;
    EXPECT_EQ(fields(own), entry) << entry.name;
  }
}

TEST_F(FindTest, Failures) {
  dos::SearchRec rec;
  // The code tells how far the path got: 15 for a drive that is not mapped, 3 for a missing folder
  // or a file used as one, 18 for wildcards without a match and 2 for a plain name without one. A
  // trailing backslash leaves the name empty, which also gives 2.
  const struct {
    const char* pattern;
    int result;
  } cases[] = {
      {"D:\\NOSUCH\\*.*", 3}, {"D:\\PLAIN.TXT\\*.*", 3}, {"D:\\*.XYZ", 18},
      {"D:\\NOSUCH.TXT", 2},  {"Q:\\*.*", 15},           {"D:\\SUB\\", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::FindFirst(c.pattern, dos::faAnyFile, rec), c.result) << c.pattern;
}

TEST_F(FindTest, SearchesTheCurrentDirectory) {
  // Both a bare pattern and one with a drive but no backslash start in the current folder; the
  // root of D holds no PDF to find by mistake.
  drives.SetCurrent('D', "\\SUB");
  EXPECT_EQ(Names(FindAll("*.PDF", 0x21)), (std::vector<std::string>{"INNER.PDF"}));
  EXPECT_EQ(Names(FindAll("D:*.PDF", 0x21)), (std::vector<std::string>{"INNER.PDF"}));
}

#ifndef _WIN32  // a Windows folder holds no two names that differ only in case
TEST_F(FindTest, TwinsThatDifferOnlyInCase) {
  drives.Write('D', "SUB\\readme.txt", "lower");
  drives.Write('D', "SUB\\README.TXT", "upper");
  // The all-upper-case file keeps the DOS name although it was written second, and its twin gets
  // the ~1 name. Paths go by DOS names, so "readme.txt" below finds README.TXT, not the file
  // spelled that way.
  EXPECT_EQ(Names(FindAll("D:\\SUB\\README*.*", 0x21)), (std::vector<std::string>{"README.TXT", "README~1.TXT"}));
  dos::SearchRec rec;
  ASSERT_EQ(dos::FindFirst("D:\\SUB\\readme.txt", 0x21, rec), 0);
  EXPECT_EQ(rec.LongName, "README.TXT");
  ASSERT_EQ(dos::FindFirst("D:\\SUB\\README~1.TXT", 0x21, rec), 0);
  EXPECT_EQ(rec.LongName, "readme.txt");
}
#endif

#ifndef _WIN32  // a Windows folder holds no two names that differ only in case
// Without an all-upper-case twin the first in byte order owns the DOS name, whatever
// case the path is given in.
TEST_F(FindTest, TwinsWithoutAnUpperCaseOneResolveToTheirOwnerOfTheName) {
  // In byte order F (0x46) comes before f (0x66), so F1.dat owns F1.DAT even though f1.dat is
  // written first.
  drives.Write('D', "SUB\\f1.dat", "lower");
  drives.Write('D', "SUB\\F1.dat", "mixed");
  EXPECT_EQ(Names(FindAll("D:\\SUB\\F1*.*", 0x21)), (std::vector<std::string>{"F1.DAT", "F1~1.DAT"}));
  const struct {
    const char* path;
    const char* longName;
  } cases[] = {
      {"D:\\SUB\\F1.DAT", "F1.dat"},
      {"D:\\SUB\\f1.dat", "F1.dat"},
      {"D:\\SUB\\F1~1.DAT", "f1.dat"},
  };
  for (const auto& c : cases) {
    dos::SearchRec rec;
    ASSERT_EQ(dos::FindFirst(c.path, 0x21, rec), 0) << c.path;
    EXPECT_EQ(rec.LongName, c.longName) << c.path;
  }
  // Opening resolves a path as searching does: f1.dat reads the contents of F1.dat.
  dos::File file("D:\\SUB\\f1.dat");
  ASSERT_EQ(file.Reset(dos::FileMode::ReadOnly, 1), 0);
  char buffer[8];
  unsigned count = 0;
  ASSERT_EQ(file.BlockRead(buffer, sizeof buffer, count), 0);
  EXPECT_EQ(std::string(buffer, count), "mixed");
}
#endif

#ifndef _WIN32  // a Windows folder holds no two names that differ only in case
// The DOS names of a folder that has been still for a while are kept; a change of the
// folder makes them new.
TEST_F(FindTest, AKeptListingFollowsAChangeOfItsFolder) {
  const auto oldFile = drives.Write('D', "SUB\\f1.dat");
  // The old time makes the folder look long unchanged, so its names may be kept. It has to be set
  // after the write above, which would renew it.
  test::SetHostTime(drives.Host('D', "SUB"), 2001, 1, 1, 0, 0, 0);
  const auto longNameOf = [](const char* path) {
    dos::SearchRec rec;
    return dos::FindFirst(path, 0x21, rec) == 0 ? rec.LongName : std::string("<missing>");
  };
  EXPECT_EQ(longNameOf("D:\\SUB\\F1.DAT"), "f1.dat");
  EXPECT_EQ(longNameOf("D:\\SUB\\INNER.PDF"), "INNER.PDF");
  // The new file takes over F1.DAT and pushes f1.dat to F1~1.DAT; names kept from the lookups
  // above would still give f1.dat.
  drives.Write('D', "SUB\\F1.dat");
  EXPECT_EQ(longNameOf("D:\\SUB\\F1.DAT"), "F1.dat");
  EXPECT_EQ(longNameOf("D:\\SUB\\F1~1.DAT"), "f1.dat");
  std::filesystem::remove(oldFile);
  EXPECT_EQ(longNameOf("D:\\SUB\\F1~1.DAT"), "<missing>");
}
#endif

TEST(VolumeLabel, NamedAfterTheDrive) {
  test::TempDrives drives;
  const auto folder = drives.Root() / "My CD-Disc.2024";
  std::filesystem::create_directories(folder);
  drives.MapTo('E', folder);
  drives.MapTo('Z', "/");
  // The label is the folder's name in upper case without space and dot, MYCD-DISC2024, cut to 11
  // characters and split 8 and 3. The root folder "/" has no name to use, so the label of Z is
  // made from its letter.
  EXPECT_EQ(Names(FindAll("E:\\*.*", dos::faVolumeID)), (std::vector<std::string>{"MYCD-DIS.C20"}));
  dos::SearchRec rec;
  ASSERT_EQ(dos::FindFirst("Z:\\*.*", dos::faVolumeID, rec), 0);
  EXPECT_EQ(rec.Name, "DRIVE_Z");
}

}  // namespace
