#include "platform/host_folder/kept_listings.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace dos::detail {
namespace {

constexpr std::size_t kAddedBytes = 96;  // a name the layer made: its node and its string
// The layer's own names wait beside the listing until they are this many, or a quarter
// of the listing, then a listing of them all is made: a folder the layer fills costs a
// listing per quarter of its growth.
constexpr std::size_t kLeastAdded = 1024;

}  // namespace

KeptListings::Kept* KeptListings::Find(const FolderId& folder) {
  // A copy asks for its two folders in turn.
  if (recent_.empty()) return nullptr;
  if (recent_.front().folder == folder) return &recent_.front();
  Iterator found = std::next(recent_.begin());
  if (found == recent_.end() || found->folder != folder) {
    const auto indexed = index_.find(folder);
    if (indexed == index_.end()) return nullptr;
    found = indexed->second;
  }
  recent_.splice(recent_.begin(), recent_, found);
  return &recent_.front();
}

void KeptListings::Drop(Iterator kept) {
  names_ -= Names(*kept);
  bytes_ -= Bytes(*kept);
  index_.erase(kept->folder);
  recent_.erase(kept);
  folderWalks_.clear();
}

bool KeptListings::Alone(const Kept& kept) { return kept.listing.use_count() == 1; }

bool KeptListings::Listed(const Kept& kept, std::size_t i) {
  return i != FolderListing::kNone && !(i < kept.gone.size() && kept.gone[i]);
}

bool KeptListings::Owner(const FolderId& folder, std::string_view dosName, std::string& hostName,
                         std::optional<ListedFacts>& facts) {
  facts.reset();
  hostName.clear();
  const Kept* kept = Find(folder);
  if (kept == nullptr) return false;
  const FolderListing& listing = *kept->listing;
  if (const std::size_t i = listing.Find(dosName); Listed(*kept, i)) {
    hostName = listing.HostName(i);
    // What the layer writes moves no folder's facts.
    const ListedFacts listed = listing.Facts(i);
    if (listed.kind != 0 && (kept->factsHold || (listed.kind & ListedFacts::kFolder) != 0)) facts = listed;
  } else if (const auto made = kept->added.find(dosName); made != kept->added.end()) {
    hostName = made->first;
    facts = made->second;
  }
  return true;
}

std::shared_ptr<const FolderListing> KeptListings::Listing(const FolderId& folder) {
  const Kept* kept = Find(folder);
  return kept != nullptr && kept->factsHold ? kept->listing : nullptr;
}

void KeptListings::Keep(const FolderId& folder, std::int64_t changeNanos, std::int64_t listedAt,
                        std::shared_ptr<FolderListing> listing) {
  if (const auto found = index_.find(folder); found != index_.end()) Drop(found->second);
  Kept kept;
  kept.folder = folder;
  kept.factsHold = listing->HasFacts();
  kept.listing = std::move(listing);
  kept.changeNanos = changeNanos;
  kept.still = listedAt - changeNanos > kStillNanos;
  names_ += Names(kept);
  bytes_ += Bytes(kept);
  recent_.push_front(std::move(kept));
  index_.emplace(folder, recent_.begin());
  Trim();
}

void KeptListings::Checked(const FolderId& folder, std::int64_t changeNanos) {
  const auto found = index_.find(folder);
  if (found == index_.end()) {
    folderWalks_.clear();  // what the walks saw of the folder is not known to hold
    return;
  }
  if (!found->second->still || found->second->changeNanos != changeNanos) Drop(found->second);
}

// Told of every write through the layer: the copy's own folder is the first one asked.
void KeptListings::Written(const FolderId& folder) {
  if (!recent_.empty() && recent_.front().folder == folder) {
    recent_.front().factsHold = false;
  } else if (const auto found = index_.find(folder); found != index_.end()) {
    found->second->factsHold = false;
  }
}

void KeptListings::Learned(const FolderId& folder, const std::string& hostName, const ListedFacts& facts) {
  Kept* kept = Find(folder);
  if (kept == nullptr) return;
  if (const auto made = kept->added.find(hostName); made != kept->added.end() && made->first == hostName) {
    made->second = facts;
  } else if (const std::size_t i = kept->listing->FindHost(hostName); Listed(*kept, i) && Alone(*kept)) {
    bytes_ -= Bytes(*kept);
    kept->listing->SetFacts(i, facts);
    bytes_ += Bytes(*kept);
  }
}

void KeptListings::Changed(const FolderWalk& walk, bool added) {
  Kept* kept = Find(IdOf(walk.parent));
  if (kept == nullptr) return;
  kept->factsHold = false;
  kept->still = false;  // the layer moved the folder's time itself
  names_ -= Names(*kept);
  bytes_ -= Bytes(*kept);
  if (added) {
    Add(*kept, walk.hostName);
  } else {
    Remove(*kept, walk.hostName);
  }
  names_ += Names(*kept);
  bytes_ += Bytes(*kept);
  Trim();
}

