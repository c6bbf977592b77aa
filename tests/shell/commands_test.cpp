#include <QTest>
#include <filesystem>

#include "fileutil/fileutil.h"
#include "menu_fixture.h"
#include "platform/dos/drive_table.h"
#include "platform/ui/label.h"
#include "platform/ui/notebook.h"
#include "shell/commands.h"
#include "support/environment.h"
#include "support/program_heads.h"
#include "support/recording_program.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

class CommandsTest : public test::MenuTest {
 protected:
  // Setup programs and a reader installer that record where they ran.
  static void AddRecordingPrograms(test::TempDrives& cd, const std::vector<const char*>& programs) {
    for (const char* program : programs) test::WriteRecordingScript(cd.Host('D', program), ReportOf(cd, program));
  }
  // Slashes become hyphens so that the report is one file directly in the root:
  // ACROBAT/AR32E30.EXE reports to ACROBAT-AR32E30.EXE.report.
  static std::filesystem::path ReportOf(const test::TempDrives& cd, std::string program) {
    std::replace(program.begin(), program.end(), '/', '-');
    return cd.Root() / (program + ".report");
  }
  // "D:\ORV3\DISK1" and its host folder, for a program's directory.
  static std::string DosDirOf(std::string program) {
    // The parent is taken while the slashes still point forward, as std::filesystem on Linux does
    // not split at backslashes. ORV22/DISK1/SETUP.EXE gives D:\ORV22/DISK1 here and D:\ORV22\DISK1
    // after the replacement.
    program = "D:\\" + std::filesystem::path(program).parent_path().string();
    std::replace(program.begin(), program.end(), '/', '\\');
    return program;
  }
  static std::string HostDirOf(const test::TempDrives& cd, const char* program) {
    return cd.Host('D', std::filesystem::path(program).parent_path().string()).string();
  }

  // As a user clicks: the pointer moves onto the item first.
  void Click(TMainForm* form, const std::string& label) {
    QTest::mouseMove(WidgetOf(form), CentreOf(form, label));
    QTest::mouseClick(WidgetOf(form->FindLabel(label)), Qt::LeftButton, {},
                      WidgetOf(form->FindLabel(label))->rect().center());
  }

  static constexpr const char* kReader = "ACROBAT/AR32E30.EXE";
  static constexpr const char* kBramble22 = "ORV22/DISK1/SETUP.EXE";
};

TEST_F(CommandsTest, EveryCaptionGivesExactlyOneKey) {
  AddProducts('D', {test::kBramble});
  TMainForm* form = CreateMenu();
  // Items of all pages are counted, hidden ones included.
  ASSERT_EQ(form->ItemLabels().size(), 34u);
  for (const ui::Label* item : form->ItemLabels()) {
    std::string key = item->Caption();
    // Edits its argument in place, which is why the caption was copied first.
    fileutil::NormalizeName(key);
    const auto rows = commands::MenuCommands();
    // FindCommand returns a single row and would hide a duplicate key, so the rows are counted as
    // well.
    EXPECT_EQ(
        std::count_if(rows.begin(), rows.end(), [&](const commands::MenuCommand& row) { return key == row.key; }),
        1)
        << item->Caption();
    EXPECT_NE(commands::FindCommand(key), nullptr);
  }
  EXPECT_EQ(commands::FindCommand("ORVBRAMBLE"), nullptr) << "the heading";
}

struct Launch {
  // Serves as the trace in a failure message; the item is found by its label, because the same
  // caption can stand on several pages.
  const char* caption;
  const char* label;
  std::vector<const char*> products;  // of the CD, which choose the page
  const char* program;                // the one that must start
};

