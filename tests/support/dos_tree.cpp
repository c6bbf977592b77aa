/*
 * Lists, compares and records folder trees for tests that check what an operation did to files.
 * Names and contents are read from the host folders, while time stamps are compared as the DOS
 * layer reports them, so ExpectSameTree needs both the host path and the DOS path of each tree.
 */
#include "support/dos_tree.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/dos/find.h"
#include "support/temp_drives.h"

namespace test {

std::uint32_t DosStamp(const std::string& dosPath) {
  dos::SearchRec entry;
  // Volume labels are masked out so that only a file or directory can match.
  if (dos::FindFirst(dosPath, dos::faAnyFile & ~dos::faVolumeID, entry) != 0) {
    ADD_FAILURE() << "no such file: " << dosPath;
    return 0;
  }
  return entry.Time;
}

std::vector<std::string> TreeListing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::string name = entry.path().lexically_relative(folder).generic_string();
    // The slash keeps a directory distinct from a file of the same name.
    if (entry.is_directory()) name += "/";
    names.push_back(name);
  }
  // The iterator gives entries in no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

void ExpectSameTree(const std::filesystem::path& expected, const std::string& expectedDos,
                    const std::filesystem::path& actual, const std::string& actualDos) {
  const std::vector<std::string> names = TreeListing(expected);
  EXPECT_EQ(TreeListing(actual), names) << actual;
  for (const std::string& name : names) {
    // A missing file has already been reported by the comparison of the listings.
    if (name.ends_with('/') || !std::filesystem::exists(actual / name)) continue;
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadHostFile(actual / name), ReadHostFile(expected / name));
    // "A/B.TXT" becomes "\A\B.TXT", so the DOS paths passed in must not end in a backslash.
    std::string below = "\\" + name;
    std::replace(below.begin(), below.end(), '/', '\\');
    EXPECT_EQ(DosStamp(actualDos + below), DosStamp(expectedDos + below));
  }
}

std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> Snapshot(
    const std::filesystem::path& folder) {
  std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).generic_string();
    entries[name] = {entry.is_directory() ? "/" : ReadHostFile(entry.path()), entry.last_write_time()};
  }
  return entries;
}

}  // namespace test
