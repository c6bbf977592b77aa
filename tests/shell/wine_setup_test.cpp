// Setups of the CD started from the menu under the host's Wine with its 32-bit side, as
// Debian's wine and wine32 packages install it: a probe that writes what it sees of its
// drives, and a 16-bit program, each from a CD folder and from an image of it.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "menu_fixture.h"
#include "platform/programs/wine.h"
#include "platform/ui/label.h"
#include "platform/ui/notebook.h"
#include "support/cd_image.h"
#include "support/environment.h"
#include "support/floppy_tools.h"
#include "support/setup_programs.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Wine as the tests run it: no add-ons asked for, nothing written to the terminal, no
// display to open windows on, and a home of the tests' own.
class WineEnvironment {
 public:
  WineEnvironment(const fs::path& prefix, const fs::path& home)
      : prefix_("WINEPREFIX", prefix.c_str()),
        home_("HOME", home.c_str()),
        debug_("WINEDEBUG", "-all"),
        overrides_("WINEDLLOVERRIDES", "mscoree,mshtml="),
        display_("DISPLAY", nullptr),
        wayland_("WAYLAND_DISPLAY", nullptr) {}

 private:
  test::EnvironmentVariable prefix_, home_, debug_, overrides_, display_, wayland_;
};

// Ends whatever Wine still runs in the prefix of the environment, and waits for it.
void EndWine() {
  test::RunTool({"wineserver", "-k"});
  test::RunTool({"wineserver", "-w"});
}

// The content of a file once it has the expected bytes; what it has at the timeout else.
std::string WaitForContent(const fs::path& path, const std::string& expected, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string content;
  while (std::chrono::steady_clock::now() < deadline) {
    if (fs::exists(path)) content = test::ReadHostFile(path);
    if (content == expected) break;
    std::this_thread::sleep_for(100ms);
  }
  return content;
}

