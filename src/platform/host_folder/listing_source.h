#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/drive.h"
#include "platform/host/files.h"
#include "platform/host_folder/folder_listing.h"
#include "platform/host_folder/folder_walk.h"

namespace dos::detail {

// A change within one tick of a file system's clock leaves a folder's time as it was (FAT
// counts in 2 seconds), so only a listing of a folder that was already still that long
// can be told unchanged by its time.
constexpr std::int64_t kStillNanos = 3'000'000'000;

// Where a host-folder drive gets its folders and their listings: straight from the host
// (DirectListings), or from what the walks of a KeepListings scope kept (KeptListings).
// A kept listing is trusted by every look-up until a find looks at its folder again and
// finds the folder's change time moved: the layer's own changes are followed in it, and
// what other programs do in a folder is seen at the next find in it.
class ListingSource {
 public:
  virtual ~ListingSource() = default;

  virtual bool Keeps() const = 0;
  // Sets the walk's root handle and info (as the scope saw it first); false when the root
  // cannot be opened.
  virtual bool StartWalk(const std::string& rootPath, FolderWalk& walk) = 0;
  // Where the drive's walk of the path stood before its last component, when a walk of the
  // same folder was remembered; false otherwise.
  virtual bool FolderWalkOf(const void* drive, const DosNames& path, FolderWalk& walk) = 0;
  // A walk of the path as it stands before its last component.
  virtual void RememberFolderWalk(const void* drive, const DosNames& path, const FolderWalk& walk) = 0;
  // A folder on a walk, opened by open when it is not held; null when it cannot be opened.
  virtual std::shared_ptr<const host::FileHandle> Folder(
      const FolderId& folder, const std::function<host::Error(host::FileHandle&)>& open) = 0;
  // The host name of the entry that has the DOS name in the folder (empty when none has
  // it) and, while the listing's facts hold, its facts; false when the folder is not kept.
  virtual bool Owner(const FolderId& folder, std::string_view dosName, std::string& hostName,
                     std::optional<ListedFacts>& facts) = 0;
  // The folder's listing with facts while nothing changed it since; null otherwise.
  virtual std::shared_ptr<const FolderListing> Listing(const FolderId& folder) = 0;
  // A listing made at listedAt of the folder with this change time.
  virtual void Keep(const FolderId& folder, std::int64_t changeNanos, std::int64_t listedAt,
                    std::shared_ptr<FolderListing> listing) = 0;
  // A find looks in the folder, whose change time is this now: a listing from another
  // time, or from a time too close to its listing to tell, goes.
  virtual void Checked(const FolderId& folder, std::int64_t changeNanos) = 0;
  // The layer added or removed the walk's entry in its folder.
  virtual void Changed(const FolderWalk& walk, bool added) = 0;
  // The layer wrote in the folder: a file's size, time or attributes may have moved.
  virtual void Written(const FolderId& folder) = 0;
  // A walk looked up what a folder the layer made in the folder is.
  virtual void Learned(const FolderId& folder, const std::string& hostName, const ListedFacts& facts) = 0;
  // A look-up's answer; the walk may serve the call that follows on the same path.
  virtual void Answer(const void* drive, const DosNames& path, FolderWalk walk, Lookup& out) = 0;
  // The walk that the drive's last look-up of this path made; false when there is none.
  virtual bool TakeWalk(const void* drive, const DosNames& path, FolderWalk& walk) = 0;
};

// The source of a drive's call made now: the thread's KeepListings scope, when one is open.
ListingSource& Listings();

}  // namespace dos::detail
