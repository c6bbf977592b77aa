// The disk creation with the real windows and the real message boxes, as a user runs it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "copy/disk_creation.h"
#include "copy/fcopy.h"
#include "fileutil/cd_root.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/gauge.h"
#include "support/cd_image.h"
#include "support/dos_tree.h"
#include "support/message_pass.h"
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
  // The disks are compared with the CD's folder as DOS sees it, whatever medium D: is.
  drives.MapTo('E', ORV_DEMOCD, /*readOnly=*/true);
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
    if (FileCopyForm != nullptr && FileCopyForm->isVisible() && FileCopyForm->Gauge1->Progress() > 0)
      ++progressSeen;
  });

  app.Guard([] { fcopy::CreateInstallDisks("CREATE3.1INSTALLATIONDISKS"); });

  std::vector<std::string> expected = {"Please have 7 formated disks ready."};
  for (int disk = 1; disk <= 7; ++disk)
    expected.push_back("Insert disk " + std::to_string(disk) + " in drive A:");
  expected.push_back("7 ORV disks have been created.");
  EXPECT_EQ(texts, expected);
  EXPECT_GT(progressSeen, 7);
  for (int disk = 1; disk <= 7; ++disk) {
    SCOPED_TRACE("disk " + std::to_string(disk));
    drives.MapTo('A', floppy(disk));
    const std::string dir = "ORV3\\DISK" + std::to_string(disk);
    test::ExpectSameTree(fs::path(ORV_DEMOCD) / "ORV3" / ("DISK" + std::to_string(disk)), "E:\\" + dir,
                         floppy(disk), "A:");
  }
  EXPECT_EQ(FileCopyForm, nullptr);
  EXPECT_EQ(app.MainForm(), menu);
}

// Damage met while a disk is written ends the command with the run time's I/O error in
// the default error box: no later disk, no report; the disks before it are complete.
TEST(DiskCreationEndToEndOnADamagedImage, TheDiskThatMeetsTheDamageEndsWithTheIoErrorBox) {
  if (!test::HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
  const struct {
    const char* what;
    void (*damage)(const fs::path& image);
    int disk;  // the disk being written when the damage is met
  } cases[] = {
      {"a folder whose records are too short",
       [](const fs::path& image) {
         ASSERT_TRUE(test::DamageRecordsOf(image, "ORV31.003", test::RecordDamage::TooShort));
       },
       3},
      {"a folder below a disk folder whose records are too short",
       [](const fs::path& image) {
         ASSERT_TRUE(test::DamageRecordsOf(image, "ORVSANS.FON", test::RecordDamage::TooShort));
       },
       7},
      {"a file whose data lies past the end",
       [](const fs::path& image) {
         ASSERT_TRUE(test::DamageRecordsOf(image, "ORV31.002", test::RecordDamage::ExtentPastTheEnd));
       },
       2},
      {"an image cut inside a file's data",
       [](const fs::path& image) {
         const std::uint32_t extent = test::ExtentOf(image, "ORV31.005");
         ASSERT_GT(extent, 0u);
         fs::resize_file(image, std::uintmax_t{extent} * 2048 + 1000);
       },
       5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Application app;
    app.SetTitle("ORV CD");
    ui::Form* menu = app.CreateForm<ui::Form>(ui::Form::Border::Single);
    menu->Show();
    test::TempDrives drives;
    const fs::path image = drives.Root() / "orv.iso";
    ASSERT_TRUE(test::MakeIsoImage(ORV_DEMOCD, image, "-R -J"));
    c.damage(image);
    ASSERT_TRUE(test::MapImage('D', image));
    drives.MapTo('E', ORV_DEMOCD, /*readOnly=*/true);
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

    std::vector<std::string> expected = {"Create Disks|Please have 7 formated disks ready."};
    for (int disk = 1; disk <= c.disk; ++disk) {
      expected.push_back("Insert Disk|Insert disk " + std::to_string(disk) + " in drive A:");
    }
    expected.push_back("ORV CD|I/O error 30.");
    EXPECT_EQ(boxes, expected);
    for (int disk = 1; disk < c.disk; ++disk) {
      drives.MapTo('A', floppy(disk));
      const std::string dir = "ORV3\\DISK" + std::to_string(disk);
      test::ExpectSameTree(fs::path(ORV_DEMOCD) / "ORV3" / ("DISK" + std::to_string(disk)), "E:\\" + dir,
                           floppy(disk), "A:");
    }
    EXPECT_EQ(FileCopyForm, nullptr);
    EXPECT_EQ(app.MainForm(), menu);
  }
}

INSTANTIATE_TEST_SUITE_P(Cd, DiskCreationEndToEnd, testing::Values(test::CdMedium::Folder, test::CdMedium::Image),
                         [](const auto& info) { return test::MediumName(info.param); });

}  // namespace
