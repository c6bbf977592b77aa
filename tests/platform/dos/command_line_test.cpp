/*
 * Runs argument lists through dos::ParseCommandLine and checks the action, the remaining
 * arguments, the error text and the drive table that come back. The fixture builds a home and a
 * work folder on the real disk first, because mapping options are checked against existing paths.
 * Most tests call Parse, which supplies those two folders; the tables of cases then compare exact
 * results row by row.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/dos/command_line.h"
#include "support/temp_drives.h"

namespace {

using Action = dos::CommandLine::Action;

class CommandLineTest : public testing::Test {
 protected:
  // home and work are siblings, so neither contains the other. The default start drive depends on
  // this: work is not under C:, which leaves only Z: with its root "/".
  void SetUp() override {
    home = (drives.Root() / "home").string();
    work = (drives.Root() / "work").string();
    std::filesystem::create_directories(home + "/docs");
    std::filesystem::create_directories(work + "/cd");
  }
  // The working folder goes before home. Both are strings, so swapping them would still compile
  // and quietly change the start drive.
  dos::CommandLine Parse(std::vector<std::string> args) { return dos::ParseCommandLine(args, work, home); }

  test::TempDrives drives;
  std::string home;
  std::string work;
};

TEST_F(CommandLineTest, DefaultsAndStartDrive) {
  // An argument that begins like a drive path is not a mapping: "x:\cd" stays an ordinary
  // argument.
  const dos::CommandLine line = Parse({"x:\\cd", "zz"});
  EXPECT_EQ(line.action, Action::Run);
  EXPECT_EQ(line.arguments, (std::vector<std::string>{"x:\\cd", "zz"}));
  // Find gives null for an unmapped letter, so this must stop the test before the next line
  // dereferences the result.
  ASSERT_NE(line.drives.Find('C'), nullptr);
  EXPECT_EQ(line.drives.Find('C')->hostRoot, home);
  EXPECT_EQ(line.drives.Find('Z')->hostRoot, "/");
  EXPECT_EQ(line.drives.Find('A'), nullptr);
  // The working folder lies outside home, so the start drive is Z:.
  EXPECT_EQ(line.drives.CurrentDrive(), 'Z');
}

TEST_F(CommandLineTest, CdIsMappedReadOnlyAsTheFirstFreeLetterFromD) {
  // The relative "cd" is resolved against work. The unknown "-x" is passed on as an argument, and
  // the start drive becomes the CD even though work lies outside it.
  dos::CommandLine line = Parse({"--cd", "cd", "-x", "/y"});
  EXPECT_EQ(line.arguments, (std::vector<std::string>{"-x", "/y"}));
  ASSERT_NE(line.drives.Find('D'), nullptr);
  EXPECT_EQ(line.drives.Find('D')->hostRoot, work + "/cd");
  EXPECT_TRUE(line.drives.Find('D')->readOnly);
  EXPECT_EQ(line.drives.CurrentDrive(), 'D');
  EXPECT_EQ(line.drives.CurrentDir('D'), "\\");

  // D is taken by the explicit mapping, so the CD moves on to E. A mapping made with --drive stays
  // writable.
  line = Parse({"--drive", "d=" + home, "--cd=cd"});
  EXPECT_EQ(line.drives.Find('D')->hostRoot, home);
  EXPECT_FALSE(line.drives.Find('D')->readOnly);
  EXPECT_EQ(line.drives.Find('E')->hostRoot, work + "/cd");
  EXPECT_EQ(line.drives.CurrentDrive(), 'E');
}

TEST_F(CommandLineTest, DriveOptionsTheLastOneWins) {
  // Letters compare without case, so "a=" replaces the earlier "A=", and "C=" replaces the default
  // home mapping.
  const dos::CommandLine line = Parse({"--drive", "A=cd", "--drive=a=" + home + "/docs", "--drive", "C=" + work});
  EXPECT_EQ(line.drives.Find('A')->hostRoot, home + "/docs");
  EXPECT_EQ(line.drives.Find('C')->hostRoot, work);
  EXPECT_EQ(line.drives.CurrentDrive(), 'C') << "the working folder is C:'s root now";
}

TEST_F(CommandLineTest, StartsInTheHomeDriveWithItsDirectory) {
  // Calls the parser directly because Parse always starts in work. Removing the root home from
  // home/docs leaves docs, which becomes \DOCS.
  const dos::CommandLine line = dos::ParseCommandLine({}, home + "/docs", home);
  EXPECT_EQ(line.drives.CurrentDrive(), 'C');
  EXPECT_EQ(line.drives.CurrentDir('C'), "\\DOCS");
}

TEST_F(CommandLineTest, HelpVersionAndMistakes) {
  EXPECT_EQ(Parse({"a", "--help"}).action, Action::Help);
  EXPECT_EQ(Parse({"--version"}).action, Action::Version);
  const struct {
    std::vector<std::string> args;
    const char* error;
  } mistakes[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"--drive"}, "option --drive needs a value"},
      {{"--drive", "AB=/x"}, "option --drive expects X=PATH, not AB=/x"},
      {{"--drive", "1=/x"}, "option --drive expects X=PATH, not 1=/x"},
      {{"--cd="}, "option --cd needs a folder"},
  };
  // An absent value and an empty one have different messages: "--drive" at the end needs a value,
  // while "--cd=" needs a folder.
  for (const auto& mistake : mistakes) {
    const dos::CommandLine line = Parse(mistake.args);
    EXPECT_EQ(line.action, Action::UsageError);
    EXPECT_EQ(line.error, mistake.error);
  }
  // An existing file that is no image gets a different error from a missing path. The temporary
  // stream closes at the end of the next statement, so the content is on disk before parsing. The
  // relative "passwd" is reported with its full path.
  const std::string file = work + "/passwd";
  std::ofstream(file) << "root:x:0:0::/root:/bin/sh\n";
  const struct {
    std::vector<std::string> args;
    std::string error;
  } badMappings[] = {
      {{"--drive", "A=/nonexistent/x"}, "option --drive: /nonexistent/x does not exist"},
      {{"--drive=a=passwd"}, "option --drive: " + file + " is neither a folder nor a CD or floppy image"},
      {{"--cd", "/nonexistent"}, "option --cd: /nonexistent does not exist"},
      {{"--cd", file}, "option --cd: " + file + " is neither a folder nor a CD or floppy image"},
  };
  for (const auto& mapping : badMappings) {
    const dos::CommandLine line = Parse(mapping.args);
    EXPECT_EQ(line.action, Action::UsageError) << mapping.error;
    EXPECT_EQ(line.error, mapping.error);
  }
  // "--" ends the options and is dropped itself, so "--cd" arrives as an argument and no folder is
  // looked up.
  EXPECT_EQ(Parse({"--", "--cd", "x"}).arguments, (std::vector<std::string>{"--cd", "x"}));
  EXPECT_NE(dos::UsageText("orvcd").find("--drive X=PATH"), std::string::npos);
}

TEST_F(CommandLineTest, ShortOptionsAndArgumentsThatNameTheCdRoot) {
  // Short options must match exactly, including case: "-H" and "-hE:\" are arguments. An unknown
  // long option is an error unless the same argument also holds the drive text, so "--frob E: \x"
  // runs but "--frobnicate" followed by a separate "E: \" does not.
  const struct {
    std::vector<std::string> args;
    Action action;
    std::vector<std::string> arguments;  // for Run
  } cases[] = {
      {{"-h"}, Action::Help, {}},
      {{"E:\\", "-?"}, Action::Help, {}},
      {{"-v"}, Action::Version, {}},
      {{"-H", "-V", "-x"}, Action::Run, {"-H", "-V", "-x"}},
      {{"--", "-h", "-v"}, Action::Run, {"-h", "-v"}},
      {{"-hE:\\"}, Action::Run, {"-hE:\\"}},
      {{"--help=E:\\"}, Action::Run, {"--help=E:\\"}},
      {{"--frobnicate", "E: \\"}, Action::UsageError, {}},
      {{"--frob E: \\x"}, Action::Run, {"--frob E: \\x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    const dos::CommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, c.action);
    if (c.action == Action::Run) {
      EXPECT_EQ(line.arguments, c.arguments);
    }
  }
  const std::string usage = dos::UsageText("orvcd");
  EXPECT_NE(usage.find("-h, -?, --help"), std::string::npos);
  EXPECT_NE(usage.find("-v, --version"), std::string::npos);
}

}  // namespace
