/*
 * Gives files and folders access to one image while keeping its data, table and directory entries
 * in a sound order on the medium. Table changes stay in memory until FlushTable, and under Always
 * durability committed entries wait in pending_ until the clusters and table they rely on are
 * synced. ReadData lays the waiting entries over what it reads, so callers see them at once.
 * CommitBatch, a change of batch folder or a write over a waiting entry sends them to the image.
 * Open hands out one shared volume per image file, so these states exist once.
 */
#include "platform/fat12_image/fat12_volume.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>

#include "platform/host/files.h"
#include "platform/host/paths.h"

namespace dos {
namespace {

// FAT's limit for the entries of one folder.
constexpr std::uint64_t kMaxFolderEntries = 65536;

std::uint64_t NextVolumeNumber() {
  // Numbers start at 1 and do not repeat within the process, so the ids of files on different
  // volumes differ.
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

// The volumes open in the process, by the device and inode of their image file: there is
// never a second cached table of one file, whatever letters name it.
class OpenVolumes {
 public:
  using Key = std::pair<std::uint64_t, std::uint64_t>;

  std::shared_ptr<Fat12Volume> Find(const Key& key) {
    const std::lock_guard lock(mutex_);
    const auto known = volumes_.find(key);
    // The map does not keep a volume alive: lock gives null once the last owner has let go, and
    // Open then loads the image afresh.
    return known == volumes_.end() ? nullptr : known->second.lock();
  }

  void Add(const Key& key, const std::shared_ptr<Fat12Volume>& volume) {
    const std::lock_guard lock(mutex_);
    std::erase_if(volumes_, [](const auto& known) { return known.second.expired(); });
    volumes_[key] = volume;
  }

 private:
  std::mutex mutex_;
  std::map<Key, std::weak_ptr<Fat12Volume>> volumes_;
};

OpenVolumes& TheOpenVolumes() {
  static OpenVolumes volumes;
  return volumes;
}

}  // namespace

ErrorCode Fat12Volume::Open(const std::string& hostFile, std::shared_ptr<Fat12Volume>& volume, bool readOnly,
                            Fat12Durability durability) {
  host::Info info;
  if (const host::Error error = host::StatPath(hostFile, info); error != host::Error::None)
    return host::DosCode(error, kAccessDenied);
  // Looked up by device and inode, so another path to the same file finds the same volume.
  if (std::shared_ptr<Fat12Volume> open = TheOpenVolumes().Find({info.device, info.inode})) {
    // Write access is added in place, and everyone who shares the volume gets it.
    if (!readOnly) open->MakeWritable(hostFile);
    // Durability is only ever raised here: asking for AtEnd on a volume that is Always leaves it
    // Always.
    if (durability == Fat12Durability::Always && open->durability_ != durability) {
      // What was written as a work image becomes durable before the image is trusted.
      open->durability_ = durability;
      if (const ErrorCode error = open->CommitBatch()) return error;
    }
    volume = std::move(open);
    return kOk;
  }
  host::ImageFile image;
  if (const host::Error error = host::ImageFile::Open(hostFile, image, readOnly); error != host::Error::None)
    return host::DosCode(error, kAccessDenied);
  return OpenImage(std::move(image), host::FolderOf(hostFile), durability, volume);
}

ErrorCode Fat12Volume::OpenImage(host::ImageFile image, std::string folder, Fat12Durability durability,
                                 std::shared_ptr<Fat12Volume>& volume) {
  auto opened = std::make_shared<Fat12Volume>();
  opened->durability_ = durability;
  opened->folder_ = std::move(folder);
  opened->image_ = std::move(image);
  if (opened->image_.Identity(opened->hostFile_.volume, opened->hostFile_.entry) != host::Error::None)
    return kReadFault;
  std::uint8_t boot[kBootSectorBytes];
  std::size_t done = 0;
  if (opened->image_.ReadAt(0, boot, sizeof boot, done) != host::Error::None || done != sizeof boot)
    return kReadFault;
  const auto geometry = ParseBootSector(boot, sizeof boot);
  if (!geometry) return kGeneralFailure;
  // Sectors that the file lacks would be added by writes and read by nobody.
  std::uint8_t last = 0;
  // Reading the last byte that the boot sector promises shows whether the file is long enough.
  if (opened->image_.ReadAt(geometry->ImageBytes() - 1, &last, 1, done) != host::Error::None || done != 1)
    return kReadBeyondEof;
  opened->geometry_ = *geometry;
  // Indexed by cluster number, which starts at 2: 2847 clusters need 2849 flags, the last at index
  // 2848.
  opened->clusterUnsynced_.assign(std::size_t{geometry->ClusterCount()} + 2, false);
  if (opened->table_.Load(opened->image_, *geometry) != host::Error::None) return kReadFault;
  // Entry 0 repeats the media byte below four set bits, 0xFF0 for media 0xF0.
  if (opened->table_.Get(0) != (0xF00u | geometry->media)) return kGeneralFailure;
  opened->number_ = NextVolumeNumber();
  // Registered only after every check has passed, so an image that was turned down is never
  // shared.
  TheOpenVolumes().Add({opened->hostFile_.volume, opened->hostFile_.entry}, opened);
  volume = std::move(opened);
  return kOk;
}

ErrorCode Fat12Volume::HostWrite(host::Error error) {
  if (error == host::Error::None) return kOk;
  ErrorCode code = host::DosCode(error, kWriteFault);
  if (error == host::Error::NoSpace) {
    // Not the floppy's room: the disk that holds the image file.
    code = kHostDiskFull;
    NoteHostDiskFull(folder_);
  }
  // The first failure stays until TakeFailure collects it; later ones are still returned to their
  // callers but do not replace it.
  if (failure_ == kOk) failure_ = code;
  return code;
}

ErrorCode Fat12Volume::TakeFailure() { return std::exchange(failure_, kOk); }

// The clusters must be the tail of a chain, with after the cluster before them, or 0 when the
// whole chain goes. Only the table in memory changes; the image follows at the next flush.
void Fat12Volume::Unallocate(const std::vector<std::uint32_t>& clusters, std::uint32_t after) {
  if (clusters.empty()) return;
  for (const std::uint32_t cluster : clusters) table_.Set(cluster, Fat12Table::kFree);
  if (after != 0) table_.Set(after, Fat12Table::kEndOfChain);
}

Fat12Volume::~Fat12Volume() {
  // An error has nobody to go to here, so whoever needs the result must call CommitBatch
  // beforehand. Each Fat12File shares ownership of the volume and is therefore gone by now.
  if (image_.Writable()) (void)CommitBatch();
}

void Fat12Volume::MakeWritable(const std::string& hostFile) {
  if (image_.Writable()) return;
  host::ImageFile writable;
  // If the file cannot be opened for writing, the old handle stays and the volume remains
  // read-only without an error.
  if (host::ImageFile::Open(hostFile, writable) == host::Error::None && writable.Writable())
    image_ = std::move(writable);
}

ErrorCode Fat12Volume::ReadSlots(const Folder& folder, std::vector<Slot>& slots) {
  slots.clear();
  std::vector<std::uint32_t> clusters;
  // A subfolder has at least one cluster: one that starts at an end mark is damage.
  if (!folder.root &&
      (!table_.IsDataCluster(folder.firstCluster) || !table_.Chain(folder.firstCluster, clusters)))
    return kReadFault;
  // Bounds the list. A 512-byte cluster has 16 entries of 32 bytes, so the limit is 4096 such
  // clusters, or 2048 of 1024 bytes.
  if (std::uint64_t{clusters.size()} * geometry_.ClusterBytes() / kDirEntryBytes > kMaxFolderEntries)
    return kReadFault;
  const std::size_t runBytes =
      folder.root ? std::size_t{geometry_.rootEntries} * kDirEntryBytes : geometry_.ClusterBytes();
  const std::size_t runs = folder.root ? 1 : clusters.size();
  std::vector<std::uint8_t> bytes(runBytes);
  for (std::size_t run = 0; run < runs; ++run) {
    const std::uint64_t offset = folder.root ? geometry_.RootOffset() : geometry_.ClusterOffset(clusters[run]);
    if (const ErrorCode error = ReadData(offset, bytes.data(), bytes.size())) return error;
    for (std::size_t at = 0; at < runBytes; at += kDirEntryBytes) {
      // Deleted slots and those after the end mark are listed too, since NewSlot looks for them.
      slots.push_back({offset + at, Fat12Entry::Decode(bytes.data() + at)});
    }
  }
  return CheckEntries(slots);
}

ErrorCode Fat12Volume::CheckEntries(const std::vector<Slot>& slots) {
  // Of two entries with one name a lookup reaches only the first: the second would be
  // listed with a size and stamp that no open of its name gives.
  std::unordered_set<std::string> names;
  names.reserve(slots.size());
  for (const Slot& slot : slots) {
    if (slot.entry.IsEnd()) break;
    if (!slot.entry.IsVisible()) continue;
    if (!slot.entry.HasDosName() || !names.insert(slot.entry.DosName()).second) return kReadFault;
    if (!slot.entry.IsFolder()) continue;
    // A folder belongs to the one entry that first led to it: a second one that leads there
    // (onto its own way, or beside it) is damage.
    const auto [known, added] = folderEntries_.try_emplace(slot.entry.firstCluster, slot.offset);
    if (!added && known->second != slot.offset) return kReadFault;
  }
  return kOk;
}

void Fat12Volume::FolderMade(std::uint32_t firstCluster, std::uint64_t entryOffset) {
  folderEntries_.insert_or_assign(firstCluster, entryOffset);
}

void Fat12Volume::FolderRemoved(std::uint32_t firstCluster) { folderEntries_.erase(firstCluster); }

ErrorCode Fat12Volume::MergedEntry(std::uint64_t offset, const Fat12Entry& entry, Stamps stamps,
                                   EntryBytes& bytes) {
  // This reads through the pending entries, so a second commit builds on the first. A failed read
  // is reported as a write fault because the caller is writing.
  if (const ErrorCode error = ReadData(offset, bytes.data(), bytes.size()))
    return error == kReadFault ? kWriteFault : error;
  EntryBytes encoded;
  entry.Encode(encoded.data());
  // Bytes 12, 13, 20 and 21 keep what the image holds, and 14 to 19 change only with Stamps::All.
  std::copy(encoded.begin(), encoded.begin() + 12, bytes.begin());
  if (stamps == Stamps::All) std::copy(encoded.begin() + 14, encoded.begin() + 20, bytes.begin() + 14);
  std::copy(encoded.begin() + 22, encoded.end(), bytes.begin() + 22);
  return kOk;
}

ErrorCode Fat12Volume::WriteEntry(std::uint64_t offset, const Fat12Entry& entry, Stamps stamps) {
  EntryBytes bytes;
  if (const ErrorCode error = MergedEntry(offset, entry, stamps, bytes)) return error;
  return WriteData(offset, bytes.data(), bytes.size());
}

// Nothing of the slot's earlier content is kept, unlike in WriteEntry.
ErrorCode Fat12Volume::WriteNewEntry(std::uint64_t offset, const Fat12Entry& entry) {
  EntryBytes bytes;
  entry.Encode(bytes.data());
  return WriteData(offset, bytes.data(), bytes.size());
}

// Under Always, kOk means only that the entry is queued; a failure to write it shows up when the
// batch goes out.
ErrorCode Fat12Volume::CommitEntry(std::uint64_t offset, const Fat12Entry& entry, Stamps stamps) {
  EntryBytes bytes;
  if (const ErrorCode error = MergedEntry(offset, entry, stamps, bytes)) return error;
  return Defer(offset, bytes);
}

ErrorCode Fat12Volume::CommitNewEntry(std::uint64_t offset, const Fat12Entry& entry) {
  EntryBytes bytes;
  entry.Encode(bytes.data());
  return Defer(offset, bytes);
}

ErrorCode Fat12Volume::Defer(std::uint64_t offset, const EntryBytes& bytes) {
  // A work image is read by nobody before its one sync: no order to keep.
  if (durability_ == Fat12Durability::AtEnd) return WriteData(offset, bytes.data(), bytes.size());
  // A later commit of the same entry replaces the waiting one, so only the last state is written.
  pending_.insert_or_assign(offset, bytes);
  return kOk;
}

ErrorCode Fat12Volume::EnterFolder(const Folder& folder) {
  const bool same = folder.root == batchFolder_.root && folder.firstCluster == batchFolder_.firstCluster;
  // The new folder is noted even if writing the old one's entries fails, so that error is returned
  // once and the entries stay queued.
  batchFolder_ = folder;
  return same ? kOk : WritePending();
}

// Takes up to two syncs: WritePending syncs data and table before it writes the entries, and the
// second sync makes the entries themselves durable.
ErrorCode Fat12Volume::CommitBatch() {
  if (const ErrorCode error = WritePending()) return error;
  return DataSync();
}

// The next batch's sync makes these entries durable too; until then they point at
// clusters that are.
ErrorCode Fat12Volume::WritePending() {
  if (pending_.empty()) return kOk;
  // Without this sync a crash could leave an entry on the medium whose clusters or chain never got
  // there.
  if (const ErrorCode error = DataSync()) return error;
  for (const auto& [offset, bytes] : pending_) {
    // After a failure the whole queue stays and is written again next time, which puts the same
    // bytes at the same offsets.
    if (const ErrorCode error = HostWrite(image_.WriteAt(offset, bytes.data(), bytes.size()))) return error;
  }
  pending_.clear();
  unsynced_ = true;
  return kOk;
}

ErrorCode Fat12Volume::DataSync() {
  // Comes before the test because flushing a changed table sets unsynced_.
  if (const ErrorCode error = FlushTable()) return error;
  if (!unsynced_) return kOk;
  if (const ErrorCode error = HostWrite(image_.Sync())) return error;
  unsynced_ = false;
  std::fill(clusterUnsynced_.begin(), clusterUnsynced_.end(), false);
  return kOk;
}

bool Fat12Volume::BlankOnMedium(std::uint32_t cluster) {
  // Zeros read back from such a cluster may so far be only in the host's cache, which proves
  // nothing about the medium. A failed read also counts as not blank and costs at most a sync.
  if (clusterUnsynced_[cluster]) return false;
  std::vector<std::uint8_t> bytes(geometry_.ClusterBytes());
  if (ReadData(geometry_.ClusterOffset(cluster), bytes.data(), bytes.size()) != kOk) return false;
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte == 0; });
}

