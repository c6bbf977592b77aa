/*
 * Runs the manual copy command once for each CD medium against the demo CD, with a real chooser
 * and a real message box. The command blocks in both windows, so two helpers are armed before it
 * starts: a ModalScript that picks the folder and a timer that reads and answers the report.
 * Afterwards the copied files are compared with the CD's in content and DOS time stamp. D: is the
 * medium under test, and E: shows the same folder directly as the reference for the stamps.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <string>

#include "fileutil/cd_root.h"
#include "manual/inpdir.h"
#include "manual/manual_copy.h"
#include "platform/dos/find.h"
#include "platform/ui/application.h"
#include "platform/ui/directory_list_box.h"
#include "platform/ui/drive_combo_box.h"
#include "support/cd_image.h"
#include "support/dos_tree.h"
#include "support/temp_drives.h"
#include "support/user_actions.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

namespace fs = std::filesystem;

// The demo CD as the read-only D:, as a folder and as an image made of it, a home folder
// as C:; the user picks a folder of the home in the real chooser with the mouse, and
// the real report box is answered with OK.
class ManualCopyEndToEnd : public testing::TestWithParam<test::CdMedium> {
 protected:
  void SetUp() override {
    // Fails instead of skipping, so a machine without the tool cannot pass with the image variant
    // left out.
    if (GetParam() == test::CdMedium::Image && !test::HaveXorriso())
      GTEST_FAIL() << "xorriso is not installed (scripts/test installs it)";
  }
};

TEST_P(ManualCopyEndToEnd, AUserCopiesTheManualIntoAFolderOfTheHomePickedInTheChooser) {
  ui::Application app;
  app.SetTitle("ORV CD");
  test::TempDrives drives;
  const fs::path cd(ORV_DEMOCD);
  ASSERT_TRUE(test::MapCd(drives, 'D', cd, GetParam()));
  drives.MapTo('E', cd, true);  // the CD's folder as DOS sees it, whatever medium D: is
  drives.Map('C');
  drives.MakeDir('C', "My Manuals");
  drives.MakeDir('C', "Music");
  drives.SetCurrent('D');
  CdRoot = "D:";

  std::string report;
  // The report box runs its own modal loop inside CopyManual, where the test has no control. The
  // timer polls every 10 ms and leaves other modal windows, such as the chooser, alone because the
  // cast gives null for them.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      report = box->windowTitle().toStdString() + "|" + box->text().toStdString();
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    }
  });
  answer.start(10);

  // The drive list names D: differently for each medium, and this tells whether the intended one
  // was mapped.
  const QString cdDrive = GetParam() == test::CdMedium::Image ? "D: ORV_CD" : "D: DEMOCD";
  QStringList listedDrives;
  test::ModalScript pick([&listedDrives] {
    // The command creates the chooser itself, so it can be fetched just while it is running.
    inpdir::TInpDirectory& chooser = *inpdir::RunningChooser();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(&chooser)));
    for (int i = 0; i < WidgetOf(chooser.DriveComboBox1)->count(); ++i)
      listedDrives << WidgetOf(chooser.DriveComboBox1)->itemText(i);
    QListWidget& folders = *WidgetOf(chooser.DirectoryListBox1);
    const auto found = folders.findItems("mymanu~1 (My Manuals)", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    test::DoubleClickItem(folders, found.front());
    QTest::keyClick(&folders, Qt::Key_Return);
  });
  copy::CopySession session;
  app.Guard([&] { manual::CopyManual(session, "COPY2.24MANUAL"); });

  EXPECT_EQ(report, "ORV Manual|The ORV manual has been copied.");
  EXPECT_TRUE(listedDrives.contains(cdDrive)) << listedDrives.join(", ").toStdString();
  const fs::path manual = cd / "ORV22" / "MANUAL";
  const fs::path target = drives.Host('C', "My Manuals");
  int files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(manual)) {
    const std::string name = entry.path().filename().string();
    ++files;
    EXPECT_EQ(test::ReadHostFile(target / name), test::ReadHostFile(entry.path())) << name;
    EXPECT_EQ(test::DosStamp("C:\\MYMANU~1\\" + name), test::DosStamp("E:\\ORV22\\MANUAL\\" + name)) << name;
  }
  // Guards the loop above, which would pass without checking anything if the source folder were
  // empty. The next check rules out additional files in the target.
  EXPECT_EQ(files, 2);
  EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), files);
  EXPECT_EQ(dos::GetDir(0), "C:\\MYMANU~1");
}

INSTANTIATE_TEST_SUITE_P(Cd, ManualCopyEndToEnd, testing::Values(test::CdMedium::Folder, test::CdMedium::Image),
                         [](const auto& info) { return test::MediumName(info.param); });

}  // namespace
