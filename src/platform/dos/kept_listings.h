#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <utility>

#include "platform/dos/folder_names.h"

namespace dos {

namespace detail {
class KeptFolders;
}  // namespace detail

// While one lives on a thread, host-folder drives list each folder once: the names of
// every folder they list or look in are kept, the layer's own creates, erases and folder
// changes keep them current, and a look-up answers from them without asking the host
// for a name that is not there. A change that another program makes on the host is seen
// once it moves the folder's modification time away from the one the layer saw last; one
// made within the same tick of the file system's clock as the layer's own change in that
// folder is seen after the scope. Scopes nest; the outermost one drops what was kept.
class KeepListings {
 public:
  KeepListings();
  ~KeepListings();
  KeepListings(const KeepListings&) = delete;
  KeepListings& operator=(const KeepListings&) = delete;

 private:
  std::unique_ptr<detail::KeptFolders> folders_;  // only in the outermost scope
};

namespace detail {

using FolderId = std::pair<std::uint64_t, std::uint64_t>;  // device and inode

// The folders kept by the scope, the most recently used first, bounded in folders and in
// names so that a tree of any shape keeps a bounded memory.
class KeptFolders {
 public:
  static constexpr std::size_t kMaxFolders = 64;
  static constexpr std::size_t kMaxNames = 1 << 18;

  // The folder's names while its modification time is still the one kept; null otherwise.
  FolderNames* Find(const FolderId& folder, std::int64_t mtimeNanos);
  FolderNames& Keep(const FolderId& folder, std::int64_t mtimeNanos, FolderNames names);
  // The layer changed the folder, which now has this modification time.
  void Touched(const FolderId& folder, std::int64_t mtimeNanos);

 private:
  struct Kept {
    FolderId folder;
    std::int64_t mtimeNanos;
    FolderNames names;
  };
  void Trim();

  std::list<Kept> recent_;
  std::map<FolderId, std::list<Kept>::iterator> index_;
};

// The folders of the thread's outermost scope; null outside every scope.
KeptFolders* Kept();

}  // namespace detail
}  // namespace dos
