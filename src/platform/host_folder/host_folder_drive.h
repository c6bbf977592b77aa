#pragma once

#include <memory>
#include <string>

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
// folder of lower-case names lists it once; within KeepListings, those of every folder
// (each call asks the source of listings of the moment, kept or direct).
class HostFolderDrive : public Drive {
 public:
  HostFolderDrive(std::string hostRoot, bool readOnly);

  ErrorCode Resolve(const DosNames& path, Lookup& out) override;
  ErrorCode List(const DosNames& folder, std::vector<DirEntry>& entries) override;
  ErrorCode Open(const DosNames& path, OpenMode mode, std::unique_ptr<DriveFile>& file) override;
  ErrorCode Create(const DosNames& path, std::unique_ptr<DriveFile>& file) override;
  ErrorCode MakeDir(const DosNames& path) override;
  ErrorCode RemoveDir(const DosNames& path) override;
  ErrorCode Erase(const DosNames& path) override;
  std::string VolumeLabel() override;
  bool ReadOnly() const override { return readOnly_; }
  std::string HostPath(const DosNames& path) override;  // empty for a missing entry too

 private:
  using Walk = detail::FolderWalk;
  using Found = Walk::Found;
  struct Listing;

  ErrorCode WalkTo(detail::ListingSource& listings, const DosNames& path, Walk& walk) const;
  ErrorCode WalkAgain(detail::ListingSource& listings, const DosNames& path, Walk& walk) const;
  Found ChildOf(detail::ListingSource& listings, const Walk& walk, const std::string& dosName, std::string& name,
                host::Info& child, bool& link) const;
  std::shared_ptr<const Listing> ListingOf(detail::ListingSource& listings, const Walk& walk) const;
  std::string HostPathOf(const std::string& relative) const;

  std::string root_;
  bool readOnly_;
  mutable std::shared_ptr<const Listing> listing_;
};

}  // namespace dos
