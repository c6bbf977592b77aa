/*
 * Makes 1.44 MB FAT12 images with mtools and damages them by changing single fields in their
 * bytes. Both damaging functions read the whole image, alter it in memory and write it back; the
 * folder search relies on the fixed layout that MakeFloppyImage asks for.
 */
#include "support/damaged_floppy.h"

#include <cstdint>

#include "support/floppy_tools.h"

namespace test {
namespace {

// The 1.44 MB layout: the data area starts at sector 33, a cluster is one sector.
constexpr std::size_t kSector = 512;
constexpr std::size_t kData = 33 * kSector;
constexpr std::size_t kEntry = 32;

void Put16(std::string& bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

bool MakeFloppyImage(const std::filesystem::path& tree, const std::filesystem::path& image) {
  if (RunTool({"mformat", "-C", "-f", "1440", "-v", "ORV", "-i", image.string(), "::"}).status != 0) return false;
  for (const auto& entry : std::filesystem::directory_iterator(tree)) {
    if (RunTool({"mcopy", "-s", "-m", "-i", image.string(), entry.path().string(), "::"}).status != 0)
      return false;
  }
  return true;
}

bool LeadFoldersToTheirParent(const std::filesystem::path& image, const std::string& storedName) {
  std::string bytes = ReadHostFile(image);
  bool found = false;
  for (std::size_t at = kData; at + kEntry <= bytes.size(); at += kEntry) {
    if (bytes.compare(at, 11, storedName) != 0 || (bytes[at + 11] & 0x10) == 0) continue;
    // A folder's cluster starts with its "." entry, which names the folder's own cluster.
    const std::size_t cluster = at - (at - kData) % kSector;
    // Only a folder's first cluster has this entry, so links in later clusters are left alone, as
    // is chance text in file data.
    if (bytes.compare(cluster, 11, ".          ") != 0) continue;
    // Bytes 26 and 27 hold the first cluster. With the parent's number there, opening the folder
    // lists its parent again, without end.
    bytes[at + 26] = bytes[cluster + 26];
    bytes[at + 27] = bytes[cluster + 27];
    found = true;
  }
  WriteHostFile(image, bytes);
  return found;
}

void DamageBootSector(const std::filesystem::path& image, BootDamage damage) {
  std::string bytes = ReadHostFile(image);
  switch (damage) {
    case BootDamage::ThreeFats:
      bytes[16] = 3;
      break;
    case BootDamage::NoReservedSectors:
      Put16(bytes, 14, 0);
      break;
    case BootDamage::SizePastTheEnd:
      // A full image has 2880 sectors, so the field gets 2881, stored as 41 0B.
      Put16(bytes, 19, static_cast<std::uint32_t>(bytes.size() / kSector + 1));
      break;
    case BootDamage::TooManySectors:
      Put16(bytes, 19, 0xFFFF);
      break;
  }
  WriteHostFile(image, bytes);
}

}  // namespace test
