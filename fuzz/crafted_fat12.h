#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// FAT12 floppy images made byte by byte from a blank 1.44 MB disk, for damage that no
// formatting tool writes.
namespace fuzz {

class CraftedFat12 {
 public:
  CraftedFat12();

  // Sets the cluster's entry in both copies of the table.
  void Link(std::uint32_t cluster, std::uint32_t next);
  // Writes an entry with this stored 11-byte name into slot `slot` of the root (cluster
  // 0) or of the folder at the cluster.
  void Entry(std::uint32_t folderCluster, std::uint32_t slot, const std::string& storedName, std::uint8_t attr,
             std::uint32_t firstCluster, std::uint32_t size = 0);
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The crafted floppy images of the known damage, by name: a folder at an end-of-chain
// cluster, folders that hold themselves, names that are no 8.3 names, a chain through a
// free cluster, two files on one chain, a name twice in a folder and a size without clusters.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> CraftedFat12Images();

}  // namespace fuzz
