/*
 * Clicks through the menu with a simulated mouse while a disk creation is running, and checks what
 * a second command, the exit item, closing the window and a launch do to it. Message boxes are
 * scripted, so the tests read the outcome from the recorded box texts and from whether the
 * application has terminated. The click that starts the creation returns only once the copy has
 * ended, so whatever has to happen during the copy is queued from within the box for disk 1.
 */
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "copy/progress_window.h"
#include "manual/inpdir.h"
#include "menu_fixture.h"
#include "platform/ui/label.h"
#include "support/copy_windows.h"
#include "support/recording_program.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

// The menu of a CD with the disks of version 3.1 (each large enough for many blocks)
// and the manual, with a floppy mapped as A:.
class CopyCommandsTest : public test::MenuTest {
 protected:
  void SetUp() override {
    drives.Map('A');
    for (int disk = 1; disk <= 7; ++disk) {
      drives.Write('D', "ORV3/DISK" + std::to_string(disk) + "/DATA.BIN",
                   std::string(std::size_t{256} * 1024, 'd'));
    }
    test::WriteRecordingScript(drives.Host('D', test::kBramble), drives.Root() / "setup.report");
    drives.Write('D', "ORV3/MANUAL/ORVUSR31.PDF", "%PDF");
    form = CreateMenu();
    Show(form);
  }

  void Click(const std::string& label) {
    QTest::mouseMove(WidgetOf(form), CentreOf(form, label));
    QTest::mouseClick(WidgetOf(form->FindLabel(label)), Qt::LeftButton, {},
                      WidgetOf(form->FindLabel(label))->rect().center());
  }

  // Starts the disk creation from its menu item and runs act once, while the first disk
  // is being copied.
  void WhileDiskOneCopies(const std::function<void()>& act) {
    // The handler has to return before the copy can go on, so act is only queued here and runs
    // when the copy next processes events. A failed assertion leaves just the inner lambda: act is
    // skipped, yet the test carries on.
    scripted.OnBox([&](const ui::MessageBoxCall& box) {
      if (box.text != "Insert disk 1 in drive A:") return;
      QTimer::singleShot(0, [&] {
        ASSERT_NE(test::RunningProgress(), nullptr);
        act();
      });
    });
    Click("Label2");
  }

  // Boxes with other captions are left out, so a complete run of seven disks gives 8 texts: seven
  // prompts and the closing report.
  std::vector<std::string> Prompts() const {
    std::vector<std::string> prompts;
    for (const ui::MessageBoxCall& box : scripted.Boxes()) {
      if (box.caption == "Insert Disk" || box.caption == "Finished") prompts.push_back(box.text);
    }
    return prompts;
  }

  TMainForm* form = nullptr;
};

TEST_F(CopyCommandsTest, TheMenuItemRunsTheDiskCreation) {
  Click("Label2");
  EXPECT_EQ(Prompts().size(), 8u);
  EXPECT_EQ(Prompts().back(), "7 ORV disks have been created.");
  EXPECT_TRUE(std::filesystem::exists(drives.Host('A', "DATA.BIN")));
  EXPECT_FALSE(app->Terminated());
}

TEST_F(CopyCommandsTest, AnotherCopyCommandClickedMeanwhileDoesNothing) {
  std::size_t boxesBefore = 0;
  WhileDiskOneCopies([&] {
    boxesBefore = scripted.Boxes().size();
    Click("Label4");   // Copy 3.1 Manual
    Click("Label10");  // Create 2.24 Installation Disks
    EXPECT_EQ(copy::RunningSession()->InpDirectory, nullptr);
    EXPECT_EQ(scripted.Boxes().size(), boxesBefore);
  });
  // Still 0 if the lambda never ran, in which case its checks would have been skipped unnoticed.
  EXPECT_GT(boxesBefore, 0u);
  EXPECT_EQ(Prompts().back(), "7 ORV disks have been created.");
}

TEST_F(CopyCommandsTest, ExitCancelsTheCopyAndTheProgramEndsAfterIt) {
  bool cancelled = false;
  WhileDiskOneCopies([&] {
    Click("Label6");
    // Read while the copy is running, because the session is there only until the click returns.
    cancelled = copy::RunningSession()->CopyCancelled;
  });
  // No prompt for disk 2 and no closing report: the copy stopped within disk 1.
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"Insert disk 1 in drive A:"}));
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(app->Terminated());
  EXPECT_TRUE(test::NoWindowLeft<copy::TFileCopyForm>());
}

TEST_F(CopyCommandsTest, ClosingTheMenuCancelsTheCopy) {
  WhileDiskOneCopies([&] { WidgetOf(form)->close(); });
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"Insert disk 1 in drive A:"}));
  EXPECT_TRUE(app->Terminated());
}

TEST_F(CopyCommandsTest, ALaunchCancelsTheCopyAndStartsTheSetup) {
  WhileDiskOneCopies([&] { Click("Label1"); });  // Install 3.1
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"Insert disk 1 in drive A:"}));
  EXPECT_TRUE(app->Terminated());
  // The script's report may arrive after the menu has ended, so it is waited for.
  EXPECT_EQ(test::WaitForReport(drives.Root() / "setup.report"), drives.Host('D', "ORV3/DISK1").string() + "\n");
}

}  // namespace