void Fat12Volume::Overlay(std::uint64_t offset, void* buffer, std::size_t size) const {
  const std::uint64_t end = offset + size;
  // An entry that starts before the range can still reach into it. For offset 1000 the search
  // starts at 969, whose 32 bytes end exactly at 1000.
  for (auto at = pending_.lower_bound(offset >= kDirEntryBytes ? offset - kDirEntryBytes + 1 : 0);
       at != pending_.end() && at->first < end; ++at) {
    const std::uint64_t from = std::max(offset, at->first);
    const std::uint64_t to = std::min(end, at->first + kDirEntryBytes);
    std::copy(at->second.begin() + (from - at->first), at->second.begin() + (to - at->first),
              static_cast<std::uint8_t*>(buffer) + (from - offset));
  }
}

bool Fat12Volume::Pending(std::uint64_t offset, std::size_t size) const {
  const auto at = pending_.lower_bound(offset >= kDirEntryBytes ? offset - kDirEntryBytes + 1 : 0);
  return at != pending_.end() && at->first < offset + size;
}

// Takes the first deleted or end slot; a full subfolder grows by one cluster, while the root has a
// fixed size. After growth the caller's slots do not include the new cluster.
ErrorCode Fat12Volume::NewSlot(const Folder& folder, const std::vector<Slot>& slots, std::uint64_t& offset) {
  for (const Slot& slot : slots) {
    if (slot.entry.IsEnd() || slot.entry.IsDeleted()) {
      offset = slot.offset;
      return kOk;
    }
  }
  if (folder.root) return kDiskFull;
  std::vector<std::uint32_t> chain;
  if (!table_.Chain(folder.firstCluster, chain) || chain.empty()) return kReadFault;
  if ((std::uint64_t{chain.size()} + 1) * geometry_.ClusterBytes() / kDirEntryBytes > kMaxFolderEntries)
    return kDiskFull;
  // The new cluster is blank on the medium before the folder's chain reaches it; one that
  // is so already (never written since it was formatted) needs no sync.
  // It is written even so, so that the host has room for its entries before they are due.
  std::vector<std::uint32_t> grown;
  // Allocated with no predecessor, so the cluster stays out of the folder's chain until it has
  // been blanked.
  if (const ErrorCode error = Allocate(1, 0, grown)) return error;
  if (grown.empty()) return kDiskFull;
  // Asked before the zeros are written, because that write marks the cluster unsynced and the
  // answer would always be false.
  const bool blank = BlankOnMedium(grown[0]);
  const std::vector<std::uint8_t> zeros(geometry_.ClusterBytes(), 0);
  ErrorCode error = WriteData(geometry_.ClusterOffset(grown[0]), zeros.data(), zeros.size());
  if (error == kOk && !blank) error = Sync();
  if (error != kOk) {
    Unallocate(grown, 0);
    return error;
  }
  table_.Set(chain.back(), grown[0]);
  if (const ErrorCode error = FlushTable()) return error;
  offset = geometry_.ClusterOffset(grown[0]);
  return kOk;
}

