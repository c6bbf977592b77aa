#include <gtest/gtest.h>
#include <signal.h>

#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/orvcd_session.h"
#include "platform/dos/find.h"
#include "support/cd_image.h"
#include "support/damaged_floppy.h"
#include "support/dos_tree.h"
#include "support/floppy_tools.h"
#include "support/menu_points.h"
#include "support/recording_program.h"
#include "support/temp_drives.h"

namespace {

using namespace std::chrono_literals;
using e2e::FindWindow;
using e2e::Finished;
using e2e::OrvcdWindow;
using e2e::RunProgram;
using e2e::RunToEnd;
using e2e::Window;

TEST(OrvcdOptions, HelpAndVersionPrintAndEndWithZero) {
  // The folder after --cd does not exist; help must be printed before that matters.
  const Finished help = RunProgram(ORVCD_BINARY, {"--help", "--cd", "/nonexistent"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: orvcd ")) << help.out;
  EXPECT_NE(help.out.find("--drive X=PATH"), std::string::npos);
  const Finished version = RunProgram(ORVCD_BINARY, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "orvcd 1.0.0\n");
}

TEST(OrvcdOptions, AnUnknownOptionPrintsTheUsageToStderrAndEndsWithTwo) {
  const Finished bad = RunProgram(ORVCD_BINARY, {"-x", "/y", "--frobnicate", "D:\\"});
  EXPECT_EQ(bad.exitCode, 2);
  // Standard output stays empty, so a caller that reads it never takes the usage for a result.
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("--frobnicate"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("Usage: orvcd "), std::string::npos) << bad.err;
}

TEST(OrvcdOptions, ShortOptionsPrintAsTheLongOnesDo) {
  const Finished help = RunProgram(ORVCD_BINARY, {"--help"});
  for (const char* option : {"-h", "-?"}) {
    // The extra argument "E:\\" must not keep the short option from being obeyed.
    const Finished shortHelp = RunProgram(ORVCD_BINARY, {option, "E:\\"});
    EXPECT_EQ(shortHelp.exitCode, 0) << option;
    EXPECT_EQ(shortHelp.out, help.out) << option;
  }
  const Finished version = RunProgram(ORVCD_BINARY, {"-v"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "orvcd 1.0.0\n");
}

// A display number with no X server behind it.
QString FreeDisplay() {
  for (int number = 97;; ++number) {
    const std::string n = std::to_string(number);
    // An X server leaves a socket and a lock file named after its display number; either one marks
    // the number as taken.
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + n) && !std::filesystem::exists("/tmp/.X" + n + "-lock")) {
      return ":" + QString::number(number);
    }
  }
}

// The options a text names: "-h", "--drive" and the like, roff's escapes taken off.
std::set<std::string> OptionsIn(std::string text) {
  // Font changes can stand between the dashes and the name of an option, so they are removed
  // before the pattern is applied.
  for (const char* escape : {"\\fB", "\\fI", "\\fR", "\\fP", "\\&"}) {
    for (std::size_t at; (at = text.find(escape)) != std::string::npos;)
      text.erase(at, std::string(escape).size());
  }
  // Erases the backslash only: "\-\-drive" becomes "--drive".
  for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
  std::set<std::string> options;
  // Group 1 demands the start of the text or a character that is neither a word character nor a
  // hyphen, so "read-only" yields nothing. Group 2 is the option without its value: "--drive
  // X=PATH" and "--cd=X" yield "--drive" and "--cd".
  const std::regex option(R"((^|[^\w-])(--?[a-z?][a-z-]*))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it) {
    options.insert((*it)[2]);
  }
  return options;
}

TEST(OrvcdManual, ThePageDocumentsTheOptionsOfHelp) {
  const Finished help = RunProgram(ORVCD_BINARY, {"--help"});
  const std::string roff = test::ReadHostFile(ORVCD_MANUAL_PAGE);
  ASSERT_FALSE(roff.empty());
  const std::set<std::string> options = OptionsIn(help.out);
  EXPECT_TRUE(options.contains("--drive") && options.contains("-?")) << "the options are found";
  EXPECT_EQ(OptionsIn(roff), options);
}

struct DisplayCase {
  const char* name;
  std::vector<std::pair<QString, QString>> env;  // set after every display variable is removed
  // Compared as a prefix, since the number after "DISPLAY=:" depends on which display was free.
  const char* says;
};

TEST(OrvcdDisplay, WithoutADisplayItSaysSoAndEndsWithOne) {
  const DisplayCase cases[] = {
      {"nothing set", {}, "orvcd: no display could be opened: DISPLAY or WAYLAND_DISPLAY must be set\n"},
      {"X11 named, no server",
       {{"DISPLAY", FreeDisplay()}, {"QT_QPA_PLATFORM", "xcb"}},
       "orvcd: no display could be opened at DISPLAY=:"},
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(c.name);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All three go, so the display of the person running the tests cannot be picked up.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    for (const auto& [name, value] : c.env) env.insert(name, value);
    const Finished run = RunProgram(ORVCD_BINARY, {"--cd", "/"}, env);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.starts_with(c.says)) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one line, no more of Qt's: " << run.err;
    EXPECT_NE(run.err.find("DISPLAY or WAYLAND_DISPLAY must"), std::string::npos) << run.err;
    // "Reinstalling" belongs to the advice Qt prints when it cannot load a platform plugin; it
    // must not reach the user.
    EXPECT_EQ(run.err.find("Reinstalling"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(OrvcdWindow, Install31StartsTheSetupProgramInItsDirectoryAndEnds) {
  AddProducts(true);
  Start();
  ClickAt("ORV CD", test::ItemPoint("Everything", "Install 3.1"));
  // Starting a setup ends the menu by itself, so no click on "Exit" is needed.
  const Finished menu = RunToEnd(menu_);
  EXPECT_EQ(menu.exitCode, 0) << menu.err;
  // The setup is a process of its own and may write its report after the menu has ended, hence the
  // wait. The report holds the directory it was started in.
  EXPECT_EQ(test::WaitForReport(report_), (cd_ / "ORV3/DISK1").string() + "\n");
  const std::string folder = (cd_ / "ORV3/DISK1").string();
  // The message gives the DOS path first, then the host file, then the working directory.
  EXPECT_NE(
      menu.err.find("orvcd: started D:\\ORV3\\DISK1\\SETUP.EXE (" + folder + "/SETUP.EXE) in " + folder + "\n"),
      std::string::npos)
      << menu.err;
}

TEST_F(OrvcdWindow, ExitEndsWithZero) {
  AddProducts(false);
  Start();
  ClickAt("ORV CD", test::ItemPoint("Bramble", "Exit"));
  const Finished menu = RunToEnd(menu_);
  EXPECT_EQ(menu.exitCode, 0) << menu.err;
  // No report means that no setup program was started on the way out.
  EXPECT_FALSE(std::filesystem::exists(report_));
}

TEST_F(OrvcdWindow, TheKeyboardAloneStartsASetupProgram) {
  AddProducts(true);
  Start();
  const Window menu = FindWindow(*display_, "ORV CD");
  // --sync waits until the window has the focus; keys sent earlier could go elsewhere.
  display_->XDoTool({"windowfocus", "--sync", menu.id});
  // "Install 3.1" is the first item of the page "Everything": Shift+Tab wraps round to
  // the last, Tab back to the first.
  display_->XDoTool({"key", "shift+Tab", "Tab", "Return"});
  const Finished ended = RunToEnd(menu_);
  EXPECT_EQ(ended.exitCode, 0) << ended.err;
  EXPECT_EQ(test::WaitForReport(report_), (cd_ / "ORV3/DISK1").string() + "\n");
}

// "Exit" is where the page "Everything" has it only when the page was chosen.
TEST_F(OrvcdWindow, TheDemoCdAsAFolderAndAsAnImageShowsThePageEverything) {
  const std::filesystem::path image = drives_.Root() / "orv.iso";
  if (!test::HaveXorriso()) GTEST_FAIL() << "xorriso is not installed (scripts/test installs it)";
  // -R and -J add Rock Ridge and Joliet names to the ISO 9660 tree.
  ASSERT_TRUE(test::MakeIsoImage(ORV_DEMOCD, image, "-R -J"));
  for (const std::filesystem::path& cd : {std::filesystem::path(ORV_DEMOCD), image}) {
    SCOPED_TRACE(cd);
    Start(cd);
    ClickAt("ORV CD", test::ItemPoint("Everything", "Exit"));
    // The same process object serves both rounds, so the first run must have ended before Start is
    // called again.
    const Finished menu = RunToEnd(menu_);
    EXPECT_EQ(menu.exitCode, 0) << menu.err;
  }
}

// A setup on an image starts from its prepared copy, under a letter of its own; the line
// on stderr names it by its place on the CD.
TEST_F(OrvcdWindow, ASetupOnAnImageIsNamedByItsPlaceOnTheCd) {
  const std::filesystem::path image = drives_.Root() / "orv.iso";
  ASSERT_TRUE(test::MakeIsoImage(ORV_DEMOCD, image, "-R -J"));
  QProcessEnvironment env = display_->Environment();
  // A cache folder inside the test's own root keeps the user's cache untouched and gives a known
  // path to look for in the message.
  env.insert("XDG_CACHE_HOME", QString::fromStdString((drives_.Root() / "cache").string()));
  menu_.setProcessEnvironment(env);
  menu_.start(ORVCD_BINARY, {"--cd", QString::fromStdString(image.string())});
  ASSERT_TRUE(menu_.waitForStarted());
  ClickAt("ORV CD", test::ItemPoint("Everything", "Install 3.1"));
  const Finished menu = RunToEnd(menu_);
  EXPECT_EQ(menu.exitCode, 0) << menu.err;
  // The letter must be D:, the CD's, although the program runs from the copy in the cache, whose
  // host path follows in the parentheses.
  EXPECT_NE(menu.err.find("orvcd: started D:\\ORV3\\DISK1\\SETUP.EXE ("), std::string::npos) << menu.err;
  EXPECT_NE(menu.err.find((drives_.Root() / "cache/orvcd").string()), std::string::npos) << menu.err;
}

// The folders in the setup cache of an image, by their names.
std::set<std::string> CacheEntries(const std::filesystem::path& cache) {
  std::set<std::string> names;
  const std::filesystem::path base = cache / "orvcd";
  if (!std::filesystem::exists(base)) return names;
  for (const auto& image : std::filesystem::directory_iterator(base)) {
    for (const auto& entry : std::filesystem::directory_iterator(image.path())) names.insert(entry.path());
  }
  return names;
}

// A run killed while it prepares an image leaves its work folder, which nobody holds
// any more: the next run removes it, and leaves alone the one a live run holds.
TEST_F(OrvcdWindow, APreparationKilledIsRemovedByTheNextRunAndALiveOneStays) {
  if (!test::HaveXorriso()) GTEST_FAIL() << "xorriso is not installed (scripts/test installs it)";
  AddProducts(true);
  // Enough that the preparation takes a while.
  for (int file = 0; file < 8; ++file) {
    drives_.Write('D', "ORV3/DISK2/BIG" + std::to_string(file) + ".BIN",
                  std::string(std::size_t{16} << 20, static_cast<char>('a' + file)));
  }
  const std::filesystem::path image = drives_.Root() / "orv.iso";
  ASSERT_TRUE(test::MakeIsoImage(cd_, image, "-R -J"));
  const std::filesystem::path cache = drives_.Root() / "cache";
  QProcessEnvironment env = display_->Environment();
  env.insert("XDG_CACHE_HOME", QString::fromStdString(cache.string()));
  const auto start = [&] {
    menu_.setProcessEnvironment(env);
    menu_.start(ORVCD_BINARY, {"--cd", QString::fromStdString(image.string())});
    ASSERT_TRUE(menu_.waitForStarted());
    ClickAt("ORV CD", test::ItemPoint("Everything", "Install 3.1"));
  };
  // The preparation may be over before the click's tool returns: the watch runs beside it
  // and kills the run the moment its work folder appears.
  std::filesystem::path killed;
  std::thread watch;
  const auto killAtItsWorkFolder = [&] {
    const auto pid = static_cast<pid_t>(menu_.processId());
    watch = std::thread([&, pid] {
      const auto deadline = std::chrono::steady_clock::now() + 30s;
      while (killed.empty() && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& name : CacheEntries(cache)) {
          if (name.ends_with(".tmp")) {
            ::kill(pid, SIGKILL);
            killed = name;
          }
        }
      }
    });
  };
  menu_.setProcessEnvironment(env);
  menu_.start(ORVCD_BINARY, {"--cd", QString::fromStdString(image.string())});
  ASSERT_TRUE(menu_.waitForStarted());
  killAtItsWorkFolder();
  ClickAt("ORV CD", test::ItemPoint("Everything", "Install 3.1"));
  watch.join();
  ASSERT_FALSE(killed.empty()) << "the preparation's work folder";
  EXPECT_EQ(RunToEnd(menu_).exitCode, -1);
  ASSERT_TRUE(std::filesystem::is_directory(killed)) << "a killed run leaves it";

  // Another run, still preparing, holds its own.
  const std::filesystem::path live = killed.parent_path() / ".CD-0123456789abcdef.1-00000000000000aa.tmp";
  std::filesystem::create_directories(live / "ORV3");
  QProcess holder;
  holder.start("flock", {QString::fromStdString(live.string()), "sleep", "60"});
  ASSERT_TRUE(holder.waitForStarted());
  while (QProcess::execute("flock", {"--nonblock", QString::fromStdString(live.string()), "true"}) == 0) {
    std::this_thread::sleep_for(1ms);
  }

  start();
  const Finished menu = RunToEnd(menu_);
  EXPECT_EQ(menu.exitCode, 0) << menu.err;
  const std::filesystem::path copy = killed.parent_path() / killed.filename().string().substr(1, 19);
  EXPECT_EQ(test::WaitForReport(report_), (copy / "ORV3/DISK1").string() + "\n");
  EXPECT_EQ(CacheEntries(cache), (std::set<std::string>{copy, live}))
      << "the killed run's work folder is gone, the live run's stays";
  holder.kill();
  holder.waitForFinished();
}

// The program on the demo CD made into an image: a click on "Create 3.1 Installation
// Disks", Return on every box, and A: holds every file of the seven disk folders.
TEST_F(OrvcdWindow, TheDisksAreWrittenFromAnImageOfTheDemoCd) {
  const std::filesystem::path image = drives_.Root() / "orv.iso";
  if (!test::HaveXorriso()) GTEST_FAIL() << "xorriso is not installed (scripts/test installs it)";
  ASSERT_TRUE(test::MakeIsoImage(ORV_DEMOCD, image, "-R -J"));
  Start(image);
  ClickAt("ORV CD", test::ItemPoint("Everything", "Create 3.1 Installation Disks"));
  Answer("Create Disks", {});
  QString last;
  // The seven boxes share one title, which alone cannot tell the next box from the one just
  // answered. So each call gets the result of the call before.
  for (int disk = 1; disk <= 7; ++disk) last = Answer("Insert Disk", last);
  Answer("Finished", {});
  // Writing disks leaves the menu open, unlike starting a setup, so it has to be ended by hand.
  ClickAt("ORV CD", test::ItemPoint("Everything", "Exit"));
  const Finished menu = RunToEnd(menu_);
  EXPECT_EQ(menu.exitCode, 0) << menu.err;

  // The floppy's root is never emptied, so it holds the files of all seven disks.
  drives_.MapTo('E', ORV_DEMOCD, /*readOnly=*/true);
  int files = 0;
  for (int disk = 1; disk <= 7; ++disk) {
    const std::filesystem::path folder =
        std::filesystem::path(ORV_DEMOCD) / "ORV3" / ("DISK" + std::to_string(disk));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      const std::string relative = entry.path().lexically_relative(folder).generic_string();
      SCOPED_TRACE(relative);
      ++files;
      // All disks share one root, so this holds only as long as no two disk folders have different
      // files under the same relative path.
      EXPECT_EQ(test::ReadHostFile(floppy_ / relative), test::ReadHostFile(entry.path()));
      std::string dosRelative = relative;
      // The host path keeps its slashes for the comparison above; the DOS path for the stamps
      // needs backslashes.
      std::replace(dosRelative.begin(), dosRelative.end(), '/', '\\');
      EXPECT_EQ(test::DosStamp("A:\\" + dosRelative),
                test::DosStamp("E:\\ORV3\\DISK" + std::to_string(disk) + "\\" + dosRelative));
    }
  }
  // Shows that the loops did compare files; empty folders would otherwise pass unnoticed.
  EXPECT_GT(files, 7);
}

// The program as a user starts it for floppy images, every box answered with Return.
TEST_F(OrvcdWindow, TheDisksOfVersion224BecomeFloppyImagesInTheFolderOfFloppies) {
  if (!test::HaveFloppyTools())
    GTEST_FAIL() << "needs fsck.fat (dosfstools) and mtools (scripts/test installs it)";
  AddProducts(true);
  for (int disk = 1; disk <= 5; ++disk) {
    // Each disk holds one file whose name and text carry the disk's number, so images that were
    // mixed up are found below.
    drives_.Write('D', "ORV22/DISK" + std::to_string(disk) + "/DISK" + std::to_string(disk) + ".ID",
                  "ORV 2.24 disk " + std::to_string(disk) + "\n");
  }
  const std::filesystem::path floppies = drives_.Root() / "floppies";
  // With --floppies the disks are written as image files into this folder, which the test does not
  // create itself.
  Start(cd_, {"--floppies", QString::fromStdString(floppies.string())});
  ClickAt("ORV CD", test::ItemPoint("Everything", "Create 2.24 Installation Disks"));
  QString last = Answer("Create Disks", {});
  for (int disk = 1; disk <= 5; ++disk) last = Answer("Insert Disk", last);
  Answer("Finished", last);
  ClickAt("ORV CD", test::ItemPoint("Everything", "Exit"));
  const Finished menu = RunToEnd(menu_);
  EXPECT_EQ(menu.exitCode, 0) << menu.err;
  std::set<std::string> images;
  for (const auto& entry : std::filesystem::directory_iterator(floppies)) images.insert(entry.path().filename());
  // An exact set, so a leftover temporary file would fail the test too. It also makes the order of
  // the directory listing irrelevant.
  EXPECT_EQ(images, (std::set<std::string>{"ORV22_DISK1.IMG", "ORV22_DISK2.IMG", "ORV22_DISK3.IMG",
                                           "ORV22_DISK4.IMG", "ORV22_DISK5.IMG"}));
  for (int disk = 1; disk <= 5; ++disk) {
    const std::filesystem::path image = floppies / ("ORV22_DISK" + std::to_string(disk) + ".IMG");
    EXPECT_TRUE(test::FsckClean(image));
    EXPECT_EQ(test::MtoolsLabel(image), "ORV22 DISK" + std::to_string(disk));
    const std::string id = "DISK" + std::to_string(disk) + ".ID";
    // Exactly one entry in the root: nothing from another disk has been carried over.
    EXPECT_EQ(test::MtoolsList(image, "::/"), std::vector<std::string>{"::/" + id});
    std::string bytes;
    // Needed as an output argument only; the time is not checked here.
    std::int64_t mtime = 0;
    ASSERT_TRUE(test::MtoolsCopyOut(image, "::/" + id, bytes, mtime));
    EXPECT_EQ(bytes, "ORV 2.24 disk " + std::to_string(disk) + "\n");
  }
}

// The host path of a disk image that the process has open and that has no name yet (an
// unnamed work file shows as "FOLDER/#INODE (deleted)"); empty when it has none.
std::string UnnamedDiskOf(qint64 pid, const std::filesystem::path& folder) {
  std::error_code missing;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", missing)) {
    std::string target = std::filesystem::read_symlink(fd.path(), missing).string();
    if (target.starts_with(folder.string() + "/#") && target.ends_with(" (deleted)")) return target;
  }
  return {};
}

struct EndingSignal {
  const char* what;
  int signal;
  bool duringCopy;  // else at the prompt for disk 2
};

// A session that ends (SIGTERM), a terminal that closes (SIGHUP) or Ctrl+C (SIGINT) end
// the program as Exit does: the copy is cancelled, the disk takes its name with the whole
// files it holds, and no work file is left; also from inside a box. SIGKILL, which
// nothing can catch, leaves nothing either: the disk had no name yet.
TEST_F(OrvcdWindow, EndingSignalsEndTheProgramAsExitDoes) {
  if (!test::HaveFloppyTools())
    GTEST_FAIL() << "needs fsck.fat (dosfstools) and mtools (scripts/test installs it)";
  AddProducts(true);
  // Enough small files that the copy of disk 1 takes a while.
  for (int file = 0; file < 1200; ++file) {
    drives_.Write('D', "ORV3/DISK1/SUB" + std::to_string(file % 12) + "/F" + std::to_string(file) + ".DAT",
                  std::string(1000, static_cast<char>('a' + file % 26)));
  }
  const EndingSignal cases[] = {
      {"SIGTERM", SIGTERM, true},
      {"SIGHUP", SIGHUP, true},
      {"SIGINT", SIGINT, true},
      {"SIGKILL", SIGKILL, true},
      {"SIGTERM at a box", SIGTERM, false},
  };
  for (const EndingSignal& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path floppies = drives_.Root() / "floppies";
    std::filesystem::remove_all(floppies);
    Start(cd_, {"--floppies", QString::fromStdString(floppies.string())});
    ClickAt("ORV CD", test::ItemPoint("Everything", "Create 3.1 Installation Disks"));
    const QString first = Answer("Insert Disk", Answer("Create Disks", {}));
    const qint64 pid = menu_.processId();
    if (c.duringCopy) {
      const auto deadline = std::chrono::steady_clock::now() + 30s;
      while (UnnamedDiskOf(pid, floppies).empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
      }
      ::kill(static_cast<pid_t>(pid), SIGSTOP);
      EXPECT_FALSE(UnnamedDiskOf(pid, floppies).empty()) << "disk 1 is still being written";
      ::kill(static_cast<pid_t>(pid), c.signal);
      ::kill(static_cast<pid_t>(pid), SIGCONT);
    } else {
      // Disk 1 written, and the prompt for disk 2 up.
      const auto deadline = std::chrono::steady_clock::now() + 30s;
      bool prompted = false;
      while (!prompted && std::chrono::steady_clock::now() < deadline) {
        const Finished found = display_->Tool({"search", "--onlyvisible", "--name", "^Insert Disk$"});
        for (const QString& id : QString::fromStdString(found.out).split('\n', Qt::SkipEmptyParts))
          prompted = prompted || id != first;
      }
      EXPECT_TRUE(prompted);
      ::kill(static_cast<pid_t>(pid), c.signal);
    }
    const Finished ended = RunToEnd(menu_);
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(floppies)) left.insert(entry.path().filename());
    if (c.signal == SIGKILL) {
      EXPECT_EQ(ended.exitCode, -1);
      EXPECT_EQ(left, std::set<std::string>{});
      continue;
    }
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    const std::set<std::string> disks = {"ORV3_DISK1.IMG"};
    EXPECT_EQ(left, disks);
    for (const std::string& disk : disks) EXPECT_TRUE(test::FsckClean(floppies / disk)) << disk;
  }
}

// Files that "Open with ORV CD" may hand over and that no drive reads, and what is said
// of each.
struct UnusableCd {
  const char* what;
  std::filesystem::path file;
  // Starts with a space because the tests append it directly to the path of the file.
  std::string why;
};

std::vector<UnusableCd> UnusableCds(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path udf = folder / "udf-only.iso";
  test::WriteHostFile(udf, std::string(std::size_t{4} << 20, '\0'));
  EXPECT_EQ(test::RunTool({"mkudffs", "--blocksize=2048", "--media-type=hd", udf.string()}).status, 0)
      << "mkudffs (udftools)";
  const std::filesystem::path iso = folder / "whole.iso";
  EXPECT_TRUE(test::MakeIsoImage(ORV_DEMOCD, iso, "-R -J"));
  const std::filesystem::path damaged = folder / "damaged.iso";
  test::WriteHostFile(damaged, test::ReadHostFile(iso).substr(0, std::size_t{17} * 2048));
  const std::filesystem::path text = folder / "notes.txt";
  test::WriteHostFile(text, "not a CD\n");
  const std::filesystem::path floppy = folder / "three fats.img";
  EXPECT_EQ(test::RunTool({"mformat", "-C", "-f", "1440", "-i", floppy.string(), "::"}).status, 0) << "mtools";
  test::DamageBootSector(floppy, test::BootDamage::ThreeFats);
  return {
      {"a UDF-only image", udf, " is a UDF image; the launcher reads ISO 9660 CD images and FAT floppy images"},
      {"a damaged image", damaged, " is a damaged CD image (I/O error 30)"},
      {"any other file", text, " is neither a folder nor a CD or floppy image"},
      {"a floppy image with three FATs", floppy, " is a damaged floppy image (I/O error 31)"},
  };
}

TEST(OrvcdUnusableCd, WithoutADisplayItIsOneLineOnStderrAndTwo) {
  const test::TempDrives drives;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  for (const UnusableCd& cd : UnusableCds(drives.Root() / "files")) {
    SCOPED_TRACE(cd.what);
    const Finished run = RunProgram(ORVCD_BINARY, {"--cd=" + QString::fromStdString(cd.file.string())}, env);
    EXPECT_EQ(run.exitCode, 2);
    // The whole output is compared, so this also proves that no usage text follows: the option was
    // given correctly, only the file is of no use.
    EXPECT_EQ(run.err, "orvcd: option --cd: " + cd.file.string() + cd.why + "\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(OrvcdWindow, AnUnusableCdShowsTheBoxAndEndsWithTwo) {
  for (const UnusableCd& cd : UnusableCds(drives_.Root() / "files")) {
    SCOPED_TRACE(cd.what);
    // Every case gets a new process object, and the fixture's own menu_ stays unused.
    QProcess menu;
    menu.setProcessEnvironment(display_->Environment());
    menu.start(ORVCD_BINARY, {"--cd=" + QString::fromStdString(cd.file.string())});
    ASSERT_TRUE(menu.waitForStarted());
    // The message box bears the same title as the menu. Return is enough to close it and end the
    // program, which tells the two apart.
    const Window box = FindWindow(*display_, "ORV CD");
    display_->XDoTool({"windowfocus", "--sync", box.id});
    display_->XDoTool({"key", "Return"});
    const Finished ended = RunToEnd(menu);
    EXPECT_EQ(ended.exitCode, 2);
    // Qt may add notes of its own about the session once the display is open.
    EXPECT_TRUE(ended.err.starts_with("orvcd: option --cd: " + cd.file.string() + cd.why + "\n")) << ended.err;
    EXPECT_EQ(ended.err.find("Usage"), std::string::npos) << ended.err;
  }
}

// A CD that maps but is damaged where the products lie: a FAT12 image whose disk folder
// holds a folder that leads back to it.
TEST_F(OrvcdWindow, ACdDamagedWhereTheProductsLieShowsTheBoxAndEndsWithTwo) {
  if (!test::HaveFloppyTools()) GTEST_FAIL() << "mtools is not installed (scripts/test installs it)";
  const std::filesystem::path tree = drives_.Root() / "tree";
  std::filesystem::create_directories(tree / "ORV3/DISK1/LOOP");
  test::WriteHostFile(tree / "ORV3/DISK1/SETUP.EXE", "#!/bin/sh\n");
  const std::filesystem::path image = drives_.Root() / "orv.img";
  ASSERT_TRUE(test::MakeFloppyImage(tree, image));
  ASSERT_TRUE(test::LeadFoldersToTheirParent(image, "LOOP       "));
  Start(image);
  const Window box = FindWindow(*display_, "ORV CD");
  EXPECT_EQ(display_->Tool({"search", "--onlyvisible", "--name", "^Error$"}).out, "")
      << "no drive letter is asked for";
  display_->XDoTool({"windowfocus", "--sync", box.id});
  display_->XDoTool({"key", "Return"});
  const Finished ended = RunToEnd(menu_);
  EXPECT_EQ(ended.exitCode, 2);
  // The display is open by then: Qt's notes may come first.
  EXPECT_NE(("\n" + ended.err).find("\norvcd: " + image.string() + " is a damaged floppy image (I/O error 30)\n"),
            std::string::npos)
      << ended.err;
}

// An option given wrong is the caller's mistake: the usage on stderr, and no window.
TEST_F(OrvcdWindow, AnUnknownOptionShowsNoWindowWhereADisplayIs) {
  QProcess menu;
  menu.setProcessEnvironment(display_->Environment());
  menu.start(ORVCD_BINARY, {"--frobnicate", "--cd=" + QString::fromStdString(cd_.string())});
  // No key or click is sent, so the program has to end by itself within the limit; an open window
  // would keep it running.
  const Finished ended = RunToEnd(menu, 10s);
  EXPECT_EQ(ended.exitCode, 2);
  EXPECT_NE(ended.err.find("Usage: orvcd "), std::string::npos) << ended.err;
}

TEST_F(OrvcdWindow, ACdWithoutProductsShowsTheBoxAndEndsWithZero) {
  // The CD folder is left without products, as AddProducts is not called.
  Start();
  const Window box = FindWindow(*display_, "Error");
  // Searched only once the box is up, when the menu would have had its chance to appear. The
  // anchors match the exact title, and --onlyvisible passes over a menu window that exists but is
  // hidden.
  EXPECT_EQ(display_->Tool({"search", "--onlyvisible", "--name", "^ORV CD$"}).out, "") << "the menu stays hidden";
  display_->XDoTool({"windowfocus", "--sync", box.id});
  display_->XDoTool({"key", "Return"});
  const Finished menu = RunToEnd(menu_);
  EXPECT_EQ(menu.exitCode, 0) << menu.err;
}

}  // namespace
