#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/drive.h"
#include "platform/fat12_image/fat12_directory.h"
#include "platform/fat12_image/fat12_geometry.h"
#include "platform/fat12_image/fat12_table.h"
#include "platform/host/image_file.h"

// An open FAT12 image: its table, its directories' slots and its clusters, shared by the
// drive and its open files. Data, new entries that point at nothing and freed clusters
// are written through to the image file at once, new clusters of the table at the latest
// by the next Sync(), which orders the writes that must not pass each other. An entry
// that points at clusters is committed after them (CommitEntry), as Fat12Durability says.
namespace dos {

// What the image's writes owe a crash.
enum class Fat12Durability {
  // The image is sound at every moment: the entries of a batch (a folder's or a command's
  // files) reach the image after a sync that follows their data and table, then one more.
  Always,
  // A work image that nobody trusts before it is complete: durable once, at the end of
  // the command.
  AtEnd,
};

// What the volume asks of a file open on one of its entries.
class Fat12OpenEntry {
 public:
  virtual ~Fat12OpenEntry() = default;
  // Puts the entry on the image when it changed, after the data it describes.
  virtual ErrorCode Commit() = 0;
  // The entry was erased or cut to nothing: its old clusters may now belong to another
  // file, so this one neither reads nor writes them again.
  virtual void Detach() = 0;
  virtual std::uint64_t EntryOffset() const = 0;
};

class Fat12Volume {
 public:
  using EntryBytes = std::array<std::uint8_t, kDirEntryBytes>;

  Fat12Volume() = default;
  // Puts the last batch on the medium.
  ~Fat12Volume();
  Fat12Volume(const Fat12Volume&) = delete;
  Fat12Volume& operator=(const Fat12Volume&) = delete;
  // A folder: the root's fixed region or the cluster chain of a subfolder.
  struct Folder {
    bool root = true;
    std::uint32_t firstCluster = 0;
  };
  struct Slot {
    std::uint64_t offset = 0;  // of the entry on the image
    Fat12Entry entry;
  };

  // The volume of the image file, shared with every other opener of the same file; it is
  // writable when one of them asked so and the file allows it.
  // Of two openers, the one that asks for Always has it.
  static ErrorCode Open(const std::string& hostFile, std::shared_ptr<Fat12Volume>& volume, bool readOnly = false,
                        Fat12Durability durability = Fat12Durability::Always);
  // The volume of an image file open for writing that no name leads to yet (a work image);
  // folder is where it lies, for what a full host disk says.
  static ErrorCode OpenImage(host::ImageFile image, std::string folder, Fat12Durability durability,
                             std::shared_ptr<Fat12Volume>& volume);

  const Fat12Geometry& Geometry() const { return geometry_; }
  Fat12Table& Table() { return table_; }
  bool ReadOnly() const { return !image_.Writable(); }
  // Tells this volume's entries from those of every other one.
  std::uint64_t Number() const { return number_; }
  // The image file's device and inode.
  const EntryId& HostFile() const { return hostFile_; }
  // The first failed write of the image file since the last call: kOk, or its code
  // (kHostDiskFull where the host's disk was full). The image is sound after one, but it
  // lacks what the write was to put there.
  ErrorCode TakeFailure();

