/*
 * Holds the FAT in memory, follows and changes its packed 12-bit entries, and writes the changed
 * bytes to each copy on the image. Load has to come first, since it sizes the arrays the other
 * methods index. Set keeps the link counts, the lower bound for the free search and the changed
 * byte range in step with the table; changes stay in memory until Flush.
 */
#include "platform/fat12_image/fat12_table.h"

#include <algorithm>

#include "platform/host/image_file.h"

namespace dos {
namespace {

// Cluster values from here up end a chain; 0xFF7 marks a bad cluster.
constexpr std::uint32_t kFirstEndMark = 0xFF8;

}  // namespace

host::Error Fat12Table::Load(const host::ImageFile& image, const Fat12Geometry& geometry) {
  geometry_ = geometry;
  lastCluster_ = geometry.ClusterCount() + 1;
  bytes_.assign(geometry.FatBytes(), 0);
  std::size_t done = 0;
  if (const host::Error error = image.ReadAt(geometry.FatOffset(0), bytes_.data(), bytes_.size(), done);
      error != host::Error::None)
    return error;
  dirtyBegin_ = dirtyEnd_ = 0;
  if (done != bytes_.size()) return host::Error::Other;
  // links_ counts how many entries point at each cluster, so the whole table must be loaded before
  // it is filled.
  links_.assign(lastCluster_ + 1, 0);
  for (std::uint32_t cluster = 2; cluster <= lastCluster_; ++cluster) Link(Get(cluster), true);
  firstTakeable_ = 2;
  return host::Error::None;
}

// Free, bad and end values, and numbers beyond the disk, have no counter and are skipped.
void Fat12Table::Link(std::uint32_t target, bool added) {
  if (!IsDataCluster(target)) return;
  if (added) {
    ++links_[target];
  } else {
    --links_[target];
  }
}

// In a damaged table a chain may point at a cluster marked free. Handing that one out would join
// two files, so it must also have no links.
bool Fat12Table::Takeable(std::uint32_t cluster) const { return Get(cluster) == kFree && links_[cluster] == 0; }

// Two entries share three bytes. Cluster 4 takes the low 12 bits of the pair at byte 6, cluster 5
// the high 12 bits of the pair at byte 7.
std::uint32_t Fat12Table::Get(std::uint32_t cluster) const {
  const std::size_t at = cluster + cluster / 2;
  const std::uint32_t pair = bytes_[at] | (std::uint32_t{bytes_[at + 1]} << 8);
  return (cluster & 1) != 0 ? pair >> 4 : pair & 0xFFF;
}

void Fat12Table::Set(std::uint32_t cluster, std::uint32_t value) {
  const std::uint32_t old = Get(cluster);
  Link(old, false);
  Link(value, true);
  // Either may have become takeable.
  if (value == kFree) firstTakeable_ = std::min(firstTakeable_, cluster);
  if (IsDataCluster(old)) firstTakeable_ = std::min(firstTakeable_, old);
  const std::size_t at = cluster + cluster / 2;
  // The shared byte's other half belongs to the neighbour and is kept. Setting cluster 3 to 0x123
  // puts 3 in the high half of byte 4 and 0x12 in byte 5.
  if ((cluster & 1) != 0) {
    bytes_[at] = static_cast<std::uint8_t>((bytes_[at] & 0x0F) | ((value & 0x0F) << 4));
    bytes_[at + 1] = static_cast<std::uint8_t>(value >> 4);
  } else {
    bytes_[at] = static_cast<std::uint8_t>(value);
    bytes_[at + 1] = static_cast<std::uint8_t>((bytes_[at + 1] & 0xF0) | ((value >> 8) & 0x0F));
  }
  if (dirtyBegin_ == dirtyEnd_) {
    dirtyBegin_ = at;
    dirtyEnd_ = at + 2;
  } else {
    dirtyBegin_ = std::min(dirtyBegin_, at);
    dirtyEnd_ = std::max(dirtyEnd_, at + 2);
  }
}

// False when the chain meets a free, bad, out-of-range or repeated cluster; clusters then holds
// the part before it. The seen marks also make a looping chain end.
bool Fat12Table::Chain(std::uint32_t first, std::vector<std::uint32_t>& clusters) const {
  clusters.clear();
  if (first == kFree) return true;
  std::vector<bool> seen(lastCluster_ + 1, false);
  for (std::uint32_t cluster = first; cluster < kFirstEndMark; cluster = Get(cluster)) {
    if (!IsDataCluster(cluster) || seen[cluster]) return false;
    seen[cluster] = true;
    clusters.push_back(cluster);
  }
  return true;
}

std::vector<std::uint32_t> Fat12Table::FindFree(std::uint32_t count, std::uint32_t from) {
  std::vector<std::uint32_t> found;
  while (firstTakeable_ <= lastCluster_ && !Takeable(firstTakeable_)) ++firstTakeable_;
  if (!IsDataCluster(from)) from = 2;
  // Searches from the given cluster to the end, then wraps to the start: with from 10 and the
  // first takeable at 4, it tries 10 and up, then 4 to 9. Fewer than count may come back, and
  // nothing is marked as taken.
  for (std::uint32_t cluster = std::max(from, firstTakeable_); cluster <= lastCluster_ && found.size() < count;
       ++cluster) {
    if (Takeable(cluster)) found.push_back(cluster);
  }
  for (std::uint32_t cluster = firstTakeable_; cluster < from && found.size() < count; ++cluster) {
    if (Takeable(cluster)) found.push_back(cluster);
  }
  return found;
}

host::Error Fat12Table::Flush(host::ImageFile& image) {
  if (dirtyBegin_ == dirtyEnd_) return host::Error::None;
  for (std::uint32_t copy = 0; copy < geometry_.fatCount; ++copy) {
    if (const host::Error error = image.WriteAt(geometry_.FatOffset(copy) + dirtyBegin_,
                                                bytes_.data() + dirtyBegin_, dirtyEnd_ - dirtyBegin_);
        error != host::Error::None) {
      return error;
    }
  }
  // Reset only once every copy is written, so after an error the next Flush writes the same range
  // to all of them again.
  dirtyBegin_ = dirtyEnd_ = 0;
  return host::Error::None;
}

}  // namespace dos
