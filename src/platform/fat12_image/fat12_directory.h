#pragma once

#include <array>
#include <cstdint>
#include <string>

// One 32-byte entry of a FAT directory.
namespace dos {

inline constexpr std::uint32_t kDirEntryBytes = 32;

struct Fat12Entry {
  std::array<std::uint8_t, 11> name{};  // base and extension, blank-padded, as stored
  std::uint8_t attr = 0;
  std::uint32_t stamp = 0;  // DOS date (high word) and time (low word)
  std::uint32_t firstCluster = 0;
  std::uint32_t size = 0;

  static Fat12Entry Decode(const std::uint8_t* bytes);
  // Fills the fields this struct holds, the creation and access stamps from stamp; the
  // other bytes of the slot become 0.
  void Encode(std::uint8_t* bytes) const;

  bool IsEnd() const { return name[0] == 0x00; }  // this slot and all after it are unused
  bool IsDeleted() const { return name[0] == 0xE5; }
  bool IsLongNamePart() const { return (attr & 0x3F) == 0x0F; }
  bool IsVolumeLabel() const { return !IsLongNamePart() && (attr & 0x08) != 0; }
  bool IsDotEntry() const { return name[0] == '.'; }
  bool IsFolder() const { return (attr & 0x10) != 0; }
  // A file or folder that DOS lists.
  bool IsVisible() const {
    return !IsEnd() && !IsDeleted() && !IsLongNamePart() && !IsVolumeLabel() && !IsDotEntry();
  }

  // "NAME.EXT" as stored, in capitals; the label's 11 characters without the trailing blanks.
  std::string DosName() const;
  std::string Label() const;
  // The stored name is an 8.3 name of the DOS set (blanks only as padding).
  bool HasDosName() const;
};

// The stored form of a valid 8.3 name ("." and ".." too), upper-cased.
std::array<std::uint8_t, 11> StoredName(const std::string& dosName);

}  // namespace dos
