#include <QTest>
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "platform/dos/host.h"
#include "platform/ui/image.h"
#include "platform/ui/notebook.h"

namespace {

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

const std::string kLong(300, 'A');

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
    {"the last argument with :\\ wins", 'E', "SETUPCD", {kMarlo}, {"e:\\nothing", "e:\\setupcd"}, "\\",
     "E:\\SETUPCD", 3},
    {"e: is ignored", 'D', "", {kQuillon}, {"e:"}, "\\", "D:", 1},
    {"e:\\\\ gives E:", 'E', "", {kBramble}, {"e:\\\\"}, "\\", "E:", 0},
    {"an argument with a blank is two", 'X', "MY", {kBramble}, {"x:\\my cd"}, "\\", "X:\\MY", 0},
    {"an argument is cut at 255", 'E', "", {}, {"e:\\" + kLong}, "\\", "E:\\" + kLong.substr(0, 252), -1},
    {"a drive letter that names no drive", 'D', "", {kBramble}, {"q:\\"}, "\\", "Q:", -1},
    {"started in a subdirectory of the CD", 'D', "", {kBramble, kQuillon, kVantor, kMarlo}, {}, "\\ORVQUILL",
     "D:\\ORVQUILL", -1},
};

class StartupTest : public test::MenuTest {};

TEST_F(StartupTest, FindsTheRootAndChoosesThePageOrEndsWithOneBox) {
  for (const StartCase& start : kStartCases) {
    SCOPED_TRACE(start.what);
    test::TempDrives cd;
    cd.Map('D', true);
    cd.Map('E');
    cd.Map('X');
    for (const char* product : start.products) cd.Write(start.letter, start.below + "/" + product, "setup\n");
    cd.MakeDir('D', "ORVQUILL");
    cd.SetCurrent('D', start.currentDir);
    app.reset();
    app = std::make_unique<ui::Application>();
    test::ScriptedUi boxes;

    TMainForm* form = CreateMenu(start.arguments);
    EXPECT_EQ(CdRoot, start.cdRoot);
    if (start.page >= 0) {
      EXPECT_TRUE(boxes.Boxes().empty());
      EXPECT_FALSE(app->Terminated());
      EXPECT_EQ(form->Notebook1->PageIndex(), start.page);
      continue;
    }
    std::vector<std::string> log{"box Error|You must assign a drive letter to the CD!|0x30"};
    // With no CD named, the launcher asks where it is before it gives up.
    if (start.arguments.empty()) log.insert(log.begin(), "ask Where is the ORV CD?|" + dos::host::HomeFolder());
    ASSERT_EQ(boxes.Log(), log);
    EXPECT_TRUE(app->Terminated());
    EXPECT_EQ(form->Notebook1->PageIndex(), 4);
    EXPECT_EQ(app->Run(), 0);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(boxes.Boxes().size(), 1u);
  }
}

TEST_F(StartupTest, ClosingTheWindowDestroysThePictureAndEndsTheApplication) {
  AddProducts('D', {kBramble});
  TMainForm* form = CreateMenu();
  Show(form);
  ASSERT_NE(form->Image1, nullptr);
  EXPECT_TRUE(form->close());
  EXPECT_EQ(form->Image1, nullptr);
  for (QWidget* child : form->findChildren<QWidget*>()) EXPECT_EQ(dynamic_cast<ui::Image*>(child), nullptr);
  EXPECT_TRUE(app->Terminated());
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(scripted.Boxes().empty());
}

}  // namespace
