// The disk creation with the real windows and the real message boxes, as a user runs it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "shell/cd_root.h"
#include "copy/disk_creation.h"
#include "copy/fcopy.h"
#include "copy_support.h"
#include "platform/dos/drive_factory.h"
#include "platform/dos/drives.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/gauge.h"
#include "support/iso_images.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;
using fcopy::FileCopyForm;

// The demo CD as a folder, and as an image made of it.
class DiskCreationEndToEnd : public testing::TestWithParam<test::CdMedium> {
 protected:
  void SetUp() override {
    if (GetParam() == test::CdMedium::Image && !test::HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
  }
};

TEST_P(DiskCreationEndToEnd, WritesAllSevenDisksOfTheDemoCdOntoFreshFloppies) {
  ui::Application app;
  app.SetTitle("ORV CD");
  ui::Form* menu = app.CreateForm<ui::Form>(ui::Form::Border::Single);
  menu->Show();
  test::TempDrives drives;
  ASSERT_TRUE(test::MapCd(drives, 'D', ORV_DEMOCD, GetParam()));
  CdRoot = "D:";
  const auto floppy = [&drives](int disk) { return drives.Root() / ("floppy" + std::to_string(disk)); };

  // The user answers each box with OK, putting a fresh floppy in first when asked.
  std::vector<std::string> texts;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    texts.push_back(box->text().toStdString());
    if (box->text().startsWith("Insert disk ")) {
      const int disk = box->text().mid(12, 1).toInt();
      fs::create_directories(floppy(disk));
      drives.MapTo('A', floppy(disk));
    }
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  user.start(5);
  int progressSeen = 0;
  test::EveryMessagePass watch([&] {
    if (FileCopyForm != nullptr && FileCopyForm->isVisible() && FileCopyForm->Gauge1->Progress() > 0) ++progressSeen;
  });

  app.Guard([] { fcopy::CreateInstallDisks("CREATE3.1INSTALLATIONDISKS"); });

  std::vector<std::string> expected = {"Please have 7 formated disks ready."};
  for (int disk = 1; disk <= 7; ++disk) expected.push_back("Insert disk " + std::to_string(disk) + " in drive A:");
  expected.push_back("7 ORV disks have been created.");
  EXPECT_EQ(texts, expected);
  EXPECT_GT(progressSeen, 7);
  for (int disk = 1; disk <= 7; ++disk) {
    SCOPED_TRACE("disk " + std::to_string(disk));
    drives.MapTo('A', floppy(disk));
    const std::string dir = "ORV3\\DISK" + std::to_string(disk);
    test::ExpectSameTree(fs::path(ORV_DEMOCD) / "ORV3" / ("DISK" + std::to_string(disk)), "D:\\" + dir,
                         floppy(disk), "A:");
  }
  EXPECT_EQ(FileCopyForm, nullptr);
  EXPECT_EQ(app.MainForm(), menu);
}

// A disk folder of the image whose directory records are damaged: the run time's I/O
// error ends the command in the default error box, with no later disk and no report.
TEST(DiskCreationEndToEndOnADamagedImage, AFolderThatCannotBeReadGivesTheIoErrorBox) {
  if (!test::HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
  ui::Application app;
  app.SetTitle("ORV CD");
  ui::Form* menu = app.CreateForm<ui::Form>(ui::Form::Border::Single);
  menu->Show();
  test::TempDrives drives;
  const fs::path image = drives.Root() / "orv.iso";
  ASSERT_TRUE(test::MakeIsoImage(ORV_DEMOCD, image, "-R -J"));
  ASSERT_TRUE(test::BreakRecordsOf(image, "ORV31.003"));
  std::string why;
  std::shared_ptr<dos::Drive> cd = dos::OpenDrive(image.string(), true, why);
  ASSERT_TRUE(cd) << why;
  dos::Drives().Map('D', std::move(cd), image.string());
  CdRoot = "D:";
  const auto floppy = [&drives](int disk) { return drives.Root() / ("floppy" + std::to_string(disk)); };

  std::vector<std::string> boxes;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    boxes.push_back(box->windowTitle().toStdString() + "|" + box->text().toStdString());
    if (box->text().startsWith("Insert disk ")) {
      const int disk = box->text().mid(12, 1).toInt();
      fs::create_directories(floppy(disk));
      drives.MapTo('A', floppy(disk));
    }
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  user.start(5);

  app.Guard([] { fcopy::CreateInstallDisks("CREATE3.1INSTALLATIONDISKS"); });

  EXPECT_EQ(boxes, (std::vector<std::string>{
                       "Create Disks|Please have 7 formated disks ready.",
                       "Insert Disk|Insert disk 1 in drive A:", "Insert Disk|Insert disk 2 in drive A:",
                       "Insert Disk|Insert disk 3 in drive A:", "ORV CD|I/O error 30."}));
  for (int disk = 1; disk <= 2; ++disk) {
    drives.MapTo('A', floppy(disk));
    const std::string dir = "ORV3\\DISK" + std::to_string(disk);
    test::ExpectSameTree(fs::path(ORV_DEMOCD) / "ORV3" / ("DISK" + std::to_string(disk)), "D:\\" + dir,
                         floppy(disk), "A:");
  }
  EXPECT_TRUE(fs::is_empty(floppy(3)));
  EXPECT_EQ(FileCopyForm, nullptr);
  EXPECT_EQ(app.MainForm(), menu);
}

INSTANTIATE_TEST_SUITE_P(Cd, DiskCreationEndToEnd, testing::Values(test::CdMedium::Folder, test::CdMedium::Image),
                         [](const auto& info) { return test::MediumName(info.param); });

}  // namespace
