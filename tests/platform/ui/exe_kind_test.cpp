/*
 * Tests how a program file is classified from its first bytes, how those bytes are read through a
 * mapped DOS drive, and which texts describe the result. The classification is checked on strings
 * built in memory, so the file test needs just one good program and two failures.
 */
#include "platform/ui/exe_kind.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos/dos_error.h"
#include "support/program_heads.h"
#include "support/temp_drives.h"

namespace {

struct HeadCase {
  const char* what;
  std::string head;
  ui::ExeKind kind;
};

TEST(ExeKindTest, TheFirstBytesTellTheKind) {
  // The header points to offset 0x40, right behind the DOS header, where this string already ends.
  std::string pastTheEnd = test::MzHead(0x40);
  // The length of 4 is needed because the literal contains zero bytes; without it the string would
  // stop after "PE".
  std::string shortPe = test::MzHead(0x40) + std::string("PE\0\0", 4);
  // An MZ file that leads to no NE or PE signature counts as a DOS program. For PE the magic
  // number decides, 0x10B for Win32 and 0x20B for Win64, and a head cut before that number falls
  // back to Win32.
  const HeadCase cases[] = {
      {"MZ alone", test::MzHead(), ui::ExeKind::Dos},
      {"MZ, two bytes", "MZ", ui::ExeKind::Dos},
      {"MZ with e_lfanew past the end", pastTheEnd, ui::ExeKind::Dos},
      {"MZ with e_lfanew inside the DOS header", test::MzHead(0x10) + "NE", ui::ExeKind::Dos},
      {"MZ with an unknown new header", test::MzHead(0x40) + "LE", ui::ExeKind::Dos},
      {"MZ + NE", test::NeHead(), ui::ExeKind::Win16},
      {"MZ + PE32", test::PeHead(0x10B), ui::ExeKind::Win32},
      {"MZ + PE32+", test::PeHead(0x20B), ui::ExeKind::Win64},
      {"MZ + PE cut after its signature", shortPe, ui::ExeKind::Win32},
      {"#!", "#!/bin/sh\n", ui::ExeKind::Native},
      {"ELF", test::ElfHead(2), ui::ExeKind::Native},
      {"too short", "M", ui::ExeKind::Unknown},
      {"empty", "", ui::ExeKind::Unknown},
      {"text", "echo hello\n", ui::ExeKind::Unknown},
  };
  for (const HeadCase& c : cases) EXPECT_EQ(ui::ExeKindOf(c.head), c.kind) << c.what;
}

TEST(ExeKindTest, ReadsTheHeadThroughTheDriveAndGivesTheCodeOfAFailure) {
  test::TempDrives drives;
  drives.Map('D', true);
  drives.Write('D', "ORV3/DISK1/SETUP.EXE", test::NeHead());
  drives.MakeDir('D', "DIR");

  ui::ExeKind kind = ui::ExeKind::Unknown;
  // The file was written in upper case and is asked for in lower case, so the lookup must ignore
  // case as DOS does.
  EXPECT_EQ(ui::ReadExeKind("d:\\orv3\\disk1\\setup.exe", kind), 0);
  EXPECT_EQ(kind, ui::ExeKind::Win16);
  EXPECT_EQ(ui::ReadExeKind("D:\\ORV3\\NONE.EXE", kind), dos::kFileNotFound);
  EXPECT_EQ(ui::ReadExeKind("D:\\DIR", kind), dos::kAccessDenied);
  // Failures are given as return values, so no error may stay pending after them.
  EXPECT_EQ(dos::IOResult(), 0);
}

TEST(ExeKindTest, SaysWhatTheProgramIsAndWhatRunsIt) {
  EXPECT_EQ(ui::KindName(ui::ExeKind::Win16), "a 16-bit Windows program");
  EXPECT_EQ(ui::WhatRunsIt(ui::ExeKind::Win16),
            "It runs under Wine with 32-bit support (Debian: the wine32 package) or in a PC emulator.");
  // These kinds share the ending of their text; the Win16 text is compared in full above.
  for (const ui::ExeKind kind : {ui::ExeKind::Dos, ui::ExeKind::Win32, ui::ExeKind::Win64}) {
    EXPECT_TRUE(ui::RunsUnderWine(kind));
    EXPECT_FALSE(ui::KindName(kind).empty());
    EXPECT_TRUE(ui::WhatRunsIt(kind).ends_with(" or in a PC emulator."));
  }
  EXPECT_FALSE(ui::RunsUnderWine(ui::ExeKind::Native));
  EXPECT_FALSE(ui::RunsUnderWine(ui::ExeKind::Unknown));
}

}  // namespace
