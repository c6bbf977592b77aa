/*
 * Runs CopyTree between two temporary DOS drives, S: and T:, and checks the files, stamps, gauge
 * and errors it leaves. The fixture shows a real progress window, because the copy reports through
 * the session's gauge and learns of a cancel from the session's flag. Tests act as the user from
 * inside a message pass, using EveryMessagePass and the gauge's position to pick the moment. A
 * copy whose destination equals the session's TargetRoot counts as the outermost one and fills the
 * bar at its end; tests that count steps therefore set another root.
 */
#include "copy/tree_copy.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "copy/progress_window.h"
#include "fileutil/fileutil.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/find.h"
#include "platform/mapping/open_drive.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/gauge.h"
#include "support/app_test.h"
#include "support/dos_files.h"
#include "support/dos_tree.h"
#include "support/held.h"
#include "support/message_pass.h"
#include "support/scripted_ui.h"
#include "support/temp_drives.h"
#include "support/unprivileged.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

namespace fs = std::filesystem;
using copy::CopyTree;

// Repeats the letters a to w. The period of 23 does not divide 2048 (2048 % 23 is 1), so
// neighbouring blocks differ and a block lost, doubled or swapped shows up in the comparison.
std::string Bytes(std::size_t count) {
  std::string text(count, '\0');
  for (std::size_t i = 0; i < count; ++i) text[i] = static_cast<char>('a' + i % 23);
  return text;
}

class TreeCopyTest : public test::AppTest {
 protected:
  void SetUp() override {
    // The user in these tests acts in a given pass: every block gets its passes.
    app.SetMessagePassInterval(std::chrono::nanoseconds(0));
    drives.Map('S');
    drives.Map('T');
    // Built here, not with the fixture, so that the message interval and the drives are set first.
    // Being declared after the session, the window is destroyed before it.
    window.emplace(session);
    (*window)->Show();
    QApplication::processEvents();
    // Makes "T:" the root of the whole copy, so CopyTree(session, ..., "T:") is taken as the
    // outermost level.
    target.emplace(session, "T:");
  }

  ui::Gauge& Gauge() { return *session.FileCopyForm->Gauge1; }
  // Also puts the progress back to 0, so a test calls it right before the copy it measures.
  void SizeGauge(std::int32_t max) { session.FileCopyForm->StartGauge(max); }
  std::string Target(std::string_view relative) { return test::ReadHostFile(drives.Host('T', relative)); }
  // symlink_status does not follow links, so even a dangling link left on the target counts as
  // present.
  bool OnTarget(std::string_view relative) { return fs::exists(fs::symlink_status(drives.Host('T', relative))); }

  copy::CopySession session;
  std::optional<copy::ProgressWindow> window;
  std::optional<copy::TargetRootScope> target;
};

struct StepCase {
  // The expected steps are 2048 for each started block of 2048 bytes, plus 2048 for the empty read
  // that finds the end of the file.
  std::size_t size;
  std::int32_t steps;
};
void PrintTo(const StepCase& c, std::ostream* out) { *out << c.size << " bytes"; }

class GaugeStepsPerFile : public TreeCopyTest, public testing::WithParamInterface<StepCase> {};

TEST_P(GaugeStepsPerFile, EveryReadStepsTwoKilobytesTheLastEmptyOneToo) {
  drives.Write('S', "SRC\\F.DAT", Bytes(GetParam().size));
  SizeGauge(1'000'000);
  // With a root that is not the destination, the bar is not filled at the end and keeps the bare
  // sum of the steps.
  const copy::TargetRootScope elsewhere(session, "X:");

  CopyTree(session, "S:\\SRC", "T:");

  // For 2049 bytes the reads return 2048, 1 and 0 bytes: three steps, 6144. An empty file still
  // takes one read, 2048.
  EXPECT_EQ(Gauge().Progress(), GetParam().steps);
  EXPECT_EQ(Target("F.DAT"), Bytes(GetParam().size));
}

INSTANTIATE_TEST_SUITE_P(Sizes, GaugeStepsPerFile,
                         testing::Values(StepCase{0, 2048}, StepCase{1, 4096}, StepCase{2048, 4096},
                                         StepCase{2049, 6144}, StepCase{6000, 8192}, StepCase{65536, 67584},
                                         StepCase{200001, 202752}, StepCase{262144, 264192},
                                         StepCase{262145, 266240}, StepCase{600000, 602112}),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param.size); });

