/*
 * Checks the naming, locking, sweeping and publishing of work files and folders. A work name marks
 * an entry as unfinished, and a lock on it tells whether its run is still alive; the sweep needs
 * both to decide what may go. A WorkFile is created for a target name, filled through the image it
 * opens, and takes that name at Publish. Whether it has a name before then is a setting of the
 * process, which the last test switches and puts back.
 */
#include "platform/host/work_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/floppy_tools.h"

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr bool kLinks = false;  // Wine lacks CreateSymbolicLinkW
#else
constexpr bool kLinks = true;
#endif

TEST(WorkNameTest, IsTheBaseTheRunsTagAndTheSuffix) {
  const std::string name = host::WorkName(".ORVQUILL-key", ".tmp");
  EXPECT_TRUE(name.starts_with(".ORVQUILL-key.")) << name;
  EXPECT_TRUE(host::IsWorkName(name, ".tmp")) << name;
  EXPECT_FALSE(host::IsWorkName(name, ".part")) << name;
  // The same base and suffix twice must still give two names, so that two works on one target do
  // not collide.
  EXPECT_NE(host::WorkName("A", ".tmp"), host::WorkName("A", ".tmp"));
  // A work name is a non-empty base, a dot, decimal digits, a dash, sixteen lower-case hex digits
  // and the exact suffix. Each refused case breaks one of these: 0123456789abcde, for one, is a
  // digit short, and .12-0123456789abcdef.part has no base.
  const struct {
    const char* name;
    bool work;
  } cases[] = {
      {"D.IMG.12-0123456789abcdef.part", true},  {"D.IMG.part", false},
      {"D.IMG.12-0123456789ABCDEF.part", false}, {"D.IMG.-0123456789abcdef.part", false},
      {"D.IMG.x2-0123456789abcdef.part", false}, {"D.IMG.12-0123456789abcde.part", false},
      {".12-0123456789abcdef.part", false},      {"D.IMG.12-0123456789abcdef.parts", false},
  };
  for (const auto& c : cases) EXPECT_EQ(host::IsWorkName(c.name, ".part"), c.work) << c.name;
}

// Work entries, files and folders, whose lock nobody holds go with everything in them,
// links inside never followed; a locked one, a link and what is no work name stay.
TEST(SweepWorkEntriesTest, RemovesOnlyWhatNoLiveRunHolds) {
  test::TempFolder folder;
  test::TempFolder outside;
  test::WriteHostFile(outside / "kept.txt", "not the sweep's");
  const std::string dead = "C.12-00000000000000aa.tmp";
  fs::create_directories(folder / dead / "SUB");
  test::WriteHostFile(folder / dead / "SUB" / "F.TXT", "half a copy");
  // Were the sweep to follow this link while emptying the folder, kept.txt outside would be lost.
  if (kLinks) fs::create_symlink(outside.Path(), folder / dead / "SUB" / "away");
  const std::string locked = "C.12-00000000000000bb.tmp";
  fs::create_directory(folder / locked);
  const std::string deadFile = "C.12-00000000000000cc.tmp";
  test::WriteHostFile(folder / deadFile, "x");
  const std::string link = "C.12-00000000000000dd.tmp";
  if (kLinks) fs::create_symlink(outside / "kept.txt", folder / link);
  test::WriteHostFile(folder / "C.tmp", "no work name");

  host::FileHandle held;
  ASSERT_EQ(host::OpenRoot(folder.Path().string(), held), host::Error::None);
  host::WorkLock lock;
  ASSERT_EQ(host::WorkLock::Take(held, locked, lock), host::Error::None);
  // A second lock is refused even within the same process, with Exists and not by waiting.
  host::WorkLock second;
  EXPECT_EQ(host::WorkLock::Take(held, locked, second), host::Error::Exists) << "one holder at a time";

  host::SweepWorkEntries(held, ".tmp");

  EXPECT_FALSE(fs::exists(folder / dead));
  EXPECT_FALSE(fs::exists(folder / deadFile));
  EXPECT_TRUE(fs::is_directory(folder / locked));
  // Where links cannot be made the entry never existed, so the expected answer is kLinks itself.
  EXPECT_EQ(fs::is_symlink(folder / link), kLinks);
  EXPECT_TRUE(fs::exists(folder / "C.tmp"));
  EXPECT_EQ(test::ReadHostFile(outside / "kept.txt"), "not the sweep's");
  // Assigning an empty lock lets go of the held one, and the same folder that outlived the first
  // sweep goes in the second.
  lock = host::WorkLock();
  host::SweepWorkEntries(held, ".tmp");
  EXPECT_FALSE(fs::exists(folder / locked)) << "once its run let go";
}

// Unnamed, a work file is nowhere in its folder until it takes its name; named, it has a
// work name that another process finds locked, and dropped it leaves nothing.
TEST(WorkFileTest, HasNoNameOrALockedOneUntilItIsPublished) {
#ifdef _WIN32
  const bool modes[] = {false};  // Windows has no unnamed files
#else
  const bool modes[] = {true, false};
#endif
  for (const bool unnamed : modes) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    const bool before = host::UseUnnamedWorkFiles(unnamed);
    test::TempFolder folder;
    test::WriteHostFile(folder / "DISK.IMG", "older");
    host::WorkFile work;
    ASSERT_EQ(host::WorkFile::Create(folder.Path().string(), "DISK.IMG", work), host::Error::None);
    EXPECT_EQ(work.WorkPath().empty(), unnamed);
    const auto entries = [&] {
      return std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator());
    };
    // DISK.IMG is there from the start, so an unnamed work file leaves the count at 1 and a named
    // one makes it 2.
    EXPECT_EQ(entries(), unnamed ? 1 : 2);
#ifndef _WIN32  // Windows holds it by a share mode, which any process meets as the test's second lock does
    if (!unnamed) {
      // With --nonblock, flock fails at once on a held lock instead of waiting; status 0 would
      // mean it got the lock and ran true.
      EXPECT_NE(test::RunTool({"flock", "--nonblock", work.WorkPath(), "true"}).status, 0)
          << "another process finds it locked";
    }
#endif
    host::ImageFile image;
    ASSERT_EQ(work.OpenImage(image), host::Error::None);
    ASSERT_EQ(image.WriteAt(0, "newer", 5), host::Error::None);
    ASSERT_EQ(work.Publish(), host::Error::None);
    EXPECT_EQ(test::ReadHostFile(folder / "DISK.IMG"), "newer");
    // Publishing replaces the older DISK.IMG and uses up the work name, so one entry is left in
    // both modes.
    EXPECT_EQ(entries(), 1);

    host::WorkFile dropped;
    ASSERT_EQ(host::WorkFile::Create(folder.Path().string(), "OTHER.IMG", dropped), host::Error::None);
    // Assigning an empty WorkFile drops the one just created, which was never published.
    dropped = host::WorkFile();
    EXPECT_EQ(entries(), 1) << "a dropped one leaves nothing";

    host::WorkFile blocked;
    fs::create_directory(folder / "BLOCKED.IMG");
    ASSERT_EQ(host::WorkFile::Create(folder.Path().string(), "BLOCKED.IMG", blocked), host::Error::None);
    EXPECT_NE(blocked.Publish(), host::Error::None) << "a folder has the name";
    // This holds in the unnamed pass too: the file had no path when created, but after the failed
    // Publish it must be found under a work name.
    EXPECT_TRUE(fs::exists(blocked.WorkPath())) << "it keeps its work name";
    host::UseUnnamedWorkFiles(before);
  }
}

}  // namespace
