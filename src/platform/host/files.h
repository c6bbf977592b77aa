#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/error.h"

// The few host calls that the drives stand on. files_posix.cpp holds the POSIX
// version; nothing else in the program calls the host file system.
namespace host {

struct Info {
  bool isDirectory = false;
  bool isRegular = false;
  bool ownerWritable = true;
  std::int64_t size = 0;
  std::int64_t mtimeSeconds = 0;  // seconds since the epoch
  std::int64_t mtimeNanos = 0;    // the same time in nanoseconds
  std::int64_t ctimeNanos = 0;    // the last change of the entry itself (for a folder: of its entries too)
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool ownerExecutable = false;
};

// An open host file; closes itself when it goes.
class FileHandle {
 public:
  FileHandle() = default;
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  bool IsOpen() const { return fd_ >= 0; }

 private:
  friend struct HandleAccess;
  int fd_ = -1;
  std::string rootPath_;  // for a root: the host path it was opened from
};

enum OpenFlags : int {
  kRead = 1,
  kWrite = 2,
  kCreateTruncate = 4,
  kCreateNew = 8,  // only where nothing is: Exists otherwise
};

Error StatPath(const std::string& path, Info& info);  // follows links
// Makes an absolute host folder and every missing one above it.
Error MakeFolders(const std::string& path);
// Adds the owner's execute permission to a regular file.
Error AddOwnerExecute(const std::string& path);
// The user.DOSATTRIB bits; empty when the attribute is missing, unreadable or does not
// parse.
std::optional<std::uint8_t> ReadDosAttrib(const std::string& path);
// Drops the attribute of an open file, so that it is a plain one again.
Error ClearDosAttrib(FileHandle& handle);

// Look-ups beneath a root folder. relative is a path of host names joined by "/" (empty
// for the root itself); links in it are followed only while they stay beneath the root
// (an absolute one only when it names a path below the root's path), else the call gives
// Error::Escapes. The check and the open are one step, so no change of the tree between
// them can lead outside.
Error OpenRoot(const std::string& path, FileHandle& root);
// A folder beneath root, held for the look-ups of StatChild and OpenChildFolder.
Error OpenFolder(const FileHandle& root, const std::string& relative, FileHandle& folder);
// What lstat says of an entry of a held folder: nothing is followed, so nothing leaves.
Error StatChild(const FileHandle& folder, const std::string& name, Info& info, bool& isLink);
// A subfolder of a held folder that is no link.
Error OpenChildFolder(const FileHandle& folder, const std::string& name, FileHandle& child);
Error StatBeneath(const FileHandle& root, const std::string& relative, Info& info);
// The names of a folder's entries, without "." and "..".
Error ListBeneath(const FileHandle& root, const std::string& relative, std::vector<std::string>& names);
// One entry as the other ListBeneath hands it on: with details, what lstat says of it and
// its DOS attribute bits (as ReadDosAttrib reads them, through a link too). The name is
// good until the next entry.
struct FolderEntry {
  std::string_view name;
  bool stated = false;  // lstat answered: it was there still
  Info info;
  bool isLink = false;
  std::optional<std::uint8_t> dosAttrib;
};
// folder, when given, gets what the folder read is.
Error ListBeneath(const FileHandle& root, const std::string& relative, bool details,
                  const std::function<void(const FolderEntry&)>& take, Info* folder = nullptr);
// Opens a regular file only: anything else gives AccessDenied, and opening never blocks.
// info, when given, gets what the opened file is; a file made anew without it is not
// looked at again (O_EXCL made it a regular one).
Error OpenBeneath(const FileHandle& root, const std::string& relative, int flags, FileHandle& handle,
                  Info* info = nullptr);
Error MakeFolderBeneath(const FileHandle& root, const std::string& relative);
Error RemoveFolderBeneath(const FileHandle& root, const std::string& relative);
Error RemoveFileBeneath(const FileHandle& root, const std::string& relative);
// What a folder that holds the launcher's own work must be: a folder of the user's that
// nobody else can write to.
enum class Privacy { Private, NotAFolder, OtherOwner, OthersWrite };
// Holds an existing folder (links on the way followed: where it lies is the user's
// choice) and tells whether it is the user's own and not writable by others; a folder
// that only its group may write to counts as private unless groupCounts.
Error OpenOwnFolder(const std::string& path, FileHandle& folder, Privacy& privacy, bool groupCounts);
// A subfolder of a held folder, made (0700) when missing and entered without following
// links: an entry of that name that is no folder (a link, a file) is removed as an entry,
// never what it points at, and the folder made in its place. privacy as above, group
// writing counting.
Error OpenPrivateChild(const FileHandle& parent, const std::string& name, FileHandle& child, Privacy& privacy);
// A new folder (0700) in a held folder, named prefix + a tag of this run's own + ".tmp".
Error MakeUniqueChild(const FileHandle& parent, const std::string& prefix, std::string& name);
// Renames an entry of a held folder to a name where nothing is: Exists when something is.
Error RenameChildNoReplace(const FileHandle& folder, const std::string& from, const std::string& to);
// Removes an empty subfolder of a held folder.
Error RemoveChildFolder(const FileHandle& folder, const std::string& name);

// Tests: false makes every look-up beneath a root take the component-by-component walk
// that stands in where the kernel lacks openat2. Returns the setting before.
bool UseOpenat2(bool use);

Error CloseFile(FileHandle& handle);
Error ReadFile(FileHandle& handle, void* buffer, std::size_t size, std::size_t& done);
// Loops over partial writes; stops short only when the medium refuses more.
Error WriteFile(FileHandle& handle, const void* buffer, std::size_t size, std::size_t& done);
// Up to size bytes from the source's position to the destination's, in the kernel where
// it can (copy_file_range, then sendfile across file systems); done < size only at the
// end of the source.
Error CopyFileData(FileHandle& source, FileHandle& dest, std::size_t size, std::size_t& done);

// An open file of a drive whose bytes lie in a host file at a known place (a file of an
// image), which a host file can take from the kernel without them passing through the
// program.
class KernelSource {
 public:
  virtual ~KernelSource() = default;
  // Up to size bytes from the file's position on to dest's position, both moving on by
  // what was copied; done < size only at the end of the file.
  virtual dos::ErrorCode CopyInto(FileHandle& dest, std::size_t size, std::size_t& done) = 0;

 protected:
  KernelSource() = default;
  KernelSource(const KernelSource&) = default;
  KernelSource& operator=(const KernelSource&) = default;
};
Error HandleInfo(const FileHandle& handle, Info& info);
// Sets the modification time, leaving the access time as it was.
Error SetHandleMtime(FileHandle& handle, std::int64_t seconds);

// The host's clock, in nanoseconds since the epoch.
std::int64_t NowNanos();

std::string WorkingFolder();
std::string HomeFolder();
// The absolute, link-free form of an existing folder; the lexical absolute form otherwise.
std::string CanonicalFolder(const std::string& path, const std::string& base);

}  // namespace host
