/*
 * Lays out small ISO 9660 images in a zero-filled byte vector, one 2048-byte sector per folder.
 * The constructor writes the descriptors, then Folder and Data fill the sectors the caller picks,
 * and Record encodes the root's entry as well as those in folders. Extents and sizes go in as
 * given, without being compared with the image, which is how CraftedIsoImages gets loops and
 * out-of-range files.
 */
#include "crafted_iso.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace fuzz {
namespace {

constexpr std::uint32_t kSector = 2048;
constexpr std::uint32_t kRootRecordAt = 156;

// Little-endian first, then the same value big-endian: 2048 becomes 00 08 00 00 00 00 08 00.
void Both32(std::uint8_t* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    p[i] = static_cast<std::uint8_t>(value >> (8 * i));
    p[7 - i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

void Both16(std::uint8_t* p, std::uint32_t value) {
  p[0] = p[3] = static_cast<std::uint8_t>(value);
  p[1] = p[2] = static_cast<std::uint8_t>(value >> 8);
}

// A field of fixed width: no terminating NUL.
void Put(std::uint8_t* p, std::string_view text) { std::copy(text.begin(), text.end(), p); }

// One directory record at p; its length.
std::size_t Record(std::uint8_t* p, const std::string& name, std::uint32_t extent, std::uint32_t size,
                   bool folder) {
  // Records have an even length: a 1-character name gives 34 bytes, a 12-character one 46. The
  // length is stored in one byte, so a name may have at most 221 characters.
  const std::size_t length = (33 + name.size() + 1) & ~std::size_t{1};
  std::memset(p, 0, length);
  p[0] = static_cast<std::uint8_t>(length);
  Both32(p + 2, extent);
  Both32(p + 10, size);
  const std::uint8_t when[7] = {100, 1, 2, 3, 4, 5, 0};  // 2000-01-02 03:04:05 UTC
  std::memcpy(p + 18, when, sizeof when);
  p[25] = folder ? 0x02 : 0x00;
  Both16(p + 28, 1);
  p[32] = static_cast<std::uint8_t>(name.size());
  Put(p + 33, name);
  return length;
}

}  // namespace

// Sectors 16 and 17 take the two descriptors, so an image needs at least 18 sectors, and folders
// and data start at sector 18.
CraftedIso::CraftedIso(std::uint32_t sectors, std::uint32_t rootExtent)
    : bytes_(std::size_t{sectors} * kSector, 0) {
  std::uint8_t* pvd = &bytes_[std::size_t{16} * kSector];
  pvd[0] = 1;
  Put(pvd + 1, "CD001");
  pvd[6] = 1;
  std::memset(pvd + 8, ' ', 64);
  Put(pvd + 40, "CRAFTED");
  Both32(pvd + 80, sectors);
  Both16(pvd + 120, 1);
  Both16(pvd + 124, 1);
  Both16(pvd + 128, kSector);
  Record(pvd + kRootRecordAt, std::string(1, '\0'), rootExtent, kSector, true);
  std::memset(pvd + 190, ' ', 623);
  pvd[881] = 1;
  std::uint8_t* end = &bytes_[std::size_t{17} * kSector];
  end[0] = 255;
  Put(end + 1, "CD001");
  end[6] = 1;
}

void CraftedIso::Folder(std::uint32_t at, std::uint32_t parent, const std::vector<CraftedRecord>& records) {
  std::uint8_t* p = &bytes_[std::size_t{at} * kSector];
  std::size_t used = Record(p, std::string(1, '\0'), at, kSector, true);
  used += Record(p + used, std::string(1, '\1'), parent, kSector, true);
  for (const CraftedRecord& record : records) {
    // 34 plus the name is the most a record can take. The first one that might not fit ends the
    // folder, and the rest are dropped.
    if (used + 34 + record.name.size() > kSector) break;
    used += Record(p + used, record.name, record.extent, record.size, record.folder);
  }
}

void CraftedIso::Data(std::uint32_t at, const std::string& bytes) {
  std::copy(bytes.begin(), bytes.end(), &bytes_[std::size_t{at} * kSector]);
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> CraftedIsoImages() {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> images;

  CraftedIso sound(22, 18);
  sound.Folder(18, 18, {{"ORV3", 19, kSector, true}, {"README.TXT;1", 21, 6, false}});
  sound.Folder(19, 18, {{"SETUP.EXE;1", 20, 5, false}});
  // The explicit length keeps the NUL inside the string and matches the size of 5 in the record.
  sound.Data(20, std::string("MZ\x90\0\3", 5));
  sound.Data(21, "hello\n");
  images.emplace_back("sound.iso", sound.Bytes());

  // 12 levels of 6 records each pointing at the next level's one folder: 6^12 paths.
  constexpr std::uint32_t kLevels = 12;
  CraftedIso shared(18 + kLevels + 1, 18);
  for (std::uint32_t level = 0; level < kLevels; ++level) {
    std::vector<CraftedRecord> records;
    for (char c = 'A'; c < 'G'; ++c) records.push_back({std::string(1, c), 19 + level, kSector, true});
    shared.Folder(18 + level, level == 0 ? 18 : 17 + level, records);
  }
  // The file's extent is this folder's own sector, so reading it returns directory records.
  shared.Folder(18 + kLevels, 17 + kLevels, {{"LAST.TXT;1", 18 + kLevels, 100, false}});
  images.emplace_back("shared_extents.iso", shared.Bytes());

  CraftedIso self(20, 18);
  self.Folder(18, 18, {{"LOOP", 19, kSector, true}, {"ROOT", 18, kSector, true}});
  self.Folder(19, 18, {{"SELF", 19, kSector, true}});
  images.emplace_back("folder_in_itself.iso", self.Bytes());

  CraftedIso past(20, 18);
  // Sector 19 is the image's last. BIG.DAT starts inside the image but runs far past it, and its
  // end overflows 32 bits; FAR.DAT's byte offset alone, near 4 TiB, does too. EMPTY has a valid
  // sector but no bytes, not even "." and "..".
  past.Folder(18, 18,
              {{"BIG.DAT;1", 19, 0xFFFFFFF0u, false},
               {"FAR.DAT;1", 0x7FFFFFFFu, 10, false},
               {"GONE", 5000, kSector, true},
               {"EMPTY", 19, 0, true}});
  images.emplace_back("past_the_end.iso", past.Bytes());
  return images;
}

}  // namespace fuzz
