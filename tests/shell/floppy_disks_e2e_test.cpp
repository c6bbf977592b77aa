// The menu with the real message boxes and the real chooser, A: a floppy drive in image
// form as the command line makes it, and every image read back by mtools and fsck.fat.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "copy/progress_window.h"
#include "manual/inpdir.h"
#include "platform/dos/params.h"
#include "platform/host/local_time.h"
#include "platform/host/work_files.h"
#include "platform/mapping/command_line.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/directory_list_box.h"
#include "platform/ui/drive_combo_box.h"
#include "platform/ui/gauge.h"
#include "platform/ui/label.h"
#include "shell/main_form.h"
#include "support/copy_windows.h"
#include "support/floppy_tools.h"
#include "support/message_pass.h"
#include "support/small_host_disk.h"
#include "support/temp_drives.h"
#include "support/user_actions.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

namespace fs = std::filesystem;

struct DiskSet {
  std::string item;  // the menu item's caption
  std::string name;  // the CD folder, and the label's first word
  int count;
};

const DiskSet kVersion31{"Create 3.1 Installation Disks", "ORV3", 7};
const DiskSet kVersion224{"Create 2.24 Installation Disks", "ORV22", 5};

void PrintTo(const DiskSet& set, std::ostream* out) { *out << set.name; }

std::string DiskName(const DiskSet& set, int disk) { return set.name + " DISK" + std::to_string(disk); }
std::string DiskFolder(const DiskSet& set, int disk) { return set.name + "/DISK" + std::to_string(disk); }

// Every entry of an image below a folder, relative, folders with a trailing "/".
void MtoolsTree(const fs::path& image, const std::string& folder, std::vector<std::string>& names) {
  for (const std::string& entry : test::MtoolsList(image, "::/" + folder)) {
    const std::string relative = entry.substr(3);
    names.push_back(relative);
    if (relative.ends_with('/')) MtoolsTree(image, relative, names);
  }
}

