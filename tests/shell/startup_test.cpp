/*
 * Starts the launcher's main window on drives laid out for each case and checks the root it takes
 * for the CD, the page it opens and the boxes it shows. The choice is made while the window is
 * created, so drives, application and scripted boxes must stand before CreateMenu, and the results
 * are read right after it. One table holds ordinary start-ups, run on folders and in part on
 * images; another holds images with a damaged folder.
 */
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "platform/host/files.h"
#include "platform/ui/image.h"
#include "platform/ui/notebook.h"
#include "shell/cd_search.h"
#include "support/cd_image.h"
#include "support/damaged_floppy.h"
#include "support/floppy_tools.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

using test::kBramble;
using test::kMarlo;
using test::kQuillon;
using test::kVantor;

struct StartCase {
  const char* what;
  char letter;  // where the products lie
  std::string below;
  std::vector<const char*> products;
  std::vector<std::string> arguments;
  std::string currentDir;  // on D:
  std::string cdRoot;
  int page;  // -1: the box, then the end
};

// With "e:\" in front this makes 303 characters, so the cut at 255 leaves those 3 and 252 of
// these. It must stand before the table, whose initialisation reads it.
const std::string kLong(300, 'A');

// Pages 0 to 3 belong to Bramble, Quillon, Vantor and Marlo; of two or three products the highest
// page wins, and all four give page 4. Only an argument with ":\" names a root: "x:\my cd" falls
// apart into "x:\my", which gives X:\MY, and "cd", which is passed over. A root named this way
// holds even if it leads nowhere, so "q:\" ends with the box although Bramble lies on D:.
const StartCase kStartCases[] = {
    {"nothing found", 'D', "", {}, {}, "\\", "D:", -1},
    {"Bramble alone", 'D', "", {kBramble}, {}, "\\", "D:", 0},
    {"Quillon alone", 'D', "", {kQuillon}, {}, "\\", "D:", 1},
    {"Vantor alone", 'D', "", {kVantor}, {}, "\\", "D:", 2},
    {"Marlo alone", 'D', "", {kMarlo}, {}, "\\", "D:", 3},
    {"Bramble and Quillon", 'D', "", {kBramble, kQuillon}, {}, "\\", "D:", 1},
    {"Bramble and Marlo", 'D', "", {kBramble, kMarlo}, {}, "\\", "D:", 3},
    {"Quillon and Vantor", 'D', "", {kQuillon, kVantor}, {}, "\\", "D:", 2},
    {"three without Marlo", 'D', "", {kBramble, kQuillon, kVantor}, {}, "\\", "D:", 2},
    {"three without Vantor", 'D', "", {kBramble, kQuillon, kMarlo}, {}, "\\", "D:", 3},
    {"all four", 'D', "", {kBramble, kQuillon, kVantor, kMarlo}, {}, "\\", "D:", 4},
    {"x:\\cd and zz", 'X', "CD", {kVantor}, {"x:\\cd", "zz"}, "\\", "X:\\CD", 2},
    {"the last argument with :\\ wins",
     'E',
     "SETUPCD",
     {kMarlo},
     {"e:\\nothing", "e:\\setupcd"},
     "\\",
     "E:\\SETUPCD",
     3},
    {"e: is ignored", 'D', "", {kQuillon}, {"e:"}, "\\", "D:", 1},
    {"e:\\\\ gives E:", 'E', "", {kBramble}, {"e:\\\\"}, "\\", "E:", 0},
    {"an argument with a blank is two", 'X', "MY", {kBramble}, {"x:\\my cd"}, "\\", "X:\\MY", 0},
    {"an argument is cut at 255", 'E', "", {}, {"e:\\" + kLong}, "\\", "E:\\" + kLong.substr(0, 252), -1},
    {"a drive letter that names no drive", 'D', "", {kBramble}, {"q:\\"}, "\\", "Q:", -1},
    {"started in a subdirectory of the CD",
     'D',
     "",
     {kBramble, kQuillon, kVantor, kMarlo},
     {},
     "\\ORVQUILL",
     "D:\\ORVQUILL",
     -1},
};

