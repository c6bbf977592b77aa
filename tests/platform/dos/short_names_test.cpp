/*
 * Checks how host names become 8.3 DOS names and how wildcards match those. ShortNames takes the
 * names of one folder in byte order and returns the DOS names at the same positions, so the number
 * in an alias depends on the whole list, not on one name. A host name that is already a valid DOS
 * name keeps it, and aliases have to go round it.
 */
#include <gtest/gtest.h>

#include "platform/dos/short_names.h"

namespace {

TEST(ShortName, Validity) {
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"README.TXT", true}, {"A", true},          {"ABCDEFGH.IJK", true}, {"$.$", true},  {"A~1.B", true},
      {"X{}.'`!", true},    {"ABCDEFGHI", false}, {"A.BCDE", false},      {"A.", false},  {".A", false},
      {"", false},          {"A.B.C", false},     {"readme.txt", false},  {"A B", false}, {"A+B", false},
      {"A\xE9", false},     {".", false},         {"..", false},          {"A/B", false},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::IsValidShortName(c.name), c.valid) << c.name;
}

TEST(ShortName, AliasesFollowSortedHostNames) {
  // Sorted in byte order, as the callers hand them in.
  const std::vector<std::string> host = {
      ".profile",       "A long name.text", "A long note.text", "README.TXT", "ReadMe.Txt",
      "archive.tar.gz", "readme.txt",       "report~1.doc",     "setup.exe",  "\xC3\xA9t\xC3\xA9.txt",
  };
  // Spaces and leading dots drop out, the last dot starts the extension, and each byte outside
  // ASCII becomes an underscore. The base is cut to six characters before ~1: "A long name.text"
  // turns into ALONGN~1.TEX. Names that fit once upper-cased, such as setup.exe, need no number
  // unless the result is taken.
  const std::vector<std::string> expected = {
      "PROFIL~1",    "ALONGN~1.TEX", "ALONGN~2.TEX", "README.TXT", "README~1.TXT",
      "ARCHIV~1.GZ", "README~2.TXT", "REPORT~1.DOC", "SETUP.EXE",  "__T__~1.TXT",
  };
  EXPECT_EQ(dos::ShortNames(host), expected);
}

TEST(ShortName, AliasSkipsNamesTakenOnTheHost) {
  const std::vector<std::string> host = {"LONGFI~1.TXT", "longfilename.txt"};
  EXPECT_EQ(dos::ShortNames(host), (std::vector<std::string>{"LONGFI~1.TXT", "LONGFI~2.TXT"}));
}

TEST(ShortName, TenthAliasShortensTheBase) {
  std::vector<std::string> host;
  // Starting at 10 keeps all numbers at two digits, so the names are pushed in byte order as
  // ShortNames expects.
  for (int i = 10; i < 22; ++i) host.push_back("longfilename" + std::to_string(i) + ".txt");
  const std::vector<std::string> names = dos::ShortNames(host);
  EXPECT_EQ(names[0], "LONGFI~1.TXT");
  EXPECT_EQ(names[8], "LONGFI~9.TXT");
  // ~10 takes three of the eight places, so the base shrinks from six characters to five.
  EXPECT_EQ(names[9], "LONGF~10.TXT");
  EXPECT_EQ(names[11], "LONGF~12.TXT");
}

TEST(ShortName, StableForTheSameFolder) {
  const std::vector<std::string> host = {"Program Files", "Program Files (x86)", "program data"};
  EXPECT_EQ(dos::ShortNames(host), dos::ShortNames(host));
  EXPECT_EQ(dos::ShortNames(host), (std::vector<std::string>{"PROGRA~1", "PROGRA~2", "PROGRA~3"}));
}

TEST(ShortName, WildcardMatching) {
  // Base and extension are matched separately: "*" alone asks for an empty extension, while "*.*"
  // accepts names without one. A '?' may also stand for no character at the end of a part, and
  // whatever follows '*' within a part is ignored, which is why *P.EXE matches X.EXE.
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.*", "README.TXT", true},
      {"*.*", "README", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*", "README", true},
      {"*", "README.TXT", false},
      {"*.PDF", "MAN.PDF", true},
      {"*.pdf", "MAN.PDF", true},
      {"*.PDF", "MAN.PD", false},
      {"*.PDF", ".", false},
      {"A?.TXT", "A.TXT", true},
      {"A?.TXT", "AB.TXT", true},
      {"A?.TXT", "ABC.TXT", false},
      {"SETUP.EXE", "setup.exe", true},
      {"S*.E*", "SETUP.EXE", true},
      {"*P.EXE", "X.EXE", true},
      {"????????.???", "ABCDEFGH.IJK", true},
      {"$.$", "$.$", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dos::MatchesPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

}  // namespace