// Getting fewer clusters than asked, or none, is still kOk, so callers must check how many came
// back.
ErrorCode Fat12Volume::Allocate(std::uint32_t count, std::uint32_t after, std::vector<std::uint32_t>& clusters) {
  // A file that grows stays in one piece where the disk allows.
  clusters = table_.FindFree(count, after + 1);
  if (clusters.empty()) return kOk;
  for (std::size_t i = 0; i < clusters.size(); ++i) {
    // Clusters 7, 8 and 12 are linked as 7 to 8 and 8 to 12, with 0xFFF in 12.
    table_.Set(clusters[i], i + 1 < clusters.size() ? clusters[i + 1] : Fat12Table::kEndOfChain);
  }
  if (after != 0) table_.Set(after, clusters.front());
  return kOk;
}

ErrorCode Fat12Volume::FreeChain(std::uint32_t first) {
  std::vector<std::uint32_t> chain;
  // A damaged chain is left as it is, and that counts as success: its clusters may belong to
  // another file as well.
  if (!table_.Chain(first, chain)) return kOk;
  for (const std::uint32_t cluster : chain) table_.Set(cluster, Fat12Table::kFree);
  return FlushTable();
}

ErrorCode Fat12Volume::ReadData(std::uint64_t offset, void* buffer, std::size_t size) {
  std::size_t done = 0;
  if (image_.ReadAt(offset, buffer, size, done) != host::Error::None || done != size) return kReadFault;
  Overlay(offset, buffer, size);
  return kOk;
}

