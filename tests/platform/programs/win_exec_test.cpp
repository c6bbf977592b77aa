/*
 * Starts programs through WinExec on temporary DOS drives and checks both the returned ExecResult
 * and what the started program saw. The recording script writes its working directory and then its
 * arguments, one per line, to a report that WaitForReport reads back, so the report proves which
 * folder and arguments reached the process. The Wine tests build small imitation installations
 * from tables, put their bin folder on the search path, and check what FindWine and WinExec make
 * of them. The remaining tests cover starts that must fail, with the reason given for each, and
 * the startup notice on its way from the environment to a started program.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/drive_table.h"
#include "platform/programs/startup_notice.h"
#include "platform/programs/win_exec.h"
#include "platform/programs/wine.h"
#include "support/environment.h"
#include "support/program_heads.h"
#include "support/recording_program.h"
#include "support/temp_drives.h"

namespace {

using test::SearchPath;

// GoogleTest builds this fixture anew for each test, so a drive mapping or current directory set
// by one test does not carry over in these members. The report path is filled in the constructor
// body because it is derived from the root of the drives.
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

// The expected report is the working directory and nothing after it, which shows that the bare
// name was found in D:\ORV3\DISK1 and that no argument was passed. Program is the full DOS path
// although the command named only SETUP.EXE.
TEST_F(WinExecTest, ABareNameStartsFromTheCurrentDirectoryAndRunsThere) {
  test::WriteRecordingScript(drives.Host('D', "ORV3/DISK1/SETUP.EXE"), report);
  drives.SetCurrent('D', "\\ORV3\\DISK1");

  const programs::ExecResult result = programs::WinExec("SETUP.EXE", programs::SW_SHOWNORMAL);
  EXPECT_TRUE(result.Started) << result.Reason;
  EXPECT_EQ(result.Program, "D:\\ORV3\\DISK1\\SETUP.EXE");
  EXPECT_EQ(test::WaitForReport(report), drives.Host('D', "ORV3/DISK1").string() + "\n");
}

// The program lies on D: while the current directory is E:\WORK, so a start that wrongly switched
// to the program's own folder would show up in the first line of the report.
TEST_F(WinExecTest, AProgramWithAPathRunsInTheCurrentDirectoryWithItsArguments) {
  test::WriteRecordingScript(drives.Host('D', "ACROBAT/AR32E30.EXE"), report);
  drives.MakeDir('E', "WORK");
  drives.SetCurrent('E', "\\WORK");

  // The lower-case path has to find the upper-case host file ACROBAT/AR32E30.EXE, and the blank
  // and the tab both have to separate arguments: "one\ttwo" arrives as two lines of the report,
  // "one" and "two".
  const programs::ExecResult result =
      programs::WinExec("d:\\acrobat\\ar32e30.exe one\ttwo", programs::SW_SHOWNORMAL);
  EXPECT_TRUE(result.Started) << result.Reason;
  // Only the drive letter is turned to upper case; the rest of the path keeps the spelling of the
  // command.
  EXPECT_EQ(result.Program, "D:\\acrobat\\ar32e30.exe");
  EXPECT_EQ(test::WaitForReport(report), drives.Host('E', "WORK").string() + "\none\ntwo\n");
}

TEST_F(WinExecTest, AWindowsProgramRunsThroughWineFromTheSearchPath) {
  const std::filesystem::path bin = drives.Root() / "bin";
  // The recording script takes the name "wine", so the report shows how Wine would have been
  // called, without a real Wine on the machine.
  test::WriteRecordingScript(bin / "wine", report);
  // The file holds only the head of a 32-bit Windows program. That is enough here, because its
  // format is examined but the file itself is never run.
  drives.Write('D', "ORV3/DISK1/SETUP.EXE", test::PeHead(0x10B));
  drives.SetCurrent('D', "\\ORV3\\DISK1");

  const SearchPath path(bin.string());
  const programs::ExecResult result = programs::WinExec("SETUP.EXE", programs::SW_SHOWNORMAL);
  EXPECT_TRUE(result.Started) << result.Reason;
  // The first line is the working directory of the wine script, the second its only argument: the
  // host path of SETUP.EXE, not the DOS path that Program reports.
  const std::string dir = drives.Host('D', "ORV3/DISK1").string();
  EXPECT_EQ(test::WaitForReport(report), dir + "\n" + dir + "/SETUP.EXE\n");
}

// One command that must fail, with the Program and Reason expected for it; what only labels the
// row in a failure message.
struct Failure {
  const char* what;
  const char* command;
  const char* program;
  const char* reason;
};

TEST_F(WinExecTest, AProgramThatCannotStartGivesItsPathAndTheReason) {
  // The last argument leaves the script without its execute bit, so that a file which would
  // otherwise run is refused for that alone.
  test::WriteRecordingScript(drives.Host('D', "PLAIN/SETUP.EXE"), report, false);
  drives.Write('D', "TEXT/SETUP.EXE", "echo no interpreter line\n");
  // With the execute bit set, this file gets past the permission check, and what stops it is its
  // content: it has no interpreter line and no known program format.
  std::filesystem::permissions(drives.Host('D', "TEXT/SETUP.EXE"), std::filesystem::perms::owner_all);
  drives.Write('D', "WIN/SETUP.EXE", "MZ\x90\x00");
  drives.MakeDir('D', "DIR/SETUP.EXE");
  drives.MakeDir('D', "EMPTY");
  // The current directory is an empty folder, so bare names find nothing there. It also makes D:
  // the current drive, which is how a command such as "\DIR\SETUP.EXE" becomes D:\DIR\SETUP.EXE.
  drives.SetCurrent('D', "\\EMPTY");
  const std::filesystem::path emptyBin = drives.Root() / "nobin";
  std::filesystem::create_directories(emptyBin);
  // An empty folder as the search path keeps a DOSBox or Wine installed on the test machine from
  // being found there, which would change the outcome of the DOS program row.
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
      {"DOS program without DOSBox", "\\WIN\\SETUP.EXE", "D:\\WIN\\SETUP.EXE", "SETUP.EXE is a DOS program"},
      {"empty command", " \t", "", "No program was named"},
  };
  for (const Failure& failure : failures) {
    const programs::ExecResult result = programs::WinExec(failure.command, programs::SW_SHOWNORMAL);
    EXPECT_FALSE(result.Started) << failure.what;
    // Program is filled in for a failed start too, with the full path that was tried. Only the
    // command made of blanks leaves it empty, since it names nothing to resolve.
    EXPECT_EQ(result.Program, failure.program) << failure.what;
    EXPECT_EQ(result.Reason, failure.reason) << failure.what;
  }
}

// A wine installation below a folder: its files, each a path and its content.
struct WineFile {
  const char* path;
  // The word "script" is compared with the whole content, so a file of exactly that text cannot be
  // described by this table.
  std::string content;           // "script": a recording script; else these bytes
  // When this is set the content is ignored. Rows that leave it out get the null default and
  // become ordinary files.
  const char* linkTo = nullptr;  // a symbolic link to this path instead
};

const std::string kScript = "script";
// The argument is the class byte of an ELF header: 1 for a 32-bit file, 2 for a 64-bit one. These
// constants must stay above the layouts, which copy them while the program's globals are
// initialized in order of definition.
const std::string kElf32 = test::ElfHead(1);
const std::string kElf64 = test::ElfHead(2);
const std::string kDll = test::PeHead(0x10B);

// The layouts that Debian's packages and Wine's own builds install, below /usr or a prefix
// of their own.
// Debian 12 after "apt-get install wine": wine, wine64 and libwine:amd64, as on this
// machine; i386-windows holds only a stray zlib1.dll.
const std::vector<WineFile> kDebianWine64 = {
    {"bin/wine", "", "wine-stable"},
    {"bin/wine-stable", kScript},
    {"lib/wine/wineapploader", "#!/bin/sh\n"},
    {"lib/wine/wine64", kElf64},
    {"lib/wine/wineserver64", kElf64},
    {"lib/x86_64-linux-gnu/wine/x86_64-unix/ntdll.so", kElf64},
    {"lib/x86_64-linux-gnu/wine/x86_64-windows/ntdll.dll", kDll},
    {"lib/x86_64-linux-gnu/wine/i386-windows/zlib1.dll", kDll},
};
// The same with wine32:i386 and libwine:i386 beside it.
std::vector<WineFile> DebianWine64AndWine32() {
  // Works on a copy, so kDebianWine64 stays usable as a case of its own: its 8 files and the 4
  // added here make a layout of 12. What matters among the added ones is the 32-bit loader and the
  // i386 ntdll, which the base layout lacks.
  std::vector<WineFile> layout = kDebianWine64;
  layout.insert(layout.end(), {{"lib/wine/wine", kElf32},
                               {"lib/wine/wineserver32", kElf32},
                               {"lib/i386-linux-gnu/wine/i386-unix/ntdll.so", kElf32},
                               {"lib/i386-linux-gnu/wine/i386-windows/ntdll.dll", kDll}});
  return layout;
}
// wine and wine32:i386 alone.
const std::vector<WineFile> kDebianWine32 = {
    {"bin/wine", "", "wine-stable"},
    {"bin/wine-stable", kScript},
    {"lib/wine/wine", kElf32},
    {"lib/i386-linux-gnu/wine/i386-unix/ntdll.so", kElf32},
    {"lib/i386-linux-gnu/wine/i386-windows/ntdll.dll", kDll},
};
// A WoW64 build in Debian's folders: the 64-bit loader and both sides of the Windows
// libraries, no 32-bit Unix part.
const std::vector<WineFile> kDebianWow64 = {
    {"bin/wine", "", "wine-stable"},
    {"bin/wine-stable", kScript},
    {"lib/wine/wine64", kElf64},
    {"lib/x86_64-linux-gnu/wine/x86_64-unix/ntdll.so", kElf64},
    {"lib/x86_64-linux-gnu/wine/x86_64-windows/ntdll.dll", kDll},
    {"lib/x86_64-linux-gnu/wine/i386-windows/ntdll.dll", kDll},
};
// Wine's own "make install" of a classic 32-bit and 64-bit build into one prefix.
const std::vector<WineFile> kUpstreamClassic = {
    {"bin/wine", kElf32},
    {"bin/wine-preloader", kElf32},
    {"bin/wine64", kElf64},
    {"bin/wine64-preloader", kElf64},
    {"lib/wine/i386-unix/ntdll.so", kElf32},
    {"lib/wine/i386-windows/ntdll.dll", kDll},
    {"lib64/wine/x86_64-unix/ntdll.so", kElf64},
    {"lib64/wine/x86_64-windows/ntdll.dll", kDll},
};
// Wine's own WoW64 build (--enable-archs=i386,x86_64): one 64-bit loader.
const std::vector<WineFile> kUpstreamWow64 = {
    {"bin/wine", kElf64},
    {"bin/wine-preloader", kElf64},
    {"lib/wine/x86_64-unix/ntdll.so", kElf64},
    {"lib/wine/x86_64-windows/ntdll.dll", kDll},
    {"lib/wine/i386-windows/ntdll.dll", kDll},
};
// A 64-bit build alone, its loader on the search path as "wine".
const std::vector<WineFile> kUpstream64Alone = {
    {"bin/wine", kElf64},
    {"bin/wine64-preloader", kElf64},
    {"lib64/wine/x86_64-unix/ntdll.so", kElf64},
    {"lib64/wine/i386-windows/zlib1.dll", kDll},
};
// A wrapper of some other packaging that shows no loader at all.
const std::vector<WineFile> kScriptAlone = {{"bin/wine", kScript}};

// Builds one layout below root. Scripts write to the given report, so a caller that must tell its
// cases apart passes a different report for each.
void MakeLayout(const std::filesystem::path& root, const std::vector<WineFile>& layout,
                const std::filesystem::path& report) {
  // Made even for an empty layout, so that the search path then names a real folder that simply
  // holds no wine.
  std::filesystem::create_directories(root / "bin");
  for (const WineFile& file : layout) {
    const std::filesystem::path path = root / file.path;
    // The table lists files only; their folders are made on the way, and a folder that exists
    // already is no error.
    std::filesystem::create_directories(path.parent_path());
    if (file.linkTo != nullptr) {
      // The target is relative to the link's own folder, so "wine-stable" means bin/wine-stable.
      // It comes later in the tables than the link, which works because a symbolic link may be
      // made before its target exists.
      std::filesystem::create_symlink(file.linkTo, path);
    } else if (file.content == kScript) {
      test::WriteRecordingScript(path, report);
    } else {
      std::ofstream(path, std::ios::binary) << file.content;
      // A new stream leaves the file without an execute bit, so it is added here for the loaders;
      // the libraries get it too, which does no harm to the layout.
      std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
  }
}

// A layout and the answer that FindWine must give for it in runs32Bit.
struct LayoutCase {
  const char* what;
  std::vector<WineFile> layout;
  bool runs32Bit;
};

// The telling pairs differ in little: a lone zlib1.dll in i386-windows does not count as 32-bit
// support, while ntdll.dll in the same folder of the WoW64 layout does. A wrapper script without
// any loader or library beside it gives no evidence either way and is taken to run 32-bit
// programs.
TEST_F(WinExecTest, WineRuns32BitProgramsOnlyWithA32BitCore) {
  const LayoutCase cases[] = {
      {"Debian: wine and wine64", kDebianWine64, false},
      {"Debian: wine, wine64 and wine32", DebianWine64AndWine32(), true},
      {"Debian: wine and wine32", kDebianWine32, true},
      {"a WoW64 build in Debian's folders", kDebianWow64, true},
      {"Wine's classic build", kUpstreamClassic, true},
      {"Wine's WoW64 build", kUpstreamWow64, true},
      {"a 64-bit build alone with a stray 32-bit library", kUpstream64Alone, false},
      {"a wrapper script alone", kScriptAlone, true},
  };
  int row = 0;
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a root of its own, from layout1 on, because files left by an earlier row would
    // change what is found for the next.
    const std::filesystem::path root = drives.Root() / ("layout" + std::to_string(++row));
    MakeLayout(root, c.layout, report);
    const SearchPath path((root / "bin").string());
    const std::optional<programs::Wine> wine = programs::FindWine();
    // An assertion rather than an expectation: it leaves the test here, since the lines below read
    // the optional and need it to hold a value.
    ASSERT_TRUE(wine.has_value());
    // The path stays the one found on the search path, bin/wine, even where that is a link to
    // wine-stable.
    EXPECT_EQ(wine->program.toStdString(), (root / "bin/wine").string());
    EXPECT_EQ(wine->runs32Bit, c.runs32Bit);
  }
}

// One program head met by one Wine installation, and the outcome: a start or a full explanation.
struct WineCase {
  const char* what;
  std::vector<WineFile> layout;  // empty: no wine on the search path
  std::string head;              // of SETUP.EXE
  const char* explanation;       // nullptr: it starts through bin/wine
};

// These two texts name only wine32:i386 as the package to install, because Wine itself is there in
// the rows that use them. The rows without any Wine spell out their own text, which asks for wine
// and wine32:i386 together.
const char kNeeds32Bit[] =
    "SETUP.EXE is a 16-bit Windows program. It runs under Wine with 32-bit support (Debian: dpkg "
    "--add-architecture i386 && apt-get update && apt-get install wine32:i386) or in a PC emulator.";
const char kNeeds32BitForPe[] =
    "SETUP.EXE is a 32-bit Windows program. It runs under Wine with 32-bit support (Debian: dpkg "
    "--add-architecture i386 && apt-get update && apt-get install wine32:i386) or in a PC emulator.";
// The same text is expected with and without Wine, as a program with an MZ head alone is not
// handed to Wine.
const char kNeedsDosbox[] =
    "SETUP.EXE is a DOS program. It runs in DOSBox (Debian: the dosbox package) or in a PC emulator.";

// The heads differ in what follows MZ: nothing, NE for 16-bit Windows, or PE with 0x10B for 32-bit
// and 0x20B for 64-bit programs. The table copies the layouts during initialization, so it has to
// stay below them.
const WineCase kWineCases[] = {
    {"no wine, MZ alone", {}, test::MzHead(), kNeedsDosbox},
    {"no wine, MZ + NE",
     {},
     test::NeHead(),
     "SETUP.EXE is a 16-bit Windows program. It runs under Wine with 32-bit support (Debian: dpkg "
     "--add-architecture i386 && apt-get update && apt-get install wine wine32:i386) or in a PC emulator."},
    {"no wine, MZ + PE32",
     {},
     test::PeHead(0x10B),
     "SETUP.EXE is a 32-bit Windows program. It runs under Wine with 32-bit support (Debian: dpkg "
     "--add-architecture i386 && apt-get update && apt-get install wine wine32:i386) or in a PC emulator."},
    {"no wine, MZ + PE32+",
     {},
     test::PeHead(0x20B),
     "SETUP.EXE is a 64-bit Windows program. It runs under Wine (Debian: the wine package) or in a PC "
     "emulator."},
    {"a wine script alone, MZ + NE", kScriptAlone, test::NeHead(), nullptr},
    {"Debian's wine64, MZ alone, no DOSBox", kDebianWine64, test::MzHead(), kNeedsDosbox},
    {"Debian's wine64, MZ + NE", kDebianWine64, test::NeHead(), kNeeds32Bit},
    {"Debian's wine64, MZ + PE32", kDebianWine64, test::PeHead(0x10B), kNeeds32BitForPe},
    {"Debian's wine64, MZ + PE32+", kDebianWine64, test::PeHead(0x20B), nullptr},
    {"Debian's wine64 and wine32, MZ + NE", DebianWine64AndWine32(), test::NeHead(), nullptr},
    {"Debian's WoW64 wine, MZ + PE32", kDebianWow64, test::PeHead(0x10B), nullptr},
};

// Every row has its own Wine root, report and program folder. The fifth, for example, uses wine5
// and starts \CASE5\SETUP.EXE from the root of D:.
TEST_F(WinExecTest, AWindowsProgramStartsOnlyThroughAWineThatRunsIt) {
  drives.SetCurrent('D', "\\");
  int row = 0;
  for (const WineCase& c : kWineCases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path root = drives.Root() / ("wine" + std::to_string(++row));
    // A report of the row's own, unlike the fixture's, so that one written for an earlier row
    // cannot be taken for this one's.
    const std::filesystem::path caseReport = root / "report.txt";
    MakeLayout(root, c.layout, caseReport);
    const std::string folder = "CASE" + std::to_string(row);
    drives.Write('D', folder + "/SETUP.EXE", c.head);
    const SearchPath path((root / "bin").string());

    const programs::ExecResult result = programs::WinExec("\\" + folder + "\\SETUP.EXE", programs::SW_SHOWNORMAL);
    if (c.explanation == nullptr) {
      EXPECT_TRUE(result.Started) << result.Reason;
      const std::string program = drives.Host('D', folder + "/SETUP.EXE").string();
      // The working directory is the root of D:, the current directory, and not the CASE folder
      // that holds the program.
      EXPECT_EQ(test::WaitForReport(caseReport), drives.Host('D').string() + "\n" + program + "\n");
      EXPECT_EQ(result.HostCommand, (root / "bin/wine").string() + " " + program);
      EXPECT_EQ(result.HostFolder, drives.Host('D').string());
      // The checks below are for refusals only, and they build a string from explanation, which
      // must not be null there.
      continue;
    }
    EXPECT_FALSE(result.Started);
    EXPECT_EQ(result.Explanation, c.explanation);
    // Reason has to be the first sentence of Explanation without its full stop, as in "SETUP.EXE
    // is a DOS program", so the two texts cannot drift apart.
    EXPECT_TRUE(std::string(c.explanation).starts_with(result.Reason + ". ")) << result.Reason;
    // A refused program must not have reached the wine script at all, not even in a layout that
    // contains one.
    EXPECT_FALSE(std::filesystem::exists(caseReport));
  }
}

TEST_F(WinExecTest, AStartedProgramGetsTheStartupNoticeTheLauncherWasGiven) {
  const std::filesystem::path script = drives.Host('D', "SETUP.EXE");
  // The script writes to a .part file and then renames it, so the report appears under its final
  // name only when it is complete and WaitForReport cannot read half a line.
  std::ofstream(script) << "#!/bin/sh\n"
                        << "echo \"$XDG_ACTIVATION_TOKEN/$DESKTOP_STARTUP_ID\" > '" << report.string()
                        << ".part'\n"
                        << "/bin/mv '" << report.string() << ".part' '" << report.string() << "'\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  drives.SetCurrent('D');
  // KeepStartupNotice returns the notice held until now. It is put back right after the start, so
  // that programs started by later tests do not receive this one.
  const programs::StartupNotice before = programs::KeepStartupNotice({"token-1", "id-2"});

  const programs::ExecResult result = programs::WinExec("SETUP.EXE", programs::SW_SHOWNORMAL);
  programs::KeepStartupNotice(before);
  EXPECT_TRUE(result.Started) << result.Reason;
  EXPECT_EQ(test::WaitForReport(report), "token-1/id-2\n");
}

TEST(StartupNoticeTest, IsReadFromTheEnvironment) {
  // The variable's earlier state is kept as an optional, because unset and empty differ: a missing
  // value is restored with unsetenv, not with an empty string. This happens before the check, so a
  // failure leaves the environment restored as well.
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
