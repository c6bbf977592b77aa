#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos_error.h"

// One mapped drive letter is one Drive object: a host folder, a CD image or a floppy
// image. The DOS layer keeps the rules that DOS itself keeps (masks, ".", "..",
// read-only attributes, current directories, the pending result) and asks the drive
// only for what its medium holds.
namespace dos {

// DOS file attributes.
enum Attribute : std::uint8_t {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSysFile = 0x04,
  faVolumeID = 0x08,
  faDirectory = 0x10,
  faArchive = 0x20,
  faAnyFile = 0x3F,
};

// The identity of an entry on its medium: two paths name one file when their ids match.
struct EntryId {
  std::uint64_t volume = 0;  // a host folder: the device; an image: a number of its drive object
  std::uint64_t entry = 0;   // a host folder: the inode; an image: where the entry lies on it

  bool operator==(const EntryId&) const = default;
};

// One entry of a folder, as DOS sees it.
struct DirEntry {
  std::string dosName;      // 8.3, upper case; empty for a drive's root
  std::string longName;     // the medium's own name, for display only; empty when it has none
  std::uint8_t attr = 0;    // faDirectory, faReadOnly, faHidden, faSysFile, faArchive
  std::uint32_t size = 0;   // 0 for a folder
  std::uint32_t stamp = 0;  // DOS packed local date (high word) and time (low word)
  EntryId id;
  bool hostExecutable = false;  // its owner may execute it: by its host mode, or Rock Ridge mode
  bool special = false;  // neither a file nor a folder (a FIFO, device or socket): never listed, never opened
};

// A path below a drive's root: the components as given, "." and ".." already applied.
using DosNames = std::vector<std::string>;

// What a walk of a path found.
struct Lookup {
  bool exists = false;   // the last component exists (a root always does)
  bool blocked = false;  // the last component is there but must not be followed (a link that leaves
                         // the drive or leads back onto its own way): absent, yet no create goes through it
  DirEntry entry;        // when it exists
  DosNames dosNames;     // the DOS names of the components found, in order
};

enum class OpenMode { Read, Write, ReadWrite };

// An open file of a drive; dropping it closes it and ignores the outcome.
class DriveFile {
 public:
  virtual ~DriveFile() = default;

  // Up to size bytes from the file position on; done < size only at the end of the file.
  virtual ErrorCode Read(void* buffer, std::size_t size, std::size_t& done) = 0;
  // At the file position; a medium that takes less returns kDiskFull with the short count.
  virtual ErrorCode Write(const void* buffer, std::size_t size, std::size_t& done) = 0;
  virtual ErrorCode GetStamp(std::uint32_t& stamp) = 0;
  virtual ErrorCode SetStamp(std::uint32_t stamp) = 0;
  // Puts everything written on the medium and releases the file.
  virtual ErrorCode Close() = 0;
  virtual EntryId Id() const = 0;
  // Up to size bytes from the source's position on to this file's position, without
  // them passing through the program; done < size only at the end of the source. A
  // pair of files that cannot do it gives kInvalidFunction and moves nothing.
  virtual ErrorCode CopyFrom(DriveFile& source, std::size_t size, std::size_t& done);
};

// A folder's entries as List gives them, one at a time. It holds what it hands out, so
// the folder may change meanwhile.
class EntryStream {
 public:
  virtual ~EntryStream() = default;
  // False at the end.
  virtual bool Next(DirEntry& entry) = 0;
};

// A folder of a drive held for the look-ups and opens of its entries by name: each one
// starts where the folder is instead of walking the path from the drive's root again.
// It lives no longer than its drive.
class DriveFolder {
 public:
  virtual ~DriveFolder() = default;
  // As Drive::Resolve of the folder's path and the name.
  virtual ErrorCode Resolve(const std::string& name, Lookup& out) = 0;
  // As Drive::Open and Drive::Create of that path; what Resolve found of the same name just
  // before may serve.
  virtual ErrorCode Open(const std::string& name, OpenMode mode, std::unique_ptr<DriveFile>& file) = 0;
  virtual ErrorCode Create(const std::string& name, std::unique_ptr<DriveFile>& file) = 0;
};

// The contract of every call: the DOS code, with kPathNotFound for a folder on the way
// that is missing or no folder. The layer has already refused what DOS refuses (writes
// to a read-only drive or entry, opening a folder, names that are no 8.3 names), so a
// drive checks only what its medium decides.
class Drive {
 public:
  virtual ~Drive() = default;

  // Every folder on the way must exist; a missing last component leaves exists false.
  virtual ErrorCode Resolve(const DosNames& path, Lookup& out) = 0;
  // The entries of a folder that DOS may see, in the drive's stable order, without "."
  // and "..". A folder that is there but cannot be read gives kAccessDenied.
  virtual ErrorCode List(const DosNames& folder, std::vector<DirEntry>& entries) = 0;
  // The entries of List for a find, one at a time (by default List's, handed out).
  virtual ErrorCode Stream(const DosNames& folder, std::unique_ptr<EntryStream>& entries);
  // Resolve for a find of one name: a drive that keeps what it saw of a folder looks at
  // the folder again (by default Resolve).
  virtual ErrorCode ResolveForFind(const DosNames& path, Lookup& out);
  // Only regular files open; anything else gives kAccessDenied.
  virtual ErrorCode Open(const DosNames& path, OpenMode mode, std::unique_ptr<DriveFile>& file) = 0;
  // Creates the file, or cuts an existing one to 0 bytes as a plain file, open for
  // reading and writing.
  virtual ErrorCode Create(const DosNames& path, std::unique_ptr<DriveFile>& file) = 0;
  virtual ErrorCode MakeDir(const DosNames& path) = 0;
  virtual ErrorCode RemoveDir(const DosNames& path) = 0;  // kAccessDenied when not empty
  // An existing folder held for its entries (by default each call goes by the path).
  virtual ErrorCode HoldFolder(const DosNames& folder, std::unique_ptr<DriveFolder>& held);
  virtual ErrorCode Erase(const DosNames& path) = 0;

  // As the medium names itself; a find shows what of it an 8.3 label can hold.
  virtual std::string VolumeLabel() = 0;
  virtual bool ReadOnly() const = 0;

  // The host path that a DOS path stands for; empty when the drive has no host entries.
  virtual std::string HostPath(const DosNames& path);
  // The medium in the drive was changed for a new one that gets this label; the code
  // tells why there is none when the new one could not be put in.
  virtual ErrorCode MediumChanged(const std::string& label);
  // The command is done with the medium in the drive: what it wrote is on the medium,
  // and the medium is what it will be once taken out (a disk of a stack has its name).
  virtual ErrorCode FinishMedium();
  // A command that wrote to the drive has ended: what it wrote is now on the medium.
  virtual void CommandEnded();
  // The host files that hold this drive's media, as a host folder's entries name them
  // (device and inode): an image, and the disks that a stack made in this run, finished
  // or not. None for a folder or a CD.
  virtual std::vector<EntryId> MediumFiles();
};

}  // namespace dos
