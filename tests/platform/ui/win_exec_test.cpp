/*
 * Checks how a command line is turned into a running program, or into a path and a reason when it
 * cannot start. Temporary folders stand for DOS drives, and recording scripts take the place of
 * real programs, writing their working directory and arguments to a report that the tests wait
 * for. Drives, current directories and the search path are set before each launch because the
 * result depends on them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/dos/drives.h"
#include "platform/ui/win_exec.h"
#include "support/recording_program.h"
#include "support/temp_drives.h"

namespace {

// Sets PATH while it lives.
class SearchPath {
 public:
  explicit SearchPath(const std::string& path) {
    // The value is copied because the pointer from getenv may stop being valid once setenv changes
    // the variable.
    if (const char* old = std::getenv("PATH")) saved_ = old;
    setenv("PATH", path.c_str(), 1);
  }
  ~SearchPath() {
    // A variable that was not set is removed again, which is different from setting it to an empty
    // text.
    if (saved_) {
      setenv("PATH", saved_->c_str(), 1);
    } else {
      unsetenv("PATH");
    }
  }
  // A copy would restore the search path a second time, possibly after another value had been set.
  SearchPath(const SearchPath&) = delete;
  SearchPath& operator=(const SearchPath&) = delete;

 private:
  std::optional<std::string> saved_;
};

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

  const ui::ExecResult result = ui::WinExec("SETUP.EXE", ui::SW_SHOWNORMAL);
  EXPECT_TRUE(result.Started) << result.Reason;
  EXPECT_EQ(result.Program, "D:\\ORV3\\DISK1\\SETUP.EXE");
  // The report holds the working directory on its first line and then one line for each argument;
  // here there are none.
  EXPECT_EQ(test::WaitForReport(report), drives.Host('D', "ORV3/DISK1").string() + "\n");
}

TEST_F(WinExecTest, AProgramWithAPathRunsInTheCurrentDirectoryWithItsArguments) {
  test::WriteRecordingScript(drives.Host('D', "ACROBAT/AR32E30.EXE"), report);
  drives.MakeDir('E', "WORK");
  drives.SetCurrent('E', "\\WORK");

  // The lower-case command finds the upper-case file, and the reported path changes only the drive
  // letter to upper case. Both the space and the tab separate arguments. The program runs in the
  // current directory on E, not in its own folder on D.
  const ui::ExecResult result = ui::WinExec("d:\\acrobat\\ar32e30.exe one\ttwo", ui::SW_SHOWNORMAL);
  EXPECT_TRUE(result.Started) << result.Reason;
  EXPECT_EQ(result.Program, "D:\\acrobat\\ar32e30.exe");
  EXPECT_EQ(test::WaitForReport(report), drives.Host('E', "WORK").string() + "\none\ntwo\n");
}

TEST_F(WinExecTest, AWindowsProgramRunsThroughWineFromTheSearchPath) {
  const std::filesystem::path bin = drives.Root() / "bin";
  test::WriteRecordingScript(bin / "wine", report);
  // The leading MZ marks a DOS or Windows executable, which is handed to wine instead of being
  // started directly.
  drives.Write('D', "ORV3/DISK1/SETUP.EXE", "MZ\x90\x00");
  drives.SetCurrent('D', "\\ORV3\\DISK1");

  const SearchPath path(bin.string());
  const ui::ExecResult result = ui::WinExec("SETUP.EXE", ui::SW_SHOWNORMAL);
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
  // The execute bit is set so that the start fails because of the file's content and not its
  // permissions.
  std::filesystem::permissions(drives.Host('D', "TEXT/SETUP.EXE"), std::filesystem::perms::owner_all);
  drives.Write('D', "WIN/SETUP.EXE", "MZ\x90\x00");
  drives.MakeDir('D', "DIR/SETUP.EXE");
  drives.MakeDir('D', "EMPTY");
  drives.SetCurrent('D', "\\EMPTY");
  // An empty folder as the search path hides any wine installed on the machine, which the case of
  // the Windows program depends on.
  const std::filesystem::path emptyBin = drives.Root() / "nobin";
  std::filesystem::create_directories(emptyBin);
  const SearchPath path(emptyBin.string());

  // Bare names resolve against the current directory \EMPTY, and commands that begin with a
  // backslash take the current drive, D. A command of blanks alone gives an empty program path.
  const Failure failures[] = {
      {"not in the current directory, though on the search path", "sh", "D:\\EMPTY\\sh", "The file does not exist"},
      {"missing", "SETUP.EXE", "D:\\EMPTY\\SETUP.EXE", "The file does not exist"},
      {"missing folder", "D:\\NONE\\SETUP.EXE", "D:\\NONE\\SETUP.EXE", "Its folder does not exist"},
      {"unmapped drive", "Q:\\SETUP.EXE", "Q:\\SETUP.EXE", "Its drive does not exist"},
      {"a directory", "\\DIR\\SETUP.EXE", "D:\\DIR\\SETUP.EXE", "It is a folder, not a program"},
      {"no execute bit", "\\PLAIN\\SETUP.EXE", "D:\\PLAIN\\SETUP.EXE", "The file is not marked as executable"},
      {"not a program", "\\TEXT\\SETUP.EXE", "D:\\TEXT\\SETUP.EXE",
       "The file is not a program that this system can run"},
      {"Windows program without wine", "\\WIN\\SETUP.EXE", "D:\\WIN\\SETUP.EXE",
       "It is a DOS or Windows program, and wine is not installed to run it"},
      {"empty command", " \t", "", "No program was named"},
  };
  for (const Failure& failure : failures) {
    const ui::ExecResult result = ui::WinExec(failure.command, ui::SW_SHOWNORMAL);
    EXPECT_FALSE(result.Started) << failure.what;
    EXPECT_EQ(result.Program, failure.program) << failure.what;
    EXPECT_EQ(result.Reason, failure.reason) << failure.what;
  }
}

}  // namespace
