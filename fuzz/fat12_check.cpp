/*
 * Walks a FAT12 image from its root folder and returns the first inconsistency it meets, or
 * nothing. Fat12Problem reads the geometry and tests the image's length before Check looks at the
 * tables and folders. Run keeps a list of folders still to visit, to which Folder adds the
 * subfolders it finds. Chain marks clusters in one map shared by the whole walk, which finds
 * crossed chains and also ends the walk where folders or chains loop.
 */
#include "fat12_check.h"

#include <cstring>
#include <set>

#include "platform/fat12_image/fat12_directory.h"
#include "platform/fat12_image/fat12_geometry.h"

namespace fuzz {
namespace {

using Slots = std::vector<std::uint64_t>;  // offsets of a folder's 32-byte slots

class Check {
 public:
  // Cluster numbers start at 2, so the map has two extra places and is indexed by the number
  // itself.
  Check(const std::vector<std::uint8_t>& image, const dos::Fat12Geometry& geometry)
      : image_(image), g_(geometry), used_(geometry.ClusterCount() + 2, false) {}

  std::optional<std::string> Run() {
    if (g_.fatCount == 2 && std::memcmp(&image_[g_.FatOffset(0)], &image_[g_.FatOffset(1)], g_.FatBytes()) != 0) {
      return "the copies of the table differ";
    }
    Slots root;
    for (std::uint32_t i = 0; i < g_.rootEntries; ++i)
      root.push_back(g_.RootOffset() + std::uint64_t{i} * dos::kDirEntryBytes);
    std::vector<Slots> folders{root};
    while (!folders.empty()) {
      // Moved out of the list before the call, because Folder appends to that same list and may
      // reallocate it.
      const Slots folder = std::move(folders.back());
      folders.pop_back();
      if (auto problem = Folder(folder, folders)) return problem;
    }
    return std::nullopt;
  }

 private:
  std::uint32_t Next(std::uint32_t cluster) const {
    // Two 12-bit entries share three bytes: cluster 4 has byte 6 and the low half of byte 7,
    // cluster 5 the high half of byte 7 and byte 8.
    const std::uint8_t* p = &image_[g_.FatOffset(0) + cluster + cluster / 2];
    return cluster % 2 == 0 ? p[0] | ((p[1] & 0x0Fu) << 8) : (p[0] >> 4) | (std::uint32_t{p[1]} << 4);
  }

  bool InRange(std::uint32_t cluster) const { return cluster >= 2 && cluster < used_.size(); }

  std::optional<std::string> Chain(const std::string& name, std::uint32_t first,
                                   std::vector<std::uint32_t>& chain) {
    // Values from 0xFF8 up end the chain, so a first cluster that high leaves it empty. A free
    // entry (0) on the way fails the range test.
    for (std::uint32_t cluster = first; cluster < 0xFF8; cluster = Next(cluster)) {
      if (!InRange(cluster)) return name + ": its chain reaches cluster " + std::to_string(cluster);
      if (used_[cluster]) return name + ": cluster " + std::to_string(cluster) + " is in two chains";
      used_[cluster] = true;
      chain.push_back(cluster);
    }
    return std::nullopt;
  }

  std::optional<std::string> Folder(const Slots& slots, std::vector<Slots>& folders) {
    bool ended = false;
    std::set<std::string> names;
    for (const std::uint64_t offset : slots) {
      const dos::Fat12Entry entry = dos::Fat12Entry::Decode(&image_[offset]);
      // Every slot after the first unused one is unused too, or a new entry there would
      // bring back whatever follows it.
      if (ended && !entry.IsEnd()) return "a used slot after the folder's end at " + std::to_string(offset);
      ended = ended || entry.IsEnd();
      if (ended || !entry.IsVisible()) continue;
      const std::string name = entry.DosName();
      if (!names.insert(name).second) return name + ": a name twice in one folder";
      const bool folder = (entry.attr & 0x10) != 0;
      std::vector<std::uint32_t> chain;
      if (entry.firstCluster != 0) {
        if (auto problem = Chain(name, entry.firstCluster, chain)) return problem;
      }
      if (folder) {
        if (chain.empty()) return name + ": a folder without clusters";
        Slots inside;
        for (const std::uint32_t cluster : chain) {
          for (std::uint32_t i = 0; i < g_.ClusterBytes() / dos::kDirEntryBytes; ++i) {
            inside.push_back(g_.ClusterOffset(cluster) + std::uint64_t{i} * dos::kDirEntryBytes);
          }
        }
        folders.push_back(std::move(inside));
      } else if (const std::uint64_t needed =
                     (std::uint64_t{entry.size} + g_.ClusterBytes() - 1) / g_.ClusterBytes();
                 needed != chain.size()) {
        // The need is rounded up in 64 bits, so a size near 4 GB does not wrap: with 512-byte
        // clusters, 513 bytes need 2 and an empty file needs none.
        return name + ": " + std::to_string(entry.size) + " bytes in a chain of " + std::to_string(chain.size()) +
               " clusters";
      }
    }
    return std::nullopt;
  }

  const std::vector<std::uint8_t>& image_;
  const dos::Fat12Geometry& g_;
  std::vector<bool> used_;
};

}  // namespace

std::optional<std::string> Fat12Problem(const std::vector<std::uint8_t>& image) {
  const std::optional<dos::Fat12Geometry> geometry = dos::ParseBootSector(image.data(), image.size());
  if (!geometry) return "no FAT12 boot sector";
  // Check relies on this length for the offsets it takes from the geometry.
  if (image.size() < geometry->ImageBytes()) return "the image is shorter than its boot sector says";
  return Check(image, *geometry).Run();
}

}  // namespace fuzz