// A file that appears whole (written aside and renamed): its content.
std::string WaitForFile(const fs::path& path, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!fs::exists(path) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(100ms);
  return fs::exists(path) ? test::ReadHostFile(path) : std::string();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

bool HasLine(const std::string& text, const std::string& line) {
  const std::vector<std::string> lines = Lines(text);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void ExpectLines(const std::string& probe, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) EXPECT_TRUE(HasLine(probe, line)) << line << " in:\n" << probe;
}

// Every entry of a prefix's dosdevices, with its link's target.
std::map<std::string, std::string> Devices(const fs::path& prefix) {
  std::map<std::string, std::string> devices;
  for (const auto& entry : fs::directory_iterator(prefix / "dosdevices")) {
    devices[entry.path().filename().string()] =
        entry.is_symlink() ? fs::read_symlink(entry.path()).string() : std::string("(entry)");
  }
  return devices;
}

// A CD whose "ORV Bramble Installation" starts a setup built for the test, in one prefix
// that Wine makes once for the whole program; each test removes the entries it added.
class WineSetupTest : public test::MenuTest, public testing::WithParamInterface<test::CdMedium> {
 protected:
  static void SetUpTestSuite() {
    shared = std::make_unique<test::TempFolder>();
    const WineEnvironment wine(*shared / "prefix", *shared / "home");
    fs::create_directories(*shared / "home");
    startedPrefix = test::RunTool({"wine", "wineboot", "-i"}).status == 0;
    EndWine();
  }
  static void TearDownTestSuite() { shared.reset(); }

  void SetUp() override {
    ASSERT_TRUE(startedPrefix) << "wine could not make a prefix (scripts/test installs wine and wine32)";
    const std::optional<programs::Wine> found = programs::FindWine();
    ASSERT_TRUE(found.has_value() && found->runs32Bit) << "wine32 is not installed (scripts/test installs it)";
    devicesBefore = Devices(prefix);
    Put(tree / "ORV3/DISK1/SETUP.INF", "[setup]\r\n");
    Put(tree / "ORV3/DISK2/ORV31.002", "the second disk\r\n");
    Put(tree / test::kQuillon, "setup\n");
  }
  void TearDown() override {
    EndWine();
    for (const auto& [name, target] : Devices(prefix)) {
      if (!devicesBefore.contains(name)) fs::remove(prefix / "dosdevices" / name);
    }
    for (const char* file : {"PROBE.TXT", "NE.TXT"}) fs::remove(prefix / "drive_c" / file);
  }

  static void Put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  void Build(test::SetupProgram program, const std::string& at) {
    ASSERT_TRUE(test::BuildSetupProgram(program, tree / at));
  }
  // The menu on the CD, on the test's medium, with one item clicked.
  void Click(const std::string& label, test::CdMedium medium) {
    ASSERT_TRUE(test::MapCd(drives, 'D', tree, medium));
    TMainForm* form = CreateMenu();
    Show(form);
    ASSERT_EQ(form->Notebook1->PageIndex(), 1);
    QTest::mouseMove(WidgetOf(form), CentreOf(form, label));
    QTest::mouseClick(WidgetOf(form->FindLabel(label)), Qt::LeftButton, {},
                      WidgetOf(form->FindLabel(label))->rect().center());
  }
  // What the probe wrote, once it has.
  std::string Probe() const { return WaitForFile(prefix / "drive_c/PROBE.TXT", 60s); }

  static std::unique_ptr<test::TempFolder> shared;
  static bool startedPrefix;
  fs::path prefix = *shared / "prefix";
  const WineEnvironment wine{prefix, *shared / "home"};
  const test::EnvironmentVariable cache{"XDG_CACHE_HOME", (drives.Root() / "cache").c_str()};
  fs::path tree = drives.Root() / "cd";
  std::map<std::string, std::string> devicesBefore;
};

std::unique_ptr<test::TempFolder> WineSetupTest::shared;
bool WineSetupTest::startedPrefix = false;

// The label of the image MapCd makes; a folder's drive has none under Wine.
std::string LabelOf(test::CdMedium medium) { return medium == test::CdMedium::Image ? "ORV_CD" : ""; }

TEST_P(WineSetupTest, ASetupFindsItsCdAtTheCdsLetterAsACdromDrive) {
  Build(test::SetupProgram::Probe32, "ORV3/DISK1/SETUP.EXE");
  Click("Label38", GetParam());  // "ORV Bramble Installation"
  EXPECT_TRUE(app->Terminated());
  const std::string probe = Probe();
  ExpectLines(probe, {"module D:\\ORV3\\DISK1\\SETUP.EXE", "cwd D:\\ORV3\\DISK1",
                      "drive D: type 5 label " + LabelOf(GetParam()), "in D:\\: ORV3", "in D:\\: ORVQUILL",
                      "in D:\\ORV3\\DISK2: ORV31.002"});
}

TEST_P(WineSetupTest, TheReaderInstallerFindsItsCdAndTheMenuStays) {
  Build(test::SetupProgram::Probe32, "ACROBAT/AR32E30.EXE");
  Click("Label46", GetParam());  // "Install Acrobat Reader"
  EXPECT_FALSE(app->Terminated());
  const std::string probe = Probe();
  ExpectLines(probe, {"module D:\\ACROBAT\\AR32E30.EXE", "cwd D:\\ACROBAT",
                      "drive D: type 5 label " + LabelOf(GetParam())});
}

TEST_P(WineSetupTest, A16BitSetupReadsItsCdByItsDosPath) {
  Build(test::SetupProgram::Windows16, "ORV3/DISK1/SETUP.EXE");
  Click("Label38", GetParam());
  EXPECT_TRUE(app->Terminated());
  EXPECT_EQ(WaitForContent(prefix / "drive_c/NE.TXT", "the second disk\r\n", 60s), "the second disk\r\n");
}

INSTANTIATE_TEST_SUITE_P(OnEachMedium, WineSetupTest,
                         testing::Values(test::CdMedium::Folder, test::CdMedium::Image),
                         [](const auto& info) { return test::MediumName(info.param); });

// A letter that the prefix holds for another place stays as it is: the setup finds its
// CD at the next free one.
TEST_F(WineSetupTest, ASetupFindsItsCdAtTheNextFreeLetterWhereThePrefixHoldsTheCdsLetter) {
  const fs::path elsewhere = drives.Root() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directory_symlink(elsewhere, prefix / "dosdevices/d:");
  Build(test::SetupProgram::Probe32, "ORV3/DISK1/SETUP.EXE");
  Click("Label38", test::CdMedium::Folder);
  const std::string probe = Probe();
  ExpectLines(probe, {"module E:\\ORV3\\DISK1\\SETUP.EXE", "cwd E:\\ORV3\\DISK1", "drive E: type 5 label ",
                      "in E:\\ORV3\\DISK2: ORV31.002"});
  EXPECT_EQ(fs::read_symlink(prefix / "dosdevices/d:"), elsewhere) << "the prefix's D: is left as it was";
}

// Wine has not made the prefix yet: it is begun so that Wine's first start both makes a
// whole prefix, of the architecture Wine would give it, and keeps the CD's drive.
TEST_F(WineSetupTest, AFreshPrefixShowsTheCdOnWinesFirstStart) {
  const fs::path fresh = drives.Root() / "fresh";
  const test::EnvironmentVariable freshPrefix("WINEPREFIX", fresh.c_str());
  Build(test::SetupProgram::Probe32, "ORV3/DISK1/SETUP.EXE");
  Click("Label38", test::CdMedium::Folder);
  const std::string probe = WaitForFile(fresh / "drive_c/PROBE.TXT", 100s);
  EndWine();
  EXPECT_TRUE(HasLine(probe, "drive D: type 5 label ")) << probe;
  EXPECT_TRUE(HasLine(probe, "drive C: type 3 label ")) << probe;
  EXPECT_TRUE(fs::exists(fresh / "drive_c/windows/system32/kernel32.dll"));
  EXPECT_TRUE(fs::exists(fresh / "drive_c/windows/syswow64/kernel32.dll"))
      << "a 64-bit prefix, as Wine makes one";
  EXPECT_NE(test::ReadHostFile(fresh / "system.reg").find("\"d:\"=\"cdrom\""), std::string::npos);
}

}  // namespace
