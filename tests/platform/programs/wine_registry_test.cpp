/*
 * Checks the text edits behind a Wine prefix's system.reg, with strings alone and no files.
 * MarkCdromDrive edits the registry text in place and returns whether it changed anything, and
 * NewSystemReg gives the text that a new registry begins with.
 */
#include "platform/programs/wine_registry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kHead = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n";

// Rows with changed false have the same text before and after, so a needless rewrite of an entry
// is noticed.
struct MarkCase {
  const char* what;
  std::string before;
  char letter;
  bool changed;
  std::string after;
};

// An entry for a letter that has none goes right below the key's #time line, ahead of the values
// there: "d:" lands above "a:". A missing key is added at the end after an empty line, even if the
// last line had no newline. Letters and types are compared without regard to case, so "D:"="CDROM"
// counts as marked.
TEST(WineRegistryTest, MarksALetterAsACdromDriveAndKeepsTheRest) {
  const std::string other = "\n[Software\\\\Wine\\\\Ports] 1799018998\n#time=1dd9bda588c21c2\n\n";
  const std::string drives = "\n[Software\\\\Wine\\\\Drives] 1799019043\n#time=1dd9bda73d576b8\n";
  const MarkCase cases[] = {
      {"no key yet", kHead + other, 'D', true,
       kHead + other + "\n[Software\\\\Wine\\\\Drives]\n\"d:\"=\"cdrom\"\n"},
      {"no key, no last newline", "WINE REGISTRY Version 2", 'e', true,
       "WINE REGISTRY Version 2\n\n[Software\\\\Wine\\\\Drives]\n\"e:\"=\"cdrom\"\n"},
      {"the key holds other letters", kHead + drives + "\"a:\"=\"floppy\"\n" + other, 'D', true,
       kHead + drives + "\"d:\"=\"cdrom\"\n\"a:\"=\"floppy\"\n" + other},
      {"the letter has another type", kHead + drives + "\"d:\"=\"hd\"\n\"e:\"=\"cdrom\"\n" + other, 'D', true,
       kHead + drives + "\"d:\"=\"cdrom\"\n\"e:\"=\"cdrom\"\n" + other},
      {"marked already", kHead + drives + "\"d:\"=\"cdrom\"\n" + other, 'D', false,
       kHead + drives + "\"d:\"=\"cdrom\"\n" + other},
      {"marked already, by another case", kHead + drives + "\"D:\"=\"CDROM\"\n", 'd', false,
       kHead + drives + "\"D:\"=\"CDROM\"\n"},
      {"the key last, without values", kHead + drives, 'F', true, kHead + drives + "\"f:\"=\"cdrom\"\n"},
      {"a longer key of that start is another key", kHead + "\n[Software\\\\Wine\\\\DrivesX]\n\"d:\"=\"cdrom\"\n",
       'D', true,
       kHead + "\n[Software\\\\Wine\\\\DrivesX]\n\"d:\"=\"cdrom\"\n\n[Software\\\\Wine\\\\Drives]\n\"d:\"="
               "\"cdrom\"\n"},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.before;
    EXPECT_EQ(programs::MarkCdromDrive(text, c.letter), c.changed);
    EXPECT_EQ(text, c.after);
  }
}

TEST(WineRegistryTest, ANewPrefixsRegistryNamesTheArchitectureWineWouldGiveIt) {
  EXPECT_EQ(programs::NewSystemReg(programs::WineArch::Win64),
            "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n");
  EXPECT_EQ(programs::NewSystemReg(programs::WineArch::Win32).find("#arch=win32\n") != std::string::npos, true);
  // For an unknown architecture the line is left out altogether instead of naming a guess.
  EXPECT_EQ(programs::NewSystemReg(programs::WineArch::Unknown).find("#arch"), std::string::npos);
}

}  // namespace
