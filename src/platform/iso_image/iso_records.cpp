#include "platform/iso_image/iso_records.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/dos/little_endian.h"

namespace dos {
namespace {

constexpr std::size_t kMinRecord = 34;
constexpr int kMaxContinuations = 32;  // a chain of continuation areas that loops ends here
// The kernel reads a link's target into one page, its last byte a NUL: a longer one leads nowhere.
constexpr std::size_t kMaxLinkTarget = 4095;

// The flags of a component of a symbolic link.
enum LinkComponent : std::uint8_t {
  kContinues = 0x01,  // its name goes on in the next component
  kCurrent = 0x02,
  kParent = 0x04,
  kRoot = 0x08,
  kVolumeRoot = 0x10,
};

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The seven bytes of a recording time: years since 1900, month, day, hour, minute,
// second, and the offset from UTC in quarter hours.
std::int64_t RecordingTime(const std::uint8_t* bytes) {
  const std::int64_t days = DaysFromCivil(1900 + bytes[0], bytes[1], bytes[2]);
  const std::int64_t local = ((days * 24 + bytes[3]) * 60 + bytes[4]) * 60 + bytes[5];
  return local - std::int64_t{static_cast<std::int8_t>(bytes[6])} * 15 * 60;
}

// The version (";1") and a trailing dot are no part of the name.
std::string WithoutVersion(std::string name) {
  name.erase(std::min(name.find(';'), name.size()));
  if (name.size() > 1 && name.back() == '.') name.pop_back();
  return name;
}

void AppendUtf8(std::string& text, std::uint32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | code >> 6);
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | code >> 12);
    text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | code >> 18);
    text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Joliet names are UCS-2 big-endian; a pair of surrogates stands for one character.
