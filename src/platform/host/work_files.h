#pragma once

#include <cstdint>
#include <string>

#include "platform/host/error.h"
#include "platform/host/files.h"
#include "platform/host/image_file.h"

// What a run writes before it is complete: work files and work folders. A work file has
// no name until it is complete where the file system allows (O_TMPFILE), so that a run
// that is killed leaves nothing. Where a name is needed (a folder, or a file system
// without O_TMPFILE) it is a work name, <base>.<pid>-<random><suffix>, and the run holds
// an flock on the entry for as long as it lives: a later run removes the work entries
// whose lock nobody holds. The pid in the name only keeps names apart; whether a run is
// alive is told by its lock alone. Windows has neither unnamed files nor flock: there
// every work file is named, and the lock is a handle that does not share deletion.
namespace host {

// base + "." + UniqueTag() + suffix: a name that no other run and no other call gives.
std::string WorkName(const std::string& base, const std::string& suffix);
// Whether name is one that WorkName gives with this suffix.
bool IsWorkName(const std::string& name, const std::string& suffix);

// A run's lock on one of its named work entries, held while the object lives (and given
// up by the kernel when the run ends, however it ends).
class WorkLock {
 public:
  WorkLock() = default;
  ~WorkLock();
  WorkLock(WorkLock&& other) noexcept;
  WorkLock& operator=(WorkLock&& other) noexcept;
  WorkLock(const WorkLock&) = delete;
  WorkLock& operator=(const WorkLock&) = delete;

  // Locks the entry (a file or a folder, never a link) of a held folder that this run has
  // just made under a work name. Exists when another lock is held on it, or the name no
  // longer leads to what was locked (a later run's sweep came first): the maker then
  // makes another.
  static Error Take(const FileHandle& folder, const std::string& name, WorkLock& lock);
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Removes from a held folder the entries whose names are work names with this suffix and
// whose lock nobody holds: a file, or a folder with everything in it. Links are never
// followed, neither to the entry nor inside a folder; what cannot be removed stays.
void SweepWorkEntries(const FileHandle& folder, const std::string& suffix);

// A file that takes its name only once it is complete: without a name until then, or
// under the locked work name <finalName>.<pid>-<random>.part where the file system needs
// one. Dropped before it has its name, it leaves nothing.
class WorkFile {
 public:
  static constexpr char kSuffix[] = ".part";

  WorkFile() = default;
  ~WorkFile();
  WorkFile(WorkFile&& other) noexcept;
  WorkFile& operator=(WorkFile&& other) noexcept;
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;

  // A new empty work file in a folder, for the name finalName there.
  static Error Create(const std::string& folder, const std::string& finalName, WorkFile& file);
  // The file's bytes at offsets, through a descriptor of its own.
  Error OpenImage(ImageFile& image) const;
  // Where the file lies on the host: its device and inode.
  std::uint64_t Device() const { return device_; }
  std::uint64_t Inode() const { return inode_; }
  // Gives the file its final name, over a file that had it. A name that cannot be taken
  // (a folder has it) leaves the file under its work name.
  Error Publish();
  bool Published() const { return published_; }
  // The path of its work name; empty while it has none.
  std::string WorkPath() const;
  const std::string& FinalPath() const { return finalPath_; }

 private:
  void Drop();
  Error TakeWorkName();

  int fd_ = -1;  // holds the lock
  std::string folder_;
  std::string finalPath_;
  std::string workName_;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
  bool published_ = false;
};

// Tests: false makes every work file take its work name at once, as on a file system
// without O_TMPFILE. Returns the setting before. On Windows it changes nothing.
bool UseUnnamedWorkFiles(bool use);

}  // namespace host
