#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/drive.h"
#include "platform/dos/keep_listings.h"
#include "platform/dos/short_names.h"
#include "platform/host/files.h"
#include "platform/host_folder/folder_listing.h"
#include "platform/host_folder/folder_walk.h"
#include "platform/host_folder/listing_source.h"

// What a KeepListings scope keeps, for the host-folder drives that use it.
namespace dos::detail {

// The folders kept by the scope, the most recently used first, bounded in folders, in
// names (an entry listed with its facts counts twice) and in bytes, so that a tree of any
// shape keeps a bounded memory; the newest folder stays whatever its size. A tree wider
// than the bound is listed again on each pass, as without a scope.
class KeptListings : public WalkState, public ListingSource {
 public:
  // A copy of one folder of a million files keeps its listing and the copy's beside it.
  static constexpr std::size_t kMaxFolders = 4096;
  static constexpr std::size_t kMaxNames = std::size_t{1} << 22;
  static constexpr std::size_t kMaxBytes = std::size_t{128} << 20;
  static constexpr std::size_t kMaxHandles = 64;  // folders held open

  explicit KeptListings(std::size_t maxFolders = kMaxFolders, std::size_t maxNames = kMaxNames,
                        std::size_t maxBytes = kMaxBytes)
      : maxFolders_(maxFolders), maxNames_(maxNames), maxBytes_(maxBytes) {}

  bool Keeps() const override { return true; }
  bool StartWalk(const std::string& rootPath, FolderWalk& walk) override;
  // Forgotten whenever a kept folder's names may have moved otherwise than by an addition.
  bool FolderWalkOf(const void* drive, const DosNames& path, FolderWalk& walk) override;
  void RememberFolderWalk(const void* drive, const DosNames& path, const FolderWalk& walk) override;
  // Held open, so that its id is given to no other folder: an id that matches is that folder.
  std::shared_ptr<const host::FileHandle> Folder(
      const FolderId& folder, const std::function<host::Error(host::FileHandle&)>& open) override;
  bool Owner(const FolderId& folder, std::string_view dosName, std::string& hostName,
             std::optional<ListedFacts>& facts) override;
  std::shared_ptr<const FolderListing> Listing(const FolderId& folder) override;
  void Keep(const FolderId& folder, std::int64_t changeNanos, std::int64_t listedAt,
            std::shared_ptr<FolderListing> listing) override;
  void Checked(const FolderId& folder, std::int64_t changeNanos) override;
  // The folder's names follow the change; the next find in it lists it again.
  void Changed(const FolderWalk& walk, bool added) override;
  void Written(const FolderId& folder) override;
  void Learned(const FolderId& folder, const std::string& hostName, const ListedFacts& facts) override;
  // The walk is remembered until the next one starts.
  void Answer(const void* drive, const DosNames& path, FolderWalk walk, Lookup& out) override;
  bool TakeWalk(const void* drive, const DosNames& path, FolderWalk& walk) override;

 private:
  using Handle = std::shared_ptr<const host::FileHandle>;
  struct Root {
    Handle handle;
    host::Info info;  // as first seen
  };
  // A drive's root folder, opened on first use; null when it cannot be opened.
  Root* RootOf(const std::string& path);

  struct UpperOrder {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return UpperLess(a, b); }
  };
  // A listing and the changes the layer made in its folder since.
  struct Kept {
    FolderId folder;
    std::shared_ptr<FolderListing> listing;  // changed in place while no find holds it
    std::int64_t changeNanos = 0;
    bool still = false;      // a later find may keep the listing while the folder's time has not moved
    bool factsHold = false;  // listed with facts, and nothing written in the folder since
    std::vector<bool> gone;  // the listing's entries that the layer removed
    // The host names the layer made, each the owner of its upper-cased form, with the
    // facts of the folders among them once a walk learned them.
    std::map<std::string, std::optional<ListedFacts>, UpperOrder> added;
  };
  using Iterator = std::list<Kept>::iterator;

  Kept* Find(const FolderId& folder);
  void Drop(Iterator kept);
  // No find holds the listing: it may change in place.
  static bool Alone(const Kept& kept);
  // Whether the listing's entry i is there still.
  static bool Listed(const Kept& kept, std::size_t i);
  void Add(Kept& kept, const std::string& hostName);
  void Remove(Kept& kept, const std::string& hostName);
  // A listing of the names as they are now, without their facts.
  static void Rebuild(Kept& kept, std::string_view more, std::string_view without);
  static std::size_t Names(const Kept& kept);
  static std::size_t Bytes(const Kept& kept);
  void Trim();

  std::list<Kept> recent_;
  std::map<FolderId, Iterator> index_;
  std::map<std::string, Root> roots_;
  std::size_t maxFolders_;
  std::size_t maxNames_;
  std::size_t maxBytes_;
  std::size_t names_ = 0;  // of every kept folder
  std::size_t bytes_ = 0;
  std::map<FolderId, Handle> folders_;  // at most kMaxHandles
  std::array<std::pair<FolderId, Handle>, 2>
      lastFolders_;  // the latest two asked for, as a copy walks two folders
  const void* walkDrive_ = nullptr;
  DosNames walkPath_;
  std::optional<FolderWalk> walk_;
  struct FolderWalkMemo {
    const void* drive;
    DosNames folder;
    FolderWalk walk;
  };
  static constexpr std::size_t kFolderWalks = 4;  // a copy walks two drives, a check or two more
  std::vector<FolderWalkMemo> folderWalks_;       // the latest of each drive
};

}  // namespace dos::detail
