#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The layout of a FAT12 floppy as its boot sector describes it.
namespace dos {

struct Fat12Geometry {
  std::uint32_t bytesPerSector = 512;
  std::uint32_t sectorsPerCluster = 1;
  std::uint32_t reservedSectors = 1;
  std::uint32_t fatCount = 2;
  std::uint32_t rootEntries = 224;
  std::uint32_t totalSectors = 2880;
  std::uint8_t media = 0xF0;
  std::uint32_t sectorsPerFat = 9;
  std::uint32_t sectorsPerTrack = 18;
  std::uint32_t heads = 2;

  std::uint64_t FatOffset(std::uint32_t copy) const;
  std::uint32_t FatBytes() const { return sectorsPerFat * bytesPerSector; }
  std::uint64_t RootOffset() const;
  std::uint64_t DataOffset() const;
  std::uint32_t ClusterBytes() const { return sectorsPerCluster * bytesPerSector; }
  // Data clusters are numbered 2 .. ClusterCount() + 1.
  std::uint32_t ClusterCount() const;
  std::uint64_t ClusterOffset(std::uint32_t cluster) const;
  std::uint64_t ImageBytes() const { return std::uint64_t{totalSectors} * bytesPerSector; }
};

inline constexpr std::size_t kBootSectorBytes = 512;

// The geometry of a boot sector that describes a FAT12 volume; nothing for any other.
std::optional<Fat12Geometry> ParseBootSector(const std::uint8_t* sector, std::size_t size);

// A whole blank formatted 1.44 MB floppy: boot sector, two empty FATs, an empty root
// with the volume label entry when the label is not empty (upper case, up to 11
// characters, also in the boot sector). stamp is the label entry's DOS stamp.
std::vector<std::uint8_t> BlankFloppy(const std::string& label, std::uint32_t serial, std::uint32_t stamp);

}  // namespace dos
