/*
 * Puts a CD image on D: and clicks menu items to see what is started, from which folder, and what
 * stays behind in the cache. SetUp builds a folder tree, turns it into an image and puts a
 * recording wine on the search path; a test then calls Restart for a fresh menu, Click for an
 * item, and compares the recorded report with the copy that CopyOfCd finds. The drive table is
 * global and the cache lasts for the whole test, so later clicks meet the current directory and
 * the copy that earlier ones left.
 */
#include <unistd.h>

#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "copy/cd_extraction.h"
#include "copy/progress_window.h"
#include "copy/tree_copy.h"
#include "menu_fixture.h"
#include "platform/dos/drive_table.h"
#include "platform/mapping/cd_cache.h"
#include "platform/mapping/open_drive.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/notebook.h"
#include "support/cd_image.h"
#include "support/copy_windows.h"
#include "support/environment.h"
#include "support/program_heads.h"
#include "support/recording_program.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

namespace fs = std::filesystem;

// The CD as an image on D:, a wine on the search path that records where it ran and
// what, and a cache and a Wine prefix of its own.
class ImageLaunchTest : public test::MenuTest {
 protected:
  // The order counts: the image is made while the usual search path still holds, because
  // path.emplace at the end hides xorriso. GTEST_FAIL returns from here at once, and GoogleTest
  // then skips the test body.
  void SetUp() override {
    if (!test::HaveXorriso()) GTEST_FAIL() << "xorriso is not installed (scripts/test installs it)";
    const fs::path tree = drives.Root() / "tree";
    Put(tree / "ORV3/DISK1/SETUP.EXE", test::NeHead());
    Put(tree / "ORV3/DISK1/SETUP.INF", "[setup]\r\n");
    Put(tree / "ORV3/DISK2/ORV31.002", std::string(600'000, 'b'));
    // This setup is itself a recording script with a report file of its own, so a direct start can
    // be told from one through wine.
    test::WriteRecordingScript(tree / "ORVQUILL/SETUP.EXE", drives.Root() / "quillon.report");
    Put(tree / "ORVQUILL/README.TXT", "read me\n");
    Put(tree / "ACROBAT/AR32E30.EXE", test::PeHead(0x10B));
    image = drives.Root() / "orv.iso";
    test::MakeCdImage(tree, image, "ORV_CD_1996");
    std::string why;
    std::shared_ptr<dos::Drive> cd = mapping::OpenDrive(image.string(), true, why);
    ASSERT_NE(cd, nullptr) << why;
    dos::Drives().Map('D', std::move(cd), image.string());
    dos::Drives().SetCurrentDrive('D');
    test::WriteRecordingScript(drives.Root() / "bin/wine", report);
    // These settings sit in optionals so that a test can replace or drop one halfway through, as
    // the cache test does with emplace and the image builders do with path.reset().
    cache.emplace("XDG_CACHE_HOME", (drives.Root() / "cache").c_str());
    prefix.emplace("WINEPREFIX", (drives.Root() / "prefix").c_str());
    path.emplace((drives.Root() / "bin").string());
  }

  static void Put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The one folder the cache holds for the image.
  fs::path CacheOfTheImage() const {
    // Returns the first entry found, and directory order is unspecified, so the callers count on a
    // single folder here. A missing parent gives an empty path, which CopyOfCd passes on.
    const fs::path parent = drives.Root() / "cache/orvcd";
    if (!fs::exists(parent)) return {};
    for (const auto& entry : fs::directory_iterator(parent)) return entry.path();
    return {};
  }
  // The folder that holds the complete copy of the CD; empty when there is none.
  fs::path CopyOfCd() const {
    const fs::path cacheFolder = CacheOfTheImage();
    if (cacheFolder.empty()) return {};
    for (const auto& entry : fs::directory_iterator(cacheFolder)) {
      if (entry.path().filename().string().starts_with("CD-")) return entry.path();
    }
    return {};
  }
  // What the recording wine wrote: started in this host folder, with the program and its
  // folder as the prefix's D: has them.
  static std::string WineStart(const fs::path& hostFolder, const std::string& dosFolder,
                               const std::string& program) {
    // The host folder comes first, then one argument a line: for SETUP.EXE in D:\ORV3\DISK1 the
    // lines after it are start, /d, D:\ORV3\DISK1 and D:\ORV3\DISK1\SETUP.EXE. The DOS folder must
    // come without a trailing backslash, since one is added before the program.
    return hostFolder.string() + "\nstart\n/d\n" + dosFolder + "\n" + dosFolder + "\\" + program + "\n";
  }
  // A fresh menu on the image, as a new start of the program.
  TMainForm* Restart() {
    // A launch can leave the current directory at D:\ORV3\DISK1, so the drive goes back to its
    // root before the new menu is created.
    dos::Drives().SetCurrentDrive('D');
    dos::Drives().SetCurrentDir('D', "\\");
    // Destroys the old application before the new one is built; assigning make_unique alone would
    // have both alive for a moment.
    app.reset();
    app = std::make_unique<ui::Application>();
    app->SetTitle(kAppTitle);
    TMainForm* form = CreateMenu();
    Show(form);
    return form;
  }
  void Click(TMainForm* form, const std::string& label) {
    // CentreOf works in the form's coordinates and throws for an unknown label, so the click below
    // has a label to work on. The click itself goes to the label's own widget, in that widget's
    // coordinates.
    QTest::mouseMove(WidgetOf(form), CentreOf(form, label));
    QTest::mouseClick(WidgetOf(form->FindLabel(label)), Qt::LeftButton, {},
                      WidgetOf(form->FindLabel(label))->rect().center());
  }

  fs::path image;
  // Can use drives here because the base class is built before this class's members.
  fs::path report = drives.Root() / "wine.report";
  std::optional<test::EnvironmentVariable> cache;
  std::optional<test::EnvironmentVariable> prefix;
  std::optional<test::SearchPath> path;
  // Captions of the progress window, sampled by a timer while a click is being handled. Empty
  // after a click means that no preparation was seen.
  std::vector<std::string> statuses;
};

// Runs the same click twice against one cache: the first round has to show the preparation, the
// second has to reach the same launch without it.
TEST_F(ImageLaunchTest, ASetupStartsFromTheCdPreparedOnceAndThenReused) {
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    TMainForm* form = Restart();
    ASSERT_EQ(form->Notebook1->PageIndex(), 1);
    // The preparation runs inside Click, so the test can't look at the window in between. A timer
    // of interval 0 fires whenever events are processed during that time and notes the caption.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (test::RunningProgress() != nullptr) statuses.push_back(test::RunningProgress()->Label1->Caption());
    });
    watch.start(0);
    Click(form, "Label38");  // "ORV Bramble Installation"
    watch.stop();

