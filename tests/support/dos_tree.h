#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace test {

// The DOS date and time of a file, through the DOS layer; a file that is not found
// fails the test and gives 0.
std::uint32_t DosStamp(const std::string& dosPath);

// Every entry below a host folder, relative, "/" between names; folders end in "/".
std::vector<std::string> TreeListing(const std::filesystem::path& folder);

// Both host folders hold the same entries, and each file the same bytes and DOS stamp;
// the DOS paths name the two folders.
void ExpectSameTree(const std::filesystem::path& expected, const std::string& expectedDos,
                    const std::filesystem::path& actual, const std::string& actualDos);

// Every entry below a host folder, relative: a file with its bytes, a folder as "/",
// each with its modification time.
std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> Snapshot(
    const std::filesystem::path& folder);

}  // namespace test