std::string JolietName(std::string_view ucs2) {
  std::string text;
  for (std::size_t i = 0; i + 1 < ucs2.size(); i += 2) {
    std::uint32_t code = static_cast<std::uint8_t>(ucs2[i]) << 8 | static_cast<std::uint8_t>(ucs2[i + 1]);
    if (code >= 0xD800 && code < 0xDC00 && i + 3 < ucs2.size()) {
      const std::uint32_t low =
          static_cast<std::uint8_t>(ucs2[i + 2]) << 8 | static_cast<std::uint8_t>(ucs2[i + 3]);
      if (low >= 0xDC00 && low < 0xE000) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(text, code);
  }
  return text;
}

// What the Rock Ridge entries of one record say about its name, mode and link.
struct RockRidgeEntries {
  std::string name;
  bool named = false;
  bool relocated = false;              // this folder's real place is deeper in the tree ...
  std::optional<std::uint32_t> child;  // ... where a file record links to it
  std::uint32_t mode = 0;
  std::string link;
  bool linkContinues = false;  // the last component's name goes on in the next one
  bool linkUnusable = false;   // a component that is damaged or names another host
  bool cut = false;            // the entries end in damage

  // The link's target when it was read whole and the kernel could read it.
  bool LinkWhole() const {
    return !linkUnusable && !linkContinues && !cut && !link.empty() && link.size() <= kMaxLinkTarget;
  }
};

// Adds the components of one SL entry to the link's target. A component's name may go
// on in the next component, of the same entry or of the next one.
void AddLinkComponents(std::span<const std::uint8_t> components, RockRidgeEntries& entries) {
  std::size_t at = 0;
  while (at + 2 <= components.size()) {
    const std::uint8_t flags = components[at];
    const std::size_t length = components[at + 1];
    if (length > components.size() - at - 2) {
      entries.linkUnusable = true;
      return;
    }
    std::string& link = entries.link;
    if (!entries.linkContinues && !link.empty() && link.back() != '/') link += '/';
    switch (flags & ~kContinues) {
      case 0:
        link.append(reinterpret_cast<const char*>(components.data() + at + 2), length);
        break;
      case kCurrent:
        link += '.';
        break;
      case kParent:
        link += "..";
        break;
      case kRoot:
      case kVolumeRoot:  // the root of the volume that holds the link: this image's
        link += '/';
        break;
      default:  // the root of the host, or flags of no meaning
        entries.linkUnusable = true;
        break;
    }
    entries.linkContinues = (flags & kContinues) != 0;
    at += 2 + length;
  }
}

struct Continuation {
  std::uint32_t sector;
  std::uint32_t offset;
  std::uint32_t size;
};

// Reads the entries of one system use area; a malformed entry ends the area (zeros are
// padding). What was read before it stands, but a link is followed only when its
// target was read whole.
std::optional<Continuation> ReadEntries(std::span<const std::uint8_t> area, RockRidgeEntries& entries) {
  std::optional<Continuation> next;
  std::size_t at = 0;
  while (at + 4 <= area.size()) {
    const std::uint8_t* entry = area.data() + at;
    const std::size_t length = entry[2];
    if (length < 4 || length > area.size() - at) {
      entries.cut = entry[0] != 0;
      break;
    }
    const std::string_view signature(reinterpret_cast<const char*>(entry), 2);
    if (signature == "ST") break;
    if (signature == "NM" && length >= 5 && (entry[4] & 0x06) == 0) {
      entries.name.append(reinterpret_cast<const char*>(entry + 5), length - 5);
      entries.named = true;
    } else if (signature == "RE") {
      entries.relocated = true;
    } else if (signature == "PX" && length >= 12) {
      entries.mode = Le32(entry + 4);
    } else if (signature == "SL" && length >= 5) {
      AddLinkComponents(std::span(entry + 5, length - 5), entries);
    } else if (signature == "CL" && length >= 12) {
      entries.child = Le32(entry + 4);
    } else if (signature == "CE" && length >= 28) {
      next = Continuation{Le32(entry + 4), Le32(entry + 12), Le32(entry + 20)};
    }
    at += length;
  }
  return next;
}

// False when a continuation area lies outside its sector or past the image's end.
bool ReadRockRidge(const IsoImage& image, std::span<const std::uint8_t> area, RockRidgeEntries& entries) {
  std::uint8_t sector[kIsoSectorSize];
  std::optional<Continuation> next = ReadEntries(area, entries);
  for (int hop = 0; next && hop < kMaxContinuations; ++hop) {
    if (next->offset >= kIsoSectorSize || next->size > kIsoSectorSize - next->offset) return false;
    if (!image.ReadSectors(next->sector, 1, sector)) return false;
    next = ReadEntries(std::span(sector + next->offset, next->size), entries);
  }
  if (next) entries.cut = true;
  return true;
}

// A folder moved away from its deep place is reached through a link at that place; its
// own "." record tells where its records lie.
bool FollowChildLink(const IsoImage& image, std::uint32_t sector, IsoRecord& record) {
  std::uint8_t data[kIsoSectorSize];
  IsoRecord dot;
  if (!image.ReadSectors(sector, 1, data) || !ParseRecord(std::span(data, kIsoSectorSize), 0, dot)) return false;
  record.extent = dot.extent;
  record.size = dot.size;
  record.flags |= 0x02;
  return true;
}

// The system use area of a record follows its name and a padding byte after an even name.
std::span<const std::uint8_t> SystemUseArea(std::span<const std::uint8_t> record, std::uint8_t skip) {
  const std::size_t nameLength = record[32];
  const std::size_t start = 33 + nameLength + (nameLength % 2 == 0 ? 1 : 0) + skip;
  return start < record.size() ? record.subspan(start) : std::span<const std::uint8_t>();
}

bool IsDotOrDotDot(const std::string& identifier) {
  return identifier.size() == 1 && (identifier[0] == '\0' || identifier[0] == '\1');
}

enum class Named { Kept, LeftOut, Damaged };

// Gives the record its name by the rule.
Named NameRecord(const IsoImage& image, std::span<const std::uint8_t> bytes, const IsoNameRule& rule,
                 IsoRecord& record) {
  switch (rule.naming) {
    case IsoNaming::Iso:
      record.name = WithoutVersion(record.name);
      break;
    case IsoNaming::Joliet:
      record.name = WithoutVersion(JolietName(record.name));
      break;
    case IsoNaming::RockRidge: {
      RockRidgeEntries entries;
      if (!ReadRockRidge(image, SystemUseArea(bytes.first(bytes[0]), rule.suspSkip), entries))
        return Named::Damaged;
      if (entries.child && !FollowChildLink(image, *entries.child, record)) return Named::Damaged;
      if (entries.relocated) return Named::LeftOut;
      record.name = entries.named && !entries.name.empty() ? entries.name : WithoutVersion(record.name);
      record.mode = entries.mode;
      if (record.Link() && entries.LinkWhole()) record.link = std::move(entries.link);
      break;
    }
  }
  return Named::Kept;
}

}  // namespace