    EXPECT_TRUE(app->Terminated());
    EXPECT_TRUE(scripted.Log().empty());
    ASSERT_FALSE(CacheOfTheImage().empty());
    EXPECT_TRUE(CacheOfTheImage().filename().string().starts_with("ORV_CD_1996-")) << CacheOfTheImage();
    const fs::path copy = CopyOfCd();
    ASSERT_FALSE(copy.empty());
    // The program runs as a process of its own and may write after the click has returned, hence
    // the wait.
    EXPECT_EQ(test::WaitForReport(report), WineStart(copy / "ORV3/DISK1", "D:\\ORV3\\DISK1", "SETUP.EXE"));
    EXPECT_EQ(fs::read_symlink(drives.Root() / "prefix/dosdevices/d:"), copy) << "Wine's D: is the copy";
    EXPECT_EQ(test::ReadHostFile(copy / "ORV3/DISK2/ORV31.002"), std::string(600'000, 'b'));
    EXPECT_EQ(test::ReadHostFile(copy / "ORVQUILL/README.TXT"), "read me\n") << "the whole CD";
    // Wine takes a drive's volume label from this file in the drive's root.
    EXPECT_EQ(test::ReadHostFile(copy / ".windows-label"), "ORV_CD_1996\n");
    if (start == 1) {
      ASSERT_FALSE(statuses.empty());
      EXPECT_EQ(statuses.front(), "Preparing the CD ...");
    } else {
      EXPECT_TRUE(statuses.empty()) << "the copy made before is used";
    }
    // Both the captions and the report would outlive the round: old captions would fail the second
    // round's check for none, and an old report could pass for a new start.
    statuses.clear();
    fs::remove(report);
  }
}

// Two images of one label, size and time, with the same names, sizes and stamps, but one
// byte of the setup different: each runs its own setup's bytes. The same bytes under a
// new change time or in a copy of the image file use the copy made before.
TEST_F(ImageLaunchTest, EachImageRunsItsOwnBytesAndAChangedFileOfTheSameBytesReusesTheCopy) {
  const fs::path tree = drives.Root() / "tree";
  const fs::path setup = tree / "ORV3/DISK1/SETUP.EXE";
  // Taken before the file is rewritten, since each Put changes the time; the loop below sets it
  // back so that the stamp inside both images is the same.
  const auto stamp = fs::last_write_time(setup);
  // Both endings are five letters long, which keeps the size of the setup, and with it that of the
  // image, the same.
  const std::string first = test::NeHead() + "first";
  const std::string second = test::NeHead() + "other";
  const fs::path images[] = {drives.Root() / "first.iso", drives.Root() / "second.iso"};
  path.reset();  // xorriso is on the usual path, not on the test's
  // The loop's own image hides the fixture's member, which goes on naming orv.iso.
  for (const auto& [bytes, image] : {std::pair{first, images[0]}, std::pair{second, images[1]}}) {
    Put(setup, bytes);
    fs::last_write_time(setup, stamp);
    test::MakeCdImage(tree, image, "ORV_CD_1996");
  }
  path.emplace((drives.Root() / "bin").string());
  ASSERT_EQ(fs::file_size(images[0]), fs::file_size(images[1]));
  // With size and time now equal, what is left to tell the two images apart is their content.
  fs::last_write_time(images[1], fs::last_write_time(images[0]));
  const fs::path copied = drives.Root() / "copied.iso";
  fs::copy_file(images[0], copied);
  fs::last_write_time(copied, fs::last_write_time(images[0]));
  // Writing the modification time back unchanged still moves the file's change time, while bytes,
  // size and modification time stay as they were.
  const auto touch = [&] { fs::last_write_time(images[0], fs::last_write_time(images[0])); };

  // The runs depend on their order. Runs one to three switch between the images, and the third
  // prepares again although the first had the same bytes, because the second image came in
  // between. The copy from run three then serves runs four to six.
  const struct {
    const char* what;
    fs::path image;
    std::function<void()> before;
    std::string setupBytes;
    bool prepared;  // the progress window showed
  } runs[] = {
      {"the first image", images[0], [] {}, first, true},
      {"the second image", images[1], [] {}, second, true},
      {"the first image again", images[0], [] {}, first, true},
      {"the first image touched", images[0], touch, first, false},
      {"a copy of the first image", copied, [] {}, first, false},
      {"the first image once more", images[0], [] {}, first, false},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.what);
    // Comes before OpenDrive, so that the drive is opened on the file as the run wants it.
    run.before();
    std::string why;
    std::shared_ptr<dos::Drive> cd = mapping::OpenDrive(run.image.string(), true, why);
    ASSERT_NE(cd, nullptr) << why;
    dos::Drives().Map('D', std::move(cd), run.image.string());
    // Follows the new mapping, so that the menu is created with this run's image on D:.
    TMainForm* form = Restart();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (test::RunningProgress() != nullptr) statuses.push_back(test::RunningProgress()->Label1->Caption());
    });
    watch.start(0);
    Click(form, "Label38");  // "ORV Bramble Installation"
    watch.stop();
    EXPECT_TRUE(app->Terminated());
    const fs::path copy = CopyOfCd();
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(test::WaitForReport(report), WineStart(copy / "ORV3/DISK1", "D:\\ORV3\\DISK1", "SETUP.EXE"));
    // Size and stamp can't show which image the copy came from, so the bytes are compared.
    EXPECT_EQ(test::ReadHostFile(copy / "ORV3/DISK1/SETUP.EXE"), run.setupBytes);
    EXPECT_EQ(!statuses.empty(), run.prepared);
    statuses.clear();
    fs::remove(report);
  }
}