class StartupTest : public test::MenuTest {
 protected:
  // The page of the case, or its one box and the end.
  void ExpectStart(const StartCase& start, TMainForm* form, const test::ScriptedUi& boxes) {
    EXPECT_EQ(CdRoot, start.cdRoot);
    if (start.page >= 0) {
      EXPECT_TRUE(boxes.Boxes().empty());
      EXPECT_FALSE(app->Terminated());
      EXPECT_EQ(form->Notebook1->PageIndex(), start.page);
      return;
    }
    std::vector<std::string> log{"box Error|You must assign a drive letter to the CD!|0x30"};
    // With no CD named, the launcher asks where it is before it gives up.
    if (start.arguments.empty()) log.insert(log.begin(), "ask Where is the ORV CD?|" + host::HomeFolder());
    // A wrong log leaves only this helper; the caller's loop goes on with the next case.
    ASSERT_EQ(boxes.Log(), log);
    EXPECT_TRUE(app->Terminated());
    EXPECT_EQ(form->Notebook1->PageIndex(), 4);
    // The application was ended while the window was created, so Run has to return by itself, with
    // exit code 0, and add no second box.
    EXPECT_EQ(app->Run(), 0);
    EXPECT_FALSE(WidgetOf(form)->isVisible());
    EXPECT_EQ(boxes.Boxes().size(), 1u);
  }
};

TEST_F(StartupTest, FindsTheRootAndChoosesThePageOrEndsWithOneBox) {
  for (const StartCase& start : kStartCases) {
    SCOPED_TRACE(start.what);
    test::TempDrives cd;
    cd.Map('D', true);
    cd.Map('E');
    cd.Map('X');
    for (const char* product : start.products) cd.Write(start.letter, start.below + "/" + product, "setup\n");
    // Made in every case: the last one starts in it, and where Quillon is not among the products
    // the empty folder must not count as that product.
    cd.MakeDir('D', "ORVQUILL");
    cd.SetCurrent('D', start.currentDir);
    // Destroyed first, because the assignment below would build the new application while the old
    // one still exists.
    app.reset();
    app = std::make_unique<ui::Application>();
    test::ScriptedUi boxes;

    ExpectStart(start, CreateMenu(start.arguments), boxes);
  }
}

// The same start-ups with the products on a CD image made of their tree.
TEST_F(StartupTest, ChoosesThePageOnACdImageAsOnItsFolder) {
  if (!test::HaveXorriso()) GTEST_FAIL() << "xorriso is not installed (scripts/test installs it)";
  for (const StartCase& start : kStartCases) {
    // Only D: is mapped here, as an image, so the cases set on E: or X: have no drive to lie on.
    if (start.letter != 'D') continue;
    SCOPED_TRACE(start.what);
    test::TempDrives cd;
    const std::filesystem::path tree = cd.Root() / "tree";
    std::filesystem::create_directories(tree / "ORVQUILL");
    for (const char* product : start.products) {
      std::filesystem::create_directories((tree / product).parent_path());
      std::ofstream(tree / product) << "setup\n";
    }
    ASSERT_TRUE(test::MapCd(cd, 'D', tree, test::CdMedium::Image));
    cd.SetCurrent('D', start.currentDir);
    app.reset();
    app = std::make_unique<ui::Application>();
    test::ScriptedUi boxes;
    ExpectStart(start, CreateMenu(start.arguments), boxes);
  }
}

TEST_F(StartupTest, TheDemoCdShowsThePageEverythingOnEitherMedium) {
  for (const test::CdMedium medium : {test::CdMedium::Folder, test::CdMedium::Image}) {
    SCOPED_TRACE(test::MediumName(medium));
    // Asked only in the image's round, so the folder is still checked where the tool is missing;
    // the test then fails rather than being skipped.
    if (medium == test::CdMedium::Image && !test::HaveXorriso())
      GTEST_FAIL() << "xorriso is not installed (scripts/test installs it)";
    test::TempDrives cd;
    ASSERT_TRUE(test::MapCd(cd, 'D', ORV_DEMOCD, medium));
    cd.SetCurrent('D');
    app.reset();
    app = std::make_unique<ui::Application>();
    test::ScriptedUi boxes;
    const TMainForm* form = CreateMenu();
    EXPECT_EQ(CdRoot, "D:");
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(form->Notebook1->PageIndex(), 4);
  }
}

TEST_F(StartupTest, ClosingTheWindowDestroysThePictureAndEndsTheApplication) {
  AddProducts('D', {kBramble});
  TMainForm* form = CreateMenu();
  Show(form);
  ASSERT_NE(form->Image1, nullptr);
  EXPECT_TRUE(WidgetOf(form)->close());
  EXPECT_EQ(form->Image1, nullptr);
  // A cleared pointer alone would not show that the picture's widget is gone, so the whole widget
  // tree is searched for one.
  for (QWidget* child : WidgetOf(form)->findChildren<QWidget*>())
    EXPECT_EQ(dynamic_cast<ui::native::ImageWidget*>(child), nullptr);
  EXPECT_TRUE(app->Terminated());
  EXPECT_FALSE(WidgetOf(form)->isVisible());
  EXPECT_TRUE(scripted.Boxes().empty());
}

