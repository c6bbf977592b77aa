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
#include "support/dos_tree.h"
#include "support/message_pass.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;
using fcopy::FileCopyForm;

TEST(DiskCreationEndToEnd, WritesAllSevenDisksOfTheDemoCdOntoFreshFloppies) {
  ui::Application app;
  app.SetTitle("ORV CD");
  ui::Form* menu = app.CreateForm<ui::Form>(ui::Form::Border::Single);
  menu->Show();
  test::TempDrives drives;
  drives.MapTo('D', ORV_DEMOCD, /*readOnly=*/true);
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
    test::ExpectSameTree(drives.Host('D', dir), "D:\\" + dir, floppy(disk), "A:");
  }
  EXPECT_EQ(FileCopyForm, nullptr);
  EXPECT_EQ(app.MainForm(), menu);
}

}  // namespace
