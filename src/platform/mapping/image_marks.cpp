#include "platform/mapping/image_marks.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/host/image_file.h"

namespace mapping {

// A UDF file system names itself in the volume recognition sequence, from sector 16 on
// (2048-byte sectors): "BEA01", then "NSR02" or "NSR03", then "TEA01"; the ISO 9660
// descriptors of a bridge image may stand before them.
bool IsUdfImage(const std::string& hostPath) {
  host::ImageFile image;
  if (host::ImageFile::Open(hostPath, image, true) != host::Error::None) return false;
  for (std::uint64_t sector = 16; sector < 32; ++sector) {
    std::array<char, 7> head{};
    std::size_t done = 0;
    if (image.ReadAt(sector * 2048, head.data(), head.size(), done) != host::Error::None || done < head.size())
      return false;
    const std::string id(head.data() + 1, 5);
    if (id == "NSR02" || id == "NSR03") return true;
    // The sequence ends with its terminator or at the first sector that is none of it.
    if (id == "TEA01" || (id != "BEA01" && id != "CD001" && id != "CDW02" && id != "BOOT2")) return false;
  }
  return false;
}

bool CallsItselfFat12(const std::string& hostPath) {
  host::ImageFile image;
  std::array<char, 512> boot{};
  std::size_t done = 0;
  if (host::ImageFile::Open(hostPath, image, true) != host::Error::None ||
      image.ReadAt(0, boot.data(), boot.size(), done) != host::Error::None || done < boot.size())
    return false;
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(boot[at]); };
  // 0x29 at 38: the serial, the label and the type field follow.
  return byte(510) == 0x55 && byte(511) == 0xAA && byte(38) == 0x29 &&
         std::string_view(boot.data() + 54, 5) == "FAT12";
}

}  // namespace mapping
