/*
 * Serves DOS paths from a FAT12 volume. Find walks a path from folder to folder and leaves the
 * parent, its slots and the index of the match, on which the other operations build. Changes go
 * through the shared Fat12Volume, which open files also hold; an entry is written before the
 * clusters it gave up are freed, and a new folder's cluster is written before its entry.
 * CommandEnded and FinishMedium commit what open files and the batch still hold. The free
 * functions recognise, open and create images.
 */
#include "platform/fat12_image/fat12_drive.h"

#include "platform/dos/short_names.h"
#include "platform/fat12_image/fat12_file.h"
#include "platform/host/local_time.h"

namespace dos {
namespace {

// Read-only, hidden, system, folder and archive; the volume label bit 0x08 and the two top bits
// are not passed on.
constexpr std::uint8_t kDosAttributes = 0x37;

std::uint32_t Now() { return host::StampOfHostTime(host::NowSeconds()); }

// The size stays 0, which suits both uses: an empty file, and a folder, whose entry carries no
// size in FAT.
Fat12Entry NewEntry(const std::string& dosName, std::uint8_t attr, std::uint32_t firstCluster) {
  Fat12Entry entry;
  entry.name = StoredName(dosName);
  entry.attr = attr;
  entry.stamp = Now();
  entry.firstCluster = firstCluster;
  return entry;
}

}  // namespace

Fat12Drive::Fat12Drive(std::shared_ptr<Fat12Volume> volume, bool readOnly)
    : volume_(std::move(volume)), readOnly_(readOnly) {}

// Success does not mean the entry exists: with only the last component missing this returns kOk
// and exists false, and parent and folderSlots then describe the folder where it would go. index
// may be used only when exists is true. Callers handle the empty path, the root, before they come
// here.
ErrorCode Fat12Drive::Find(const DosNames& path, Found& found) {
  found = Found();
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (i > 0) {
      // This refers into folderSlots, which ReadSlots refills below, so the cluster is copied into
      // parent first.
      const Fat12Entry& on = found.folderSlots[found.index].entry;
      if (!on.IsFolder()) return kPathNotFound;
      found.parent = {false, on.firstCluster};
    }
    if (const ErrorCode error = volume_->ReadSlots(found.parent, found.folderSlots)) return error;
    const std::string wanted = UpperCase(path[i]);
    found.exists = false;
    for (std::size_t s = 0; s < found.folderSlots.size() && !found.folderSlots[s].entry.IsEnd(); ++s) {
      const Fat12Entry& entry = found.folderSlots[s].entry;
      // Dot entries are not visible, so a component "." or ".." finds nothing here; neither do
      // deleted slots, labels and parts of long names.
      if (entry.IsVisible() && entry.DosName() == wanted) {
        found.exists = true;
        found.index = s;
        break;
      }
    }
    // For A\B\C a missing B gives kPathNotFound, while a missing C gives kOk with exists false.
    if (!found.exists) return i + 1 == path.size() ? kOk : kPathNotFound;
    found.dosNames.push_back(found.folderSlots[found.index].entry.DosName());
  }
  return kOk;
}

// The root has no directory entry to find, so an empty path is answered with the default folder. A
// path that ends at a file gives kPathNotFound, like a missing one.
ErrorCode Fat12Drive::FindFolder(const DosNames& path, Fat12Volume::Folder& folder) {
  if (path.empty()) {
    folder = {};
    return kOk;
  }
  Found found;
  if (const ErrorCode error = Find(path, found)) return error;
  // Find also succeeds for a missing last component, so exists has to be tested before index is
  // used.
  if (!found.exists || !found.folderSlots[found.index].entry.IsFolder()) return kPathNotFound;
  folder = {false, found.folderSlots[found.index].entry.firstCluster};
  return kOk;
}

DirEntry Fat12Drive::ToDirEntry(const Fat12Volume::Slot& slot) const {
  DirEntry out;
  out.dosName = slot.entry.DosName();
  out.attr = slot.entry.attr & kDosAttributes;
  out.size = slot.entry.IsFolder() ? 0 : slot.entry.size;
  out.stamp = slot.entry.stamp;
  // The slot's place identifies the entry, not its name or first cluster; an empty file has
  // cluster 0, which would not tell it from another.
  out.id = {volume_->Number(), slot.offset};
  return out;
}

