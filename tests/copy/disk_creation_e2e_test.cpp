// The disk creation with the real windows and the real message boxes, as a user runs it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "copy/disk_creation.h"
#include "copy/progress_window.h"
#include "fileutil/cd_root.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/gauge.h"
#include "support/cd_image.h"
#include "support/dos_tree.h"
#include "support/message_pass.h"
#include "support/temp_drives.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

namespace fs = std::filesystem;

// The user at the real boxes: each is answered with OK, a fresh floppy put into A: first
// when the box asks for one. The CD's disk folders are read as E:.
class FloppyUser {
 public:
  explicit FloppyUser(test::TempDrives& drives) : drives_(drives) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
    timer_.start(5);
  }

  const std::vector<std::string>& Texts() const { return texts_; }
  const std::vector<std::string>& TitledTexts() const { return titledTexts_; }

  // Disks 1 to last hold their CD folders, as DOS sees both.
  void ExpectDisksWritten(int last) const {
    for (int disk = 1; disk <= last; ++disk) {
      SCOPED_TRACE("disk " + std::to_string(disk));
      drives_.MapTo('A', Floppy(disk));
      const std::string dir = "ORV3\\DISK" + std::to_string(disk);
      test::ExpectSameTree(fs::path(ORV_DEMOCD) / "ORV3" / ("DISK" + std::to_string(disk)), "E:\\" + dir,
                           Floppy(disk), "A:");
    }
  }

 private:
  fs::path Floppy(int disk) const { return drives_.Root() / ("floppy" + std::to_string(disk)); }

  void Answer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    texts_.push_back(box->text().toStdString());
    titledTexts_.push_back(box->windowTitle().toStdString() + "|" + box->text().toStdString());
    if (box->text().startsWith("Insert disk ")) {
      const int disk = box->text().mid(12, 1).toInt();
      fs::create_directories(Floppy(disk));
      drives_.MapTo('A', Floppy(disk));
    }
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  }

  test::TempDrives& drives_;
  QTimer timer_;
  std::vector<std::string> texts_;
  std::vector<std::string> titledTexts_;
};

// The demo CD as a folder, and as an image made of it.
class DiskCreationEndToEnd : public testing::TestWithParam<test::CdMedium> {
 protected:
  void SetUp() override {
    if (GetParam() == test::CdMedium::Image && !test::HaveXorriso())
      GTEST_FAIL() << "xorriso is not installed (scripts/test installs it)";
  }
};

TEST_P(DiskCreationEndToEnd, WritesAllSevenDisksOfTheDemoCdOntoFreshFloppies) {
  ui::Application app;
  app.SetTitle("ORV CD");
  // The demo's disks are written within one interval of the clock: every block gets its passes.
  app.SetMessagePassInterval(std::chrono::nanoseconds(0));
  ui::Form* menu = app.CreateForm<ui::Form>(ui::Form::Border::Single);
  menu->Show();
  test::TempDrives drives;
  ASSERT_TRUE(test::MapCd(drives, 'D', ORV_DEMOCD, GetParam()));
  // The disks are compared with the CD's folder as DOS sees it, whatever medium D: is.
  drives.MapTo('E', ORV_DEMOCD, /*readOnly=*/true);
  CdRoot = "D:";
  FloppyUser user(drives);
  int progressSeen = 0;
  copy::CopySession session;
  test::EveryMessagePass watch([&] {
    if (session.FileCopyForm != nullptr && WidgetOf(session.FileCopyForm)->isVisible() &&
        session.FileCopyForm->Gauge1->Progress() > 0)
      ++progressSeen;
  });

  app.Guard([&] { copy::CreateInstallDisks(session, "CREATE3.1INSTALLATIONDISKS"); });

  std::vector<std::string> expected = {"Please have 7 formated disks ready."};
  for (int disk = 1; disk <= 7; ++disk)
    expected.push_back("Insert disk " + std::to_string(disk) + " in drive A:");
  expected.push_back("7 ORV disks have been created.");
  EXPECT_EQ(user.Texts(), expected);
  EXPECT_GT(progressSeen, 7);
  user.ExpectDisksWritten(7);
  EXPECT_EQ(session.FileCopyForm, nullptr);
  EXPECT_EQ(app.MainForm(), menu);
}

// A file of a disk folder that is a link on the image is written with its target's bytes.
TEST(DiskCreationEndToEndFromAnImage, ALinkInADiskFolderIsWrittenAsItsTarget) {
  if (!test::HaveXorriso()) GTEST_FAIL() << "xorriso is not installed (scripts/test installs it)";
  ui::Application app;
  app.SetTitle("ORV CD");
  ui::Form* menu = app.CreateForm<ui::Form>(ui::Form::Border::Single);
  menu->Show();
  test::TempDrives drives;
  const fs::path tree = drives.Root() / "cd";
  fs::copy(ORV_DEMOCD, tree, fs::copy_options::recursive);
  const std::string readme(280, 'r');
  std::ofstream(tree / "ORV3/README.TXT", std::ios::binary) << readme;
  fs::create_symlink("../README.TXT", tree / "ORV3/DISK1/README1.TXT");
  const fs::path image = drives.Root() / "orv.iso";
  ASSERT_TRUE(test::MakeIsoImage(tree, image, "-R -J"));
  ASSERT_TRUE(test::MapImage('D', image));
  drives.MapTo('E', tree, /*readOnly=*/true);
  CdRoot = "D:";
  FloppyUser user(drives);

  copy::CopySession session;
  app.Guard([&] { copy::CreateInstallDisks(session, "CREATE3.1INSTALLATIONDISKS"); });

  ASSERT_FALSE(user.Texts().empty());
  EXPECT_EQ(user.Texts().back(), "7 ORV disks have been created.");
  const fs::path floppy = drives.Root() / "floppy1";
  EXPECT_EQ(test::ReadHostFile(floppy / "README1.TXT"), readme);
  drives.MapTo('A', floppy);
  test::ExpectSameTree(tree / "ORV3/DISK1", "E:\\ORV3\\DISK1", floppy, "A:");
}

// Damage met while a disk is written ends the command with the run time's I/O error in
// the default error box: no later disk, no report; the disks before it are complete.
TEST(DiskCreationEndToEndOnADamagedImage, TheDiskThatMeetsTheDamageEndsWithTheIoErrorBox) {
  if (!test::HaveXorriso()) GTEST_FAIL() << "xorriso is not installed (scripts/test installs it)";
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
    FloppyUser user(drives);

    copy::CopySession session;
    app.Guard([&] { copy::CreateInstallDisks(session, "CREATE3.1INSTALLATIONDISKS"); });

    std::vector<std::string> expected = {"Create Disks|Please have 7 formated disks ready."};
    for (int disk = 1; disk <= c.disk; ++disk) {
      expected.push_back("Insert Disk|Insert disk " + std::to_string(disk) + " in drive A:");
    }
    expected.push_back("ORV CD|I/O error 30.");
    EXPECT_EQ(user.TitledTexts(), expected);
    user.ExpectDisksWritten(c.disk - 1);
    EXPECT_EQ(session.FileCopyForm, nullptr);
    EXPECT_EQ(app.MainForm(), menu);
  }
}

INSTANTIATE_TEST_SUITE_P(Cd, DiskCreationEndToEnd, testing::Values(test::CdMedium::Folder, test::CdMedium::Image),
                         [](const auto& info) { return test::MediumName(info.param); });

}  // namespace
