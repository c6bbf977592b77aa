/*
 * Answers questions about folders from memory for as long as a folder's modification time equals
 * the one stored with its names. recent_ holds the data in order of use and index_ points into it,
 * so an insert or removal has to touch both. Find is the gate: it drops a stale folder and moves a
 * match to the front, where Entries and Entry then read it. A walk left by Answer serves at most
 * one TakeWalk, and StartWalk forgets it.
 */
#include "platform/host_folder/kept_listings.h"

#include <utility>

namespace dos::detail {

FolderNames* KeptListings::Find(const FolderId& folder, std::int64_t mtimeNanos) {
  const auto found = index_.find(folder);
  if (found == index_.end()) return nullptr;
  if (found->second->mtimeNanos != mtimeNanos) {
    recent_.erase(found->second);
    index_.erase(found);
    return nullptr;
  }
  // Splicing relinks the node without copying it, so the iterator in index_ and pointers to its
  // names stay valid.
  recent_.splice(recent_.begin(), recent_, found->second);
  return &found->second->names;
}

FolderNames& KeptListings::Keep(const FolderId& folder, std::int64_t mtimeNanos, FolderNames names) {
  if (const auto found = index_.find(folder); found != index_.end()) {
    recent_.erase(found->second);
    index_.erase(found);
  }
  recent_.push_front(Kept{folder, mtimeNanos, std::move(names), nullptr, {}});
  index_.emplace(folder, recent_.begin());
  Trim();
  // Trim leaves at least the front folder, so this reference is still good after it.
  return recent_.front().names;
}

void KeptListings::Touched(const FolderId& folder, std::int64_t mtimeNanos) {
  if (const auto found = index_.find(folder); found != index_.end()) found->second->mtimeNanos = mtimeNanos;
  // StartWalk hands out this stored time for deep paths without asking the host; left behind, it
  // would make the next Find on the root drop its names.
  for (auto& [path, root] : roots_) {
    if (FolderId{root.info.device, root.info.inode} == folder) root.info.mtimeNanos = mtimeNanos;
  }
}

const std::vector<DirEntry>* KeptListings::Entries(const FolderId& folder, std::int64_t mtimeNanos) {
  if (Find(folder, mtimeNanos) == nullptr) return nullptr;
  return recent_.front().entries.get();
}

void KeptListings::KeepEntries(const FolderId& folder, const std::vector<DirEntry>& entries) {
  if (const auto found = index_.find(folder); found != index_.end()) {
    Kept& kept = *found->second;
    kept.byName.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) kept.byName.emplace(entries[i].dosName, i);
    kept.entries = std::make_unique<const std::vector<DirEntry>>(entries);
    // Entries double the folder's weight, so the bound may be passed here. The folder was not
    // moved to the front, so it can itself be dropped, and kept must not be used afterwards.
    Trim();
  }
}

const DirEntry* KeptListings::Entry(const FolderId& folder, std::int64_t mtimeNanos, const std::string& dosName) {
  const std::vector<DirEntry>* entries = Entries(folder, mtimeNanos);
  if (entries == nullptr) return nullptr;
  const auto& byName = recent_.front().byName;
  const auto found = byName.find(dosName);
  return found == byName.end() ? nullptr : &(*entries)[found->second];
}

void KeptListings::Written(const FolderId& folder) {
  if (const auto found = index_.find(folder); found != index_.end()) {
    found->second->entries.reset();
    found->second->byName.clear();
  }
}

void KeptListings::Changed(const FolderWalk& walk, bool added) {
  const FolderId folder = IdOf(walk.parent);
  // Matched against the time from before the change: names already stale are dropped, not edited
  // and then stamped as current.
  FolderNames* names = Find(folder, walk.parent.mtimeNanos);
  if (names == nullptr) return;
  Written(folder);
  if (added) {
    names->Added(walk.hostName);
  } else {
    names->Removed(walk.hostName);
  }
  if (host::Info now; host::HandleInfo(walk.Holder(), now) == host::Error::None) Touched(folder, now.mtimeNanos);
}

bool KeptListings::StartWalk(const std::string& rootPath, bool deep, FolderWalk& walk) {
  walk_.reset();  // any other walk forgets the remembered one
  Root* root = RootOf(rootPath);
  if (root == nullptr) return false;
  walk.root = root->handle;
  if (deep) {
    walk.info = root->info;
    return true;
  }
  if (host::HandleInfo(walk.Root(), walk.info) != host::Error::None) return false;
  root->info = walk.info;
  return true;
}

void KeptListings::Answer(const void* drive, const DosNames& path, FolderWalk walk, Lookup& out) {
  out = walk.lookup;
  walkDrive_ = drive;
  walkPath_ = path;
  walk_ = std::move(walk);
}

bool KeptListings::TakeWalk(const void* drive, const DosNames& path, FolderWalk& walk) {
  std::optional<FolderWalk> last = std::move(walk_);
  // A moved-from optional still holds a value, so the reset is what forgets the walk, even when
  // the drive or path does not match.
  walk_.reset();
  if (!last || drive != walkDrive_ || path != walkPath_) return false;
  walk = std::move(*last);
  return true;
}

KeptListings::Root* KeptListings::RootOf(const std::string& path) {
  // A failed open leaves an entry with a null handle, so the next call tries again.
  Root& root = roots_[path];
  if (!root.handle) {
    auto opened = std::make_shared<host::FileHandle>();
    if (host::OpenRoot(path, *opened) != host::Error::None ||
        host::HandleInfo(*opened, root.info) != host::Error::None) {
      return nullptr;
    }
    root.handle = std::move(opened);
  }
  return &root;
}

std::shared_ptr<const host::FileHandle> KeptListings::Folder(
    const FolderId& folder, const std::function<host::Error(host::FileHandle&)>& open) {
  if (const auto found = folders_.find(folder); found != folders_.end()) return found->second;
  auto opened = std::make_shared<host::FileHandle>();
  if (open(*opened) != host::Error::None) return nullptr;
  // With 64 folders held, the next one empties the map and is then held alone; callers' shared
  // handles stay open.
  if (folders_.size() >= kMaxHandles) folders_.clear();
  folders_.emplace(folder, opened);
  return opened;
}

// Drops folders from the least recently used end. With the default bound of 262144, a folder of
// 100000 names with entries weighs 200000; a new one of 70000 names makes 270000, so the older
// goes and 70000 remain.
void KeptListings::Trim() {
  std::size_t names = 0;
  for (const Kept& kept : recent_) names += kept.names.Size() * (kept.entries ? 2 : 1);
  while (recent_.size() > 1 && (recent_.size() > maxFolders_ || names > maxNames_)) {
    names -= recent_.back().names.Size() * (recent_.back().entries ? 2 : 1);
    index_.erase(recent_.back().folder);
    recent_.pop_back();
  }
}

}  // namespace dos::detail
