/*
 * Writes a floppy image through the FAT12 drive, has DOSBox mount it and compares the dates and
 * times its DIR prints with the stamps that were set. Write fills the files, DosboxDir runs the
 * emulator and fetches the listing through a host folder mounted as C:, and Listed cuts one
 * entry's stamp out of that text. The drive is released before fsck and DOSBox read the image.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fat12_image/fat12_drive.h"
#include "platform/host/local_time.h"
#include "support/floppy_tools.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;

std::uint32_t Stamp(int year, int month, int day, int hour, int minute, int second) {
  return host::StampOfHostTime(test::LocalTime(year, month, day, hour, minute, second));
}

// A null stamp leaves the file with the one the drive gives it. A failed ASSERT returns from this
// helper only, so the calling test goes on.
void Write(dos::Drive& drive, const dos::DosNames& path, const std::string& bytes, const std::uint32_t* stamp) {
  std::unique_ptr<dos::DriveFile> file;
  ASSERT_EQ(drive.Create(path, file), dos::kOk);
  std::size_t done = 0;
  ASSERT_EQ(file->Write(bytes.data(), bytes.size(), done), dos::kOk);
  if (stamp != nullptr) {
    ASSERT_EQ(file->SetStamp(*stamp), dos::kOk);
  }
  ASSERT_EQ(file->Close(), dos::kOk);
}

// What DOSBox's DIR shows of the entries of a floppy image's folder.
std::string DosboxDir(const test::TempFolder& folder, const fs::path& image, const std::string& dosFolder) {
  fs::create_directories(folder / "c");
  // HOME points into the test's folder so that a user's own DOSBox settings play no part, and the
  // dummy drivers do without screen and sound. If the emulator hangs, timeout ends it after 120
  // seconds with a status other than 0.
  const test::ToolRun run = test::RunTool({"env", "HOME=" + test::ToolPath(folder.Path()),
                                           "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "timeout", "120",
                                           "dosbox", "-c", "mount c " + test::ToolPath(folder / "c"), "-c",
                                           "imgmount a " + test::ToolPath(image) + " -t floppy", "-c",
                                           "dir " + dosFolder + " > C:\\OUT.TXT", "-c", "exit"});
  EXPECT_EQ(run.status, 0) << "dosbox (Debian's dosbox package) must run:\n" << run.output;
  return test::ReadHostFile(folder / "c" / "OUT.TXT");
}

// The date and time DIR gives an entry, as "1995-08-24 9:30", whichever way round the
// country shows day and month.
std::string Listed(const std::string& listing, const std::string& name, const std::string& extension) {
  const std::regex line("^" + name + " +" + extension +
                        " +(<DIR>|[0-9,]+) +([0-9]+)-([0-9]+)-([0-9]{4}) +([0-9]+:[0-9]+)");
  std::istringstream lines(listing);
  for (std::string text; std::getline(lines, text);) {
    std::smatch match;
    if (!std::regex_search(text, match, line)) continue;
    // A number above 12 can only be a day: 24-08-1995 is read day first, 08-24-1995 month first.
    const bool dayFirst = std::stoi(match[2]) > 12 || std::stoi(match[3]) <= 12;
    const std::string month = dayFirst ? match[3] : match[2];
    const std::string day = dayFirst ? match[2] : match[3];
    return std::string(match[4]).append("-").append(month).append("-").append(day).append(" ").append(match[5]);
  }
  return "not listed";
}

// PC emulators show the creation stamp, which DOS wrote as 0.
TEST(Fat12DosboxTest, DosboxListsTheStampsTheFilesGot) {
  test::TempFolder folder;
  const fs::path image = folder / "DISK1.IMG";
  ASSERT_EQ(dos::CreateBlankFloppy(image.string(), "ORV3 DISK1"), dos::kOk);
  {
    // This scope releases the drive before other programs open the image.
    dos::ErrorCode error = dos::kOk;
    const std::shared_ptr<dos::Drive> drive = dos::OpenFat12Drive(image.string(), error);
    ASSERT_TRUE(drive);
    const std::uint32_t setup = Stamp(1995, 8, 24, 9, 30, 0);
    const std::uint32_t readme = Stamp(1996, 12, 3, 14, 5, 6);
    ASSERT_EQ(drive->MakeDir({"DISK1"}), dos::kOk);
    Write(*drive, {"SETUP.EXE"}, "MZ", &setup);
    Write(*drive, {"DISK1", "README.TXT"}, "first", &readme);
    // Creating over README.TXT must replace its 1996 stamp as well as its bytes, so DIR has to
    // show the 1995 one.
    Write(*drive, {"DISK1", "README.TXT"}, "again, created over", &setup);
    Write(*drive, {"NOW.TXT"}, "no stamp set", nullptr);
    drive->CommandEnded();
  }
  EXPECT_TRUE(test::FsckClean(image));
  char today[11] = {};
  const std::time_t now = std::time(nullptr);
  std::strftime(today, sizeof today, "%Y-%m-%d", std::localtime(&now));
  const std::string root = DosboxDir(folder, image, "A:\\");
  EXPECT_EQ(Listed(root, "SETUP", "EXE"), "1995-08-24 9:30") << root;
  // The time of day is not known in advance, so only the ten characters of the date are compared.
  EXPECT_EQ(Listed(root, "DISK1", "").substr(0, 10), today) << root;
  EXPECT_EQ(Listed(root, "NOW", "TXT").substr(0, 10), today) << root;
  const std::string inner = DosboxDir(folder, image, "A:\\DISK1");
  EXPECT_EQ(Listed(inner, "README", "TXT"), "1995-08-24 9:30") << inner;
}

}  // namespace