// Cancels from within the click: the timer presses Cancel while the preparation runs, and Click
// returns once that has been dealt with.
TEST_F(ImageLaunchTest, CancellingThePreparationStartsNothingAndLeavesNothingTrusted) {
  TMainForm* form = Restart();
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [] {
    // The window has to be on screen as well as existing before a mouse click is sent to it.
    if (test::RunningProgress() != nullptr && WidgetOf(test::RunningProgress())->isVisible()) {
      QTest::mouseClick(WidgetOf(test::RunningProgress()->Cancel), Qt::LeftButton);
    }
  });
  user.start(0);
  Click(form, "Label38");
  user.stop();

  EXPECT_FALSE(app->Terminated());
  EXPECT_TRUE(WidgetOf(form)->isVisible());
  EXPECT_FALSE(fs::exists(report));
  // is_empty throws for a path that does not exist, so this also needs the image's cache folder
  // itself to remain.
  EXPECT_TRUE(fs::is_empty(CacheOfTheImage())) << "no copy and no work folder";
  // Drive number 0 stands for the current drive.
  EXPECT_EQ(dos::GetDir(0), "D:\\ORV3\\DISK1") << "the launch folder on the CD stays current";
}

TEST_F(ImageLaunchTest, ANativeSetupKeepsItsExecuteBitInTheCopy) {
  TMainForm* form = Restart();
  Click(form, "Label15");  // "ORV Quillon Installation"
  EXPECT_TRUE(scripted.Log().empty());
  EXPECT_TRUE(app->Terminated());
  const fs::path copy = CopyOfCd();
  ASSERT_FALSE(copy.empty());
  // The report holds the working folder and no argument lines, so the script was started directly
  // from the copy. That works only if its execute bit came through the image and the extraction.
  EXPECT_EQ(test::WaitForReport(drives.Root() / "quillon.report"), (copy / "ORVQUILL").string() + "\n");
  const fs::perms readme = fs::status(copy / "ORVQUILL/README.TXT").permissions();
  EXPECT_EQ(readme & fs::perms::owner_exec, fs::perms::none) << "a plain file stays plain";
}

