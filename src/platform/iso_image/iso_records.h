#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/iso_image/iso_image.h"

namespace dos {

// Which names a tree of directory records carries.
enum class IsoNaming { Iso, Joliet, RockRidge };

struct IsoNameRule {
  IsoNaming naming = IsoNaming::Iso;
  std::uint8_t suspSkip = 0;  // bytes before the Rock Ridge entries of each record
};

// One directory record, as the parts of the drive need it.
struct IsoRecord {
  std::string name;            // ISO without version and trailing dot, Joliet as UTF-8, or Rock Ridge
  std::uint32_t extent = 0;    // the first sector of the data
  std::uint32_t size = 0;      // bytes of data
  std::uint8_t flags = 0;      // the ISO file flags
  std::int64_t utcTime = 0;    // the recording time, seconds since the epoch
  std::uint64_t position = 0;  // where the record lies on the image
  std::uint32_t mode = 0;      // the POSIX mode of Rock Ridge; 0 without it
  std::string link;            // a symbolic link's target, "/" between names; empty when it leads nowhere

  bool Hidden() const { return (flags & 0x01) != 0; }
  bool Directory() const { return (flags & 0x02) != 0; }
  bool OwnerExecutable() const { return (mode & 0100) != 0; }
  // The file type of the Rock Ridge mode, for the records that are no folder.
  bool Link() const { return !Directory() && (mode & kTypeBits) == kLinkType; }
  // A FIFO, a device or a socket: nothing that a program reads as a file.
  bool Special() const;
  bool Regular() const { return !Directory() && !Link() && !Special(); }

  static constexpr std::uint32_t kTypeBits = 0170000;
  static constexpr std::uint32_t kLinkType = 0120000;
};

// Parses the record at the start of bytes (which end where its sector ends), its name
// the identifier as recorded; false when it is damaged.
bool ParseRecord(std::span<const std::uint8_t> bytes, std::uint64_t position, IsoRecord& record);

// The records of a folder, without "." and ".." and associated files; false when the
// folder's data or one of its records is damaged or lies past the image's end.
bool ReadFolder(const IsoImage& image, const IsoRecord& folder, const IsoNameRule& rule,
                std::vector<IsoRecord>& records);

// The Rock Ridge rule of a tree whose root is given: the SUSP indicator in the root's "."
// record; the plain ISO rule when there is none.
IsoNameRule RockRidgeRule(const IsoImage& image, const IsoRecord& root);

}  // namespace dos