  // Every slot of the folder, used or not, in order; kReadFault when the folder is damaged:
  // its chain, past FAT's 65,536 entries, a name that is no 8.3 name or is there twice, a
  // subfolder that another entry leads to.
  ErrorCode ReadSlots(const Folder& folder, std::vector<Slot>& slots);
  // The entry of a new folder, and of one that is gone, for the check of ReadSlots.
  void FolderMade(std::uint32_t firstCluster, std::uint64_t entryOffset);
  void FolderRemoved(std::uint32_t firstCluster);
  // Changes what the struct holds, with Stamps::All the creation and access stamps too;
  // the other bytes of the slot (those stamps otherwise, case flags of other systems)
  // stay as stored.
  enum class Stamps { Modified, All };
  ErrorCode WriteEntry(std::uint64_t offset, const Fat12Entry& entry, Stamps stamps = Stamps::Modified);
  // Fills an unused slot: nothing of the entry that was there stays.
  ErrorCode WriteNewEntry(std::uint64_t offset, const Fat12Entry& entry);
  // An entry that points at clusters: it reaches the image only once they are durable,
  // with its batch. Until then the volume reads it as written.
  ErrorCode CommitEntry(std::uint64_t offset, const Fat12Entry& entry, Stamps stamps = Stamps::Modified);
  ErrorCode CommitNewEntry(std::uint64_t offset, const Fat12Entry& entry);
  // A new entry of another folder than the batch's ends the batch: its entries go to the
  // image after a sync.
  ErrorCode EnterFolder(const Folder& folder);
  // Puts the batch's entries and everything before them on the medium: a sync, the
  // entries, a sync.
  ErrorCode CommitBatch();
  // A slot for a new entry of the folder whose slots were just read: an unused one, or
  // the first of a new cluster that the subfolder grows by; kDiskFull when the root is
  // full, the subfolder holds FAT's most entries, or no cluster is free.
  ErrorCode NewSlot(const Folder& folder, const std::vector<Slot>& slots, std::uint64_t& offset);

  // Up to count free clusters become a chain that follows `after` (0: a chain of its
  // own); fewer when the disk has fewer. Until an entry points at them they are lost
  // clusters at worst, so the table goes to the image with the next Sync().
  ErrorCode Allocate(std::uint32_t count, std::uint32_t after, std::vector<std::uint32_t>& clusters);
  // Gives clusters that Allocate gave, and that no entry points at, back; `after` ends
  // its chain again.
  void Unallocate(const std::vector<std::uint32_t>& clusters, std::uint32_t after);
  // Frees a sound chain; a damaged one is left as it is, for a disk check to recover.
  ErrorCode FreeChain(std::uint32_t first);

  ErrorCode ReadData(std::uint64_t offset, void* buffer, std::size_t size);
  ErrorCode WriteData(std::uint64_t offset, const void* data, std::size_t size);
  // Orders what was written before it before what follows; durable with Always.
  ErrorCode Sync();

  // The open files, whose entries CommitOpenFiles() brings up to date.
  void Register(Fat12OpenEntry* file);
  void Unregister(Fat12OpenEntry* file);
  ErrorCode CommitOpenFiles();
  // The files open on an entry that is erased or cut to nothing lose their clusters.
  void DetachFiles(std::uint64_t entryOffset);

 private:
  ErrorCode CheckEntries(const std::vector<Slot>& slots);
  // The code of a write of the image file, remembered when it failed.
  ErrorCode HostWrite(host::Error error);
  // A volume opened read-only that a later opener wants to write to.
  void MakeWritable(const std::string& hostFile);
  // The slot's bytes as they are to be: those on the image changed by entry.
  ErrorCode MergedEntry(std::uint64_t offset, const Fat12Entry& entry, Stamps stamps, EntryBytes& bytes);
  ErrorCode Defer(std::uint64_t offset, const EntryBytes& bytes);
  // The pending entries over bytes read at offset.
  void Overlay(std::uint64_t offset, void* buffer, std::size_t size) const;
  bool Pending(std::uint64_t offset, std::size_t size) const;
  // Flushes the table and makes every write durable.
  ErrorCode DataSync();
  ErrorCode FlushTable();
  // The batch's entries on the image, after a sync.
  ErrorCode WritePending();
  void MarkUnsynced(std::uint64_t offset, std::size_t size);
  // The cluster holds zeros, and no write since the last sync changed that.
  bool BlankOnMedium(std::uint32_t cluster);

  host::ImageFile image_;
  std::string folder_;  // that holds the image file
  EntryId hostFile_;
  ErrorCode failure_ = kOk;
  Fat12Durability durability_ = Fat12Durability::Always;
  bool unsynced_ = false;                        // written to since the last sync
  std::vector<bool> clusterUnsynced_;            // the same, by cluster
  std::map<std::uint64_t, EntryBytes> pending_;  // the batch's entries, by offset
  Folder batchFolder_;
  Fat12Geometry geometry_;
  Fat12Table table_;
  std::uint64_t number_ = 0;
  std::vector<Fat12OpenEntry*> openFiles_;
  std::unordered_map<std::uint32_t, std::uint64_t> folderEntries_;  // each folder's first cluster: its entry
};

}  // namespace dos