TEST_F(TreeCopyTest, WithinTheIntervalNoFileGetsAPass) {
  // No interval of an hour can run out during the test, so a pass seen by the watch would be one
  // made regardless of the clock.
  app.SetMessagePassInterval(std::chrono::hours(1));
  drives.Write('S', "SRC\\A.BIN", Bytes(10'000));
  drives.Write('S', "SRC\\B.TXT", "");
  drives.Write('S', "SRC\\SUB\\C.BIN", Bytes(4096));
  SizeGauge(1'000'000);
  // Done before the watch exists, so this pass is not among those recorded.
  app.ProcessMessages();
  std::vector<std::int32_t> seen;
  {
    test::EveryMessagePass watch([&] { seen.push_back(Gauge().Progress()); });
    CopyTree(session, "S:\\SRC", "T:");
  }
  // The ends of files are blocks like the others: a pass waits for the clock.
  EXPECT_EQ(seen, std::vector<std::int32_t>{});
  EXPECT_EQ(Target("A.BIN"), Bytes(10'000));
  EXPECT_EQ(Target("B.TXT"), "");
  EXPECT_EQ(Target("SUB\\C.BIN"), Bytes(4096));
}

class WholeTree : public TreeCopyTest {
 protected:
  // Sizes on both sides of a block boundary, spread over three levels, with a file in the root
  // that sorts after the subfolder, so the walk has to come back up and go on.
  void SetUp() override {
    TreeCopyTest::SetUp();
    drives.Write('S', "SRC\\A.TXT", "x");
    drives.Write('S', "SRC\\SUB\\B.BIN", Bytes(2049));
    drives.Write('S', "SRC\\SUB\\DEEP\\C.DAT", "");
    drives.Write('S', "SRC\\Z.TXT", Bytes(2048));
  }
};

TEST_F(WholeTree, StepsAddUpOverAllLevelsAndNoInnerLevelFillsTheBar) {
  SizeGauge(1'000'000);
  const copy::TargetRootScope elsewhere(session, "X:");

  CopyTree(session, "S:\\SRC", "T:");

  // In the order A.TXT, B.BIN, C.DAT, Z.TXT: two, three, one and two reads, 18432 in all. A fill
  // by an inner level would show as 1,000,000.
  EXPECT_EQ(Gauge().Progress(), 4096 + 6144 + 2048 + 4096);
  EXPECT_EQ(test::TreeListing(drives.Host('T')),
            (std::vector<std::string>{"A.TXT", "SUB/", "SUB/B.BIN", "SUB/DEEP/", "SUB/DEEP/C.DAT", "Z.TXT"}));
}

TEST_F(WholeTree, BarStopsBelowTheByteTotalAndFillsOnlyAtTheEndOfTheOutermostWalk) {
  // The maximum is the byte total, 4098, while the steps count whole blocks and would come to
  // 18432.
  SizeGauge(fileutil::DirSize("S:\\SRC", "*.*", true));
  ASSERT_EQ(Gauge().MaxValue(), 1 + 2049 + 0 + 2048);
  std::vector<std::int32_t> seen;
  {
    test::EveryMessagePass watch([&] { seen.push_back(Gauge().Progress()); });
    CopyTree(session, "S:\\SRC", "T:");
  }
  ASSERT_FALSE(seen.empty());
  // Two steps reach 4096. The next would make 6144, above 4098, and is refused, as are those after
  // it, so the bar waits there for the final fill.
  EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 4096);
  EXPECT_EQ(Gauge().Progress(), Gauge().MaxValue());
}

TEST_F(TreeCopyTest, CarriesHiddenSystemAndReadOnlyFilesAndHiddenDirectoriesAsPlainFilesWithTheirStamps) {
  // The DOS name doubles as the file's content, so a file copied under the wrong name is noticed.
  // The host name differs where a leading dot forces a short name on the DOS side.
  struct Source {
    const char* dosName;
    const char* hostName;
    std::uint8_t attr;  // 0: none written
  };
  // The attributes are the archive bit 0x20 together with hidden 0x02, system 0x04 or read-only
  // 0x01.
  const Source sources[] = {{"PLAIN.TXT", "PLAIN.TXT", 0},
                            {"HIDDEN.TXT", "HIDDEN.TXT", 0x22},
                            {"SYSTEM.TXT", "SYSTEM.TXT", 0x24},
                            {"RDONLY.TXT", "RDONLY.TXT", 0x21},
                            {"DOTFIL~1", ".dotfile", 0},
                            {"HIDDIR\\IN.TXT", "HIDDIR/IN.TXT", 0},
                            {"DOTDIR~1\\X.TXT", ".dotdir/X.TXT", 0}};
  int minute = 0;
  for (const Source& source : sources) {
    const fs::path host = drives.Write('S', std::string("SRC/") + source.hostName, source.dosName);
    if (source.attr != 0) test::SetDosAttrib(host, source.attr);
    // The minute goes up with each file, so no two stamps are equal and a stamp taken from a
    // neighbour fails the test.
    test::SetHostTime(host, 1999, 12, 31, 23, minute++, 59);
  }
  // 0x12 is the directory bit 0x10 with hidden 0x02.
  test::SetDosAttrib(drives.Host('S', "SRC/HIDDIR"), 0x12);
  // Has to follow the writes and attribute changes above, which need a writable drive.
  drives.MapTo('S', drives.Host('S'), /*readOnly=*/true);  // as the CD is
  SizeGauge(1'000'000);

  CopyTree(session, "S:\\SRC", "T:");

  EXPECT_EQ(test::TreeListing(drives.Host('T')),
            (std::vector<std::string>{"DOTDIR~1/", "DOTDIR~1/X.TXT", "DOTFIL~1", "HIDDEN.TXT", "HIDDIR/",
                                      "HIDDIR/IN.TXT", "PLAIN.TXT", "RDONLY.TXT", "SYSTEM.TXT"}));
  for (const Source& source : sources) {
    SCOPED_TRACE(source.dosName);
    const std::string copy = std::string("T:\\") + source.dosName;
    EXPECT_EQ(Target(source.dosName), source.dosName);
    EXPECT_EQ(test::DosStamp(copy), test::DosStamp(std::string("S:\\SRC\\") + source.dosName));
    std::uint8_t attr = 0;
    ASSERT_EQ(dos::GetFAttr(copy, attr), 0);
    // Archive alone: hidden, system and read-only are not carried over to the copy.
    EXPECT_EQ(attr, dos::faArchive);
  }
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(TreeCopyTest, StampKeepsTheEvenSecondsOfTheSource) {
  const fs::path host = drives.Write('S', "SRC\\ODD.TXT", "odd");
  // DOS file times count in steps of two seconds, so the odd 7 cannot be stored and the copy has
  // to come out at 6.
  test::SetHostTime(host, 2001, 2, 3, 4, 5, 7);
  SizeGauge(1'000'000);

  CopyTree(session, "S:\\SRC", "T:");

  // Only now is the source set to the even second, which gives a host time to compare the copy's
  // with; the copy itself was made from 7.
  test::SetHostTime(host, 2001, 2, 3, 4, 5, 6);
  EXPECT_EQ(fs::last_write_time(drives.Host('T', "ODD.TXT")), fs::last_write_time(host));
}

TEST_F(TreeCopyTest, OverwritesAFileOfTheSameNameAndMakesItPlain) {
  drives.Write('S', "SRC\\SAME.TXT", "new");
  // The old text is longer than the new one, so a copy that overwrote without truncating would
  // leave a tail. The hidden bit checks that the old attributes go as well.
  test::SetDosAttrib(drives.Write('T', "SAME.TXT", "an older and longer text"), 0x22);
  SizeGauge(1'000'000);

  CopyTree(session, "S:\\SRC", "T:");

  EXPECT_EQ(Target("SAME.TXT"), "new");
  std::uint8_t attr = 0;
  ASSERT_EQ(dos::GetFAttr("T:\\SAME.TXT", attr), 0);
  EXPECT_EQ(attr, dos::faArchive);
}

// Destinations that are the source folder itself or lie below it: the copy would empty
// the files it reads or grow the tree it walks. Nothing is written.
struct OntoItselfCase {
  // One destination inside the source tree. Either destDos is "T:" and destHost says which folder
  // T: is mapped to, or destDos is itself a path on S: and destHost is empty.
  const char* name;
  const char* destHost;  // below S:\SRC; mapped as T: unless destDos says otherwise
  const char* destDos;
  friend void PrintTo(const OntoItselfCase& c, std::ostream* os) { *os << c.name; }
};

class CopyOntoItself : public TreeCopyTest, public testing::WithParamInterface<OntoItselfCase> {};

TEST_P(CopyOntoItself, LeavesTheSourceTreeAsItWas) {
  drives.Write('S', "SRC\\A.TXT", Bytes(3000));
  drives.Write('S', "SRC\\SUB\\B.TXT", "b");
  drives.Write('S', "SRC\\SUB\\DEEP\\C.TXT", "c");
  drives.MakeDir('S', "SRC\\FLOPPY");
  drives.MakeDir('S', "SRC\\SUB\\DEEP\\FLOPPY");
  const std::string dest = GetParam().destDos;
  // An empty destHost maps T: to SRC itself. The two drive letters then differ though the folder
  // is the same, so comparing path texts would not find it.
  if (dest == "T:") drives.MapTo('T', drives.Host('S', std::string("SRC\\") + GetParam().destHost));
  // Taken after the FLOPPY folders are made, since they belong to the tree that must stay
  // unchanged.
  const auto before = test::Snapshot(drives.Host('S', "SRC"));
  SizeGauge(fileutil::DirSize("S:\\SRC", "*.*", true));

  CopyTree(session, "S:\\SRC", dest);

  EXPECT_EQ(test::Snapshot(drives.Host('S', "SRC")), before);
  EXPECT_FALSE(session.CopyCancelled);
  // Passing over the whole copy still counts as its end: for "T:", the session's root, the bar is
  // filled. The destinations on S: are not that root, so the bar stays at 0.
  EXPECT_EQ(Gauge().Progress(), dest == session.TargetRoot ? Gauge().MaxValue() : 0);
  EXPECT_EQ(dos::IOResult(), 0);
  EXPECT_TRUE(boxes.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Destinations, CopyOntoItself,
                         testing::Values(OntoItselfCase{"SecondMappingOfTheFolder", "", "T:"},
                                         OntoItselfCase{"DriveJustBelow", "FLOPPY", "T:"},
                                         OntoItselfCase{"DriveDeepBelow", "SUB\\DEEP\\FLOPPY", "T:"},
                                         OntoItselfCase{"FolderBelowOnTheSameDrive", "", "S:\\SRC\\SUB"},
                                         OntoItselfCase{"SameFolderByAnotherPath", "", "S:\\SRC\\SUB\\..\\."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TreeCopyTest, AFileThatIsTheSourceItselfIsPassedOverAndTheRestCopied) {
  drives.Write('S', "SRC\\A.TXT", "a");
  const fs::path linked = drives.Write('S', "SRC\\LINKED.TXT", Bytes(5000));
  drives.Write('S', "SRC\\Z.TXT", "z");
  // Both names now lead to one file. Opening the target for writing would empty the source before
  // it is read.
  fs::create_hard_link(linked, drives.Host('T', "LINKED.TXT"));
  SizeGauge(1'000'000);

  CopyTree(session, "S:\\SRC", "T:");

  EXPECT_EQ(test::ReadHostFile(linked), Bytes(5000));
  // Still the same file, so the link was neither removed nor replaced by a separate copy.
  EXPECT_TRUE(fs::equivalent(linked, drives.Host('T', "LINKED.TXT")));
  EXPECT_EQ(Target("A.TXT"), "a");
  EXPECT_EQ(Target("Z.TXT"), "z");
  EXPECT_EQ(Gauge().Progress(), Gauge().MaxValue());
}

// The destination's media are asked once for each folder: an image in a folder below
// the first one is passed over as well.
TEST_F(TreeCopyTest, TheImageOfTheDestinationDiskInTheSourceTreeIsPassedOver) {
  drives.Write('S', "SRC\\A.TXT", "a");
  drives.Write('S', "SRC\\SUB\\B.TXT", "b");
  drives.Write('S', "SRC\\SUB\\Z.TXT", "z");
  const fs::path image = drives.Host('S', "SRC\\SUB\\DISK.IMG");
  std::string why;
  // Creates the image as a file inside S:\SRC\SUB and opens it as a disk, so the copy meets the
  // very file that its destination writes into.
  std::shared_ptr<dos::Drive> floppy =
      mapping::OpenDrive(image.string(), false, why, mapping::WhenMissing::NewFloppy);
  ASSERT_TRUE(floppy) << why;
  dos::Drives().Map('T', std::move(floppy), image.string());
  SizeGauge(1'000'000);

  CopyTree(session, "S:\\SRC", "T:");

  dos::SearchRec entry;
  std::vector<std::string> names;
  // T: is an image now and no longer a host folder, so its contents are read through the DOS
  // search instead of TreeListing.
  for (int found = dos::FindFirst("T:\\SUB\\*.*", dos::faAnyFile, entry); found == 0;
       found = dos::FindNext(entry)) {
    names.push_back(entry.Name);
  }
  dos::FindClose(entry);
  // DISK.IMG is absent while Z.TXT, which sorts after it, is there: the walk went on past the
  // image.
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "B.TXT", "Z.TXT"}));
  EXPECT_EQ(test::DosStamp("T:\\A.TXT"), test::DosStamp("S:\\SRC\\A.TXT"));
  EXPECT_EQ(Gauge().Progress(), Gauge().MaxValue());
}

TEST_F(TreeCopyTest, VolumeLabelOfASourceRootIsPassedOverSilently) {
  drives.Write('S', "FILE.TXT", "root file");
  drives.MakeDir('T', "COPY");
  dos::SearchRec label;
  // Makes sure the premise holds: a search of the S: root does find a volume label that the copy
  // has to deal with.
  ASSERT_EQ(dos::FindFirst("S:\\*.*", dos::faVolumeID, label), 0);
  SizeGauge(1'000'000);
  // The root has to match the destination T:\COPY for the bar to be filled at the end.
  const copy::TargetRootScope copyFolder(session, "T:\\COPY");

  CopyTree(session, "S:", "T:\\COPY");

  EXPECT_EQ(test::TreeListing(drives.Host('T', "COPY")), std::vector<std::string>{"FILE.TXT"});
  EXPECT_EQ(Gauge().Progress(), Gauge().MaxValue());
}

TEST_F(TreeCopyTest, MissingSourceCopiesNothingAndFillsTheBarAtTheOutermostLevel) {
  SizeGauge(5000);

  // A source folder that does not exist is an empty walk, not an error: nothing is raised, and the
  // outermost level fills the bar as usual.
  CopyTree(session, "S:\\NOPE", "T:");

  EXPECT_TRUE(test::TreeListing(drives.Host('T')).empty());
  EXPECT_EQ(Gauge().Progress(), 5000);
}

// Failures that end the copy with the run-time I/O error and the code of the failure.
struct FailureCase {
  std::string name;
  // Runs after the common tree is written and before the copy starts, so it may replace or spoil
  // what is already there.
  std::function<void(test::TempDrives&)> arrange;
  int code;
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class CopyFailure : public TreeCopyTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(CopyFailure, RaisesTheCodeReleasesEverythingAndGoesNoFurther) {
  drives.Write('S', "SRC\\SUB\\F.TXT", Bytes(5000));
  drives.Write('S', "SRC\\SUB\\G.TXT", "after");
  drives.Write('S', "SRC\\Z.TXT", "after");
  // SUB exists beforehand so that a case can put its own F.TXT in it, or swap the folder for a
  // file.
  drives.MakeDir('T', "SUB");
  GetParam().arrange(drives);
  SizeGauge(1'000'000);
  const int openBefore = test::OpenFileCount();
  std::optional<test::EveryMessagePass> vanish;
  if (GetParam().code == dos::kFileNotFound) {
    // This case cannot be arranged up front, because the file must still be there when the copy
    // begins. Passes that come after the first find nothing to remove, which fs::remove reports by
    // returning false, without an error.
    vanish.emplace([this] { fs::remove(drives.Host('S', "SRC\\SUB\\G.TXT")); });
  }

  // IoErrorCodeOf runs the copy and gives back the code of the I/O error it raised, so the checks
  // below can look at what was left behind.
  EXPECT_EQ(test::IoErrorCodeOf([this] { CopyTree(session, "S:\\SRC", "T:"); }), GetParam().code);

  // The files open at the moment of the failure must have been closed on the way out; a handle
  // that leaked would raise the count.
  EXPECT_EQ(test::OpenFileCount(), openBefore);
  // G.TXT comes after F.TXT in the same folder and Z.TXT one level up, so together they show that
  // neither level went on.
  EXPECT_FALSE(OnTarget("SUB\\G.TXT"));
  EXPECT_FALSE(OnTarget("Z.TXT"));
  EXPECT_EQ(dos::IOResult(), 0);
  EXPECT_TRUE(boxes.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyFailure,
    testing::Values(
        FailureCase{"ReadOnlyDestination",
                    [](test::TempDrives& d) { test::SetDosAttrib(d.Write('T', "SUB\\F.TXT", "old"), 0x21); },
                    dos::kAccessDenied},
        FailureCase{"DestinationFull", [](test::TempDrives& d) { d.MakeFull(d.Host('T', "SUB\\F.TXT")); },
                    dos::kDiskFull},
        FailureCase{"SourceGoneBeforeItsTurn", [](test::TempDrives&) {}, dos::kFileNotFound},
        FailureCase{"DestinationFolderIsAFile",
                    [](test::TempDrives& d) {
                      // The folder is replaced by a file of its name, so SUB\F.TXT has no folder
                      // to be created in.
                      fs::remove(d.Host('T', "SUB"));
                      d.Write('T', "SUB", "a file");
                    },
                    dos::kPathNotFound}),
    [](const auto& info) { return info.param.name; });

// S:\ORV22\DISK1\XX with 26 folders AAAAAAAA below it, then AAA, a path of exactly 255
// characters: a folder whose search pattern does not fit is created but not searched,
// and a file whose path does not fit ends the copy with 3, as DOS refuses such a path.
class LongPaths : public TreeCopyTest, public testing::WithParamInterface<bool> {
 protected:
  static constexpr int kDeepest = 27;
  // Levels count from 1: 26 names of eight letters and a last one of three, chosen so that the
  // full path comes to exactly 255.
  static const char* Level(int level) { return level == kDeepest ? "AAA" : "AAAAAAAA"; }
  // A path without drive letter, with the name appended if there is one. "S:\" and ORV22\DISK1\XX
  // take 17 characters, 26 levels of nine make 251, and "\AAA" brings it to 255.
  static std::string Deep(int levels, std::string_view name = {}) {
    std::string path = "ORV22\\DISK1\\XX";
    for (int i = 1; i <= levels; ++i) path += std::string("\\") + Level(i);
    if (!name.empty()) path.append(1, '\\').append(name);
    return path;
  }
  // The same depth as the target's listing shows it: relative to T:, with forward slashes and
  // without the ORV22\DISK1\XX prefix, which is the source folder and not copied.
  static std::string Below(int levels, std::string_view name) {
    std::string path;
    for (int i = 1; i <= levels; ++i) path += std::string(Level(i)) + "/";
    return path + std::string(name);
  }
};

TEST_P(LongPaths, CopiesWhatFitsAndEndsBeforeAPathThatDoesNot) {
  const bool tooLongFile = GetParam();
  ASSERT_EQ(("S:\\" + Deep(kDeepest)).size(), 255u);
  // 251 characters for level 26 plus four for "\*.*". One level further the pattern would need
  // 259, so AAA cannot be searched.
  ASSERT_EQ(("S:\\" + Deep(kDeepest - 1) + "\\*.*").size(), 255u) << "the deepest pattern that fits";
  drives.MakeDir('S', Deep(kDeepest));
  drives.Write('S', Deep(0, "F.TXT"), "f");
  drives.Write('S', Deep(kDeepest - 1, "H"), "h");                              // 253 characters
  drives.Write('S', Deep(kDeepest, "I"), "i");                                  // in a folder too deep to search
  if (tooLongFile) drives.Write('S', Deep(kDeepest - 1, "LONGNAME.TXT"), "l");  // 264
  SizeGauge(1'000'000);

  // 0 stands for a copy that raised nothing.
  EXPECT_EQ(test::IoErrorCodeOf([this] { CopyTree(session, "S:\\" + Deep(0), "T:"); }),
            tooLongFile ? dos::kPathNotFound : 0);

  // The walk enters AAAAAAAA before it comes to F.TXT, which an error there leaves out.
  std::vector<std::string> expected = {Below(kDeepest - 1, "H")};
  // In the too-long case the error ends the walk deep in the folders, before the top level gets to
  // F.TXT. H is copied in both cases.
  if (!tooLongFile) expected.push_back("F.TXT");
  // Adds all 27 folders, AAA included: it is created although it is not searched, and so "I"
  // inside it is missing from the list.
  for (int levels = 0; levels < kDeepest; ++levels) {
    expected.push_back(Below(levels, std::string(Level(levels + 1)) + "/"));
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(test::TreeListing(drives.Host('T')), expected);
  EXPECT_EQ(dos::IOResult(), 0);
}

INSTANTIATE_TEST_SUITE_P(Trees, LongPaths, testing::Bool(),
                         [](const auto& info) { return info.param ? "WithAFileTooLong" : "AllFitting"; });

TEST_F(TreeCopyTest, AFolderThatCannotBeReadEndsTheCopyWithTheIoError) {
  drives.Write('S', "SRC\\A.TXT", "a");
  drives.Write('S', "SRC\\LOCKED\\X.TXT", "x");
  drives.Write('S', "SRC\\Z.TXT", "z");
  const fs::path locked = drives.Host('S', "SRC/LOCKED");
  // The unprivileged user may pass through the test's folders and write T:, but not
  // read LOCKED.
  fs::permissions(drives.Root(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(drives.Host('T'), fs::perms::all);
  fs::permissions(locked, fs::perms::none);
  SizeGauge(1'000'000);
  // The copy's error code comes back as the return value, or kCannotDropPrivileges when there is
  // no user to switch to.
  const int code = test::RunUnprivileged(
      [this] { return test::IoErrorCodeOf([this] { CopyTree(session, "S:\\SRC", "T:"); }); });
  // Put back before the skip and the checks, so that no way out of the test leaves a folder that
  // cannot be read or cleared.
  fs::permissions(locked, fs::perms::owner_all);
  if (code == test::kCannotDropPrivileges) GTEST_SKIP() << "no user that permission bits stop";
  EXPECT_EQ(code, dos::kAccessDenied);
  // LOCKED/ is made on the target before its source is searched, so it is there but empty, and
  // Z.TXT is not reached.
  EXPECT_EQ(test::TreeListing(drives.Host('T')), (std::vector<std::string>{"A.TXT", "LOCKED/"}));
}

TEST_F(TreeCopyTest, CancelledAlreadyAtTheCallDoesNothing) {
  drives.Write('S', "SRC\\A.TXT", "a");
  SizeGauge(100);
  // Set by hand after the fixture has built the window, since building one clears the flag.
  session.CopyCancelled = true;

  CopyTree(session, "S:\\SRC", "T:");

  EXPECT_TRUE(test::TreeListing(drives.Host('T')).empty());
  // Not even the fill at the end of the outermost level takes place after a cancel.
  EXPECT_EQ(Gauge().Progress(), 0);
}

// The second member is a plain function without captures, so the presses find the window through
// RunningSession() instead of the fixture.
class CancelBetweenReadAndWrite : public TreeCopyTest,
                                  public testing::WithParamInterface<std::pair<const char*, void (*)()>> {};

TEST_P(CancelBetweenReadAndWrite, RemovesTheCutCopyKeepsTheFilesBeforeAndStopsEveryLevel) {
  const fs::path first = drives.Write('S', "SRC\\0FIRST.TXT", "first");
  test::SetHostTime(first, 2003, 4, 5, 6, 7, 8);
  drives.Write('S', "SRC\\A\\BIG.BIN", Bytes(6000));
  drives.Write('S', "SRC\\A\\NEXT.TXT", "next");
  drives.Write('S', "SRC\\Z.TXT", "after");
  SizeGauge(1'000'000);
  bool pressed = false;
  {
    // 0FIRST.TXT takes two reads; then the pass after the second read of BIG.BIN: that
    // block is read, not yet written.
    test::EveryMessagePass user([&] {
      // Two reads of 0FIRST.TXT and two of BIG.BIN make 4 * 2048 = 8192. The gauge may show the
      // same value in a later pass, so the flag keeps the press to one.
      if (!pressed && Gauge().Progress() == 8192) {
        pressed = true;
        GetParam().second();
      }
    });
    CopyTree(session, "S:\\SRC", "T:");
  }

  ASSERT_TRUE(pressed);
  EXPECT_TRUE(session.CopyCancelled);
  EXPECT_EQ(Target("0FIRST.TXT"), "first");
  EXPECT_EQ(test::DosStamp("T:\\0FIRST.TXT"), test::DosStamp("S:\\SRC\\0FIRST.TXT"));
  // BIG.BIN has been removed and NEXT.TXT not begun, but the folder A made for them stays.
  EXPECT_EQ(test::TreeListing(drives.Host('T')), (std::vector<std::string>{"0FIRST.TXT", "A/"}));
  // No step after the cancel, and no fill at the end either.
  EXPECT_EQ(Gauge().Progress(), 8192);
  EXPECT_TRUE(WidgetOf(session.FileCopyForm)->isVisible());
  EXPECT_EQ(dos::IOResult(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, CancelBetweenReadAndWrite,
    testing::Values(std::pair{"Click",
                              +[] {
                                QTest::mouseClick(WidgetOf(copy::RunningSession()->FileCopyForm->Cancel),
                                                  Qt::LeftButton);
                              }},
                    std::pair{"Escape",
                              +[] {
                                QTest::keyClick(WidgetOf(copy::RunningSession()->FileCopyForm)->focusWidget(),
                                                Qt::Key_Escape);
                              }}),
    [](const auto& info) { return std::string(info.param.first); });

// A cancel at the n-th read of LARGE.BIN (200,000 bytes: 98 reads of data, then the read
// of its end), seen in the pass after that read or in the one after its write.
struct CancelPoint {
  const char* name;
  // Counts from 1. The 98th read returns the last 1344 bytes (200,000 - 97 * 2048) and the 99th
  // returns none.
  int read;
  int pass;  // 1 after the read, 2 after the write
  // True once the end of the file has been read, because the copy is then complete and is finished
  // with its stamp.
  bool kept;
  friend void PrintTo(const CancelPoint& c, std::ostream* os) { *os << c.name; }
};

class CancelAtARead : public TreeCopyTest, public testing::WithParamInterface<CancelPoint> {};

TEST_P(CancelAtARead, RemovesACopyCutShortKeepsAWholeOneAndCopiesNothingAfter) {
  test::SetHostTime(drives.Write('S', "SRC\\A.TXT", "a"), 2001, 1, 1, 1, 1, 2);
  test::SetHostTime(drives.Write('S', "SRC\\LARGE.BIN", Bytes(200'000)), 2002, 2, 2, 2, 2, 2);
  drives.Write('S', "SRC\\Z.TXT", "z");
  SizeGauge(1'000'000);
  // For the 40th read this is 42 * 2048 = 86016.
  const std::int32_t at = (2 + GetParam().read) * 2048;  // A.TXT takes two reads
  int passes = 0;
  {
    test::EveryMessagePass user([&] {
      // The gauge moves at a read and not at a write, so the passes after both show the same
      // progress; the count tells them apart. The comparison comes first so that passes at other
      // positions are not counted.
      if (Gauge().Progress() == at && ++passes == GetParam().pass) session.FileCopyForm->Cancel->Click();
    });
    CopyTree(session, "S:\\SRC", "T:");
  }

  ASSERT_TRUE(session.CopyCancelled);
  EXPECT_EQ(Target("A.TXT"), "a");
  EXPECT_EQ(test::DosStamp("T:\\A.TXT"), test::DosStamp("S:\\SRC\\A.TXT"));
  // At "LastDataWritten" all 200,000 bytes are on the target, yet the copy goes: without the read
  // that returns nothing it does not count as whole.
  if (GetParam().kept) {
    EXPECT_EQ(Target("LARGE.BIN"), Bytes(200'000));
    EXPECT_EQ(test::DosStamp("T:\\LARGE.BIN"), test::DosStamp("S:\\SRC\\LARGE.BIN"));
  } else {
    EXPECT_FALSE(OnTarget("LARGE.BIN"));
  }
  EXPECT_FALSE(OnTarget("Z.TXT"));
  // The bar stays where the cancel found it, whether the copy was kept or removed.
  EXPECT_EQ(Gauge().Progress(), at);
}

INSTANTIATE_TEST_SUITE_P(
    Points, CancelAtARead,
    testing::Values(CancelPoint{"FirstRead", 1, 1, false}, CancelPoint{"FortiethRead", 40, 1, false},
                    CancelPoint{"FortiethWrite", 40, 2, false}, CancelPoint{"LastDataWritten", 98, 2, false},
                    CancelPoint{"EndRead", 99, 1, true}, CancelPoint{"EndWritten", 99, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The ways a user closes the progress window: each does what its Cancel button does.
class CloseDuringTheCopy : public TreeCopyTest,
                           public testing::WithParamInterface<std::pair<const char*, void (*)()>> {};

TEST_P(CloseDuringTheCopy, StopsTheCopyAndTheWindowStaysUpUntilTheCommandClosesIt) {
  drives.Write('S', "SRC\\A.BIN", Bytes(6000));
  drives.Write('S', "SRC\\B.TXT", "b");
  // 6001 bytes in all, so 4096 is the highest position that steps can reach; a further one would
  // make 6144 and be refused.
  SizeGauge(fileutil::DirSize("S:\\SRC", "*.*", true));
  {
    test::EveryMessagePass user([this] {
      // The gauge stands at 4096 from the second read on, so the check of the flag keeps a second
      // close from being sent.
      if (!session.CopyCancelled && session.FileCopyForm->Gauge1->Progress() == 4096) GetParam().second();
    });
    CopyTree(session, "S:\\SRC", "T:");
  }

  // The copy returns with the window still shown; taking it down is left to the owner of the
  // ProgressWindow, here the fixture.
  EXPECT_TRUE(WidgetOf(session.FileCopyForm)->isVisible());
  EXPECT_TRUE(session.CopyCancelled);
  EXPECT_FALSE(OnTarget("A.BIN")) << "cut short at its second read";
  EXPECT_FALSE(OnTarget("B.TXT"));
  EXPECT_EQ(Gauge().Progress(), 4096);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, CloseDuringTheCopy,
    testing::Values(std::pair{"SystemMenu",
                              +[] {
                                // Sent to the QWindow, as a close from outside arrives, while the
                                // next case calls close() on the widget itself.
                                QCloseEvent close;
                                QApplication::sendEvent(
                                    WidgetOf(copy::RunningSession()->FileCopyForm)->windowHandle(), &close);
                              }},
                    std::pair{"CloseEvent", +[] { WidgetOf(copy::RunningSession()->FileCopyForm)->close(); }},
                    std::pair{"AltF4",
                              +[] {
                                QTest::keyClick(WidgetOf(copy::RunningSession()->FileCopyForm)->focusWidget(),
                                                Qt::Key_F4, Qt::AltModifier);
                              }}),
    [](const auto& info) { return std::string(info.param.first); });

}  // namespace
