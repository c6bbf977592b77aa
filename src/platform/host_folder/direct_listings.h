/*
 * Answers the drive's questions about earlier names, entries and walks with "not known" and drops
 * its notices of listings and changes, so the drive turns to the host each time. Only StartWalk,
 * Folder and Answer do work of their own.
 */
#pragma once

#include "platform/host_folder/listing_source.h"

namespace dos::detail {

// Every folder opened and listed anew, nothing kept between calls.
class DirectListings : public ListingSource {
 public:
  bool StartWalk(const std::string& rootPath, bool deep, FolderWalk& walk) override;
  std::shared_ptr<const host::FileHandle> Folder(
      const FolderId& folder, const std::function<host::Error(host::FileHandle&)>& open) override;
  // Null sends the drive on to probe the name itself.
  const FolderNames* Names(const FolderId&, std::int64_t) override { return nullptr; }
  void Listed(const FolderId&, std::int64_t, const std::vector<std::string>&) override {}
  const std::vector<DirEntry>* Entries(const FolderId&, std::int64_t) override { return nullptr; }
  const DirEntry* Entry(const FolderId&, std::int64_t, const std::string&) override { return nullptr; }
  void KeepEntries(const FolderId&, const std::vector<DirEntry>&) override {}
  void Changed(const FolderWalk&, bool) override {}
  void Written(const FolderId&) override {}
  void Answer(const void* drive, const DosNames& path, FolderWalk walk, Lookup& out) override;
  // False makes the caller walk the path anew.
  bool TakeWalk(const void*, const DosNames&, FolderWalk&) override { return false; }
};

}  // namespace dos::detail
