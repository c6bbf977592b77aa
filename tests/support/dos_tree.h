#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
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

}  // namespace test
