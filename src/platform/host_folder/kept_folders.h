#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/dos/drive.h"
#include "platform/dos/keep_listings.h"
#include "platform/host/files.h"
#include "platform/host_folder/folder_names.h"

// What a KeepListings scope keeps, for the host-folder drives that use it.
namespace dos {

namespace detail {

using FolderId = std::pair<std::uint64_t, std::uint64_t>;  // device and inode

// The folders kept by the scope, the most recently used first, bounded in folders and in
// names (an entry listed counts twice) so that a tree of any shape keeps a bounded
// memory; the newest folder stays whatever its size. A tree wider than the bound is
// listed again on each pass, as without a scope.
class KeptFolders : public WalkState {
 public:
  static constexpr std::size_t kMaxFolders = 4096;
  static constexpr std::size_t kMaxNames = 1 << 18;
  static constexpr std::size_t kMaxHandles = 64;  // folders held open

  explicit KeptFolders(std::size_t maxFolders = kMaxFolders, std::size_t maxNames = kMaxNames)
      : maxFolders_(maxFolders), maxNames_(maxNames) {}

  // The folder's names while its modification time is still the one kept; null otherwise.
  FolderNames* Find(const FolderId& folder, std::int64_t mtimeNanos);
  FolderNames& Keep(const FolderId& folder, std::int64_t mtimeNanos, FolderNames names);
  // The layer changed the folder, which now has this modification time.
  void Touched(const FolderId& folder, std::int64_t mtimeNanos);
  // The entries listed last, while the folder's names are kept and the layer has not
  // written in it since; null otherwise.
  const std::vector<DirEntry>* Entries(const FolderId& folder, std::int64_t mtimeNanos);
  // The entry of that listing with this DOS name; null when there is none.
  const DirEntry* Entry(const FolderId& folder, std::int64_t mtimeNanos, const std::string& dosName);
  void KeepEntries(const FolderId& folder, std::vector<DirEntry> entries);
  // The layer wrote in the folder: a file's size, time or attributes may have moved.
  void Written(const FolderId& folder);

  // The walk that a drive's last look-up made, for the call that follows it on the same
  // path; any other walk forgets it.
  void RememberWalk(const void* drive, const DosNames& path, std::shared_ptr<void> walk);
  std::shared_ptr<void> TakeWalk(const void* drive, const DosNames& path);

  using Handle = std::shared_ptr<const host::FileHandle>;
  struct Root {
    Handle handle;
    host::Info info;  // as the layer saw it last
  };
  // A drive's root folder, opened on first use; null when it cannot be opened.
  Root* RootOf(const std::string& path);
  // A folder by its id, opened by open on first use. Holding the folder keeps its id
  // from being given to another one, so an id that matches is that folder.
  Handle Folder(const FolderId& folder, const std::function<host::Error(host::FileHandle&)>& open);

 private:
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
  std::shared_ptr<void> walk_;
};

// The folders of the thread's outermost scope; null outside every scope.
inline KeptFolders* Kept() { return KeepListings::State<KeptFolders>(); }

}  // namespace detail
}  // namespace dos
