#pragma once

#include <cstdint>
#include <vector>

#include "platform/fat12_image/fat12_geometry.h"

// The file allocation table of a FAT12 volume, held in memory; the changed bytes are
// written to every copy on the image.
namespace host {
class ImageFile;
enum class Error;
}  // namespace host

namespace dos {

class Fat12Table {
 public:
  static constexpr std::uint32_t kFree = 0;
  static constexpr std::uint32_t kEndOfChain = 0xFFF;

  // The first copy, as the image holds it; the host's error, Other when it is cut short.
  host::Error Load(const host::ImageFile& image, const Fat12Geometry& geometry);

  std::uint32_t Get(std::uint32_t cluster) const;
  void Set(std::uint32_t cluster, std::uint32_t value);
  bool IsDataCluster(std::uint32_t cluster) const { return cluster >= 2 && cluster <= lastCluster_; }

  // The clusters of a chain in order (none for first 0). False when it comes back to a
  // cluster, leaves the disk, or meets a free or bad cluster; clusters then holds the
  // sound part before that.
  bool Chain(std::uint32_t first, std::vector<std::uint32_t>& clusters) const;
  // Up to count free clusters, in disk order from `from` on and then from the start;
  // fewer when the disk has fewer. A free cluster that a damaged chain runs through is
  // not free: given to a new file, it would join the two.
  std::vector<std::uint32_t> FindFree(std::uint32_t count, std::uint32_t from);

  bool Dirty() const { return dirtyBegin_ != dirtyEnd_; }
  // Writes what changed since the last flush to every copy; the host's error, if any.
  host::Error Flush(host::ImageFile& image);

 private:
  void Link(std::uint32_t target, bool added);
  bool Takeable(std::uint32_t cluster) const;

  Fat12Geometry geometry_;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint32_t> links_;  // how many entries of the table point at each cluster
  std::uint32_t lastCluster_ = 0;
  std::uint32_t firstTakeable_ = 2;  // no cluster below it is takeable
  std::size_t dirtyBegin_ = 0;
  std::size_t dirtyEnd_ = 0;
};

}  // namespace dos