std::vector<std::string> ImageListing(const fs::path& image) {
  std::vector<std::string> names;
  MtoolsTree(image, "", names);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> HostListing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    names.push_back(entry.path().lexically_relative(folder).generic_string() + (entry.is_directory() ? "/" : ""));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::int64_t HostTime(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(stat(file.c_str(), &st), 0) << file;
  return st.st_mtime;
}

// The image holds this host file at this path, with its bytes and its date and time as a
// DOS stamp keeps them, as a plain file.
void ExpectFileOnImage(const fs::path& image, const std::string& path, const fs::path& source) {
  SCOPED_TRACE(path);
  std::string bytes;
  std::int64_t mtime = 0;
  ASSERT_TRUE(test::MtoolsCopyOut(image, "::/" + path, bytes, mtime));
  EXPECT_EQ(bytes, test::ReadHostFile(source));
  EXPECT_EQ(mtime, host::HostTimeOfStamp(host::StampOfHostTime(HostTime(source))));
  EXPECT_EQ(test::MtoolsAttributes(image, "::/" + path), "A");
}

// The image equals a host folder file by file, date by date.
void ExpectImageHolds(const fs::path& image, const fs::path& folder) {
  SCOPED_TRACE(image.filename().string());
  ASSERT_TRUE(fs::exists(image));
  EXPECT_TRUE(test::FsckClean(image));
  const std::vector<std::string> names = HostListing(folder);
  ASSERT_EQ(ImageListing(image), names);
  for (const std::string& name : names) {
    if (!name.ends_with('/')) ExpectFileOnImage(image, name, folder / name);
  }
}

std::vector<std::string> FolderListing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The program's start with these options and a copy of the demo CD, the menu shown, and
// a user who answers every message box with OK, or with Cancel where asked to.
class FloppyDisksEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    if (!test::HaveFloppyTools())
      GTEST_FAIL() << "needs fsck.fat (dosfstools) and mtools (scripts/test installs it)";
    fs::copy(ORV_DEMOCD, cd, fs::copy_options::recursive);
    // Dates of their own for the files, odd seconds among them.
    int file = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(cd)) {
      if (!entry.is_regular_file()) continue;
      ++file;
      test::SetHostTime(entry.path(), 1985 + file % 30, 1 + file % 12, 1 + file % 28, file % 24, file % 60,
                        file % 60);
    }
    fs::create_directories(home);
    QObject::connect(&user, &QTimer::timeout, [this] { ActAsTheUser(); });
    user.start(5);
  }

  ~FloppyDisksEndToEnd() override {
    app.reset();
    dos::SetParams({});
    MainForm = nullptr;
  }

  void Start(std::vector<std::string> options) {
    options.insert(options.end(), {"--cd", cd.string()});
    mapping::CommandLine line = mapping::ParseCommandLine(options, drives.Root().string(), home.string());
    ASSERT_EQ(line.action, mapping::CommandLine::Action::Run) << line.error;
    dos::InstallDrives(std::move(line.drives));
    dos::SetParams(line.arguments);
    app->SetTitle(kAppTitle);
    MainForm = app->CreateForm<TMainForm>();
    WidgetOf(MainForm)->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(MainForm)));
  }

  // Points at the shown page's item of this caption and clicks it.
  void Click(const std::string& caption) {
    for (ui::Label* item : MainForm->ItemLabels()) {
      if (!WidgetOf(item)->isVisible() || item->Caption() != caption) continue;
      QTest::mouseMove(WidgetOf(MainForm),
                       WidgetOf(item)->mapTo(WidgetOf(MainForm), WidgetOf(item)->rect().center()));
      QTest::mouseClick(WidgetOf(item), Qt::LeftButton, {}, WidgetOf(item)->rect().center());
      return;
    }
    FAIL() << "no item " << caption;
  }

  // At every tick: acts in the progress window or the chooser when a test asks for it,
  // else answers the message box that is up.
  void ActAsTheUser() {
    if (onProgress && test::RunningProgress() != nullptr && WidgetOf(test::RunningProgress())->isVisible() &&
        onProgress(*test::RunningProgress())) {
      onProgress = nullptr;
      return;
    }
    if (onChooser && inpdir::RunningChooser() != nullptr &&
        QApplication::activeModalWidget() == WidgetOf(inpdir::RunningChooser())) {
      std::exchange(onChooser, nullptr)();
      return;
    }
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    const std::string text = box->text().toStdString();
    boxes.push_back(text);
    const bool cancel = text == cancelAt;
    QTest::mouseClick(box->button(cancel ? QMessageBox::Cancel : QMessageBox::Ok), Qt::LeftButton);
  }

  static std::vector<std::string> Prompts(const DiskSet& set, int prompts) {
    std::vector<std::string> texts = {"Please have " + std::to_string(set.count) + " formated disks ready."};
    for (int disk = 1; disk <= prompts; ++disk)
      texts.push_back("Insert disk " + std::to_string(disk) + " in drive A:");
    return texts;
  }

  fs::path Image(const DiskSet& set, int disk) const {
    return floppies / (set.name + "_DISK" + std::to_string(disk) + ".IMG");
  }

  test::TempDrives drives;
  const fs::path cd = drives.Root() / "cd";
  const fs::path home = drives.Root() / "home";
  const fs::path floppies = drives.Root() / "floppies";
  std::unique_ptr<ui::Application> app = std::make_unique<ui::Application>();
  QTimer user;
  std::string cancelAt;
  std::function<void()> onChooser;  // run once when the chooser is up
  // Run while a progress window is up, until it returns true.
  std::function<bool(copy::TFileCopyForm&)> onProgress;
  std::vector<std::string> boxes;
};

class EveryDiskOfASet : public FloppyDisksEndToEnd, public testing::WithParamInterface<DiskSet> {};

