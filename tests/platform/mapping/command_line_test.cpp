/*
 * Parses argument lists into an action, a drive table, the program's arguments and an error text,
 * and then uses the resulting drives. The first fixture supplies a home and a working folder,
 * against which letters, relative paths and the start drive are checked. The second adds a CD
 * image and floppy images made by outside tools. Its tests check the parsed result first, then
 * move the table into the process with InstallDrives, after which DOS paths such as D:\README.TXT
 * reach the images. The outside tools finally judge what was written to the floppies.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "platform/dos/file.h"
#include "platform/dos/find.h"
#include "platform/mapping/command_line.h"
#include "support/cd_image.h"
#include "support/floppy_tools.h"
#include "support/temp_drives.h"

namespace {

using Action = mapping::CommandLine::Action;

// What a box says of a path error names the path and the reason alone: whoever opened
// the file from a file manager never typed the option, which stays on stderr.
void ExpectProblemWithoutTheOption(const mapping::CommandLine& line) {
  EXPECT_TRUE(line.problem.starts_with('/')) << line.problem;
  EXPECT_TRUE(line.error.starts_with("option --")) << line.error;
  // The problem is the error without its lead: "option --cd: /nonexistent does not exist" leaves
  // "/nonexistent does not exist".
  EXPECT_EQ(line.error.substr(line.error.find(": ") + 2), line.problem);
}

// Home and the working folder are siblings below one temporary root, so neither contains the
// other. Tests of the start drive rely on this.
class CommandLineTest : public testing::Test {
 protected:
  void SetUp() override {
    home = (drives.Root() / "home").string();
    work = (drives.Root() / "work").string();
    std::filesystem::create_directories(home + "/docs");
    std::filesystem::create_directories(work + "/cd");
  }
  // The working folder stands in for the process's current one, so a relative "cd" means work +
  // "/cd" wherever the tests are started.
  mapping::CommandLine Parse(const std::vector<std::string>& args) {
    return mapping::ParseCommandLine(args, work, home);
  }

  test::TempDrives drives;
  std::string home;
  std::string work;
};

TEST_F(CommandLineTest, DefaultsAndStartDrive) {
  const mapping::CommandLine line = Parse({"x:\\cd", "zz"});
  EXPECT_EQ(line.action, Action::Run);
  EXPECT_EQ(line.arguments, (std::vector<std::string>{"x:\\cd", "zz"}));
  ASSERT_NE(line.drives.Find('C'), nullptr);
  // With no drive options, C: is home and Z: is the host's root, so a working folder outside home
  // still has a drive to start on.
  EXPECT_EQ(line.drives.Find('C')->hostRoot, home);
  EXPECT_EQ(line.drives.Find('Z')->hostRoot, "/");
  EXPECT_EQ(line.drives.Find('A'), nullptr);
  // The working folder lies outside home, so the start drive is Z:.
  EXPECT_EQ(line.drives.CurrentDrive(), 'Z');
}

TEST_F(CommandLineTest, CdIsMappedReadOnlyAsTheFirstFreeLetterFromD) {
  // Words with a single dash that the launcher doesn't know, such as "-x", go on to the program in
  // their order.
  mapping::CommandLine line = Parse({"--cd", "cd", "-x", "/y"});
  EXPECT_EQ(line.arguments, (std::vector<std::string>{"-x", "/y"}));
  ASSERT_NE(line.drives.Find('D'), nullptr);
  EXPECT_EQ(line.drives.Find('D')->hostRoot, work + "/cd");
  EXPECT_TRUE(line.drives.Find('D')->readOnly);
  EXPECT_EQ(line.cdLetter, 'D');
  // A CD takes over the start drive, at its root, even though the working folder could be reached
  // through Z:.
  EXPECT_EQ(line.drives.CurrentDrive(), 'D');
  EXPECT_EQ(line.drives.CurrentDir('D'), "\\");

  // The lower-case "d=" takes the letter D, so the CD moves on to E. The drive given by --drive
  // stays writable, while the CD is read-only on whatever letter it gets.
  line = Parse({"--drive", "d=" + home, "--cd=cd"});
  EXPECT_EQ(line.drives.Find('D')->hostRoot, home);
  EXPECT_FALSE(line.drives.Find('D')->readOnly);
  EXPECT_EQ(line.drives.Find('E')->hostRoot, work + "/cd");
  EXPECT_EQ(line.cdLetter, 'E');
  EXPECT_EQ(line.drives.CurrentDrive(), 'E');
}

TEST_F(CommandLineTest, DriveOptionsTheLastOneWins) {
  // "A=cd" and "a=..." name the same letter, so the later one replaces the earlier. The option for
  // C likewise replaces the default mapping of home.
  const mapping::CommandLine line =
      Parse({"--drive", "A=cd", "--drive=a=" + home + "/docs", "--drive", "C=" + work});
  EXPECT_EQ(line.drives.Find('A')->hostRoot, home + "/docs");
  EXPECT_EQ(line.drives.Find('C')->hostRoot, work);
  EXPECT_EQ(line.drives.CurrentDrive(), 'C') << "the working folder is C:'s root now";
}

TEST_F(CommandLineTest, StartsInTheHomeDriveWithItsDirectory) {
  // Parse always passes work as the current folder, so this test calls the parser itself to start
  // inside home. The folder "docs" appears in its DOS form, \DOCS.
  const mapping::CommandLine line = mapping::ParseCommandLine({}, home + "/docs", home);
  EXPECT_EQ(line.drives.CurrentDrive(), 'C');
  EXPECT_EQ(line.drives.CurrentDir('C'), "\\DOCS");
}

TEST_F(CommandLineTest, HelpVersionAndMistakes) {
  EXPECT_EQ(Parse({"a", "--help"}).action, Action::Help);
  EXPECT_EQ(Parse({"--version"}).action, Action::Version);
  // These are mistakes in the wording of the options, found without looking at the disk; they give
  // UsageError. Wrong paths, further down, give PathError instead.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } mistakes[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"--drive"}, "option --drive needs a value"},
      {{"--floppies"}, "option --floppies needs a value"},
      {{"--drive", "AB=/x"}, "option --drive expects X=PATH, not AB=/x"},
      {{"--drive", "1=/x"}, "option --drive expects X=PATH, not 1=/x"},
  };
  for (const auto& mistake : mistakes) {
    const mapping::CommandLine line = Parse(mistake.args);
    EXPECT_EQ(line.action, Action::UsageError);
    EXPECT_EQ(line.error, mistake.error);
  }
  // An existing file that is neither a folder nor an image. One case names it as "passwd", and the
  // error must still show its full path.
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
    const mapping::CommandLine line = Parse(mapping.args);
    EXPECT_EQ(line.action, Action::PathError) << mapping.error;
    EXPECT_EQ(line.error, mapping.error);
    ExpectProblemWithoutTheOption(line);
  }
  // A desktop file's "--cd %f" started without a file, and its older "--cd=%f".
  for (const std::vector<std::string>& none :
       {std::vector<std::string>{"--cd="}, {"--cd"}, {"--cd", "cd", "--cd"}}) {
    SCOPED_TRACE(none.back());
    // A --cd without a value isn't a mistake, unlike --drive and --floppies. In the third list the
    // empty --cd at the end also cancels the CD named before it, so D: stays free.
    const mapping::CommandLine line = Parse(none);
    EXPECT_EQ(line.action, Action::Run);
    EXPECT_EQ(line.cdLetter, 0) << "names no CD";
    EXPECT_EQ(line.drives.Find('D'), nullptr);
    EXPECT_TRUE(line.arguments.empty());
  }
  // A lone "--" ends the launcher's options and is dropped; what follows belongs to the program,
  // even "--cd".
  EXPECT_EQ(Parse({"--", "--cd", "x"}).arguments, (std::vector<std::string>{"--cd", "x"}));
  EXPECT_NE(mapping::UsageText("orvcd").find("--drive X=PATH"), std::string::npos);
}

TEST_F(CommandLineTest, ShortOptionsAndArgumentsThatNameTheCdRoot) {
  // Help is recognised after an ordinary argument too, but letters count in lower case alone and
  // as words of their own: "-H" and "-hE:\" go to the program. "--help=E:\" and "--frob E: \x",
  // which carry a drive path within the word, are passed on as well, while a bare "--frobnicate"
  // is a usage error whatever follows it.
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
    const mapping::CommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, c.action);
    if (c.action == Action::Run) {
      EXPECT_EQ(line.arguments, c.arguments);
    }
  }
  const std::string usage = mapping::UsageText("orvcd");
  EXPECT_NE(usage.find("-h, -?, --help"), std::string::npos);
  EXPECT_NE(usage.find("-v, --version"), std::string::npos);
}

// Images made by the outside tools, mapped by the command line and used through the DOS
// layer once its table is the process's.
class ImageMappingTest : public CommandLineTest {
 protected:
  void SetUp() override {
    // Missing tools fail the test instead of skipping it, so a host without them can't report
    // success. The failure also ends SetUp, and the test body is then not run.
    if (!test::HaveXorriso() || !test::HaveFloppyTools())
      GTEST_FAIL() << "xorriso or mtools is not installed (scripts/test installs it)";
    // This must come before the images are made, since it sets the working folder they are written
    // to.
    CommandLineTest::SetUp();
    const std::filesystem::path tree = drives.Root() / "tree";
    std::filesystem::create_directories(tree / "ORV3/DISK1");
    std::ofstream(tree / "README.TXT") << "Read me first.\r\n";
    std::ofstream(tree / "ORV3/DISK1/SETUP.INF") << "[setup]\r\n";
    // The options add Rock Ridge and Joliet names to the plain ISO 9660 ones. The label has 11
    // characters, as many as a DOS name holds.
    ASSERT_TRUE(test::MakeIsoImage(tree, work + "/cd.iso", "-R -J", "ORV_CD_1996"));
    const std::string floppy = work + "/floppy.img";
    // -C creates the image file, -f 1440 sets its size in KB, and "::" stands for the image given
    // by -i.
    ASSERT_EQ(test::RunTool({"mformat", "-C", "-f", "1440", "-v", "INSTALL", "-i", floppy, "::"}).status, 0);
    std::ofstream(work + "/hello.txt") << "Hello, floppy.";
    ASSERT_EQ(test::RunTool({"mcopy", "-i", floppy, work + "/hello.txt", "::HELLO.TXT"}).status, 0);
    // A copy is locked so that floppy.img itself stays writable for the other cases.
    std::filesystem::copy_file(floppy, work + "/locked.img");
    ::chmod((work + "/locked.img").c_str(), 0444);
  }

  // Reads a whole file through the DOS layer; empty with a failure when it cannot.
  static std::string ReadDos(const std::string& path) {
    // With a record size of 1, the counts of BlockRead are bytes. One read of up to 4096 bytes is
    // made, which is ample for these short files; a longer file would be cut there.
    dos::File file(path);
    EXPECT_EQ(file.Reset(dos::FileMode::ReadOnly, 1), dos::kOk) << path;
    std::string bytes(4096, '\0');
    unsigned done = 0;
    EXPECT_EQ(file.BlockRead(bytes.data(), static_cast<unsigned>(bytes.size()), done), dos::kOk) << path;
    bytes.resize(done);
    EXPECT_EQ(file.Close(), dos::kOk);
    return bytes;
  }

  static std::string Label(char letter) {
    dos::SearchRec entry;
    // Asks for the volume label by its attribute; a drive that finds none gives an empty string.
    if (dos::FindFirst(std::string(1, letter) + ":\\*.*", dos::faVolumeID, entry) != dos::kOk) return {};
    return entry.Name;
  }
};

TEST_F(ImageMappingTest, ImagesMapAsDrivesOfTheirKind) {
  // The CD's label is shown as a DOS name of eight and three characters, so ORV_CD_1996 becomes
  // ORV_CD_1.996. The two cases without a file start from media that don't exist yet, and parsing
  // alone has to make them.
  const struct {
    const char* what;
    std::vector<std::string> args;
    char letter;
    bool readOnly;
    const char* label;  // as a find of the volume label shows it
    const char* file;   // a file on the medium, and its bytes
    const char* bytes;
  } cases[] = {
      {"a CD image", {"--cd", "cd.iso"}, 'D', true, "ORV_CD_1.996", "D:\\README.TXT", "Read me first.\r\n"},
      {"a CD image as a drive",
       {"--drive", "E=cd.iso"},
       'E',
       true,
       "ORV_CD_1.996",
       "E:\\ORV3\\DISK1\\SETUP.INF",
       "[setup]\r\n"},
      {"a floppy image", {"--drive", "A=floppy.img"}, 'A', false, "INSTALL", "A:\\HELLO.TXT", "Hello, floppy."},
      {"a floppy image without write permission",
       {"--drive=b=locked.img"},
       'B',
       true,
       "INSTALL",
       "B:\\hello.txt",
       "Hello, floppy."},
      {"a missing floppy image", {"--drive", "A=new.img"}, 'A', false, "DRIVE_A", nullptr, nullptr},
      {"a folder of floppies yet to be made", {"--floppies", "disks"}, 'A', false, "DRIVE_A", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mapping::CommandLine line = Parse(c.args);
    ASSERT_EQ(line.action, Action::Run) << line.error;
    // The pointer leads into the parsed table, so it is used up before that table is moved away
    // below.
    const dos::DriveMapping* mapping = line.drives.Find(c.letter);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(mapping->readOnly, c.readOnly);
    test::TempDrives table;
    dos::InstallDrives(std::move(line.drives));
    EXPECT_EQ(Label(c.letter), c.label);
    if (c.file != nullptr) {
      EXPECT_EQ(ReadDos(c.file), c.bytes);
    }
    // Every drive gets the same attempt to write. A read-only one must refuse at the creation of
    // the file; a writable one must give the seven bytes back when the file is opened again.
    dos::File written(std::string(1, c.letter) + ":\\WRITTEN.TXT");
    const dos::ErrorCode created = written.Rewrite(1);
    EXPECT_EQ(created, c.readOnly ? dos::kAccessDenied : dos::kOk);
    if (created == dos::kOk) {
      unsigned done = 0;
      EXPECT_EQ(written.BlockWrite("written", 7, done), dos::kOk);
      EXPECT_EQ(written.Close(), dos::kOk);
      EXPECT_EQ(ReadDos(std::string(1, c.letter) + ":\\WRITTEN.TXT"), "written");
    }
  }
  // Tools that share no code with the launcher check the volumes it wrote. The new floppy must
  // list the one written file and nothing else.
  EXPECT_TRUE(test::FsckClean(work + "/floppy.img"));
  EXPECT_TRUE(test::FsckClean(work + "/new.img"));
  EXPECT_EQ(test::MtoolsList(work + "/new.img", "::/"), std::vector<std::string>{"::/WRITTEN.TXT"});
  EXPECT_TRUE(std::filesystem::is_directory(work + "/disks"));
}

TEST_F(ImageMappingTest, AMissingFloppyIsMadeBlankAndClean) {
  const mapping::CommandLine line = Parse({"--drive", "A=blank.img"});
  ASSERT_EQ(line.action, Action::Run) << line.error;
  // 1474560 bytes are 2880 sectors of 512. The file exists as soon as the line is parsed, before
  // any drive is installed.
  EXPECT_EQ(std::filesystem::file_size(work + "/blank.img"), 1474560u);
  EXPECT_TRUE(test::FsckClean(work + "/blank.img"));
  EXPECT_TRUE(test::MtoolsList(work + "/blank.img", "::/").empty());
}

TEST_F(ImageMappingTest, ImagesThatCannotBeMappedArePathErrors) {
  const std::string iso = test::ReadHostFile(work + "/cd.iso");
  const auto cut = [&](const std::string& name, std::size_t size) {
    std::ofstream(work + "/" + name, std::ios::binary).write(iso.data(), static_cast<std::streamsize>(size));
    return work + "/" + name;
  };
  // ISO 9660 puts its volume descriptors from sector 16 on, in sectors of 2048 bytes. 17 sectors
  // keep the first descriptor and lose the next, so the file is known as a CD image but a damaged
  // one.
  const std::string inDescriptors = cut("cut-in-descriptors.iso", std::size_t{17} * 2048);
  // This cut ends 100 bytes into the first descriptor. Too little is left to recognise a CD, so
  // the file is reported as no image at all.
  const std::string beforeDescriptors = cut("cut-before-descriptors.iso", 16 * 2048 + 100);
  const std::string udf = work + "/udf.iso";
  // mkudffs formats an existing file at its present size, so 4 MiB of zeros are laid down first.
  test::WriteHostFile(udf, std::string(std::size_t{4} << 20, '\0'));
  const test::ToolRun made = test::RunTool({"mkudffs", "--blocksize=2048", "--media-type=hd", udf});
  ASSERT_EQ(made.status, 0) << "mkudffs (udftools): " << made.output;
  // For --drive a missing file can become a new floppy, but not where its folder is missing too;
  // then it "does not exist". For --cd a missing image is an error in any folder.
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--drive", "A=/nonexistent/x.img"}, "option --drive: /nonexistent/x.img does not exist"},
      {{"--cd", "/nonexistent/orv.iso"}, "option --cd: /nonexistent/orv.iso does not exist"},
      {{"--cd", "missing.iso"}, "option --cd: " + work + "/missing.iso does not exist"},
      {{"--cd", inDescriptors}, "option --cd: " + inDescriptors + " is a damaged CD image (I/O error 30)"},
      {{"--drive", "D=" + inDescriptors},
       "option --drive: " + inDescriptors + " is a damaged CD image (I/O error 30)"},
      {{"--cd", beforeDescriptors},
       "option --cd: " + beforeDescriptors + " is neither a folder nor a CD or floppy image"},
      {{"--floppies", "/nonexistent/disks"},
       "option --floppies: /nonexistent/disks is no folder and cannot be made one"},
      {{"--cd", udf},
       "option --cd: " + udf + " is a UDF image; the launcher reads ISO 9660 CD images and FAT floppy images"},
  };
  for (const auto& c : cases) {
    const mapping::CommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, Action::PathError) << c.error;
    EXPECT_EQ(line.error, c.error);
    ExpectProblemWithoutTheOption(line);
  }
  // The failed --cd must not have left a new file behind, as a missing floppy image would.
  EXPECT_FALSE(std::filesystem::exists(work + "/missing.iso"));
}

// Cut after its descriptors, an image still maps: the folder it cannot read gives the
// read fault to the find that meets it.
TEST_F(ImageMappingTest, AnImageCutAfterItsDescriptorsFailsWhereItIsRead) {
  const std::string iso = test::ReadHostFile(work + "/cd.iso");
  // 19 sectors keep sectors 16 to 18, where this image has its plain descriptor, the Joliet one
  // and the terminator. The folders come later and are lost.
  std::ofstream(work + "/cut.iso", std::ios::binary).write(iso.data(), std::streamsize{19} * 2048);
  mapping::CommandLine line = Parse({"--cd", "cut.iso"});
  ASSERT_EQ(line.action, Action::Run) << line.error;
  test::TempDrives table;
  dos::InstallDrives(std::move(line.drives));
  dos::SearchRec entry;
  // The label is left out of the search because a CD keeps it in its descriptors, which survive
  // the cut. A find that met it could succeed without reading the folder.
  EXPECT_EQ(dos::FindFirst("D:\\*.*", dos::faAnyFile & ~dos::faVolumeID, entry), dos::kReadFault);
  EXPECT_EQ(dos::FindFirst("D:\\ORV3\\*.*", dos::faAnyFile, entry), dos::kReadFault);
  EXPECT_EQ(dos::FindFirst("D:\\README.TXT", 0, entry), dos::kReadFault) << "a name alone is looked up";
  dos::File file("D:\\README.TXT");
  EXPECT_EQ(file.Reset(dos::FileMode::ReadOnly, 1), dos::kReadFault);
}

}  // namespace
