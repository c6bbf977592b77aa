/*
 * Opens the root and the folders through the host calls and hands out each handle without keeping
 * a reference to it.
 */
#include "platform/host_folder/direct_listings.h"

#include <utility>

namespace dos::detail {

bool DirectListings::StartWalk(const std::string& rootPath, FolderWalk& walk) {
  auto root = std::make_shared<host::FileHandle>();
  if (host::OpenRoot(rootPath, *root) != host::Error::None) return false;
  // The root is in place before its info is read, so a false return can leave it set.
  walk.root = std::move(root);
  return host::HandleInfo(walk.Root(), walk.info) == host::Error::None;
}

std::shared_ptr<const host::FileHandle> DirectListings::Folder(
    const FolderId&, const std::function<host::Error(host::FileHandle&)>& open) {
  auto opened = std::make_shared<host::FileHandle>();
  if (open(*opened) != host::Error::None) return nullptr;
  return opened;
}

void DirectListings::Answer(const void*, const DosNames&, FolderWalk walk, Lookup& out) {
  out = std::move(walk.lookup);
}

}  // namespace dos::detail