TEST_P(EveryDiskOfASet, BecomesALabelledImageThatHoldsItsCdFolder) {
  const DiskSet& set = GetParam();
  Start({"--floppies", floppies.string()});

  Click(set.item);

  std::vector<std::string> expected = Prompts(set, set.count);
  expected.push_back(std::to_string(set.count) + " ORV disks have been created.");
  EXPECT_EQ(boxes, expected);
  std::vector<std::string> images;
  for (int disk = 1; disk <= set.count; ++disk) {
    images.push_back(Image(set, disk).filename().string());
    ExpectImageHolds(Image(set, disk), cd / DiskFolder(set, disk));
    EXPECT_EQ(test::MtoolsLabel(Image(set, disk)), DiskName(set, disk));
  }
  std::sort(images.begin(), images.end());
  EXPECT_EQ(FolderListing(floppies), images) << "the last disk has its name once the command has ended";
}

INSTANTIATE_TEST_SUITE_P(Sets, EveryDiskOfASet, testing::Values(kVersion31, kVersion224),
                         [](const testing::TestParamInfo<DiskSet>& info) { return info.param.name; });

TEST_F(FloppyDisksEndToEnd, CancelAtTheThirdPromptLeavesTheFirstTwoDisks) {
  cancelAt = "Insert disk 3 in drive A:";
  Start({"--floppies", floppies.string()});

  Click(kVersion31.item);

  EXPECT_EQ(boxes, Prompts(kVersion31, 3));
  EXPECT_EQ(FolderListing(floppies), (std::vector<std::string>{"ORV3_DISK1.IMG", "ORV3_DISK2.IMG"}));
  for (int disk = 1; disk <= 2; ++disk)
    ExpectImageHolds(Image(kVersion31, disk), cd / DiskFolder(kVersion31, disk));
}

TEST_F(FloppyDisksEndToEnd, CancelInTheProgressWindowOfDiskThreeKeepsTheWholeFilesWritten) {
  const fs::path big = cd / "ORV3/DISK3/ZBIG.DAT";
  test::WriteHostFile(big, test::Pattern(600'000));
  Start({"--floppies", floppies.string()});
  app->SetMessagePassInterval(std::chrono::nanoseconds(0));  // Cancel lands within ZBIG.DAT, the last file
  // Watched in every pass, not on the user's timer, which a loaded machine may not fire
  // before the file is done.
  const test::EveryMessagePass user([] {
    copy::TFileCopyForm* window = test::RunningProgress();
    if (window == nullptr || copy::RunningSession()->CopyCancelled ||
        window->Label1->Caption() != "Creating Disk 3 ..." || window->Gauge1->Progress() < 100'000) {
      return;
    }
    QTest::mouseClick(WidgetOf(window->Cancel), Qt::LeftButton);
  });

  Click(kVersion31.item);

  EXPECT_EQ(boxes, Prompts(kVersion31, 3));
  EXPECT_EQ(FolderListing(floppies),
            (std::vector<std::string>{"ORV3_DISK1.IMG", "ORV3_DISK2.IMG", "ORV3_DISK3.IMG"}));
  for (int disk = 1; disk <= 2; ++disk)
    ExpectImageHolds(Image(kVersion31, disk), cd / DiskFolder(kVersion31, disk));
  const fs::path partial = Image(kVersion31, 3);
  EXPECT_TRUE(test::FsckClean(partial));
  EXPECT_EQ(test::MtoolsLabel(partial), "ORV3 DISK3");
  // The file cut short goes; what was copied before it stays whole.
  const std::vector<std::string> listed = test::MtoolsList(partial, "::/");
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "::/ZBIG.DAT"), 0);
  EXPECT_FALSE(listed.empty());
  for (const std::string& file : listed) {
    std::string bytes;
    std::int64_t mtime = 0;
    ASSERT_TRUE(test::MtoolsCopyOut(partial, file, bytes, mtime)) << file;
    EXPECT_EQ(bytes, test::ReadHostFile(cd / "ORV3/DISK3" / file.substr(3))) << file;
  }
}