ErrorCode Fat12Volume::WriteData(std::uint64_t offset, const void* data, std::size_t size) {
  // A pending entry written over goes to the image first, in its order.
  if (Pending(offset, size)) {
    // Left in the queue, the older entry would later overwrite the newer bytes.
    if (const ErrorCode error = WritePending()) return error;
  }
  // Set before the write, so that one which fails halfway still counts as unsynced.
  unsynced_ = true;
  MarkUnsynced(offset, size);
  return HostWrite(image_.WriteAt(offset, data, size));
}

void Fat12Volume::MarkUnsynced(std::uint64_t offset, std::size_t size) {
  const std::uint64_t data = geometry_.DataOffset();
  if (size == 0 || offset + size <= data) return;
  // With data at 16896 and 512-byte clusters, 1024 bytes written at 17000 cover data bytes 104 to
  // 1127 and mark clusters 2 to 4. Writes to the table or root mark none.
  const std::uint64_t from = std::max(offset, data) - data;
  const std::uint64_t last = (offset + size - 1 - data) / geometry_.ClusterBytes() + 2;
  for (std::uint64_t cluster = from / geometry_.ClusterBytes() + 2;
       cluster <= last && cluster < clusterUnsynced_.size(); ++cluster) {
    clusterUnsynced_[cluster] = true;
  }
}

