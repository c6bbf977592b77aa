/*
 * Checks the folder calls that work through a held parent handle. SetUp opens a fresh base folder,
 * and the tests then make, rename and remove children by name relative to that handle, looking at
 * the outcome on disk through the base path. Results come back twice over, as an error and as a
 * Privacy value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/files.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;

// The folders that hold the launcher's own work: held, checked, made private, and named
// only when complete.
class PrivateFoldersTest : public testing::Test {
 protected:
  // Privacy starts at a value the test does not expect, so that finding Private shows the call
  // itself set it.
  void SetUp() override {
    base = drives.Root() / "base";
    fs::create_directory(base);
    host::Privacy privacy = host::Privacy::OthersWrite;
    ASSERT_EQ(host::OpenOwnFolder(test::HostText(base), held, privacy, false), host::Error::None);
    ASSERT_EQ(privacy, host::Privacy::Private);
  }

  // Opens or makes the child and returns its privacy; the handle must be open in every case but
  // NotAFolder.
  host::Privacy Child(const std::string& name) {
    host::FileHandle child;
    host::Privacy privacy = host::Privacy::OthersWrite;
    EXPECT_EQ(host::OpenPrivateChild(held, name, child, privacy), host::Error::None) << name;
    EXPECT_EQ(child.IsOpen(), privacy != host::Privacy::NotAFolder) << name;
    return privacy;
  }

  test::TempDrives drives;
  fs::path base;
  host::FileHandle held;
};

TEST_F(PrivateFoldersTest, AChildIsMadePrivateAndAFileInItsPlaceGoes) {
  EXPECT_EQ(Child("made"), host::Privacy::Private);
  EXPECT_TRUE(fs::is_directory(base / "made"));
  EXPECT_EQ(Child("made"), host::Privacy::Private) << "held again as it is";
  std::ofstream(base / "file") << "in the way";
  EXPECT_EQ(Child("file"), host::Privacy::Private);
  EXPECT_TRUE(fs::is_directory(base / "file"));
}

TEST_F(PrivateFoldersTest, AFileIsNoFolderOfOnesOwn) {
  std::ofstream(base / "plain") << "x";
  host::FileHandle folder;
  host::Privacy privacy = host::Privacy::Private;
  const host::Error error = host::OpenOwnFolder(test::HostText(base / "plain"), folder, privacy, false);
  // Either answer counts as a refusal. Since privacy starts as Private, a call that succeeded
  // without setting it would fail here.
  EXPECT_TRUE(error != host::Error::None || privacy == host::Privacy::NotAFolder);
}

TEST_F(PrivateFoldersTest, AWorkFolderTakesItsNameOnlyWhereNothingIs) {
  std::string first;
  std::string second;
  ASSERT_EQ(host::MakeUniqueChild(held, "work-", first), host::Error::None);
  ASSERT_EQ(host::MakeUniqueChild(held, "work-", second), host::Error::None);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.starts_with("work-") && first.ends_with(".tmp")) << first;
  EXPECT_TRUE(fs::is_directory(base / first));

  EXPECT_EQ(host::RenameChildNoReplace(held, first, "done"), host::Error::None);
  std::ofstream(base / "done" / "kept.txt") << "first";
  // The name is taken by the first folder, so the second rename must fail and leave both folders
  // as they were, the file in "done" included.
  EXPECT_EQ(host::RenameChildNoReplace(held, second, "done"), host::Error::Exists);
  EXPECT_EQ(test::ReadHostFile(base / "done" / "kept.txt"), "first");
  EXPECT_TRUE(fs::is_directory(base / second)) << "the loser keeps its own name";

  // Only an empty folder is removed: "done" still holds kept.txt, while the second one never had
  // anything put in it.
  EXPECT_EQ(host::RemoveChildFolder(held, "done"), host::Error::NotEmpty);
  EXPECT_EQ(host::RemoveChildFolder(held, second), host::Error::None);
  EXPECT_FALSE(fs::exists(base / second));
}

}  // namespace