// The file that does not fit is cut, and goes as a cancelled one does; the files before
// it stay whole.
TEST_F(FloppyDisksEndToEnd, ADiskFolderLargerThanAFloppyGivesDiskFullAndNoReport) {
  const fs::path big = cd / "ORV3/DISK2/ZBIG.DAT";  // the last one copied
  test::WriteHostFile(big, test::Pattern(1'500'000));
  Start({"--floppies", floppies.string()});

  Click(kVersion31.item);

  std::vector<std::string> expected = Prompts(kVersion31, 2);
  expected.push_back("Disk full.");
  EXPECT_EQ(boxes, expected);
  EXPECT_EQ(FolderListing(floppies), (std::vector<std::string>{"ORV3_DISK1.IMG", "ORV3_DISK2.IMG"}));
  ExpectImageHolds(Image(kVersion31, 1), cd / DiskFolder(kVersion31, 1));
  fs::remove(big);
  ExpectImageHolds(Image(kVersion31, 2), cd / DiskFolder(kVersion31, 2));
}

// The folder of the disks on a host disk of 1 MB, disk 1 holding 1.2 MB, which a floppy
// has room for: the box names the host's disk, not the floppy's, and no image is left.
TEST_F(FloppyDisksEndToEnd, AFullHostDiskIsToldFromAFullFloppy) {
  const test::SmallHostDisk host;
  ASSERT_TRUE(host.Mounted());
  test::WriteHostFile(cd / "ORV3/DISK1/BIG.BIN", test::Pattern(1'200'000));
  Start({"--floppies", host.Path().string()});

  Click(kVersion31.item);

  std::vector<std::string> expected = Prompts(kVersion31, 1);
  expected.push_back("The disk that holds " + host.Path().string() + " is full.");
  EXPECT_EQ(boxes, expected);
  EXPECT_EQ(FolderListing(host.Path()), std::vector<std::string>{});
  dos::InstallDrives({});
}

// Disks written into a folder of the CD itself: neither the disk being written nor one
// written before is part of what a disk copies, with or without names for work files.
TEST_F(FloppyDisksEndToEnd, FloppiesInsideTheCdAreNoPartOfTheDisks) {
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed work files" : "named work files");
    const bool before = host::UseUnnamedWorkFiles(unnamed);
    const fs::path inside = cd / DiskFolder(kVersion31, 2);
    const std::vector<std::string> own = HostListing(inside);
    boxes.clear();
    Start({"--floppies", inside.string()});

    Click(kVersion31.item);

    std::vector<std::string> expected = Prompts(kVersion31, 7);
    expected.push_back("7 ORV disks have been created.");
    EXPECT_EQ(boxes, expected);
    for (int disk = 1; disk <= 7; ++disk) {
      const fs::path image = inside / ("ORV3_DISK" + std::to_string(disk) + ".IMG");
      if (disk != 2) {
        ExpectImageHolds(image, cd / DiskFolder(kVersion31, disk));
        continue;
      }
      EXPECT_TRUE(test::FsckClean(image));
      ASSERT_EQ(ImageListing(image), own) << "what the folder held before the disks";
      for (const std::string& name : own) {
        if (!name.ends_with('/')) ExpectFileOnImage(image, name, inside / name);
      }
    }
    app.reset();
    MainForm = nullptr;
    dos::InstallDrives({});
    app = std::make_unique<ui::Application>();
    for (int disk = 1; disk <= 7; ++disk) fs::remove(inside / ("ORV3_DISK" + std::to_string(disk) + ".IMG"));
    host::UseUnnamedWorkFiles(before);
  }
}

// A single image as A: is one disk that is never changed: every disk of the set is
// written onto it, a later disk's file over an earlier one of the same name.
TEST_F(FloppyDisksEndToEnd, ASingleImageAsATakesEveryDiskOfTheSetInTurn) {
  const fs::path image = drives.Root() / "a.img";
  Start({"--drive", "A=" + image.string()});

  Click(kVersion31.item);

  std::vector<std::string> expected = Prompts(kVersion31, 7);
  expected.push_back("7 ORV disks have been created.");
  EXPECT_EQ(boxes, expected);
  std::map<std::string, fs::path> lastWritten;
  for (int disk = 1; disk <= 7; ++disk) {
    const fs::path folder = cd / DiskFolder(kVersion31, disk);
    for (const std::string& name : HostListing(folder)) lastWritten[name] = folder / name;
  }
  std::vector<std::string> names;
  names.reserve(lastWritten.size());
  for (const auto& [name, source] : lastWritten) names.push_back(name);
  EXPECT_TRUE(test::FsckClean(image));
  ASSERT_EQ(ImageListing(image), names);
  for (const auto& [name, source] : lastWritten) {
    if (!name.ends_with('/')) ExpectFileOnImage(image, name, source);
  }
  EXPECT_EQ(test::MtoolsLabel(image), "");
}

