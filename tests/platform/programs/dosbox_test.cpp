/*
 * Checks how a program on a DOS drive becomes an argument list for DOSBox. The drives in the
 * process's table turn into mount commands, followed by the change to the program's drive and
 * folder, the program with its arguments, and exit; each command follows a "-c" of its own. The
 * fixture maps the CD and C:, and each test changes the table before it asks for the list. Text
 * that can't be passed on unchanged gives no list and a reason in why.
 */
#include "platform/programs/dosbox.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/drive_table.h"
#include "platform/mapping/open_drive.h"
#include "support/cd_image.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;

TEST(DosboxTest, TextIsQuotedWholeOrRefused) {
  // A percent sign is doubled because DOS command text would otherwise read %PATH% as a variable.
  // A quote would end the quoted text early, and a line break would let the rest stand as a
  // command of its own. The last case is a lone Latin-1 byte, while the accepted "caf" case holds
  // the same letter in valid UTF-8.
  const struct {
    std::string text;
    std::optional<std::string> quoted;
  } cases[] = {
      {"/media/cdrom", "\"/media/cdrom\""},
      {"/home/a user/my cd", "\"/home/a user/my cd\""},
      {"/x>y<z|w&v;u'", "\"/x>y<z|w&v;u'\""},
      {"/100%/%PATH%", "\"/100%%/%%PATH%%\""},
      {"/caf\xc3\xa9", "\"/caf\xc3\xa9\""},
      {"/a\"b", std::nullopt},
      {"/a\nmount C /", std::nullopt},
      {"/a\rb", std::nullopt},
      {"/a\tb", std::nullopt},
      {"/caf\xe9", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(programs::DosboxQuoted(c.text), c.quoted) << c.text;
}

// The CD on D:, the home folder as C: and a floppy on A:, as the launcher maps them.
class DosboxArgumentsTest : public testing::Test {
 protected:
  // D: is already mapped when this body runs, because the initialiser of cd maps it. For the same
  // reason drives must stay declared before cd.
  DosboxArgumentsTest() {
    drives.Write('D', "ORV3/DISK1/SETUP.EXE", "MZ");
    drives.Map('C');
  }
  std::optional<QStringList> Arguments(const std::string& program, const std::vector<std::string>& args = {},
                                       char cdLetter = 'D') {
    dos::DosPath path;
    EXPECT_EQ(dos::MakeAbsolute(program, path), 0);
    return programs::DosboxArguments(path, args, cdLetter, why);
  }
  // Adds the quotes alone and doubles nothing, so it fits the temporary folders here but not a
  // path with a percent sign.
  QString Quoted(const fs::path& path) const { return "\"" + QString::fromStdString(path.string()) + "\""; }

  test::TempDrives drives;
  fs::path cd = drives.Map('D', true);
  std::string why;
};

TEST_F(DosboxArgumentsTest, TheDrivesAreMountedAtTheirLettersAndTheProgramRunsInItsFolder) {
  const std::optional<QStringList> args = Arguments("D:\\ORV3\\DISK1\\SETUP.EXE", {"/s", "50%"});
  ASSERT_TRUE(args.has_value()) << why;
  // Drives are mounted before the change to D:, and the folder is entered before the program is
  // named without a path. The argument "50%" arrives as "50%%". The final exit closes DOSBox when
  // the program ends.
  EXPECT_EQ(*args, (QStringList{"-noautoexec", "-c", "mount D " + Quoted(cd) + " -t cdrom -label D", "-c",
                                "mount C " + Quoted(drives.Host('C')), "-c", "D:", "-c", "cd \\ORV3\\DISK1", "-c",
                                "SETUP.EXE /s 50%%", "-c", "exit"}));
}

TEST_F(DosboxArgumentsTest, ImagesAreMountedAsTheImagesTheyAre) {
  const fs::path tree = drives.Root() / "tree";
  fs::create_directories(tree / "ORV3/DISK1");
  ASSERT_TRUE(test::MapCd(drives, 'D', tree, test::CdMedium::Image));
  const fs::path floppy = drives.Root() / "a.img";
  std::string opened;
  dos::Drives().Map('A', mapping::OpenDrive(floppy.string(), false, opened, mapping::WhenMissing::NewFloppy),
                    floppy.string());
  ASSERT_NE(dos::Drives().Find('A')->drive, nullptr) << opened;

  const std::optional<QStringList> args = Arguments("D:\\ORV3\\DISK1\\SETUP.EXE");
  ASSERT_TRUE(args.has_value()) << why;
  // Seven entries cover "-noautoexec" and three pairs of "-c" and a command, one for each drive.
  // Images use imgmount with the image file, while the folder C: keeps the plain mount.
  EXPECT_EQ(
      args->mid(0, 7),
      (QStringList{"-noautoexec", "-c", "imgmount D " + Quoted(drives.Root() / "D.iso") + " -t iso", "-c",
                   "mount C " + Quoted(drives.Host('C')), "-c", "imgmount A " + Quoted(floppy) + " -t floppy"}));
}

TEST_F(DosboxArgumentsTest, AFloppyFolderIsAFloppyAndAProgramOffTheCdMountsItsDriveAsAFolder) {
  drives.Map('A');
  drives.Write('A', "INSTALL.EXE", "MZ");
  const std::optional<QStringList> args = Arguments("A:\\INSTALL.EXE");
  ASSERT_TRUE(args.has_value()) << why;
  // The program's own drive is mounted first and C: after it. D: is left out although it is mapped
  // and passed as the CD's letter, since the program isn't on it.
  EXPECT_EQ(*args, (QStringList{"-noautoexec", "-c", "mount A " + Quoted(drives.Host('A')) + " -t floppy", "-c",
                                "mount C " + Quoted(drives.Host('C')), "-c", "A:", "-c", "cd \\", "-c",
                                "INSTALL.EXE", "-c", "exit"}));
}

TEST_F(DosboxArgumentsTest, WhatCannotBeHandedOverWholeIsRefused) {
  // A quote is allowed in a Linux folder name but can't stand inside a quoted DOSBox path. The
  // program on D: is fine here; the path of C: alone causes the refusal.
  const fs::path odd = drives.Root() / "a\"b";
  fs::create_directories(odd);
  drives.MapTo('C', odd);
  EXPECT_FALSE(Arguments("D:\\ORV3\\DISK1\\SETUP.EXE").has_value());
  EXPECT_EQ(why, "DOSBox cannot be given the path of drive C: (" + odd.string() +
                     "): it holds a quote, a control character or bytes that are no UTF-8");

  // C: gets an ordinary folder again, so that the argument is what the next calls refuse.
  // Arguments stand unquoted in the command, where ">", "<" and "|" would redirect it, though a
  // quoted path may hold them.
  drives.Map('C');
  for (const char* arg : {">NUL", "a|b", "<IN", "\"x\""}) {
    EXPECT_FALSE(Arguments("D:\\ORV3\\DISK1\\SETUP.EXE", {arg}).has_value()) << arg;
    EXPECT_EQ(why, std::string("DOSBox cannot be given the argument ") + arg);
  }
}

}  // namespace
