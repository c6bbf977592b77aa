#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A FAT12 image's own consistency, read from its bytes as a disk check reads them: every
// chain of an entry runs through used clusters to its end, no cluster is in two chains
// (nor twice in one), every file's size needs exactly its chain's clusters, every folder
// has clusters, no folder holds a name twice, the copies of the table agree. What is
// wrong, or nothing.
namespace fuzz {

std::optional<std::string> Fat12Problem(const std::vector<std::uint8_t>& image);

}  // namespace fuzz
