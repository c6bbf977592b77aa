#include "shell/cd_search.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "platform/dos/drive_table.h"
#include "platform/host/files.h"
#include "platform/mapping/mounted_media.h"
#include "platform/ui/notebook.h"
#include "support/cd_image.h"

namespace {

namespace fs = std::filesystem;

const std::string kBox = "box Error|You must assign a drive letter to the CD!|0x30";

// The working folder holds no product; the search and the dialog decide.
class CdSearchTest : public test::MenuTest {
 protected:
  // A folder outside the drives with the products below it.
  std::filesystem::path Medium(const std::string& name, const std::vector<const char*>& products) {
    std::filesystem::path folder = drives.Root() / name;
    std::filesystem::create_directories(folder);
    for (const char* product : products) {
      // A product is a path that may have folders in it, and opening an ofstream creates none of
      // them.
      std::filesystem::create_directories((folder / product).parent_path());
      std::ofstream(folder / product) << "setup\n";
    }
    return folder;
  }
  // The mount table: one line per mount point and type, as the kernel writes them.
  void Mounts(const std::vector<std::pair<std::string, std::string>>& mounts) {
    // Opening truncates, so a call replaces the whole table; the stream closes on return, which
    // puts the lines on disk before the menu reads them.
    std::ofstream table(mountTable);
    int id = 20;
    for (const auto& [point, type] : mounts) {
      std::string escaped;
      // Spaces separate the fields, so one inside a path is written as an octal escape: "orv disc"
      // becomes "orv\040disc".
      for (const char c : point) escaped += c == ' ' ? std::string("\\040") : std::string(1, c);
      // The layout of Linux's mountinfo: the mount point is the fifth field and the type follows
      // the lone hyphen.
      table << id << " 1 0:" << id << " / " << escaped << " rw,relatime shared:" << id << " - " << type
            << " /dev/sr0 ro\n";
      ++id;
    }
  }
  std::string Ask() const { return "ask Where is the ORV CD?|" + host::HomeFolder(); }
};

TEST_F(CdSearchTest, TheFirstMountedDiscThatHoldsAProductBecomesTheCd) {
  const std::filesystem::path empty = Medium("empty disc", {});
  const std::filesystem::path plain = Medium("plain", {test::kMarlo});
  const std::filesystem::path disc = Medium("orv disc", {test::kQuillon, test::kVantor});
  const std::filesystem::path later = Medium("later", {test::kBramble});
  // What stands before the disc is passed over for different reasons: "empty disc" has the right
  // type but no product, "plain" has a product but an ordinary file system, and "gone" does not
  // exist. "later" would do as well, so the order of the table decides.
  Mounts({{"/", "ext4"},
          {"/proc", "proc"},
          {empty.string(), "iso9660"},
          {plain.string(), "ext4"},
          {(drives.Root() / "gone").string(), "udf"},
          {disc.string(), "udf"},
          {later.string(), "iso9660"}});

  TMainForm* form = CreateMenu();
  EXPECT_TRUE(scripted.Log().empty());
  EXPECT_FALSE(app->Terminated());
  EXPECT_EQ(CdRoot, "F:");
  EXPECT_EQ(form->Notebook1->PageIndex(), 2);
  ASSERT_NE(dos::Drives().Find('F'), nullptr);
  EXPECT_EQ(dos::Drives().Find('F')->hostRoot, disc.string());
  EXPECT_TRUE(dos::Drives().Find('F')->readOnly);
  EXPECT_EQ(dos::Drives().CurrentDrive(), 'F');
  EXPECT_EQ(dos::Drives().Find('G'), nullptr) << "the discs tried before are unmapped";
}

TEST_F(CdSearchTest, MediaOfTheDesktopAndDiscsAreLookedAt) {
  const struct {
    const char* point;
    const char* type;
    bool medium;
  } mounts[] = {
      {"/media/user/ORV", "vfat", true}, {"/run/media/user/ORV", "exfat", true},
      {"/mnt/cdrom", "iso9660", true},   {"/mnt/dvd", "udf", true},
      {"/home", "ext4", false},          {"/media", "tmpfs", false},
      {"/mediadisc", "ext4", false},
  };
  for (const auto& mount : mounts)
    EXPECT_EQ(mapping::IsMountedMedium(mount.point, mount.type), mount.medium) << mount.point;
}

TEST_F(CdSearchTest, WithNoDiscTheDialogIsAskedAndItsFolderBecomesTheCd) {
  const std::filesystem::path chosen = Medium("chosen", {test::kBramble});
  // A mounted disc without a product, so the search has something to turn down before the dialog
  // opens.
  Mounts({{Medium("no product", {}).string(), "iso9660"}});
  scripted.AnswerPath(chosen.string());

  TMainForm* form = CreateMenu();
  EXPECT_EQ(scripted.Log(), std::vector<std::string>{Ask()});
  EXPECT_FALSE(app->Terminated());
  EXPECT_EQ(CdRoot, "F:");
  EXPECT_EQ(dos::Drives().Find('F')->hostRoot, chosen.string());
  EXPECT_EQ(form->Notebook1->PageIndex(), 0);
}

TEST_F(CdSearchTest, AnImageChosenInTheDialogBecomesTheCd) {
  if (!test::HaveXorriso()) GTEST_FAIL() << "xorriso is not installed (scripts/test installs it)";
  const fs::path image = drives.Root() / "orv.iso";
  test::MakeCdImage(Medium("tree", {test::kVantor}), image);
  scripted.AnswerPath(image.string());

  TMainForm* form = CreateMenu();
  EXPECT_EQ(scripted.Log(), std::vector<std::string>{Ask()});
  EXPECT_EQ(CdRoot, "F:");
  EXPECT_EQ(form->Notebook1->PageIndex(), 2);
  EXPECT_TRUE(dos::Drives().Find('F')->readOnly);
  EXPECT_EQ(dos::Drives().Find('F')->hostRoot, image.string());
}

TEST_F(CdSearchTest, ACancelledDialogOrAnAnswerWithoutACdGivesTheBox) {
  const std::filesystem::path file = Medium("files", {}) / "notes.txt";
  std::ofstream(file) << "text\n";
  // A cancelled dialog, a file that is no CD image, and a folder without a product.
  const std::vector<std::optional<std::string>> answers = {std::nullopt, file.string(),
                                                           Medium("nothing here", {}).string()};
  for (const std::optional<std::string>& answer : answers) {
    SCOPED_TRACE(answer.value_or("cancelled"));
    app.reset();
    app = std::make_unique<ui::Application>();
    test::ScriptedUi boxes;
    boxes.AnswerPath(answer);
    CreateMenu();
    EXPECT_EQ(boxes.Log(), (std::vector<std::string>{Ask(), kBox}));
    EXPECT_TRUE(app->Terminated());
    // The drive table outlives this round's application, so a drive left over from the refused
    // answer would still hold F: in the next round.
    if (dos::Drives().Find('F') != nullptr) dos::Drives().Unmap('F');
  }
}

TEST_F(CdSearchTest, ANamedCdIsNeverSecondGuessed) {
  // This disc would be found by a search, so a log with nothing but the box shows that neither
  // search nor dialog took place.
  Mounts({{Medium("disc", {test::kBramble}).string(), "iso9660"}});
  for (const bool option : {true, false}) {
    SCOPED_TRACE(option ? "--cd" : "an argument with :\\");
    app.reset();
    app = std::make_unique<ui::Application>();
    test::ScriptedUi boxes;
    // A global that keeps its value between rounds; the second round sets it back to false, which
    // leaves the argument as the one thing that names a CD.
    cdsearch::CdNamedByOption = option;
    CreateMenu(option ? std::vector<std::string>{} : std::vector<std::string>{"e:\\"});
    EXPECT_EQ(boxes.Log(), std::vector<std::string>{kBox});
    EXPECT_TRUE(app->Terminated());
    EXPECT_EQ(dos::Drives().Find('F'), nullptr);
  }
}

}  // namespace
