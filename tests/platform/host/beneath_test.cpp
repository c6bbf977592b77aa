#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/files.h"
#include "support/floppy_tools.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;

// Every case runs with the kernel's own look-up beneath a root where there is one, and
// with the walk one component at a time.
class BeneathTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    before_ = host::UseOpenat2(GetParam());
    root = drives.Map('C');
    drives.Write('C', "REAL.TXT", "inside");
    drives.Write('C', "SUB\\DEEP.TXT", "deep");
    drives.Write('C', "..\\SECRET.TXT", "secret");
    ASSERT_EQ(host::OpenRoot(test::HostText(root), held), host::Error::None);
  }
  void TearDown() override { host::UseOpenat2(before_); }

  // The bytes of a file opened beneath the root, or the error of the open.
  std::string Read(const std::string& relative) {
    host::FileHandle file;
    if (const host::Error error = host::OpenBeneath(held, relative, host::kRead, file);
        error != host::Error::None) {
      return "<error " + std::to_string(static_cast<int>(error)) + ">";
    }
    char buffer[64];
    std::size_t done = 0;
    EXPECT_EQ(host::ReadFile(file, buffer, sizeof buffer, done), host::Error::None);
    return std::string(buffer, done);
  }

  test::TempDrives drives;
  fs::path root;
  host::FileHandle held;

 private:
  bool before_ = true;
};

constexpr std::int64_t kMinuteNanos = 60'000'000'000;

const std::string kEscapes = "<error " + std::to_string(static_cast<int>(host::Error::Escapes)) + ">";

TEST_P(BeneathTest, DotDotClimbsOnlyTheWayWalked) {
  const struct {
    const char* relative;
    std::string content;
  } cases[] = {
      {"REAL.TXT", "inside"},
      {"SUB/../REAL.TXT", "inside"},
      {"SUB/./DEEP.TXT", "deep"},
      {"SUB/../SUB/DEEP.TXT", "deep"},
      {"../SECRET.TXT", kEscapes},
      {"SUB/../../SECRET.TXT", kEscapes},
      {"SUB/../../C/REAL.TXT", kEscapes},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.relative), c.content) << c.relative;
}

TEST_P(BeneathTest, NothingIsMadeOrRemovedAboveTheRoot) {
  host::FileHandle made;
  EXPECT_EQ(host::OpenBeneath(held, "../MADE.TXT", host::kWrite | host::kCreateNew, made), host::Error::Escapes);
  EXPECT_EQ(host::MakeFolderBeneath(held, "SUB/../../NEW"), host::Error::Escapes);
  EXPECT_EQ(host::RemoveFileBeneath(held, "../SECRET.TXT"), host::Error::Escapes);
  EXPECT_FALSE(fs::exists(drives.Root() / "MADE.TXT"));
  EXPECT_FALSE(fs::exists(drives.Root() / "NEW"));
  EXPECT_EQ(test::ReadHostFile(drives.Root() / "SECRET.TXT"), "secret");
  EXPECT_EQ(host::MakeFolderBeneath(held, "SUB/../NEW"), host::Error::None);
  EXPECT_TRUE(fs::is_directory(root / "NEW"));
}

// Made by the host's own ln: under Wine too, which follows a Linux link with no sign on
// the handle it opens.
TEST_P(BeneathTest, ALinkThatLeadsOutIsNotFollowed) {
  // Removed by the host's rm as well: Wine would take the links for what they lead to.
  struct HostLinks {
    std::vector<std::string> paths;
    ~HostLinks() {
      for (const std::string& path : paths) test::RunTool({"rm", "-f", path});
    }
  } links{{test::HostText(root / "OUT"), test::HostText(root / "OUT.TXT")}};
  fs::create_directory(drives.Root() / "OUTSIDE");
  drives.Write('C', "..\\OUTSIDE\\SECRET.TXT", "secret");
  ASSERT_EQ(
      test::RunTool({"ln", "-s", test::HostText(drives.Root() / "OUTSIDE"), test::HostText(root / "OUT")}).status,
      0);
  ASSERT_EQ(test::RunTool({"ln", "-s", test::HostText(drives.Root() / "OUTSIDE" / "SECRET.TXT"),
                           test::HostText(root / "OUT.TXT")})
                .status,
            0);
  EXPECT_EQ(Read("OUT/SECRET.TXT"), kEscapes);
  EXPECT_EQ(Read("OUT.TXT"), kEscapes);
  host::FileHandle folder;
  EXPECT_EQ(host::OpenFolder(held, "OUT", folder), host::Error::Escapes);
  host::FileHandle made;
  EXPECT_EQ(host::OpenBeneath(held, "OUT/MADE.TXT", host::kWrite | host::kCreateNew, made), host::Error::Escapes);
  EXPECT_FALSE(fs::exists(drives.Root() / "OUTSIDE" / "MADE.TXT"));
}

// A folder's listing comes with the folder's own facts, taken as it was read, and with
// the entries' facts only when asked for.
TEST_P(BeneathTest, AListingTellsTheFolderAndItsEntries) {
  drives.MakeDir('C', "SUB\\INNER");
  host::Info folder;
  ASSERT_EQ(host::StatBeneath(held, "SUB", folder), host::Error::None);
  for (const bool details : {true, false}) {
    SCOPED_TRACE(details);
    std::vector<std::string> names;
    host::Info listed;
    ASSERT_EQ(host::ListBeneath(
                  held, "SUB", details,
                  [&](const host::FolderEntry& entry) {
                    names.emplace_back(entry.name);
                    EXPECT_EQ(entry.stated, details);
                    if (!details) return;
                    EXPECT_EQ(entry.info.isDirectory, entry.name == "INNER");
                    if (entry.name == "DEEP.TXT") {
                      EXPECT_EQ(entry.info.size, 4);
                    }
                    EXPECT_NEAR(static_cast<double>(entry.info.ctimeNanos), static_cast<double>(host::NowNanos()),
                                kMinuteNanos);
                  },
                  &listed),
              host::Error::None);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"DEEP.TXT", "INNER"}));
    EXPECT_EQ(listed.device, folder.device);
    EXPECT_EQ(listed.inode, folder.inode);
    EXPECT_EQ(listed.ctimeNanos, folder.ctimeNanos);
    EXPECT_TRUE(listed.isDirectory);
  }
}

INSTANTIATE_TEST_SUITE_P(Resolution, BeneathTest, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Kernel" : "ComponentWalk"; });

}  // namespace
