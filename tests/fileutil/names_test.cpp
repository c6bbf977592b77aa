/*
 * Checks name normalisation, path splitting and the 255-character cut with tables of inputs and
 * results. Normalising and splitting change their argument in place, so the tests pass copies and
 * look at what is left in them. Bytes are built from integers, which keeps values above 0x7F
 * independent of the source encoding.
 */
#include <gtest/gtest.h>

#include <map>

#include "fileutil/fileutil.h"

namespace {

std::string Normalized(std::string text) {
  fileutil::NormalizeName(text);
  return text;
}

std::string Byte(int value) { return std::string(1, static_cast<char>(value)); }

TEST(NormalizeName, EveryByte) {
  const std::pair<int, int> accented[] = {
      {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0xB6}, {0x84, 0x8E}, {0x85, 0xB7}, {0x86, 0x8F},
      {0x87, 0x80}, {0x88, 0xD2}, {0x89, 0xD3}, {0x8A, 0xD4}, {0x8B, 0xD8}, {0x8C, 0xD7},
      {0x8D, 0xDE}, {0x91, 0x92}, {0x93, 0xE2}, {0x94, 0x99}, {0x95, 0xE3}, {0x96, 0xEA},
      {0x97, 0xEB}, {0x9B, 0x9D}, {0xA0, 0xB5}, {0xA1, 0xD6}, {0xA2, 0xE0}, {0xA3, 0xE9},
      {0xA4, 0xA5}, {0xC6, 0xC7}, {0xD0, 0xD1}, {0xE4, 0xE5}, {0xE7, 0xE8}, {0xEC, 0xED},
  };
  std::map<int, std::string> expected;
  // The general rule must come first, because the two loops after it overwrite its entries. 0x00
  // to 0x20 vanish, other bytes stay, then 'a' (0x61) becomes 0x41 and the accented pairs follow.
  for (int byte = 0; byte < 256; ++byte) expected[byte] = byte <= 0x20 ? "" : Byte(byte);
  for (int byte = 'a'; byte <= 'z'; ++byte) expected[byte] = Byte(byte - 0x20);
  for (const auto& [small, capital] : accented) expected[small] = Byte(capital);
  for (int byte = 0; byte < 256; ++byte) EXPECT_EQ(Normalized(Byte(byte)), expected[byte]) << "byte " << byte;
  for (int kept : {0x98, 0xE1, 0x7F, 0x21, 0xD5, 0xE6}) EXPECT_EQ(Normalized(Byte(kept)), Byte(kept));
}

TEST(NormalizeName, Texts) {
  const struct {
    std::string given;
    std::string normalized;
  } cases[] = {
      {"", ""},
      {" \t\r\n\x01  ", ""},
      {"Create 3.1 Installation Disks", "CREATE3.1INSTALLATIONDISKS"},
      {"Copy Manual", "COPYMANUAL"},
      {"c:\\a b", "C:\\AB"},
      {"  many     blanks\t\tand\x1F\x1F"
       "controls  ",
       "MANYBLANKSANDCONTROLS"},
      {"caf\x82 \xE7", "CAF\x90\xE8"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Normalized(c.given), c.normalized) << c.given;
    EXPECT_EQ(Normalized(c.normalized), c.normalized) << "normalising twice changes nothing";
  }
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every += Byte(byte);
  // With all 256 bytes in one string, this also shows that no capital in the result is itself
  // mapped further.
  EXPECT_EQ(Normalized(Normalized(every)), Normalized(every));
}

// The depth counts components moved from the end of the path into the tail: C:\A\B gives C:\A and
// B for 1, C: and A\B for 2. A depth of 3, more than there are, or of -1 moves nothing. The path
// is normalised and loses its trailing backslashes even at depth 0.
TEST(SplitPath, Table) {
  const struct {
    std::string path;
    std::int16_t depth;
    std::string after;
    std::string tail;
  } cases[] = {
      {"d:\\", 0, "D:", ""},
      {"D:\\\\\\", 0, "D:", ""},
      {"c:\\a b\\x\\", 0, "C:\\AB\\X", ""},
      {"C:\\A\\B", 1, "C:\\A", "B"},
      {"c:\\a\\b\\", 1, "C:\\A", "B"},
      {"C:\\A\\B", 2, "C:", "A\\B"},
      {"C:\\A\\B", 3, "C:\\A\\B", ""},
      {"C:\\A\\B", -1, "C:\\A\\B", ""},
      {"\\A", 1, "\\A", ""},
      {"\\", 0, "", ""},
      {"", 1, "", ""},
  };
  for (const auto& c : cases) {
    std::string path = c.path;
    EXPECT_EQ(fileutil::SplitPath(path, c.depth), c.tail) << c.path << " " << c.depth;
    EXPECT_EQ(path, c.after) << c.path << " " << c.depth;
  }
}

TEST(ShortString, CutsAt255) {
  EXPECT_EQ(fileutil::ShortString(std::string(300, 'x')).size(), 255u);
  EXPECT_EQ(fileutil::ShortString("D:\\ORV3"), "D:\\ORV3");
}

}  // namespace