struct FloppyInA {
  const char* what;
  std::string option;  // the floppy's path below the temporary folder follows
  std::string prefix;
  std::string path;
  std::string image;  // where the disk is, below the temporary folder
};

void PrintTo(const FloppyInA& floppy, std::ostream* out) { *out << floppy.what; }

class TheManualOnAFloppy : public FloppyDisksEndToEnd, public testing::WithParamInterface<FloppyInA> {
 protected:
  // The user picks the first drive of the chooser's list and accepts its root.
  void PickDriveA() {
    inpdir::TInpDirectory& chooser = *inpdir::RunningChooser();
    QComboBox& list = *WidgetOf(chooser.DriveComboBox1);
    for (int index = 0; index < list.count(); ++index) listed.push_back(list.itemText(index).toStdString());
    test::PickComboItem(list, 0);
    picked = chooser.DirectoryListBox1->Directory();
    QTest::keyClick(WidgetOf(chooser.DirectoryListBox1), Qt::Key_Return);
    if (WidgetOf(&chooser)->isVisible()) {
      ADD_FAILURE() << "the chooser stayed open";
      WidgetOf(&chooser)->done(2);
    }
  }

  std::vector<std::string> listed;
  std::string picked;
};

TEST_P(TheManualOnAFloppy, IsCopiedOntoTheDiskInTheDrive) {
  const FloppyInA& floppy = GetParam();
  Start({floppy.option, floppy.prefix + (drives.Root() / floppy.path).string()});
  onChooser = [this] { PickDriveA(); };

  Click("Copy 3.1 Manual");

  ASSERT_FALSE(listed.empty());
  EXPECT_TRUE(listed.front().starts_with("A:")) << listed.front();
  EXPECT_EQ(picked, "a:\\") << "the folder list shows the root of A:";
  EXPECT_EQ(boxes, (std::vector<std::string>{"The ORV manual has been copied."}));
  ExpectImageHolds(drives.Root() / floppy.image, cd / "ORV3/MANUAL");
}

// Picking A: probes the blank disk in it; a chooser cancelled then has written nothing,
// so that disk leaves no image behind.
TEST_F(FloppyDisksEndToEnd, TheChooserCancelledOnTheStackLeavesNoImage) {
  Start({"--floppies", floppies.string()});
  bool picked = false;
  onChooser = [&picked] {
    inpdir::TInpDirectory& chooser = *inpdir::RunningChooser();
    test::PickComboItem(*WidgetOf(chooser.DriveComboBox1), 0);
    picked = chooser.DriveComboBox1->Drive() == 'A';
    QTest::keyClick(WidgetOf(chooser.DirectoryListBox1), Qt::Key_Escape);
  };

  Click("Copy 3.1 Manual");

  EXPECT_TRUE(picked);
  EXPECT_TRUE(test::NoWindowLeft<inpdir::TInpDirectory>());
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(FolderListing(floppies), std::vector<std::string>{}) << "the blank disk probed has no name";
  dos::InstallDrives({});
  EXPECT_EQ(FolderListing(floppies), std::vector<std::string>{});
}

// A disk of the stack that the disk creation never named takes the name of no label.
INSTANTIATE_TEST_SUITE_P(Drives, TheManualOnAFloppy,
                         testing::Values(FloppyInA{"Image", "--drive", "A=", "a.img", "a.img"},
                                         FloppyInA{"Stack", "--floppies", "", "floppies", "floppies/DISK.IMG"}),
                         [](const testing::TestParamInfo<FloppyInA>& info) {
                           return std::string(info.param.what);
                         });

}  // namespace