// A missing last component is no error here: out.exists is false and out.dosNames ends with the
// last folder found.
ErrorCode Fat12Drive::Resolve(const DosNames& path, Lookup& out) {
  out = Lookup();
  if (path.empty()) {
    out.exists = true;
    out.entry.attr = faDirectory;
    // The root has no slot of its own, so 0 stands in for the offset.
    out.entry.id = {volume_->Number(), 0};
    return kOk;
  }
  Found found;
  if (const ErrorCode error = Find(path, found)) return error;
  out.exists = found.exists;
  out.dosNames = found.dosNames;
  if (found.exists) out.entry = ToDirEntry(found.folderSlots[found.index]);
  return kOk;
}

// The list is cleared first, so a folder that cannot be found or read leaves it empty. The entries
// come in slot order, not sorted.
ErrorCode Fat12Drive::List(const DosNames& folder, std::vector<DirEntry>& entries) {
  entries.clear();
  Fat12Volume::Folder at;
  if (const ErrorCode error = FindFolder(folder, at)) return error;
  std::vector<Fat12Volume::Slot> slots;
  if (const ErrorCode error = volume_->ReadSlots(at, slots)) return error;
  for (const Fat12Volume::Slot& slot : slots) {
    if (slot.entry.IsEnd()) break;
    if (slot.entry.IsVisible()) entries.push_back(ToDirEntry(slot));
  }
  return kOk;
}

// file is set only on success. The root and folders give kAccessDenied, a missing last component
// kFileNotFound.
ErrorCode Fat12Drive::Open(const DosNames& path, OpenMode, std::unique_ptr<DriveFile>& file) {
  if (path.empty()) return kAccessDenied;
  Found found;
  if (const ErrorCode error = Find(path, found)) return error;
  if (!found.exists) return kFileNotFound;
  const Fat12Volume::Slot& slot = found.folderSlots[found.index];
  if (slot.entry.IsFolder()) return kAccessDenied;
  file = std::make_unique<Fat12File>(volume_, slot.offset, slot.entry);
  return kOk;
}

// An existing file is cut to nothing in its old slot; otherwise a new slot is taken in the parent
// folder. In both cases the entry starts with size 0 and cluster 0, so no cluster is allocated
// here.
ErrorCode Fat12Drive::Create(const DosNames& path, std::unique_ptr<DriveFile>& file) {
  if (path.empty()) return kAccessDenied;
  Found found;
  if (const ErrorCode error = Find(path, found)) return error;
  const Fat12Entry entry = NewEntry(path.back(), faArchive, 0);
  if (found.exists) {
    // A copy, whose firstCluster still names the old chain after the entry on the volume has been
    // cut.
    const Fat12Volume::Slot slot = found.folderSlots[found.index];
    if (slot.entry.IsFolder()) return kAccessDenied;
    volume_->DetachFiles(slot.offset);
    Fat12Entry cut = entry;
    // The stored bytes stay as they were, even where another system wrote lower case: the checksum
    // in the long-name slots before the entry is computed from them.
    cut.name = slot.entry.name;
    if (const ErrorCode error = volume_->WriteEntry(slot.offset, cut, Fat12Volume::Stamps::All)) return error;
    // The cut entry goes out before the chain is freed. Stopping in between leaves clusters that
    // no entry uses, rather than an entry that names clusters another file may get.
    if (const ErrorCode error = volume_->Sync()) return error;
    if (const ErrorCode error = volume_->FreeChain(slot.entry.firstCluster)) return error;
    file = std::make_unique<Fat12File>(volume_, slot.offset, cut);
    return kOk;
  }
  if (const ErrorCode error = volume_->EnterFolder(found.parent)) return error;
  std::uint64_t offset = 0;
  // Find read the parent's slots last, so folderSlots belongs to found.parent here even though the
  // name was not found.
  if (const ErrorCode error = volume_->NewSlot(found.parent, found.folderSlots, offset)) return error;
  if (const ErrorCode error = volume_->WriteNewEntry(offset, entry)) return error;
  file = std::make_unique<Fat12File>(volume_, offset, entry);
  return kOk;
}

