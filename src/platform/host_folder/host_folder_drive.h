#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/drive.h"
#include "platform/host/files.h"
#include "platform/host_folder/folder_walk.h"
#include "platform/host_folder/listing_source.h"

namespace dos {

// A host folder as a drive: the DOS view of its entries (8.3 names and aliases,
// attributes from the mode and user.DOSATTRIB, stamps from the modification times).
// Every look-up stays beneath the folder: a link is followed only while its target lies
// inside it, a folder link back onto its own way from the root is absent, and only
// regular files are listed as files and opened. The DOS names of the latest folder
// scanned are kept while that folder is unchanged, so that looking up every file of a
// folder of lower-case names lists it once; within KeepListings, the listings of every
// folder, which answer the look-ups until a find looks in the folder again (each call
// asks the source of listings of the moment, kept or direct).
class HostFolderDrive : public Drive {
 public:
  HostFolderDrive(std::string hostRoot, bool readOnly);

  ErrorCode Resolve(const DosNames& path, Lookup& out) override;
  ErrorCode ResolveForFind(const DosNames& path, Lookup& out) override;
  ErrorCode List(const DosNames& folder, std::vector<DirEntry>& entries) override;
  ErrorCode Stream(const DosNames& folder, std::unique_ptr<EntryStream>& entries) override;
  ErrorCode Open(const DosNames& path, OpenMode mode, std::unique_ptr<DriveFile>& file) override;
  ErrorCode Create(const DosNames& path, std::unique_ptr<DriveFile>& file) override;
  ErrorCode MakeDir(const DosNames& path) override;
  ErrorCode RemoveDir(const DosNames& path) override;
  ErrorCode HoldFolder(const DosNames& folder, std::unique_ptr<DriveFolder>& held) override;
  ErrorCode Erase(const DosNames& path) override;
  std::string VolumeLabel() override;
  bool ReadOnly() const override { return readOnly_; }
  std::string HostPath(const DosNames& path) override;  // empty for a missing entry too

 private:
  using Walk = detail::FolderWalk;
  using Found = Walk::Found;
  struct Listing;
  class Held;
  // What ChildOf found.
  struct Child {
    std::string name;
    host::Info info;
    bool link = false;
    std::optional<detail::ListedFacts> facts;
  };

  // find: a find's look-up, which sees the folder that holds the last component as it is now.
  ErrorCode WalkTo(detail::ListingSource& listings, const DosNames& path, Walk& walk, bool find) const;
  ErrorCode WalkAgain(detail::ListingSource& listings, const DosNames& path, Walk& walk) const;
  // The walk that stands on a folder goes in: the look-ups of its entries are made there.
  bool Enter(detail::ListingSource& listings, Walk& walk, bool belowRoot) const;
  // One step of a walk that stands in a folder, to its entry name; last: the path may end
  // with a missing entry there.
  ErrorCode Step(detail::ListingSource& listings, Walk& walk, const std::string& name, bool last,
                 bool find) const;
  // The entry a walk found, as a look-up answers it.
  void Describe(Walk& walk) const;
  ErrorCode OpenWalked(const Walk& walk, OpenMode mode, std::unique_ptr<DriveFile>& file) const;
  ErrorCode CreateWalked(detail::ListingSource& listings, const Walk& walk,
                         std::unique_ptr<DriveFile>& file) const;
  ErrorCode LookUp(const DosNames& path, bool find, Lookup& out);
  Found ChildOf(detail::ListingSource& listings, Walk& walk, const std::string& dosName, bool find,
                Child& child) const;
  void Recheck(detail::ListingSource& listings, Walk& walk) const;
  std::shared_ptr<const detail::FolderListing> NamesOf(detail::ListingSource& listings, const Walk& walk) const;
  ErrorCode ListWithFacts(detail::ListingSource& listings, const Walk& walk,
                          std::shared_ptr<const detail::FolderListing>& listing) const;
  std::string HostPathOf(const std::string& relative) const;

  std::string root_;
  bool readOnly_;
  mutable std::shared_ptr<const Listing> listing_;
};

}  // namespace dos
