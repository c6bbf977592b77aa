#include "platform/fat12_image/fat12_volume.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include "platform/host/files.h"

namespace dos {
namespace {

ErrorCode WriteErrorCode(host::Error error) { return host::DosCode(error, kWriteFault); }

// FAT's limit for the entries of one folder.
constexpr std::uint64_t kMaxFolderEntries = 65536;

std::uint64_t NextVolumeNumber() {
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

ErrorCode Fat12Volume::Open(const std::string& hostFile, std::shared_ptr<Fat12Volume>& volume, bool readOnly) {
  host::Info info;
  if (const host::Error error = host::StatPath(hostFile, info); error != host::Error::None)
    return host::DosCode(error, kAccessDenied);
  const OpenVolumes::Key key{info.device, info.inode};
  if (std::shared_ptr<Fat12Volume> open = TheOpenVolumes().Find(key)) {
    if (!readOnly) open->MakeWritable(hostFile);
    volume = std::move(open);
    return kOk;
  }
  auto opened = std::make_shared<Fat12Volume>();
  if (const host::Error error = host::ImageFile::Open(hostFile, opened->image_, readOnly);
      error != host::Error::None) {
    return host::DosCode(error, kAccessDenied);
  }
  std::uint8_t boot[kBootSectorBytes];
  std::size_t done = 0;
  if (opened->image_.ReadAt(0, boot, sizeof boot, done) != host::Error::None || done != sizeof boot)
    return kReadFault;
  const auto geometry = ParseBootSector(boot, sizeof boot);
  if (!geometry) return kGeneralFailure;
  // Sectors that the file lacks would be added by writes and read by nobody.
  if (static_cast<std::uint64_t>(info.size) < geometry->ImageBytes()) return kReadBeyondEof;
  opened->geometry_ = *geometry;
  if (opened->table_.Load(opened->image_, *geometry) != host::Error::None) return kReadFault;
  if (opened->table_.Get(0) != (0xF00u | geometry->media)) return kGeneralFailure;
  opened->number_ = NextVolumeNumber();
  TheOpenVolumes().Add(key, opened);
  volume = std::move(opened);
  return kOk;
}

void Fat12Volume::MakeWritable(const std::string& hostFile) {
  if (image_.Writable()) return;
  host::ImageFile writable;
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
      slots.push_back({offset + at, Fat12Entry::Decode(bytes.data() + at)});
    }
  }
  return CheckEntries(slots);
}

ErrorCode Fat12Volume::CheckEntries(const std::vector<Slot>& slots) {
  for (const Slot& slot : slots) {
    if (slot.entry.IsEnd()) break;
    if (!slot.entry.IsVisible()) continue;
    if (!slot.entry.HasDosName()) return kReadFault;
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

ErrorCode Fat12Volume::WriteEntry(std::uint64_t offset, const Fat12Entry& entry, Stamps stamps) {
  std::uint8_t bytes[kDirEntryBytes];
  if (const ErrorCode error = ReadData(offset, bytes, sizeof bytes))
    return error == kReadFault ? kWriteFault : error;
  std::uint8_t encoded[kDirEntryBytes];
  entry.Encode(encoded);
  std::copy(encoded, encoded + 12, bytes);
  if (stamps == Stamps::All) std::copy(encoded + 14, encoded + 20, bytes + 14);
  std::copy(encoded + 22, encoded + kDirEntryBytes, bytes + 22);
  return WriteData(offset, bytes, sizeof bytes);
}

ErrorCode Fat12Volume::WriteNewEntry(std::uint64_t offset, const Fat12Entry& entry) {
  std::uint8_t bytes[kDirEntryBytes];
  entry.Encode(bytes);
  return WriteData(offset, bytes, sizeof bytes);
}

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
  // The new cluster is blank on the image before the folder's chain reaches it.
  std::vector<std::uint32_t> grown;
  if (const ErrorCode error = Allocate(1, 0, grown)) return error;
  if (grown.empty()) return kDiskFull;
  const std::vector<std::uint8_t> blank(geometry_.ClusterBytes(), 0);
  if (const ErrorCode error = WriteData(geometry_.ClusterOffset(grown[0]), blank.data(), blank.size()))
    return error;
  if (const ErrorCode error = Sync()) return error;
  table_.Set(chain.back(), grown[0]);
  if (const ErrorCode error = WriteErrorCode(table_.Flush(image_))) return error;
  offset = geometry_.ClusterOffset(grown[0]);
  return kOk;
}

ErrorCode Fat12Volume::Allocate(std::uint32_t count, std::uint32_t after, std::vector<std::uint32_t>& clusters) {
  // A file that grows stays in one piece where the disk allows.
  clusters = table_.FindFree(count, after + 1);
  if (clusters.empty()) return kOk;
  for (std::size_t i = 0; i < clusters.size(); ++i) {
    table_.Set(clusters[i], i + 1 < clusters.size() ? clusters[i + 1] : Fat12Table::kEndOfChain);
  }
  if (after != 0) table_.Set(after, clusters.front());
  return kOk;
}

ErrorCode Fat12Volume::FreeChain(std::uint32_t first) {
  std::vector<std::uint32_t> chain;
  if (!table_.Chain(first, chain)) return kOk;
  for (const std::uint32_t cluster : chain) table_.Set(cluster, Fat12Table::kFree);
  return WriteErrorCode(table_.Flush(image_));
}

ErrorCode Fat12Volume::ReadData(std::uint64_t offset, void* buffer, std::size_t size) {
  std::size_t done = 0;
  return image_.ReadAt(offset, buffer, size, done) == host::Error::None && done == size ? kOk : kReadFault;
}

ErrorCode Fat12Volume::WriteData(std::uint64_t offset, const void* data, std::size_t size) {
  return WriteErrorCode(image_.WriteAt(offset, data, size));
}

ErrorCode Fat12Volume::Sync() {
  if (const ErrorCode error = WriteErrorCode(table_.Flush(image_))) return error;
  return WriteErrorCode(image_.Sync());
}

void Fat12Volume::Register(Fat12OpenEntry* file) { openFiles_.push_back(file); }

void Fat12Volume::Unregister(Fat12OpenEntry* file) { std::erase(openFiles_, file); }

ErrorCode Fat12Volume::CommitOpenFiles() {
  ErrorCode result = kOk;
  for (Fat12OpenEntry* file : openFiles_) {
    if (const ErrorCode error = file->Commit(); result == kOk) result = error;
  }
  return result;
}

void Fat12Volume::DetachFiles(std::uint64_t entryOffset) {
  for (Fat12OpenEntry* file : openFiles_) {
    if (file->EntryOffset() == entryOffset) file->Detach();
  }
}

}  // namespace dos
