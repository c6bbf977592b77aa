/*
 * Walks the volume descriptors of an image and picks the folder tree to use, with the rule for its
 * names. FindTree keeps the first primary root and the first usable Joliet root, then asks
 * RockRidgeRule about the primary one before it chooses between them.
 */
#include "platform/iso_image/iso_volume.h"

#include <optional>
#include <string_view>

namespace dos {
namespace {

constexpr std::uint32_t kFirstDescriptor = 16;
constexpr std::uint32_t kMaxDescriptors = 64;  // a set without its terminator ends here
constexpr std::size_t kRootRecord = 156;

enum DescriptorType : std::uint8_t { kPrimary = 1, kSupplementary = 2, kTerminator = 255 };

// Joliet marks its supplementary descriptor with one of three UCS-2 escape sequences.
bool IsJoliet(const std::uint8_t* descriptor) {
  const std::string_view escape(reinterpret_cast<const char*>(descriptor + 88), 3);
  return escape == "%/@" || escape == "%/C" || escape == "%/E";
}

std::optional<IsoRecord> RootOf(const std::uint8_t* descriptor, std::uint32_t sector) {
  IsoRecord root;
  const std::uint64_t position = std::uint64_t{sector} * kIsoSectorSize + kRootRecord;
  // The span is just the smallest size ParseRecord takes, so a root record with a name longer than
  // one byte is refused.
  if (!ParseRecord(std::span(descriptor + kRootRecord, 34), position, root) || !root.Directory()) return {};
  return root;
}

}  // namespace

bool FindTree(const IsoImage& image, IsoTree& tree) {
  std::optional<IsoRecord> primary;
  std::optional<IsoRecord> joliet;
  std::uint8_t descriptor[kIsoSectorSize];
  // Tries sectors 16 to 79. Running out of them without a terminator is no error: the roots found
  // by then still count.
  for (std::uint32_t sector = kFirstDescriptor; sector < kFirstDescriptor + kMaxDescriptors; ++sector) {
    if (!image.ReadSectors(sector, 1, descriptor)) return false;
    if (std::string_view(reinterpret_cast<const char*>(descriptor + 1), 5) != "CD001") return false;
    if (descriptor[0] == kTerminator) break;
    if (descriptor[0] == kPrimary && !primary) {
      if (!(primary = RootOf(descriptor, sector))) return false;
    } else if (descriptor[0] == kSupplementary && IsJoliet(descriptor) && !joliet) {
      // A damaged Joliet root only leaves joliet empty, and a later descriptor may fill it; a
      // damaged primary root fails the whole search.
      joliet = RootOf(descriptor, sector);
    }
  }
  if (!primary) return false;
  const IsoNameRule rockRidge = RockRidgeRule(image, *primary);
  if (rockRidge.naming == IsoNaming::RockRidge || !joliet) {
    tree = {*primary, rockRidge};
  } else {
    tree = {*joliet, {IsoNaming::Joliet, 0}};
  }
  return true;
}

}  // namespace dos