TEST_F(CommandsTest, ALaunchStartsTheSetupProgramInItsDirectoryAndEndsTheMenu) {
  const Launch launches[] = {
      {"Install 3.1", "Label50", {test::kBramble, test::kQuillon, test::kVantor, test::kMarlo}, test::kBramble},
      {"Install 2.24", "Label58", {test::kBramble, test::kQuillon, test::kVantor, test::kMarlo}, kBramble22},
      {"ORV Quillon Installation",
       "Label68",
       {test::kBramble, test::kQuillon, test::kVantor, test::kMarlo},
       test::kQuillon},
      {"ORV Vantor Installation",
       "Label70",
       {test::kBramble, test::kQuillon, test::kVantor, test::kMarlo},
       test::kVantor},
      {"ORV Marlo Installation",
       "Label72",
       {test::kBramble, test::kQuillon, test::kVantor, test::kMarlo},
       test::kMarlo},
      {"ORV Bramble Installation on page 1", "Label38", {test::kBramble, test::kQuillon}, test::kBramble},
      {"Install 3.1 on page 0", "Label1", {test::kBramble}, test::kBramble},
  };
  for (const Launch& launch : launches) {
    SCOPED_TRACE(launch.caption);
    test::TempDrives cd;
    cd.Map('D', true);
    cd.SetCurrent('D');
    std::vector<const char*> programs = launch.products;
    programs.push_back(kBramble22);
    AddRecordingPrograms(cd, programs);
    app.reset();
    app = std::make_unique<ui::Application>();
    TMainForm* form = CreateMenu();
    Show(form);

    testing::internal::CaptureStderr();
    Click(form, launch.label);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(app->Terminated());
    const std::string program = cd.Host('D', launch.program).string();
    EXPECT_EQ(said, "orvcd: started " + DosDirOf(launch.program) + "\\SETUP.EXE (" + program + ") in " +
                        HostDirOf(cd, launch.program) + "\n");
    EXPECT_TRUE(scripted.Boxes().empty());
    EXPECT_EQ(dos::GetDir(0), DosDirOf(launch.program));
    EXPECT_EQ(test::WaitForReport(ReportOf(cd, launch.program)), HostDirOf(cd, launch.program) + "\n");
    EXPECT_EQ(form->FindLabel(launch.label)->FontColor(), (ui::Color{0, 255, 0})) << "keeps its hover colour";
  }
}

TEST_F(CommandsTest, AMissingLaunchDirectoryGivesTheErrorBoxAndKeepsTheMenu) {
  AddProducts('D', {test::kQuillon});
  drives.SetCurrent('E');
  TMainForm* form = CreateMenu({"d:\\"});
  Show(form);
  ASSERT_EQ(form->Notebook1->PageIndex(), 1);

  Click(form, "Label38");  // "ORV Bramble Installation", with no \ORV3\DISK1
  EXPECT_EQ(scripted.Log(), std::vector<std::string>{"box ORV CD|Invalid filename.|0x10"});
  EXPECT_FALSE(app->Terminated());
  EXPECT_TRUE(WidgetOf(form)->isVisible());
  EXPECT_EQ(dos::Drives().CurrentDrive(), 'D') << "the drive changed before the directory failed";
}

TEST_F(CommandsTest, ASetupProgramThatCannotStartIsReportedAndKeepsTheMenu) {
  AddProducts('D', {test::kBramble, test::kQuillon, test::kVantor, test::kMarlo});
  drives.MakeDir('D', "ORV22/DISK1");
  test::WriteRecordingScript(drives.Host('D', test::kMarlo), ReportOf(drives, test::kMarlo), false);
  TMainForm* form = CreateMenu();
  Show(form);

  Click(form, "Label58");  // "Install 2.24": its directory holds no setup program
  Click(form, "Label72");  // "ORV Marlo Installation": not executable
  EXPECT_EQ(scripted.Log(),
            (std::vector<std::string>{
                "box ORV CD|Cannot start D:\\ORV22\\DISK1\\SETUP.EXE.\nThe file does not exist.|0x10",
                "box ORV CD|Cannot start D:\\ORVMARL\\SETUP.EXE.\nThe file is not marked as executable.|0x10"}));
  EXPECT_FALSE(app->Terminated());
  EXPECT_TRUE(WidgetOf(form)->isVisible());
}

