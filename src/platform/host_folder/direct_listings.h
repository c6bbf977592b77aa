/*
 * Answers each look-up with a miss and ignores what it is told, so the caller asks the host
 * itself. Keeps being false makes HostFolderDrive skip Recheck and fall back on its own latest
 * listing in NamesOf.
 */
#pragma once

#include "platform/host_folder/listing_source.h"

namespace dos::detail {

// Every folder opened and listed anew, nothing kept between calls.
class DirectListings : public ListingSource {
 public:
  bool Keeps() const override { return false; }
  bool StartWalk(const std::string& rootPath, FolderWalk& walk) override;
  bool FolderWalkOf(const void*, const DosNames&, FolderWalk&) override { return false; }
  void RememberFolderWalk(const void*, const DosNames&, const FolderWalk&) override {}
  std::shared_ptr<const host::FileHandle> Folder(
      const FolderId& folder, const std::function<host::Error(host::FileHandle&)>& open) override;
  // False means that nothing is known here; true with an empty owner would make ChildOf report the
  // entry as missing.
  bool Owner(const FolderId&, std::string_view, std::string&, std::optional<ListedFacts>&) override {
    return false;
  }
  std::shared_ptr<const FolderListing> Listing(const FolderId&) override { return nullptr; }
  void Keep(const FolderId&, std::int64_t, std::int64_t, std::shared_ptr<FolderListing>) override {}
  void Checked(const FolderId&, std::int64_t) override {}
  void Changed(const FolderWalk&, bool) override {}
  void Written(const FolderId&) override {}
  void Learned(const FolderId&, const std::string&, const ListedFacts&) override {}
  void Answer(const void* drive, const DosNames& path, FolderWalk walk, Lookup& out) override;
  // On false, WalkAgain walks the whole path anew.
  bool TakeWalk(const void*, const DosNames&, FolderWalk&) override { return false; }
};

}  // namespace dos::detail
