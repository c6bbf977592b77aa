#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos/drive.h"
#include "platform/dos/keep_listings.h"
#include "platform/host/files.h"
#include "platform/host_folder/folder_names.h"
#include "platform/host_folder/folder_walk.h"
#include "platform/host_folder/listing_source.h"

// What a KeepListings scope keeps, for the host-folder drives that use it.
namespace dos::detail {

// The folders kept by the scope, the most recently used first, bounded in folders and in
// names (an entry listed counts twice) so that a tree of any shape keeps a bounded
// memory; the newest folder stays whatever its size. A tree wider than the bound is
// listed again on each pass, as without a scope.
class KeptListings : public WalkState, public ListingSource {
 public:
  static constexpr std::size_t kMaxFolders = 4096;
  static constexpr std::size_t kMaxNames = 1 << 18;
  static constexpr std::size_t kMaxHandles = 64;  // folders held open

  explicit KeptListings(std::size_t maxFolders = kMaxFolders, std::size_t maxNames = kMaxNames)
      : maxFolders_(maxFolders), maxNames_(maxNames) {}

  // The folder's names while its modification time is still the one kept; null otherwise.
  FolderNames* Find(const FolderId& folder, std::int64_t mtimeNanos);
  FolderNames& Keep(const FolderId& folder, std::int64_t mtimeNanos, FolderNames names);
  // The layer changed the folder, which now has this modification time.
  void Touched(const FolderId& folder, std::int64_t mtimeNanos);
  void KeepEntries(const FolderId& folder, const std::vector<DirEntry>& entries) override;
  void Written(const FolderId& folder) override;

  bool StartWalk(const std::string& rootPath, bool deep, FolderWalk& walk) override;
  // Held open, so that its id is given to no other folder: an id that matches is that folder.
  std::shared_ptr<const host::FileHandle> Folder(
      const FolderId& folder, const std::function<host::Error(host::FileHandle&)>& open) override;
  const FolderNames* Names(const FolderId& folder, std::int64_t mtimeNanos) override {
    return Find(folder, mtimeNanos);
  }
  void Listed(const FolderId& folder, std::int64_t mtimeNanos, const std::vector<std::string>& names) override {
    Keep(folder, mtimeNanos, FolderNames(names));
  }
  // While the folder's names are kept and the layer has not written in it since.
  const std::vector<DirEntry>* Entries(const FolderId& folder, std::int64_t mtimeNanos) override;
  const DirEntry* Entry(const FolderId& folder, std::int64_t mtimeNanos, const std::string& dosName) override;
  // The folder's names follow the change; a folder whose new time cannot be read is
  // listed again when it is next looked in.
  void Changed(const FolderWalk& walk, bool added) override;
  // The walk is remembered until the next one starts.
  void Answer(const void* drive, const DosNames& path, FolderWalk walk, Lookup& out) override;
  bool TakeWalk(const void* drive, const DosNames& path, FolderWalk& walk) override;

 private:
  using Handle = std::shared_ptr<const host::FileHandle>;
  struct Root {
    Handle handle;
    host::Info info;  // as the layer saw it last
  };
  // A drive's root folder, opened on first use; null when it cannot be opened.
  Root* RootOf(const std::string& path);
  struct Kept {
    FolderId folder;
    std::int64_t mtimeNanos;
    FolderNames names;
    std::unique_ptr<const std::vector<DirEntry>> entries;
    std::unordered_map<std::string, std::size_t> byName;  // of entries
  };
  void Trim();

  std::list<Kept> recent_;
  std::map<FolderId, std::list<Kept>::iterator> index_;
  std::map<std::string, Root> roots_;
  std::size_t maxFolders_;
  std::size_t maxNames_;
  std::map<FolderId, Handle> folders_;  // at most kMaxHandles
  const void* walkDrive_ = nullptr;
  DosNames walkPath_;
  std::optional<FolderWalk> walk_;
};

}  // namespace dos::detail
