#include "platform/dos/kept_listings.h"

namespace dos {
namespace {
thread_local detail::KeptFolders* keptFolders = nullptr;
}  // namespace

KeepListings::KeepListings() {
  if (keptFolders != nullptr) return;
  folders_ = std::make_unique<detail::KeptFolders>();
  keptFolders = folders_.get();
}

KeepListings::~KeepListings() {
  if (folders_) keptFolders = nullptr;
}

namespace detail {

KeptFolders* Kept() { return keptFolders; }

FolderNames* KeptFolders::Find(const FolderId& folder, std::int64_t mtimeNanos) {
  const auto found = index_.find(folder);
  if (found == index_.end()) return nullptr;
  if (found->second->mtimeNanos != mtimeNanos) {
    recent_.erase(found->second);
    index_.erase(found);
    return nullptr;
  }
  recent_.splice(recent_.begin(), recent_, found->second);
  return &found->second->names;
}

FolderNames& KeptFolders::Keep(const FolderId& folder, std::int64_t mtimeNanos, FolderNames names) {
  if (const auto found = index_.find(folder); found != index_.end()) {
    recent_.erase(found->second);
    index_.erase(found);
  }
  recent_.push_front(Kept{folder, mtimeNanos, std::move(names)});
  index_.emplace(folder, recent_.begin());
  Trim();
  return recent_.front().names;
}

void KeptFolders::Touched(const FolderId& folder, std::int64_t mtimeNanos) {
  if (const auto found = index_.find(folder); found != index_.end()) found->second->mtimeNanos = mtimeNanos;
}

// The newest folder stays whatever its size: it is the one being looked in.
void KeptFolders::Trim() {
  std::size_t names = 0;
  for (const Kept& kept : recent_) names += kept.names.Size();
  while (recent_.size() > 1 && (recent_.size() > kMaxFolders || names > kMaxNames)) {
    names -= recent_.back().names.Size();
    index_.erase(recent_.back().folder);
    recent_.pop_back();
  }
}

}  // namespace detail
}  // namespace dos