// The slot is secured before a cluster is allocated, so a failure to get one leaves no cluster to
// give back. After that, each failure has to return the cluster.
ErrorCode Fat12Drive::MakeDir(const DosNames& path) {
  if (path.empty()) return kAlreadyExists;
  Found found;
  if (const ErrorCode error = Find(path, found)) return error;
  if (found.exists) return kAlreadyExists;
  if (const ErrorCode error = volume_->EnterFolder(found.parent)) return error;
  std::uint64_t offset = 0;
  if (const ErrorCode error = volume_->NewSlot(found.parent, found.folderSlots, offset)) return error;
  std::vector<std::uint32_t> cluster;
  if (const ErrorCode error = volume_->Allocate(1, 0, cluster)) return error;
  // Allocate can succeed and still hand out nothing, so the list must be checked before cluster[0]
  // is used.
  if (cluster.empty()) return kDiskFull;
  // The new folder's cluster holds "." and ".." and nothing else before its entry exists.
  std::vector<std::uint8_t> bytes(volume_->Geometry().ClusterBytes(), 0);
  NewEntry(".", faDirectory, cluster[0]).Encode(bytes.data());
  // FAT writes cluster 0 in ".." when the parent is the root, which has no cluster number of its
  // own.
  NewEntry("..", faDirectory, found.parent.root ? 0 : found.parent.firstCluster)
      .Encode(bytes.data() + kDirEntryBytes);
  ErrorCode error = volume_->WriteData(volume_->Geometry().ClusterOffset(cluster[0]), bytes.data(), bytes.size());
  if (error == kOk) error = volume_->CommitNewEntry(offset, NewEntry(path.back(), faDirectory, cluster[0]));
  if (error != kOk) {
    // No entry points at it.
    volume_->Unallocate(cluster, 0);
    return error;
  }
  // The volume is told only after the entry is committed, so it does not learn of a folder whose
  // making failed.
  volume_->FolderMade(cluster[0], offset);
  return kOk;
}

// A missing name and a file both give kPathNotFound; a folder that still holds something gives
// kAccessDenied.
ErrorCode Fat12Drive::RemoveDir(const DosNames& path) {
  if (path.empty()) return kAccessDenied;
  Found found;
  if (const ErrorCode error = Find(path, found)) return error;
  if (!found.exists || !found.folderSlots[found.index].entry.IsFolder()) return kPathNotFound;
  std::vector<Fat12Volume::Slot> inside;
  if (const ErrorCode error =
          volume_->ReadSlots({false, found.folderSlots[found.index].entry.firstCluster}, inside)) {
    return error;
  }
  for (const Fat12Volume::Slot& slot : inside) {
    if (slot.entry.IsEnd()) break;
    // "." and ".." are not visible and neither are deleted slots, so a folder holding only these
    // counts as empty.
    if (slot.entry.IsVisible()) return kAccessDenied;
  }
  const std::uint32_t first = found.folderSlots[found.index].entry.firstCluster;
  if (const ErrorCode error = Remove(found)) return error;
  volume_->FolderRemoved(first);
  return kOk;
}

ErrorCode Fat12Drive::Erase(const DosNames& path) {
  if (path.empty()) return kAccessDenied;
  Found found;
  if (const ErrorCode error = Find(path, found)) return error;
  if (!found.exists) return kFileNotFound;
  if (found.folderSlots[found.index].entry.IsFolder()) return kAccessDenied;
  return Remove(found);
}

// Expects a Found whose exists is true. Marks the entry as deleted together with the long-name
// slots directly before it, then frees the chain.
ErrorCode Fat12Drive::Remove(Found& found) {
  const std::uint32_t first = found.folderSlots[found.index].entry.firstCluster;
  volume_->DetachFiles(found.folderSlots[found.index].offset);
  // Counts down from the entry to slot 0 without wrapping below zero. With the entry in slot 5 and
  // its long name in 3 and 4, it marks 5, 4 and 3 and stops at 2.
  for (std::size_t i = found.index + 1; i-- > 0;) {
    Fat12Volume::Slot& slot = found.folderSlots[i];
    // The entry itself is always marked; a slot before it only while it is a live long-name part,
    // so the neighbouring file keeps its name.
    if (i != found.index && (!slot.entry.IsLongNamePart() || slot.entry.IsDeleted())) break;
    slot.entry.name[0] = 0xE5;
    if (const ErrorCode error = volume_->WriteEntry(slot.offset, slot.entry)) return error;
  }
  // As in Create, the deleted entry goes out before its clusters can be given to another file.
  if (const ErrorCode error = volume_->Sync()) return error;
  return volume_->FreeChain(first);
}

// A root that cannot be read gives the same empty text as a volume without a label.
std::string Fat12Drive::VolumeLabel() {
  std::vector<Fat12Volume::Slot> slots;
  if (volume_->ReadSlots({}, slots) != kOk) return {};
  for (const Fat12Volume::Slot& slot : slots) {
    if (slot.entry.IsEnd()) break;
    // IsVolumeLabel looks only at the attributes, so a deleted label has to be ruled out
    // separately.
    if (!slot.entry.IsDeleted() && slot.entry.IsVolumeLabel()) return slot.entry.Label();
  }
  return {};
}

