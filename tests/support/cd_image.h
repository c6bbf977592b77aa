#pragma once

#include <filesystem>
#include <string>

namespace test {

// True when xorriso, which makes the test images, is installed.
bool HaveXorriso();

// An ISO 9660 image of a host folder, with Rock Ridge and Joliet names, as a CD of that
// volume ID is made.
void MakeCdImage(const std::filesystem::path& tree, const std::filesystem::path& image,
                 const std::string& volumeId = "ORV_CD");

}  // namespace test
