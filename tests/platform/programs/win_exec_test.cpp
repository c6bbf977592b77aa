#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/drive_table.h"
#include "platform/programs/startup_notice.h"
#include "platform/programs/win_exec.h"
#include "support/environment.h"
#include "support/program_heads.h"
#include "support/recording_program.h"
#include "support/temp_drives.h"

namespace {

using test::SearchPath;

class WinExecTest : public testing::Test {
 protected:
  WinExecTest() {
    drives.Map('D', true);
    drives.Map('E');
    report = drives.Root() / "report.txt";
  }

  test::TempDrives drives;
  std::filesystem::path report;
};

TEST_F(WinExecTest, ABareNameStartsFromTheCurrentDirectoryAndRunsThere) {
  test::WriteRecordingScript(drives.Host('D', "ORV3/DISK1/SETUP.EXE"), report);
  drives.SetCurrent('D', "\\ORV3\\DISK1");

  const programs::ExecResult result = programs::WinExec("SETUP.EXE", programs::SW_SHOWNORMAL);
  EXPECT_TRUE(result.Started) << result.Reason;
  EXPECT_EQ(result.Program, "D:\\ORV3\\DISK1\\SETUP.EXE");
  EXPECT_EQ(test::WaitForReport(report), drives.Host('D', "ORV3/DISK1").string() + "\n");
}

TEST_F(WinExecTest, AProgramWithAPathRunsInTheCurrentDirectoryWithItsArguments) {
  test::WriteRecordingScript(drives.Host('D', "ACROBAT/AR32E30.EXE"), report);
  drives.MakeDir('E', "WORK");
  drives.SetCurrent('E', "\\WORK");

  const programs::ExecResult result =
      programs::WinExec("d:\\acrobat\\ar32e30.exe one\ttwo", programs::SW_SHOWNORMAL);
  EXPECT_TRUE(result.Started) << result.Reason;
  EXPECT_EQ(result.Program, "D:\\acrobat\\ar32e30.exe");
  EXPECT_EQ(test::WaitForReport(report), drives.Host('E', "WORK").string() + "\none\ntwo\n");
}

TEST_F(WinExecTest, AWindowsProgramRunsThroughWineFromTheSearchPath) {
  const std::filesystem::path bin = drives.Root() / "bin";
  test::WriteRecordingScript(bin / "wine", report);
  drives.Write('D', "ORV3/DISK1/SETUP.EXE", "MZ\x90\x00");
  drives.SetCurrent('D', "\\ORV3\\DISK1");

  const SearchPath path(bin.string());
  const programs::ExecResult result = programs::WinExec("SETUP.EXE", programs::SW_SHOWNORMAL);
  EXPECT_TRUE(result.Started) << result.Reason;
  const std::string dir = drives.Host('D', "ORV3/DISK1").string();
  EXPECT_EQ(test::WaitForReport(report), dir + "\n" + dir + "/SETUP.EXE\n");
}

struct Failure {
  const char* what;
  const char* command;
  const char* program;
  const char* reason;
};

TEST_F(WinExecTest, AProgramThatCannotStartGivesItsPathAndTheReason) {
  test::WriteRecordingScript(drives.Host('D', "PLAIN/SETUP.EXE"), report, false);
  drives.Write('D', "TEXT/SETUP.EXE", "echo no interpreter line\n");
  std::filesystem::permissions(drives.Host('D', "TEXT/SETUP.EXE"), std::filesystem::perms::owner_all);
  drives.Write('D', "WIN/SETUP.EXE", "MZ\x90\x00");
  drives.MakeDir('D', "DIR/SETUP.EXE");
  drives.MakeDir('D', "EMPTY");
  drives.SetCurrent('D', "\\EMPTY");
  const std::filesystem::path emptyBin = drives.Root() / "nobin";
  std::filesystem::create_directories(emptyBin);
  const SearchPath path(emptyBin.string());

  const Failure failures[] = {
      {"not in the current directory, though on the search path", "sh", "D:\\EMPTY\\sh",
       "The file does not exist"},
      {"missing", "SETUP.EXE", "D:\\EMPTY\\SETUP.EXE", "The file does not exist"},
      {"missing folder", "D:\\NONE\\SETUP.EXE", "D:\\NONE\\SETUP.EXE", "Its folder does not exist"},
      {"unmapped drive", "Q:\\SETUP.EXE", "Q:\\SETUP.EXE", "Its drive does not exist"},
      {"a directory", "\\DIR\\SETUP.EXE", "D:\\DIR\\SETUP.EXE", "It is a folder, not a program"},
      {"no execute bit", "\\PLAIN\\SETUP.EXE", "D:\\PLAIN\\SETUP.EXE", "The file is not marked as executable"},
      {"not a program", "\\TEXT\\SETUP.EXE", "D:\\TEXT\\SETUP.EXE",
       "The file is not a program that this system can run"},
      {"DOS program without wine", "\\WIN\\SETUP.EXE", "D:\\WIN\\SETUP.EXE", "SETUP.EXE is a DOS program"},
      {"empty command", " \t", "", "No program was named"},
  };
  for (const Failure& failure : failures) {
    const programs::ExecResult result = programs::WinExec(failure.command, programs::SW_SHOWNORMAL);
    EXPECT_FALSE(result.Started) << failure.what;
    EXPECT_EQ(result.Program, failure.program) << failure.what;
    EXPECT_EQ(result.Reason, failure.reason) << failure.what;
  }
}

// A wine installation below a folder: its files, each a path and its content.
struct WineFile {
  const char* path;
  std::string content;  // "script": a recording script; else these bytes
  bool folder = false;
};

struct WineCase {
  const char* what;
  std::vector<WineFile> layout;  // empty: no wine on the search path
  std::string head;              // of SETUP.EXE
  const char* explanation;       // nullptr: it starts through bin/wine
};

const std::string kScript = "script";
const char kNeeds32Bit[] =
    "SETUP.EXE is a 16-bit Windows program. It runs under Wine with 32-bit support (Debian: the wine32 package) "
    "or "
    "in a PC emulator.";
const char kNeeds32BitForPe[] =
    "SETUP.EXE is a 32-bit Windows program. It runs under Wine with 32-bit support (Debian: the wine32 package) "
    "or "
    "in a PC emulator.";

const std::vector<WineFile> kScriptAlone = {{"bin/wine", kScript}};
const std::vector<WineFile> kWine64Alone = {{"bin/wine", kScript}, {"lib/wine/wine64", test::ElfHead(2)}};
const std::vector<WineFile> kWine64AndWine32 = {
    {"bin/wine", kScript}, {"lib/wine/wine64", test::ElfHead(2)}, {"lib/wine/wine", test::ElfHead(1)}};
const std::vector<WineFile> kWine64AndPreloader = {
    {"bin/wine", kScript}, {"bin/wine64", test::ElfHead(2)}, {"bin/wine-preloader", test::ElfHead(1)}};
const std::vector<WineFile> kWow64 = {
    {"bin/wine", kScript}, {"bin/wine64", test::ElfHead(2)}, {"lib/wine/i386-windows", "", true}};
const std::vector<WineFile> kMultiarchWow64 = {{"bin/wine", kScript},
                                               {"lib/wine/wine64", test::ElfHead(2)},
                                               {"lib/x86_64-linux-gnu/wine/i386-windows", "", true}};
const std::vector<WineFile> kElf64Alone = {{"bin/wine", test::ElfHead(2)}};
const std::vector<WineFile> kWine64With64BitPreloader = {
    {"bin/wine", kScript}, {"bin/wine64", test::ElfHead(2)}, {"bin/wine-preloader", test::ElfHead(2)}};

const WineCase kWineCases[] = {
    {"no wine, MZ alone",
     {},
     test::MzHead(),
     "SETUP.EXE is a DOS program. It runs under Wine together with DOSBox (Debian: the wine and dosbox packages) "
     "or "
     "in a PC emulator."},
    {"no wine, MZ + NE", {}, test::NeHead(), kNeeds32Bit},
    {"no wine, MZ + PE32", {}, test::PeHead(0x10B), kNeeds32BitForPe},
    {"no wine, MZ + PE32+",
     {},
     test::PeHead(0x20B),
     "SETUP.EXE is a 64-bit Windows program. It runs under Wine (Debian: the wine64 package) or in a PC "
     "emulator."},
    {"a wine script alone, MZ + NE", kScriptAlone, test::NeHead(), nullptr},
    {"a wine script alone, MZ + PE32+", kScriptAlone, test::PeHead(0x20B), nullptr},
    {"wine64 alone, MZ alone", kWine64Alone, test::MzHead(), nullptr},
    {"wine64 alone, MZ + NE", kWine64Alone, test::NeHead(), kNeeds32Bit},
    {"wine64 alone, MZ + PE32", kWine64Alone, test::PeHead(0x10B), kNeeds32BitForPe},
    {"wine64 alone, MZ + PE32+", kWine64Alone, test::PeHead(0x20B), nullptr},
    {"wine64 and wine32, MZ + NE", kWine64AndWine32, test::NeHead(), nullptr},
    {"wine64 and a 32-bit preloader, MZ + NE", kWine64AndPreloader, test::NeHead(), nullptr},
    {"wine64 and a 64-bit preloader, MZ + NE", kWine64With64BitPreloader, test::NeHead(), kNeeds32Bit},
    {"a WoW64 wine, MZ + PE32", kWow64, test::PeHead(0x10B), nullptr},
    {"a WoW64 wine of multiarch folders, MZ + NE", kMultiarchWow64, test::NeHead(), nullptr},
    {"wine a 64-bit program, MZ + NE", kElf64Alone, test::NeHead(), kNeeds32Bit},
};

void MakeLayout(const std::filesystem::path& root, const std::vector<WineFile>& layout,
                const std::filesystem::path& report) {
  std::filesystem::create_directories(root / "bin");
  for (const WineFile& file : layout) {
    const std::filesystem::path path = root / file.path;
    if (file.folder) {
      std::filesystem::create_directories(path);
    } else if (file.content == kScript) {
      test::WriteRecordingScript(path, report);
    } else {
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path, std::ios::binary) << file.content;
      std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
  }
}

TEST_F(WinExecTest, AWindowsProgramStartsOnlyThroughAWineThatRunsIt) {
  drives.SetCurrent('D', "\\");
  int row = 0;
  for (const WineCase& c : kWineCases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path root = drives.Root() / ("wine" + std::to_string(++row));
    const std::filesystem::path caseReport = root / "report.txt";
    MakeLayout(root, c.layout, caseReport);
    const std::string folder = "CASE" + std::to_string(row);
    drives.Write('D', folder + "/SETUP.EXE", c.head);
    const SearchPath path((root / "bin").string());

    const programs::ExecResult result = programs::WinExec("\\" + folder + "\\SETUP.EXE", programs::SW_SHOWNORMAL);
    if (c.explanation == nullptr) {
      EXPECT_TRUE(result.Started) << result.Reason;
      const std::string program = drives.Host('D', folder + "/SETUP.EXE").string();
      EXPECT_EQ(test::WaitForReport(caseReport), drives.Host('D').string() + "\n" + program + "\n");
      EXPECT_EQ(result.HostCommand, (root / "bin/wine").string() + " " + program);
      EXPECT_EQ(result.HostFolder, drives.Host('D').string());
      continue;
    }
    EXPECT_FALSE(result.Started);
    EXPECT_EQ(result.Explanation, c.explanation);
    EXPECT_TRUE(std::string(c.explanation).starts_with(result.Reason + ". ")) << result.Reason;
    EXPECT_FALSE(std::filesystem::exists(caseReport));
  }
}

TEST_F(WinExecTest, AStartedProgramGetsTheStartupNoticeTheLauncherWasGiven) {
  const std::filesystem::path script = drives.Host('D', "SETUP.EXE");
  std::ofstream(script) << "#!/bin/sh\n"
                        << "echo \"$XDG_ACTIVATION_TOKEN/$DESKTOP_STARTUP_ID\" > '" << report.string()
                        << ".part'\n"
                        << "/bin/mv '" << report.string() << ".part' '" << report.string() << "'\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  drives.SetCurrent('D');
  const programs::StartupNotice before = programs::KeepStartupNotice({"token-1", "id-2"});

  const programs::ExecResult result = programs::WinExec("SETUP.EXE", programs::SW_SHOWNORMAL);
  programs::KeepStartupNotice(before);
  EXPECT_TRUE(result.Started) << result.Reason;
  EXPECT_EQ(test::WaitForReport(report), "token-1/id-2\n");
}

TEST(StartupNoticeTest, IsReadFromTheEnvironment) {
  const std::optional<std::string> token = programs::StartupNoticeFromEnvironment().activationToken;
  setenv("XDG_ACTIVATION_TOKEN", "abc", 1);
  const programs::StartupNotice notice = programs::StartupNoticeFromEnvironment();
  if (token) {
    setenv("XDG_ACTIVATION_TOKEN", token->c_str(), 1);
  } else {
    unsetenv("XDG_ACTIVATION_TOKEN");
  }
  EXPECT_EQ(notice.activationToken, "abc");
}

}  // namespace