// A work image only gets its table written here; its sync waits for CommitBatch.
ErrorCode Fat12Volume::Sync() { return durability_ == Fat12Durability::AtEnd ? FlushTable() : DataSync(); }

ErrorCode Fat12Volume::FlushTable() {
  if (!table_.Dirty()) return kOk;
  unsynced_ = true;
  return HostWrite(table_.Flush(image_));
}

// The pointer is not owned, so a file must unregister before it is destroyed.
void Fat12Volume::Register(Fat12OpenEntry* file) { openFiles_.push_back(file); }

void Fat12Volume::Unregister(Fat12OpenEntry* file) { std::erase(openFiles_, file); }

ErrorCode Fat12Volume::CommitOpenFiles() {
  ErrorCode result = kOk;
  for (Fat12OpenEntry* file : openFiles_) {
    // A failure does not stop the loop: the other files are still committed, and the first error
    // is returned.
    if (const ErrorCode error = file->Commit(); result == kOk) result = error;
  }
  return result;
}

void Fat12Volume::DetachFiles(std::uint64_t entryOffset) {
  for (Fat12OpenEntry* file : openFiles_) {
    // One entry may be open several times, so the search goes on after a match.
    if (file->EntryOffset() == entryOffset) file->Detach();
  }
}

}  // namespace dos