// The image's SETUP.EXE is a link to a program elsewhere on it: the copy holds the program.
TEST_F(ImageLaunchTest, ASetupThatIsALinkOnTheImageStartsAsItsTarget) {
  const fs::path tree = drives.Root() / "tree";
  // create_symlink fails when the name is taken, so the plain file goes first. The link's target
  // counts from the link's own folder: ../PROGRAMS from ORV3/DISK1 is ORV3/PROGRAMS.
  fs::remove(tree / "ORV3/DISK1/SETUP.EXE");
  Put(tree / "ORV3/PROGRAMS/BRAMBLE.EXE", test::NeHead());
  fs::create_symlink("../PROGRAMS/BRAMBLE.EXE", tree / "ORV3/DISK1/SETUP.EXE");
  image = drives.Root() / "linked.iso";
  path.reset();  // xorriso is on the usual path, not on the test's
  test::MakeCdImage(tree, image, "ORV_CD_1996");
  path.emplace((drives.Root() / "bin").string());
  std::string why;
  std::shared_ptr<dos::Drive> cd = mapping::OpenDrive(image.string(), true, why);
  ASSERT_NE(cd, nullptr) << why;
  dos::Drives().Map('D', std::move(cd), image.string());

  TMainForm* form = Restart();
  Click(form, "Label38");  // "ORV Bramble Installation"
  EXPECT_TRUE(scripted.Log().empty());
  EXPECT_TRUE(app->Terminated());
  const fs::path copy = CopyOfCd();
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(test::WaitForReport(report), WineStart(copy / "ORV3/DISK1", "D:\\ORV3\\DISK1", "SETUP.EXE"));
  EXPECT_EQ(test::ReadHostFile(copy / "ORV3/DISK1/SETUP.EXE"), test::NeHead());
  // A link copied as a link could give the same bytes in the check above, so the kind of file is
  // checked as well.
  EXPECT_FALSE(fs::is_symlink(copy / "ORV3/DISK1/SETUP.EXE"));
}

