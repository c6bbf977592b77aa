/*
 * Starts the menu under many conditions and checks which CD root it settles on and which page it
 * opens, or that it shows its error box and terminates. A table of cases is played on mapped
 * folders and, for the rows on D:, again on an image made of the same tree. Each case gets new
 * drives, a new application and new scripted boxes before CreateMenu, because root and page are
 * already settled when that returns. Further tests cover the demo CD and the closing of the
 * window.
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
#include "support/cd_image.h"

namespace {

using test::kBramble;
using test::kMarlo;
using test::kQuillon;
using test::kVantor;

struct StartCase {
  const char* what;
  char letter;  // where the products lie
  // The folder that holds the products, without a leading or trailing separator; empty for the
  // drive's root.
  std::string below;
  std::vector<const char*> products;
  std::vector<std::string> arguments;
  std::string currentDir;  // on D:
  std::string cdRoot;
  int page;  // -1: the box, then the end
};

// Long enough to pass the limit of 255 characters: "e:\" takes 3 of them, so 252 of these letters
// remain in the expected root.
const std::string kLong(300, 'A');

// When products are found, the highest page among them wins: Bramble (0) with Marlo (3) gives 3.
// Only all four together give page 4. The expected roots are in upper case and have no trailing
// backslash, and without arguments the root is the current directory.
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
    // The root is checked in the failing cases too: an argument that leads nowhere still becomes
    // the root, as "q:\" gives "Q:".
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
    ASSERT_EQ(boxes.Log(), log);
    EXPECT_TRUE(app->Terminated());
    EXPECT_EQ(form->Notebook1->PageIndex(), 4);
    // Run() must return at once with 0, as the application has already terminated; the checks
    // after it make sure that it neither showed the form nor raised a second box.
    EXPECT_EQ(app->Run(), 0);
    EXPECT_FALSE(form->isVisible());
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
    // Made for every case, so that the row that starts in this folder can enter it. Without a
    // SETUP.EXE inside, it does not count as Quillon.
    cd.MakeDir('D', "ORVQUILL");
    cd.SetCurrent('D', start.currentDir);
    // The old application is destroyed before the next is built; assigning the new one directly
    // would have both alive for a moment.
    app.reset();
    app = std::make_unique<ui::Application>();
    test::ScriptedUi boxes;

    ExpectStart(start, CreateMenu(start.arguments), boxes);
  }
}

// The same start-ups with the products on a CD image made of their tree.
TEST_F(StartupTest, ChoosesThePageOnACdImageAsOnItsFolder) {
  // A missing tool fails the test and does not skip it, so the image cases cannot drop out
  // unnoticed.
  if (!test::HaveXorriso()) GTEST_FAIL() << "xorriso is not installed (scripts/test installs it)";
  for (const StartCase& start : kStartCases) {
    // Only D: is mapped here, so rows with products on E: or X: are left out. The rows that remain
    // have an empty `below`, which is why the tree is built without it.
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
  // Makes sure there is a picture to begin with; otherwise the null check after close() would
  // prove nothing.
  ASSERT_NE(form->Image1, nullptr);
  EXPECT_TRUE(form->close());
  EXPECT_EQ(form->Image1, nullptr);
  // A null Image1 alone could hide a widget that is still a child of the form, so the children are
  // searched as well.
  for (QWidget* child : form->findChildren<QWidget*>()) EXPECT_EQ(dynamic_cast<ui::Image*>(child), nullptr);
  EXPECT_TRUE(app->Terminated());
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(scripted.Boxes().empty());
}

}  // namespace
