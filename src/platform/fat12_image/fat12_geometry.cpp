/*
 * Turns a boot sector into the numbers from which offsets on the image are computed, and builds a
 * blank floppy from the default ones. Reserved sectors, table copies, root folder and data follow
 * one another, so each region's offset is derived from the one before it. ParseBootSector turns
 * down zero sector and cluster sizes, which lets later code divide by them unchecked.
 */
#include "platform/fat12_image/fat12_geometry.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/dos/little_endian.h"
#include "platform/dos/short_names.h"

namespace dos {
namespace {

// FAT12 ends where FAT16 begins.
constexpr std::uint32_t kMaxFat12Clusters = 4084;

// A fixed-width text field of the boot sector or a directory entry: no terminating NUL.
void PutText(std::uint8_t* p, std::string_view text) { std::copy(text.begin(), text.end(), p); }

// Subtracting one flips the lowest set bit and those below it: 512 & 511 is 0, but 768 & 767
// leaves 512.
bool PowerOfTwo(std::uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

// Up to 11 characters, upper case, padded with blanks.
std::string LabelField(const std::string& label) {
  std::string field = UpperCase(label.substr(0, 11));
  field.resize(11, ' ');
  return field;
}

}  // namespace

std::uint64_t Fat12Geometry::FatOffset(std::uint32_t copy) const {
  return (std::uint64_t{reservedSectors} + std::uint64_t{copy} * sectorsPerFat) * bytesPerSector;
}

// The root starts where one more table copy would: by default (1 + 2 * 9) * 512 = 9728, which puts
// the data at 9728 + 224 * 32 = 16896.
std::uint64_t Fat12Geometry::RootOffset() const { return FatOffset(fatCount); }

std::uint64_t Fat12Geometry::DataOffset() const { return RootOffset() + std::uint64_t{rootEntries} * 32; }

std::uint32_t Fat12Geometry::ClusterCount() const {
  // The comparison keeps the unsigned subtraction from wrapping when the regions before the data
  // exceed the disk. By default (1474560 - 16896) / 512 gives 2847 clusters; sectors that do not
  // fill a whole cluster are not counted.
  const std::uint64_t dataSectors =
      ImageBytes() > DataOffset() ? (ImageBytes() - DataOffset()) / bytesPerSector : 0;
  return static_cast<std::uint32_t>(dataSectors / sectorsPerCluster);
}

std::uint64_t Fat12Geometry::ClusterOffset(std::uint32_t cluster) const {
  // The cluster must be at least 2, or the unsigned subtraction wraps to a huge offset.
  return DataOffset() + std::uint64_t{cluster - 2} * ClusterBytes();
}

std::optional<Fat12Geometry> ParseBootSector(const std::uint8_t* sector, std::size_t size) {
  if (size < kBootSectorBytes || sector[510] != 0x55 || sector[511] != 0xAA) return std::nullopt;
  Fat12Geometry g;
  g.bytesPerSector = Le16(sector + 11);
  g.sectorsPerCluster = sector[13];
  g.reservedSectors = Le16(sector + 14);
  g.fatCount = sector[16];
  g.rootEntries = Le16(sector + 17);
  // A zero 16-bit count means that the 32-bit field holds the number of sectors.
  g.totalSectors = Le16(sector + 19) != 0 ? Le16(sector + 19) : Le32(sector + 32);
  g.media = sector[21];
  g.sectorsPerFat = Le16(sector + 22);
  g.sectorsPerTrack = Le16(sector + 24);
  g.heads = Le16(sector + 26);
  if (!PowerOfTwo(g.bytesPerSector) || g.bytesPerSector < 128 || g.bytesPerSector > 4096) return std::nullopt;
  if (!PowerOfTwo(g.sectorsPerCluster) || g.reservedSectors == 0) return std::nullopt;
  if (g.fatCount == 0 || g.fatCount > 2 || g.rootEntries == 0 || g.media < 0xF0) return std::nullopt;
  if (g.rootEntries * 32 % g.bytesPerSector != 0 || g.sectorsPerFat == 0) return std::nullopt;
  const std::uint32_t clusters = g.ClusterCount();
  if (clusters == 0 || clusters > kMaxFat12Clusters) return std::nullopt;
  // Every cluster needs its 12 bits in the FAT: the last one's end lies in byte L + L / 2 + 1.
  const std::uint32_t last = clusters + 1;
  // For the default floppy the last cluster is 2848, which needs 2848 + 1424 + 2 = 4274 bytes of
  // the 4608 in one copy.
  if (last + last / 2 + 2 > g.FatBytes()) return std::nullopt;
  return g;
}

std::vector<std::uint8_t> BlankFloppy(const std::string& label, std::uint32_t serial, std::uint32_t stamp) {
  const Fat12Geometry g;
  // The zeros already mean free clusters in the tables and end marks in the root, so only what
  // differs is filled in below.
  std::vector<std::uint8_t> image(g.ImageBytes(), 0);
  std::uint8_t* boot = image.data();
  const std::uint8_t jump[] = {0xEB, 0x3C, 0x90};
  std::memcpy(boot, jump, sizeof jump);
  PutText(boot + 3, "ORV 1.0 ");
  Put16(boot + 11, g.bytesPerSector);
  boot[13] = static_cast<std::uint8_t>(g.sectorsPerCluster);
  Put16(boot + 14, g.reservedSectors);
  boot[16] = static_cast<std::uint8_t>(g.fatCount);
  Put16(boot + 17, g.rootEntries);
  Put16(boot + 19, g.totalSectors);
  boot[21] = g.media;
  Put16(boot + 22, g.sectorsPerFat);
  Put16(boot + 24, g.sectorsPerTrack);
  Put16(boot + 26, g.heads);
  boot[38] = 0x29;  // the extended boot signature: serial, label and type follow
  Put32(boot + 39, serial);
  PutText(boot + 43, label.empty() ? "NO NAME    " : LabelField(label));
  PutText(boot + 54, "FAT12   ");
  // Not a system disk: the boot code asks the BIOS for the next boot device.
  const std::uint8_t code[] = {0xCD, 0x18, 0xEB, 0xFE};
  std::memcpy(boot + 62, code, sizeof code);
  boot[510] = 0x55;
  boot[511] = 0xAA;
  for (std::uint32_t copy = 0; copy < g.fatCount; ++copy) {
    std::uint8_t* fat = image.data() + g.FatOffset(copy);
    // These three bytes are the two reserved entries, 0xFF0 and 0xFFF; Fat12Volume::OpenImage
    // compares the first with the media byte.
    fat[0] = g.media;
    fat[1] = 0xFF;
    fat[2] = 0xFF;
  }
  if (!label.empty()) {
    std::uint8_t* entry = image.data() + g.RootOffset();
    PutText(entry, LabelField(label));
    entry[11] = 0x08;
    // The stamp's low half is the time and its high half the date.
    Put16(entry + 22, stamp & 0xFFFF);
    Put16(entry + 24, stamp >> 16);
  }
  return image;
}

}  // namespace dos
