/*
 * Moves a file's bytes between a caller's buffer and the image, using a cluster list that is read
 * from the table once at opening and then kept in step with it. A write grows the chain first,
 * then moves the data, and only marks the directory entry as changed; Commit later hands size,
 * first cluster and stamp to the volume. The volume knows the object by a plain pointer, so Close
 * has to end that registration before the object goes.
 */
#include "platform/fat12_image/fat12_file.h"

#include <algorithm>
#include <limits>

#include "platform/host/local_time.h"

namespace dos {
Fat12File::Fat12File(std::shared_ptr<Fat12Volume> volume, std::uint64_t entryOffset, const Fat12Entry& entry)
    : volume_(std::move(volume)), entryOffset_(entryOffset), entry_(entry) {
  // With a damaged chain clusters_ keeps the sound part: reads inside it still work, while writes
  // are refused.
  damaged_ = !volume_->Table().Chain(entry_.firstCluster, clusters_);
  volume_->Register(this);
}

Fat12File::~Fat12File() { Close(); }

ErrorCode Fat12File::Read(void* buffer, std::size_t size, std::size_t& done) {
  done = 0;
  if (detached_) return kReadFault;
  const std::size_t wanted = std::min<std::size_t>(size, entry_.size > position_ ? entry_.size - position_ : 0);
  const std::uint64_t held = std::uint64_t{clusters_.size()} * volume_->Geometry().ClusterBytes();
  // A size that the chain cannot back fails the whole read instead of shortening it. With two
  // 512-byte clusters and a recorded size of 1500, 400 bytes from 700 would end at 1100, past the
  // 1024 held.
  if (position_ + wanted > held) return kReadFault;
  if (const ErrorCode error = Transfer(position_, wanted, buffer, nullptr)) return error;
  position_ += static_cast<std::uint32_t>(wanted);
  done = wanted;
  return kOk;
}

ErrorCode Fat12File::Write(const void* buffer, std::size_t size, std::size_t& done) {
  done = 0;
  if (damaged_ || detached_) return kWriteFault;
  const std::uint64_t end = std::uint64_t{position_} + size;
  if (end > std::numeric_limits<std::uint32_t>::max()) return kDiskFull;
  const std::size_t held = clusters_.size();
  if (const ErrorCode error = Reserve(end)) return error;
  const std::uint64_t room = std::uint64_t{clusters_.size()} * volume_->Geometry().ClusterBytes();
  // Reserve may have got fewer clusters than asked. Writing 2000 bytes at 1000 with room for 2048
  // moves 1048 of them, and the call then returns kDiskFull with done at 1048.
  const std::size_t fits = static_cast<std::size_t>(std::min<std::uint64_t>(end, room) - position_);
  std::size_t moved = 0;
  const ErrorCode error = Transfer(position_, fits, nullptr, buffer, &moved);
  position_ += static_cast<std::uint32_t>(moved);
  done = moved;
  if (moved > 0) {
    entry_.size = std::max(entry_.size, position_);
    entry_.attr |= faArchive;
    entryChanged_ = true;
    written_ = true;
  }
  if (error != kOk) {
    GiveBack(held);
    return error;
  }
  return fits < size ? kDiskFull : kOk;
}

// A write the image file did not take leaves the chain as long as the bytes the file
// holds, so that the table never has clusters that no size accounts for.
void Fat12File::GiveBack(std::size_t held) {
  const std::uint32_t clusterBytes = volume_->Geometry().ClusterBytes();
  // Rounded up to whole clusters. If a file held 2 clusters of 512 bytes, grew to 5 and ended at
  // size 1300, 3 are needed: the last two are freed and the third becomes the end of the chain.
  const std::size_t needed = (std::size_t{entry_.size} + clusterBytes - 1) / clusterBytes;
  const std::size_t keep = std::max(held, needed);
  if (keep >= clusters_.size()) return;
  volume_->Unallocate({clusters_.begin() + static_cast<std::ptrdiff_t>(keep), clusters_.end()},
                      keep > 0 ? clusters_[keep - 1] : 0);
  clusters_.resize(keep);
  if (keep == 0) entry_.firstCluster = 0;
}

ErrorCode Fat12File::Reserve(std::uint64_t end) {
  const std::uint32_t clusterBytes = volume_->Geometry().ClusterBytes();
  const std::uint64_t needed = (end + clusterBytes - 1) / clusterBytes;
  if (needed <= clusters_.size()) return kOk;
  std::vector<std::uint32_t> added;
  const std::uint32_t last = clusters_.empty() ? 0 : clusters_.back();
  if (const ErrorCode error =
          volume_->Allocate(static_cast<std::uint32_t>(needed - clusters_.size()), last, added)) {
    return error;
  }
  // An empty file has no cluster before the new ones, so the entry itself must point at the first.
  if (clusters_.empty() && !added.empty()) {
    entry_.firstCluster = added.front();
    entryChanged_ = true;
  }
  clusters_.insert(clusters_.end(), added.begin(), added.end());
  return kOk;
}

ErrorCode Fat12File::Transfer(std::uint32_t position, std::size_t size, void* read, const void* written,
                              std::size_t* transferred) {
  const Fat12Geometry& geometry = volume_->Geometry();
  const std::uint32_t clusterBytes = geometry.ClusterBytes();
  std::size_t moved = 0;
  while (moved < size) {
    const std::uint64_t at = std::uint64_t{position} + moved;
    std::size_t index = static_cast<std::size_t>(at / clusterBytes);
    const std::uint64_t offset = geometry.ClusterOffset(clusters_[index]) + at % clusterBytes;
    // As far as the clusters lie next to each other on the disk.
    std::uint64_t runEnd = geometry.ClusterOffset(clusters_[index]) + clusterBytes;
    // Clusters 5, 6 and 9 of 512 bytes, read from the start, take two calls: 1024 bytes, then 512.
    // The run stops growing once it covers what is left.
    while (index + 1 < clusters_.size() && clusters_[index + 1] == clusters_[index] + 1 &&
           runEnd - offset < size - moved) {
      ++index;
      runEnd += clusterBytes;
    }
    const std::size_t run = static_cast<std::size_t>(std::min<std::uint64_t>(runEnd - offset, size - moved));
    const ErrorCode error = read != nullptr
                                ? volume_->ReadData(offset, static_cast<char*>(read) + moved, run)
                                : volume_->WriteData(offset, static_cast<const char*>(written) + moved, run);
    if (error != kOk) return error;
    moved += run;
    if (transferred != nullptr) *transferred = moved;
  }
  return kOk;
}

ErrorCode Fat12File::GetStamp(std::uint32_t& stamp) {
  stamp = entry_.stamp;
  return kOk;
}

ErrorCode Fat12File::SetStamp(std::uint32_t stamp) {
  entry_.stamp = stamp;
  entryChanged_ = true;
  // Clearing this makes Commit keep the given stamp; only a later write replaces it with the
  // current time.
  written_ = false;
  stampSet_ = true;
  return Commit();
}

ErrorCode Fat12File::Commit() {
  if (!entryChanged_ || detached_) return kOk;
  // A file written to since its stamp was set gets the time of its last change, as DOS
  // gives it at the close.
  if (written_) entry_.stamp = host::StampOfHostTime(host::NowSeconds());
  const auto stamps = stampSet_ ? Fat12Volume::Stamps::All : Fat12Volume::Stamps::Modified;
  if (const ErrorCode error = volume_->CommitEntry(entryOffset_, entry_, stamps)) return error;
  // The flags fall only after success, so a failed commit can be tried again.
  entryChanged_ = false;
  stampSet_ = false;
  return kOk;
}

ErrorCode Fat12File::Close() {
  if (!open_) return kOk;
  // Cleared first, so a second Close, such as the destructor's, does nothing. The destructor drops
  // the result: a caller that needs the error must call Close itself.
  open_ = false;
  const ErrorCode result = Commit();
  volume_->Unregister(this);
  return result;
}

// Once the entry's clusters are freed they may go to another file, so the list is dropped; reads
// and writes then fail and Commit leaves the entry alone.
void Fat12File::Detach() {
  detached_ = true;
  clusters_.clear();
}

EntryId Fat12File::Id() const { return {volume_->Number(), entryOffset_}; }

}  // namespace dos
