#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ISO 9660 images made byte by byte, for damage no mastering tool writes: records that
// point wherever they are told. Plain ISO names, no path table, no extensions.
namespace fuzz {

struct CraftedRecord {
  std::string name;  // "NAME.EXT;1" for a file, "NAME" for a folder
  std::uint32_t extent = 0;
  std::uint32_t size = 2048;
  bool folder = false;
};

class CraftedIso {
 public:
  // An image of `sectors` sectors: the system area, the primary volume descriptor (whose
  // root folder is at sector rootExtent) and the terminator.
  CraftedIso(std::uint32_t sectors, std::uint32_t rootExtent);

  // The folder at sector `at`: "." and ".." (the parent at sector `parent`), then the records.
  void Folder(std::uint32_t at, std::uint32_t parent, const std::vector<CraftedRecord>& records);
  void Data(std::uint32_t at, const std::string& bytes);
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The crafted CD images of the known damage, by name: folders that share their extents,
// a folder that holds itself, a file past the image's end, and a small sound one.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> CraftedIsoImages();

}  // namespace fuzz