// The walk before the change found no entry that has the name's DOS name (its upper-cased
// form), so the name is free, and a free 8.3 name moves no other entry's DOS name: every
// alias was the first free candidate of its basis, and a name that was free is no earlier
// candidate of any.
void KeptListings::Add(Kept& kept, const std::string& hostName) {
  const std::string upper = UpperCase(hostName);
  if (!IsValidShortName(upper)) {
    folderWalks_.clear();  // the aliases may move
    Rebuild(kept, hostName, {});
    return;
  }
  // A folder the layer fills in the order of its names grows at its end.
  if (kept.added.empty() && Alone(kept) && kept.listing->Append(hostName, upper)) return;
  kept.added.emplace(hostName, std::nullopt);
  if (kept.added.size() > std::max(kLeastAdded, kept.listing->Size() / 4)) Rebuild(kept, {}, {});
}

// Without aliases there are no twins and no numbers, so a removal moves nothing else.
void KeptListings::Remove(Kept& kept, const std::string& hostName) {
  folderWalks_.clear();
  if (const auto made = kept.added.find(hostName); made != kept.added.end() && made->first == hostName) {
    kept.added.erase(made);
    return;
  }
  const std::size_t i = kept.listing->FindHost(hostName);
  if (!Listed(kept, i)) return;
  if (kept.listing->HasAliases()) {
    Rebuild(kept, {}, hostName);
    return;
  }
  kept.gone.resize(kept.listing->Size());
  kept.gone[i] = true;
}

void KeptListings::Rebuild(Kept& kept, std::string_view more, std::string_view without) {
  FolderListing::Builder names(false);
  const FolderListing& listing = *kept.listing;
  for (std::size_t i = 0; i < listing.Size(); ++i) {
    const std::string_view name = listing.HostName(i);
    if (Listed(kept, i) && name != without) names.Add(name);
  }
  for (const auto& [name, facts] : kept.added) {
    if (name != without) names.Add(name);
  }
  if (!more.empty()) names.Add(more);
  kept.listing = names.Finish();
  kept.gone.clear();
  kept.added.clear();
}

bool KeptListings::FolderWalkOf(const void* drive, const DosNames& path, FolderWalk& walk) {
  for (const FolderWalkMemo& memo : folderWalks_) {
    if (memo.drive != drive || memo.folder.size() + 1 != path.size() ||
        !std::equal(memo.folder.begin(), memo.folder.end(), path.begin())) {
      continue;
    }
    walk_.reset();  // as a walk from the root forgets it
    walk = memo.walk;
    return true;
  }
  return false;
}

void KeptListings::RememberFolderWalk(const void* drive, const DosNames& path, const FolderWalk& walk) {
  for (FolderWalkMemo& memo : folderWalks_) {
    if (memo.drive == drive) {
      memo.folder.assign(path.begin(), path.end() - 1);
      memo.walk = walk;
      return;
    }
  }
  if (folderWalks_.size() == kFolderWalks) folderWalks_.erase(folderWalks_.begin());
  folderWalks_.push_back({drive, DosNames(path.begin(), path.end() - 1), walk});
}

bool KeptListings::StartWalk(const std::string& rootPath, FolderWalk& walk) {
  walk_.reset();  // any other walk forgets the remembered one
  Root* root = RootOf(rootPath);
  if (root == nullptr) return false;
  walk.root = root->handle;
  walk.info = root->info;
  return true;
}

void KeptListings::Answer(const void* drive, const DosNames& path, FolderWalk walk, Lookup& out) {
  out = std::move(walk.lookup);
  // What the calls that take the walk ask of its look-up.
  walk.lookup.exists = out.exists;
  walk.lookup.blocked = out.blocked;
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
  for (const auto& [id, handle] : lastFolders_) {
    if (id == folder && handle) return handle;
  }
  Handle held;
  if (const auto found = folders_.find(folder); found != folders_.end()) {
    held = found->second;
  } else {
    auto opened = std::make_shared<host::FileHandle>();
    if (open(*opened) != host::Error::None) return nullptr;
    if (folders_.size() >= kMaxHandles) {
      folders_.clear();
      lastFolders_ = {};
    }
    folders_.emplace(folder, opened);
    held = std::move(opened);
  }
  lastFolders_[1] = std::move(lastFolders_[0]);
  lastFolders_[0] = {folder, held};
  return held;
}

std::size_t KeptListings::Names(const Kept& kept) {
  return kept.listing->Size() * (kept.listing->HasFacts() ? 2 : 1) + kept.added.size();
}

std::size_t KeptListings::Bytes(const Kept& kept) {
  return kept.listing->Bytes() + kept.gone.capacity() / 8 + kept.added.size() * kAddedBytes;
}

void KeptListings::Trim() {
  while (recent_.size() > 1 && (recent_.size() > maxFolders_ || names_ > maxNames_ || bytes_ > maxBytes_)) {
    Drop(std::prev(recent_.end()));
  }
}

}  // namespace dos::detail