TEST_F(ImageLaunchTest, AStartThatFailsNamesTheProgramOnTheCd) {
  // This folder is never created, so the search finds no wine in it.
  path.emplace((drives.Root() / "nobin").string());
  TMainForm* form = Restart();
  Click(form, "Label46");  // "Install Acrobat Reader", a 32-bit program, and no wine
  Click(form, "Label38");  // "ORV Bramble Installation", a 16-bit one
  EXPECT_EQ(scripted.Log(),
            (std::vector<std::string>{
                "box ORV CD|AR32E30.EXE is a 32-bit Windows program. It runs under Wine with 32-bit "
                "support (Debian: dpkg --add-architecture i386 && apt-get update && apt-get install wine "
                "wine32:i386) or in a PC emulator.|0x10",
                "box ORV CD|SETUP.EXE is a 16-bit Windows program. It runs under Wine with 32-bit "
                "support (Debian: dpkg --add-architecture i386 && apt-get update && apt-get install wine "
                "wine32:i386) or in a PC emulator.|0x10"}));
  EXPECT_FALSE(app->Terminated());
  // Set by the second click, on the setup; the reader's installer leaves the current directory
  // alone.
  EXPECT_EQ(dos::GetDir(0), "D:\\ORV3\\DISK1");
  EXPECT_TRUE(CopyOfCd().empty()) << "nothing is prepared for a program that nothing runs";

  {
    // Prepares the copy without the menu, so that there is one to alter. The block ends the
    // session before the next click.
    copy::CopySession session;
    std::string why;
    ASSERT_TRUE(copy::PreparedCd(session, "D:", mapping::CdCacheFolder('D', why)).Ready());
  }
  // The click below uses this copy again, so it meets the missing bit when it tries to start the
  // program. The message names the path on D:, not the one in the cache.
  fs::permissions(CopyOfCd() / "ORVQUILL/SETUP.EXE", fs::perms::owner_exec, fs::perm_options::remove);
  Click(form, "Label15");  // "ORV Quillon Installation", its copy's program no longer executable
  EXPECT_EQ(scripted.Log().back(),
            "box ORV CD|Cannot start D:\\ORVQUILL\\SETUP.EXE.\nThe file is not marked as executable.|0x10");
}

// Unlike the setups, this installer neither ends the menu nor moves the current directory, though
// it too runs in its own folder of the copy.
TEST_F(ImageLaunchTest, TheReaderInstallerRunsInItsFolderOfThePreparedCdAndTheMenuStays) {
  TMainForm* form = Restart();
  Click(form, "Label46");  // "Install Acrobat Reader"
  const fs::path copy = CopyOfCd();
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(test::WaitForReport(report), WineStart(copy / "ACROBAT", "D:\\ACROBAT", "AR32E30.EXE"));
  EXPECT_FALSE(app->Terminated());
  EXPECT_EQ(dos::GetDir(0), "D:\\") << "the current directory stays";
  EXPECT_TRUE(scripted.Log().empty());
}

// A cache that cannot be had says why in a box, and nothing starts: a base below a file
// (which fails as root too), and bases that are another user's or others may write to.
TEST_F(ImageLaunchTest, ACacheThatCannotBeHadSaysWhyAndStartsNothing) {
  const fs::path base = drives.Root() / "cache";
  // The reason is the middle part of the expected message, after the base's path and before the
  // full stop.
  const struct {
    const char* what;
    fs::path xdg;
    const char* reason;
  } cases[] = {
      {"below a file", base / "file/cache", "cannot be made (Invalid filename)"},
      {"writable by others", base / "open", "can be written by other users"},
      {"another user's", base / "stranger", "belongs to another user"},
  };
  fs::create_directories(base);
  std::ofstream(base / "file") << "a file";
  fs::create_directories(base / "open");
  fs::permissions(base / "open", fs::perms::others_write, fs::perm_options::add);
  // This base already holds an orvcd folder with a setup folder in it, so the case covers a cache
  // that exists and not just an empty base. It is filled before the owner changes.
  fs::create_directories(base / "stranger/orvcd/planted/ORV3/DISK1");
  // Giving a folder to another user needs the privilege to do so, and without it the test stops
  // here. The group argument of -1 leaves the group as it is.
  ASSERT_EQ(chown((base / "stranger").c_str(), geteuid() + 4242, static_cast<gid_t>(-1)), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cache.emplace("XDG_CACHE_HOME", c.xdg.c_str());
    // The log grows over the cases, one box in each, so the comparison starts at 0, 1 and then 2.
    const auto before = static_cast<std::ptrdiff_t>(scripted.Log().size());
    TMainForm* form = Restart();
    Click(form, "Label38");  // "ORV Bramble Installation"
    EXPECT_EQ(
        std::vector<std::string>(scripted.Log().begin() + before, scripted.Log().end()),
        (std::vector<std::string>{"box ORV CD|Cannot start the program in D:\\ORV3\\DISK1.\nThe setup cache " +
                                  c.xdg.string() + " " + c.reason + ".|0x10"}));
    EXPECT_FALSE(app->Terminated());
    EXPECT_FALSE(fs::exists(report));
  }
}

}  // namespace