bool IsoRecord::Special() const {
  constexpr std::uint32_t kFifo = 0010000, kCharDevice = 0020000, kBlockDevice = 0060000, kSocket = 0140000;
  const std::uint32_t type = mode & kTypeBits;
  return !Directory() && (type == kFifo || type == kCharDevice || type == kBlockDevice || type == kSocket);
}

bool ParseRecord(std::span<const std::uint8_t> bytes, std::uint64_t position, IsoRecord& record) {
  if (bytes.size() < kMinRecord) return false;
  const std::size_t length = bytes[0];
  const std::size_t nameLength = bytes[32];
  if (length < kMinRecord || length > bytes.size() || nameLength == 0 || 33 + nameLength > length) return false;
  const std::uint64_t extent = std::uint64_t{Le32(&bytes[2])} + bytes[1];  // after the extended attributes
  if (extent > UINT32_MAX) return false;
  record.extent = static_cast<std::uint32_t>(extent);
  record.size = Le32(&bytes[10]);
  record.utcTime = RecordingTime(&bytes[18]);
  record.flags = bytes[25];
  record.name.assign(reinterpret_cast<const char*>(&bytes[33]), nameLength);
  record.position = position;
  return true;
}

bool ReadFolder(const IsoImage& image, const IsoRecord& folder, const IsoNameRule& rule,
                std::vector<IsoRecord>& records) {
  const std::size_t sectors = (std::size_t{folder.size} + kIsoSectorSize - 1) / kIsoSectorSize;
  if (!image.Holds(std::uint64_t{folder.extent} * kIsoSectorSize, sectors * kIsoSectorSize)) return false;
  std::vector<std::uint8_t> data(sectors * kIsoSectorSize);
  if (!image.ReadSectors(folder.extent, static_cast<std::uint32_t>(sectors), data.data())) return false;
  const std::uint64_t base = std::uint64_t{folder.extent} * kIsoSectorSize;
  // Records never cross a sector's end; a zero length byte ends a sector's records.
  for (std::size_t sector = 0; sector < folder.size; sector += kIsoSectorSize) {
    const std::size_t end = std::min<std::size_t>(folder.size, sector + kIsoSectorSize);
    std::size_t at = sector;
    while (at < end && data[at] != 0) {
      const std::span<const std::uint8_t> bytes(data.data() + at, end - at);
      IsoRecord record;
      if (!ParseRecord(bytes, base + at, record)) return false;
      at += bytes[0];
      if (IsDotOrDotDot(record.name) || (record.flags & 0x04) != 0) continue;  // 0x04: an associated file
      const Named named = NameRecord(image, bytes, rule, record);
      if (named == Named::Damaged) return false;
      if (named == Named::Kept) records.push_back(std::move(record));
    }
  }
  return true;
}

IsoNameRule RockRidgeRule(const IsoImage& image, const IsoRecord& root) {
  std::uint8_t sector[kIsoSectorSize];
  IsoRecord dot;
  if (root.size == 0 || !image.ReadSectors(root.extent, 1, sector)) return {};
  const std::span<const std::uint8_t> bytes(sector, std::min<std::size_t>(root.size, kIsoSectorSize));
  if (!ParseRecord(bytes, 0, dot)) return {};
  const std::span<const std::uint8_t> area = SystemUseArea(bytes.first(bytes[0]), 0);
  if (area.size() < 7 || area[0] != 'S' || area[1] != 'P' || area[4] != 0xBE || area[5] != 0xEF) return {};
  return {IsoNaming::RockRidge, area[6]};
}

}  // namespace dos
