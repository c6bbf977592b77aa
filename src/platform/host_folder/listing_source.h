#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/drive.h"
#include "platform/host/files.h"
#include "platform/host_folder/folder_names.h"
#include "platform/host_folder/folder_walk.h"

namespace dos::detail {

// Where a host-folder drive gets its folders, their names and their listings: straight
// from the host (DirectListings), or from what the walks of a KeepListings scope kept
// (KeptListings). Null answers mean "ask the host".
class ListingSource {
 public:
  virtual ~ListingSource() = default;

  // Sets the walk's root handle and time; false when the root cannot be opened. Only a
  // look-up in the root itself (deep false) needs the root's time as it is now.
  virtual bool StartWalk(const std::string& rootPath, bool deep, FolderWalk& walk) = 0;
  // A folder on a walk, opened by open when it is not held; null when it cannot be opened.
  virtual std::shared_ptr<const host::FileHandle> Folder(
      const FolderId& folder, const std::function<host::Error(host::FileHandle&)>& open) = 0;
  // The folder's names while its modification time is still this one.
  virtual const FolderNames* Names(const FolderId& folder, std::int64_t mtimeNanos) = 0;
  virtual void Listed(const FolderId& folder, std::int64_t mtimeNanos, const std::vector<std::string>& names) = 0;
  // The entries listed last while the folder is unchanged, and one of them by DOS name.
  virtual const std::vector<DirEntry>* Entries(const FolderId& folder, std::int64_t mtimeNanos) = 0;
  virtual const DirEntry* Entry(const FolderId& folder, std::int64_t mtimeNanos, const std::string& dosName) = 0;
  virtual void KeepEntries(const FolderId& folder, const std::vector<DirEntry>& entries) = 0;
  // The layer added or removed the walk's entry in its folder.
  virtual void Changed(const FolderWalk& walk, bool added) = 0;
  // The layer wrote in the folder: a file's size, time or attributes may have moved.
  virtual void Written(const FolderId& folder) = 0;
  // A look-up's answer; the walk may serve the call that follows on the same path.
  virtual void Answer(const void* drive, const DosNames& path, FolderWalk walk, Lookup& out) = 0;
  // The walk that the drive's last look-up of this path made; false when there is none.
  virtual bool TakeWalk(const void* drive, const DosNames& path, FolderWalk& walk) = 0;
};

// The source of a drive's call made now: the thread's KeepListings scope, when one is open.
ListingSource& Listings();

}  // namespace dos::detail
