/*
 * Tells what kind of program a file is from its first bytes, and checks what the launcher
 * concludes from that kind. The first test feeds byte strings straight to the classifier; the
 * second reads the same sort of bytes through a mapped drive and looks at the error codes. The
 * remaining tests start from a kind and check the advice shown to the user, whether Wine is the
 * runner and whether the program's files must exist on the host.
 */
#include "platform/programs/exe_kind.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos/dos_error.h"
#include "support/program_heads.h"
#include "support/temp_drives.h"

namespace {

struct HeadCase {
  const char* what;
  std::string head;
  programs::ExeKind kind;
};

TEST(ExeKindTest, TheFirstBytesTellTheKind) {
  // An offset of 0x40 points just behind the 64-byte DOS header. With nothing appended it points
  // past the end; text appended to such a head starts exactly there.
  std::string pastTheEnd = test::MzHead(0x40);
  // The length is given because the signature holds two zero bytes; without it the string would
  // stop after "PE".
  std::string shortPe = test::MzHead(0x40) + std::string("PE\0\0", 4);
  // A file that starts with MZ counts as a DOS program unless its offset leads to a header the
  // classifier knows, so a bad offset or an unknown signature is no error. A PE cut before its
  // 32-bit or 64-bit mark counts as Win32.
  const HeadCase cases[] = {
      {"MZ alone", test::MzHead(), programs::ExeKind::Dos},
      {"MZ, two bytes", "MZ", programs::ExeKind::Dos},
      {"MZ with e_lfanew past the end", pastTheEnd, programs::ExeKind::Dos},
      {"MZ with e_lfanew inside the DOS header", test::MzHead(0x10) + "NE", programs::ExeKind::Dos},
      {"MZ with an unknown new header", test::MzHead(0x40) + "LE", programs::ExeKind::Dos},
      {"MZ + NE", test::NeHead(), programs::ExeKind::Win16},
      {"MZ + PE32", test::PeHead(0x10B), programs::ExeKind::Win32},
      {"MZ + PE32+", test::PeHead(0x20B), programs::ExeKind::Win64},
      {"MZ + PE cut after its signature", shortPe, programs::ExeKind::Win32},
      {"#!", "#!/bin/sh\n", programs::ExeKind::Native},
      {"ELF", test::ElfHead(2), programs::ExeKind::Native},
      {"too short", "M", programs::ExeKind::Unknown},
      {"empty", "", programs::ExeKind::Unknown},
      {"text", "echo hello\n", programs::ExeKind::Unknown},
  };
  for (const HeadCase& c : cases) EXPECT_EQ(programs::ExeKindOf(c.head), c.kind) << c.what;
}

TEST(ExeKindTest, ReadsTheHeadThroughTheDriveAndGivesTheCodeOfAFailure) {
  test::TempDrives drives;
  drives.Map('D', true);
  drives.Write('D', "ORV3/DISK1/SETUP.EXE", test::NeHead());
  drives.MakeDir('D', "DIR");

  programs::ExeKind kind = programs::ExeKind::Unknown;
  // The lower-case path must find the file written in upper case, as DOS names ignore case.
  EXPECT_EQ(programs::ReadExeKind("d:\\orv3\\disk1\\setup.exe", kind), 0);
  EXPECT_EQ(kind, programs::ExeKind::Win16);
  EXPECT_EQ(programs::ReadExeKind("D:\\ORV3\\NONE.EXE", kind), dos::kFileNotFound);
  EXPECT_EQ(programs::ReadExeKind("D:\\DIR", kind), dos::kAccessDenied);
  // The failures above came back as return values, so none may be left pending for the next caller
  // of IOResult.
  EXPECT_EQ(dos::IOResult(), 0);
}

// haveWine says whether Wine itself is present, which changes the packages named: without it a
// 16-bit program asks for "wine wine32:i386", with it just for "wine32:i386".
struct RunnerCase {
  programs::ExeKind kind;
  bool haveWine;
  const char* runsIt;
};

// What a host lacks, and the words that install it: Debian's 32-bit Wine is found only
// once its architecture is added.
TEST(ExeKindTest, SaysWhatTheProgramIsAndWhatInstallsWhatRunsIt) {
  const RunnerCase cases[] = {
      {programs::ExeKind::Dos, false, "It runs in DOSBox (Debian: the dosbox package) or in a PC emulator."},
      {programs::ExeKind::Win16, false,
       "It runs under Wine with 32-bit support (Debian: dpkg --add-architecture i386 && apt-get update && "
       "apt-get install wine wine32:i386) or in a PC emulator."},
      {programs::ExeKind::Win16, true,
       "It runs under Wine with 32-bit support (Debian: dpkg --add-architecture i386 && apt-get update && "
       "apt-get install wine32:i386) or in a PC emulator."},
      {programs::ExeKind::Win32, true,
       "It runs under Wine with 32-bit support (Debian: dpkg --add-architecture i386 && apt-get update && "
       "apt-get install wine32:i386) or in a PC emulator."},
      {programs::ExeKind::Win64, false, "It runs under Wine (Debian: the wine package) or in a PC emulator."},
  };
  for (const RunnerCase& c : cases) {
    EXPECT_EQ(programs::WhatRunsIt(c.kind, c.haveWine), c.runsIt);
    EXPECT_FALSE(programs::KindName(c.kind).empty());
  }
  EXPECT_EQ(programs::KindName(programs::ExeKind::Win16), "a 16-bit Windows program");
  // A native program needs no other program to run it, so there is no advice to give.
  EXPECT_TRUE(programs::WhatRunsIt(programs::ExeKind::Native, false).empty());
}

TEST(ExeKindTest, WineRunsWindowsProgramsAndDosboxReadsImagesItself) {
  // The two answers are separate: a native program runs without Wine but still needs its files on
  // the host, while a DOS program needs neither.
  const struct {
    programs::ExeKind kind;
    bool underWine;
    bool needsHostFiles;
  } cases[] = {
      {programs::ExeKind::Win16, true, true},   {programs::ExeKind::Win32, true, true},
      {programs::ExeKind::Win64, true, true},   {programs::ExeKind::Dos, false, false},
      {programs::ExeKind::Native, false, true}, {programs::ExeKind::Unknown, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(programs::RunsUnderWine(c.kind), c.underWine) << static_cast<int>(c.kind);
    EXPECT_EQ(programs::NeedsHostFiles(c.kind), c.needsHostFiles) << static_cast<int>(c.kind);
  }
}

}  // namespace
