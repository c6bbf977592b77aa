// A DOS setup of the CD started from the menu in the host's DOSBox, from a CD folder and
// from an image of it: DOSBox has the launcher's drives at their letters.
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "menu_fixture.h"
#include "platform/ui/label.h"
#include "platform/ui/notebook.h"
#include "support/cd_image.h"
#include "support/environment.h"
#include "support/setup_programs.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kInf[] = "[setup]\r\nname=ORV 3.1\r\n";

// The content of a file once it has the expected bytes; what it has at the timeout else.
std::string WaitForContent(const fs::path& path, const std::string& expected) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  std::string content;
  while (std::chrono::steady_clock::now() < deadline) {
    if (fs::exists(path)) content = test::ReadHostFile(path);
    if (content == expected) break;
    std::this_thread::sleep_for(100ms);
  }
  return content;
}

// DOSBox without a window or sound, with a home (and so a configuration) of its own; C:
// is a folder of the test's.
class DosboxSetupTest : public test::MenuTest, public testing::WithParamInterface<test::CdMedium> {
 protected:
  DosboxSetupTest() { drives.Map('C'); }

  void PutSetup(const fs::path& cd) {
    ASSERT_TRUE(test::BuildSetupProgram(test::SetupProgram::Dos, cd / "ORV3/DISK1/SETUP.EXE"));
    std::ofstream(cd / "ORV3/DISK1/SETUP.INF", std::ios::binary) << kInf;
    fs::create_directories(cd / "ORVQUILL");
    std::ofstream(cd / test::kQuillon) << "setup\n";
  }
  void MapCd(const fs::path& cd, test::CdMedium medium) { ASSERT_TRUE(test::MapCd(drives, 'D', cd, medium)); }
  void ClickBramble() {
    TMainForm* form = CreateMenu();
    Show(form);
    ASSERT_EQ(form->Notebook1->PageIndex(), 1);
    QTest::mouseMove(WidgetOf(form), CentreOf(form, "Label38"));  // "ORV Bramble Installation"
    QTest::mouseClick(WidgetOf(form->FindLabel("Label38")), Qt::LeftButton, {},
                      WidgetOf(form->FindLabel("Label38"))->rect().center());
  }

  const test::EnvironmentVariable home{"HOME", drives.Root().c_str()};
  const test::EnvironmentVariable cache{"XDG_CACHE_HOME", (drives.Root() / "cache").c_str()};
  const test::EnvironmentVariable video{"SDL_VIDEODRIVER", "dummy"};
  const test::EnvironmentVariable audio{"SDL_AUDIODRIVER", "dummy"};
};

TEST_P(DosboxSetupTest, ADosSetupRunsInDosboxAndReadsItsCdByItsDosPath) {
  ASSERT_FALSE(QStandardPaths::findExecutable("dosbox").isEmpty()) << "dosbox is not installed";
  const fs::path cd = drives.Root() / "cd";
  PutSetup(cd);
  MapCd(cd, GetParam());
  ClickBramble();
  EXPECT_TRUE(app->Terminated());
  EXPECT_TRUE(scripted.Log().empty());
  EXPECT_EQ(WaitForContent(drives.Host('C', "DOS.TXT"), kInf), kInf);
}

INSTANTIATE_TEST_SUITE_P(OnEachMedium, DosboxSetupTest,
                         testing::Values(test::CdMedium::Folder, test::CdMedium::Image),
                         [](const auto& info) { return test::MediumName(info.param); });

// The folder's path goes to DOSBox's own command line: blanks, redirections, command
// separators and batch variables in it stay part of the path.
TEST_F(DosboxSetupTest, ACdFolderWhosePathHoldsShellCharactersIsMountedWhole) {
  ASSERT_FALSE(QStandardPaths::findExecutable("dosbox").isEmpty()) << "dosbox is not installed";
  const fs::path cd = drives.Root() / "my cd>x&y|z%PATH%;'q";
  PutSetup(cd);
  MapCd(cd, test::CdMedium::Folder);
  ClickBramble();
  EXPECT_TRUE(app->Terminated());
  EXPECT_EQ(WaitForContent(drives.Host('C', "DOS.TXT"), kInf), kInf);
}

TEST_F(DosboxSetupTest, WithoutDosboxTheBoxSaysWhatRunsItAndTheMenuStays) {
  const fs::path cd = drives.Root() / "cd";
  PutSetup(cd);
  MapCd(cd, test::CdMedium::Image);  // nasm and xorriso first
  const fs::path emptyBin = drives.Root() / "nobin";
  fs::create_directories(emptyBin);
  const test::SearchPath path(emptyBin.string());
  ClickBramble();
  EXPECT_EQ(scripted.Log(), (std::vector<std::string>{"box ORV CD|SETUP.EXE is a DOS program. It runs in DOSBox "
                                                      "(Debian: the dosbox package) or in a PC emulator.|0x10"}));
  EXPECT_FALSE(app->Terminated());
  EXPECT_FALSE(fs::exists(drives.Root() / "cache")) << "nothing prepared";
}

}  // namespace
