#include "platform/fat12_image/fat12_directory.h"

#include "platform/dos/little_endian.h"
#include "platform/dos/short_names.h"

namespace dos {
namespace {

// A name that begins with 0xE5 is stored with 0x05, so that it does not read as deleted.
constexpr std::uint8_t kE5StandIn = 0x05;

std::string Trimmed(const std::uint8_t* begin, std::size_t size) {
  while (size > 0 && begin[size - 1] == ' ') --size;
  return std::string(reinterpret_cast<const char*>(begin), size);
}

}  // namespace

Fat12Entry Fat12Entry::Decode(const std::uint8_t* bytes) {
  Fat12Entry entry;
  for (std::size_t i = 0; i < entry.name.size(); ++i) entry.name[i] = bytes[i];
  entry.attr = bytes[11];
  entry.stamp = (Le16(bytes + 24) << 16) | Le16(bytes + 22);
  entry.firstCluster = Le16(bytes + 26);
  entry.size = Le16(bytes + 28) | (Le16(bytes + 30) << 16);
  return entry;
}

void Fat12Entry::Encode(std::uint8_t* bytes) const {
  for (std::size_t i = 0; i < kDirEntryBytes; ++i) bytes[i] = 0;
  for (std::size_t i = 0; i < name.size(); ++i) bytes[i] = name[i];
  bytes[11] = attr;
  // Created and last read when last changed, as mtools writes a file; DOS itself leaves these
  // bytes 0, which later systems show as 1980.
  Put16(bytes + 14, stamp & 0xFFFF);
  Put16(bytes + 16, stamp >> 16);
  Put16(bytes + 18, stamp >> 16);
  Put16(bytes + 22, stamp & 0xFFFF);
  Put16(bytes + 24, stamp >> 16);
  Put16(bytes + 26, firstCluster);
  Put16(bytes + 28, size & 0xFFFF);
  Put16(bytes + 30, size >> 16);
}

std::string Fat12Entry::DosName() const {
  std::array<std::uint8_t, 11> stored = name;
  if (stored[0] == kE5StandIn) stored[0] = 0xE5;
  std::string result = Trimmed(stored.data(), 8);
  const std::string extension = Trimmed(stored.data() + 8, 3);
  if (!extension.empty()) result += "." + extension;
  // Other systems may store lower case; DOS sees the capitals.
  return UpperCase(result);
}

bool Fat12Entry::HasDosName() const { return IsValidShortName(DosName()); }

std::string Fat12Entry::Label() const { return Trimmed(name.data(), name.size()); }

std::array<std::uint8_t, 11> StoredName(const std::string& dosName) {
  std::array<std::uint8_t, 11> stored;
  stored.fill(' ');
  const std::string upper = UpperCase(dosName);
  const std::size_t dot = upper == "." || upper == ".." ? std::string::npos : upper.find('.');
  const std::string base = upper.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : upper.substr(dot + 1);
  for (std::size_t i = 0; i < base.size() && i < 8; ++i) stored[i] = static_cast<std::uint8_t>(base[i]);
  for (std::size_t i = 0; i < extension.size() && i < 3; ++i)
    stored[8 + i] = static_cast<std::uint8_t>(extension[i]);
  if (stored[0] == 0xE5) stored[0] = kE5StandIn;
  return stored;
}

}  // namespace dos