bool Fat12Drive::ReadOnly() const { return readOnly_ || volume_->ReadOnly(); }

// Returns no result; FinishMedium is the call that reports failures.
void Fat12Drive::CommandEnded() {
  volume_->CommitOpenFiles();
  volume_->CommitBatch();
}

// Both commits run even when the first one fails. A failure the volume has recorded is reported
// first, then that of the open files, then that of the batch.
ErrorCode Fat12Drive::FinishMedium() {
  const ErrorCode committed = volume_->CommitOpenFiles();
  const ErrorCode batch = volume_->CommitBatch();
  if (const ErrorCode failed = volume_->TakeFailure()) return failed;
  return committed != kOk ? committed : batch;
}

std::vector<EntryId> Fat12Drive::MediumFiles() { return {volume_->HostFile()}; }

bool IsFat12Image(const std::string& hostFile) {
  host::ImageFile image;
  std::uint8_t boot[kBootSectorBytes];
  std::size_t done = 0;
  // The order matters: the sector is parsed only after a full read, so a file shorter than a boot
  // sector gives false. An error on opening or reading also counts as not an image.
  return host::ImageFile::Open(hostFile, image, true) == host::Error::None &&
         image.ReadAt(0, boot, sizeof boot, done) == host::Error::None && done == sizeof boot &&
         ParseBootSector(boot, sizeof boot).has_value();
}

// Returns null with error set on failure. readOnly goes to the volume and to the drive, and
// ReadOnly() is true when either says so.
std::shared_ptr<Drive> OpenFat12Drive(const std::string& hostFile, ErrorCode& error, bool readOnly,
                                      Fat12Durability durability) {
  std::shared_ptr<Fat12Volume> volume;
  error = Fat12Volume::Open(hostFile, volume, readOnly, durability);
  if (error != kOk) return nullptr;
  return std::make_shared<Fat12Drive>(std::move(volume), readOnly);
}

// Takes over the open image and always uses AtEnd durability; the drive adds no read-only mark of
// its own.
std::shared_ptr<Drive> OpenFat12Image(host::ImageFile image, const std::string& folder, ErrorCode& error) {
  std::shared_ptr<Fat12Volume> volume;
  error = Fat12Volume::OpenImage(std::move(image), folder, Fat12Durability::AtEnd, volume);
  if (error != kOk) return nullptr;
  return std::make_shared<Fat12Drive>(std::move(volume));
}

ErrorCode WriteBlankFloppy(host::ImageFile& image, const std::string& label, Fat12Durability durability) {
  const std::vector<std::uint8_t> bytes =
      BlankFloppy(label, static_cast<std::uint32_t>(host::NowSeconds()), Now());
  host::Error error = host::Error::None;
  if (durability == Fat12Durability::AtEnd) {
    // The data area is zeros: a work image leaves it to the file system's holes.
    const std::size_t head = static_cast<std::size_t>(Fat12Geometry().DataOffset());
    error = image.WriteAt(0, bytes.data(), head);
    // Growing the file to full length supplies the zeros that were not written. This branch does
    // not sync; the other one does.
    if (error == host::Error::None) error = image.Resize(bytes.size());
  } else {
    error = image.WriteAt(0, bytes.data(), bytes.size());
    if (error == host::Error::None) error = image.Sync();
  }
  if (error == host::Error::NoSpace) return kHostDiskFull;
  // Success comes through here too, so DosCode has to turn None into kOk, which CreateBlankFloppy
  // tests for.
  return host::DosCode(error, kWriteFault);
}

// Creation is exclusive, so an existing file is left as it is and gives kAlreadyExists.
ErrorCode CreateBlankFloppy(const std::string& hostFile, const std::string& label) {
  host::ImageFile image;
  if (const host::Error error = host::ImageFile::CreateExclusive(hostFile, image); error != host::Error::None) {
    return error == host::Error::Exists ? kAlreadyExists : host::DosCode(error, kAccessDenied, true);
  }
  // From here on the file is one this call made, so it may be removed on failure; the return above
  // must not remove anything, as the name may belong to an older file.
  const ErrorCode error = WriteBlankFloppy(image, label, Fat12Durability::Always);
  // Half a disk would pass for an image.
  if (error != kOk) host::RemoveImage(hostFile);
  return error;
}

}  // namespace dos