// A CD image whose folder of the first product is damaged: a FAT12 image where that
// folder holds a folder that leads back to itself, or an ISO image where a record in it
// is too short to be one.
enum class Damaged { FloppyFolderLoop, CdRecordTooShort };

struct DamagedCd {
  const char* what;
  Damaged damage;
  char letter;  // the image's drive
  std::vector<std::string> arguments;
  std::vector<const char*> products;
  int page;  // -1: the box that names the image and the damage, then exit code 2
};

// In the last case the loop lies in Bramble's folder, yet Bramble and Marlo give page 3 without a
// box, just as on an undamaged CD.
const DamagedCd kDamagedCds[] = {
    {"a floppy image as --cd", Damaged::FloppyFolderLoop, 'D', {}, {kBramble}, -1},
    {"a floppy image named by an argument", Damaged::FloppyFolderLoop, 'E', {"e:\\"}, {kBramble}, -1},
    {"a CD image as --cd", Damaged::CdRecordTooShort, 'D', {}, {kBramble}, -1},
    {"damage beside a product that is found", Damaged::FloppyFolderLoop, 'D', {}, {kBramble, kMarlo}, 3},
};

// The damaged image of a tree with the products, a LOOP folder and a BROKEN.TXT in the
// folder of Bramble's setup.
std::filesystem::path MakeDamagedCd(const std::filesystem::path& root, const DamagedCd& cd) {
  const std::filesystem::path tree = root / "tree";
  // Both entries are there whatever the damage: LOOP is the folder that the floppy's damage bends
  // back, BROKEN.TXT the file whose record the CD's damage shortens.
  std::filesystem::create_directories(tree / "ORV3/DISK1/LOOP");
  std::ofstream(tree / "ORV3/DISK1/BROKEN.TXT") << "broken\n";
  for (const char* product : cd.products) {
    std::filesystem::create_directories((tree / product).parent_path());
    std::ofstream(tree / product) << "setup\n";
  }
  if (cd.damage == Damaged::FloppyFolderLoop) {
    std::filesystem::path image = root / "orv.img";
    EXPECT_TRUE(test::MakeFloppyImage(tree, image));
    // The name as the directory stores it: 11 bytes, with blanks filling up 8 for the name and 3
    // for the extension, and no dot.
    EXPECT_TRUE(test::LeadFoldersToTheirParent(image, "LOOP       "));
    return image;
  }
  std::filesystem::path image = root / "orv.iso";
  EXPECT_TRUE(test::MakeIsoImage(tree, image, "-R -J"));
  EXPECT_TRUE(test::DamageRecordsOf(image, "BROKEN.TXT", test::RecordDamage::TooShort));
  return image;
}

// Damage met where the products are looked for is no missing drive letter: the box names
// the image and the damage, and the program ends with 2.
TEST_F(StartupTest, ACdDamagedWhereTheProductsLieIsRefusedWithItsFileAndTheDamage) {
  if (!test::HaveXorriso() || !test::HaveFloppyTools())
    GTEST_FAIL() << "xorriso or mtools is not installed (scripts/test installs it)";
  for (const DamagedCd& cd : kDamagedCds) {
    SCOPED_TRACE(cd.what);
    test::TempDrives drives;
    // Gives the process a current drive even when the image goes to E:; an image for D: takes this
    // folder's place.
    drives.Map('D', true);
    const std::filesystem::path image = MakeDamagedCd(drives.Root(), cd);
    ASSERT_TRUE(test::MapImage(cd.letter, image));
    drives.SetCurrent('D');
    // Global state that outlives a case, so it is set in each round, and before the window is
    // created.
    cdsearch::CdNamedByOption = cd.arguments.empty();
    app.reset();
    app = std::make_unique<ui::Application>();
    test::ScriptedUi boxes;
    const TMainForm* form = CreateMenu(cd.arguments);
    if (cd.page >= 0) {
      EXPECT_TRUE(boxes.Log().empty());
      EXPECT_EQ(form->Notebook1->PageIndex(), cd.page);
      continue;
    }
    const std::string kind = cd.damage == Damaged::FloppyFolderLoop ? "floppy" : "CD";
    // The whole log is compared, so neither the question for the CD nor the drive-letter box may
    // come as well.
    EXPECT_EQ(boxes.Log(), std::vector<std::string>{"box ORV CD|" + image.string() + " is a damaged " + kind +
                                                    " image (I/O error 30).|0x10"});
    EXPECT_TRUE(app->Terminated());
    EXPECT_EQ(app->Run(), 2);
    EXPECT_FALSE(WidgetOf(form)->isVisible());
  }
}

}  // namespace