TEST_F(CommandsTest, AWindowsProgramWithoutWineIsExplainedAndKeepsTheMenu) {
  AddProducts('D', {test::kQuillon, test::kVantor, test::kMarlo});
  drives.Write('D', test::kBramble, test::NeHead());
  drives.Write('D', kReader, test::PeHead(0x10B));
  const std::filesystem::path emptyBin = drives.Root() / "nobin";
  std::filesystem::create_directories(emptyBin);
  const test::SearchPath path(emptyBin.string());
  TMainForm* form = CreateMenu();
  Show(form);
  ASSERT_EQ(form->Notebook1->PageIndex(), 4);

  Click(form, "Label50");  // "Install 3.1"
  Click(form, "Label64");  // "Install Acrobat Reader"
  EXPECT_EQ(
      scripted.Log(),
      (std::vector<std::string>{
          "box ORV CD|SETUP.EXE is a 16-bit Windows program. It runs under Wine with 32-bit support (Debian: "
          "dpkg --add-architecture i386 && apt-get update && apt-get install wine wine32:i386) or in a PC "
          "emulator.|0x10",
          "box ORV CD|AR32E30.EXE is a 32-bit Windows program. It runs under Wine with 32-bit support "
          "(Debian: dpkg --add-architecture i386 && apt-get update && apt-get install wine wine32:i386) or "
          "in a PC emulator.|0x10"}));
  EXPECT_FALSE(app->Terminated());
  EXPECT_TRUE(WidgetOf(form)->isVisible());
}

TEST_F(CommandsTest, TheReaderInstallerStartsEachTimeAndTheMenuStaysOpen) {
  AddProducts('D', {test::kVantor});
  AddRecordingPrograms(drives, {kReader});
  drives.MakeDir('E', "WORK");
  drives.SetCurrent('E', "\\WORK");
  TMainForm* form = CreateMenu({"D:\\"});
  Show(form);
  for (int click = 1; click <= 2; ++click) {
    SCOPED_TRACE(click);
    Click(form, "Label26");
    // Unlike a setup program, the reader installer runs in the menu's current directory, here
    // E:\WORK, and not in its own.
    EXPECT_EQ(test::WaitForReport(ReportOf(drives, kReader)), drives.Host('E', "WORK").string() + "\n");
    // Otherwise the second wait would be satisfied by the first click's report.
    std::filesystem::remove(ReportOf(drives, kReader));
  }
  EXPECT_EQ(dos::GetDir(0), "E:\\WORK") << "the current directory stays";
  EXPECT_FALSE(app->Terminated());
  EXPECT_TRUE(scripted.Boxes().empty());
}

TEST_F(CommandsTest, AMissingReaderInstallerIsReported) {
  AddProducts('D', {test::kBramble});
  TMainForm* form = CreateMenu();
  Show(form);
  Click(form, "Label3");
  // A missing folder is told apart from a missing file, which the box for "Install 2.24" words as
  // "The file does not exist."
  EXPECT_EQ(scripted.Log(),
            std::vector<std::string>{
                "box ORV CD|Cannot start D:\\ACROBAT\\AR32E30.EXE.\nIts folder does not exist.|0x10"});
  EXPECT_FALSE(app->Terminated());
}

TEST_F(CommandsTest, ExitEndsTheProgramWithoutAQuestion) {
  AddProducts('D', {test::kMarlo});
  TMainForm* form = CreateMenu();
  Show(form);
  Click(form, "Label42");
  EXPECT_TRUE(app->Terminated());
  EXPECT_TRUE(scripted.Boxes().empty());
  // The program has ended before Run is entered, so Run has to return at once instead of waiting
  // for events.
  EXPECT_EQ(app->Run(), 0);
}

}  // namespace
