#include "platform/host_folder/host_folder_drive.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "platform/dos/short_names.h"
#include "platform/host/files.h"
#include "platform/host/local_time.h"
#include "platform/host/paths.h"

namespace dos {
namespace {

using detail::FolderId;
using detail::FolderListing;
using detail::IdOf;
using detail::Join;
using detail::ListedFacts;

// The DOS attributes of a host entry, from the bits kept with it (if any).
std::uint8_t AttributesOf(const std::optional<std::uint8_t>& bits, const std::string& hostName,
                          const host::Info& info) {
  std::uint8_t attr = bits.value_or(0) & (faReadOnly | faHidden | faSysFile | faArchive);
  if (info.isDirectory) attr |= faDirectory;
  if (!info.ownerWritable) attr |= faReadOnly;
  if (hostName.starts_with('.')) attr |= faHidden;
  if (!bits && !info.isDirectory) attr |= faArchive;
  return attr;
}

DirEntry EntryOf(std::string dosName, std::string hostName, const host::Info& info, std::uint8_t attr) {
  DirEntry entry;
  entry.attr = attr;
  entry.dosName = std::move(dosName);
  entry.longName = std::move(hostName);
  entry.size = info.isDirectory ? 0 : static_cast<std::uint32_t>(info.size);
  entry.stamp = host::StampOfHostTime(info.mtimeSeconds);
  entry.id = {info.device, info.inode};
  entry.hostExecutable = info.isRegular && info.ownerExecutable;
  entry.special = !info.isDirectory && !info.isRegular;
  return entry;
}

DirEntry EntryOf(std::string dosName, std::string hostName, const std::string& hostPath, const host::Info& info) {
  const std::uint8_t attr = AttributesOf(host::ReadDosAttrib(hostPath), hostName, info);
  return EntryOf(std::move(dosName), std::move(hostName), info, attr);
}

DirEntry EntryOf(std::string dosName, std::string hostName, const ListedFacts& facts) {
  DirEntry entry;
  entry.attr = facts.attr;
  entry.dosName = std::move(dosName);
  entry.longName = std::move(hostName);
  entry.size = facts.size;
  entry.stamp = facts.stamp;
  entry.id = facts.id;
  entry.hostExecutable =
      (facts.kind & ListedFacts::kRegular) != 0 && (facts.kind & ListedFacts::kExecutable) != 0;
  entry.special = (facts.kind & (ListedFacts::kFolder | ListedFacts::kRegular)) == 0;
  return entry;
}

// What the walk needs of an entry that a listing told of; its times are not in it.
host::Info InfoOf(const ListedFacts& facts) {
  host::Info info;
  info.isDirectory = (facts.kind & ListedFacts::kFolder) != 0;
  info.isRegular = (facts.kind & ListedFacts::kRegular) != 0;
  info.ownerExecutable = (facts.kind & ListedFacts::kExecutable) != 0;
  info.size = facts.size;
  info.device = facts.id.volume;
  info.inode = facts.id.entry;
  return info;
}

ListedFacts FactsOf(const DirEntry& entry, bool link) {
  ListedFacts facts;
  facts.id = entry.id;
  facts.size = entry.size;
  facts.stamp = entry.stamp;
  facts.attr = entry.attr;
  if ((entry.attr & faDirectory) != 0) facts.kind |= ListedFacts::kFolder;
  if ((entry.attr & faDirectory) == 0 && !entry.special) facts.kind |= ListedFacts::kRegular;
  if (link) facts.kind |= ListedFacts::kLink;
  if (entry.hostExecutable) facts.kind |= ListedFacts::kExecutable;
  return facts;
}

// The facts of an entry of the folder the walk stands in, judged on that walk's way.
ListedFacts FactsOf(const host::FolderEntry& listed, const detail::FolderWalk& walk) {
  host::Info info = listed.info;
  host::Error error = listed.stated ? host::Error::None : host::Error::NoEntry;
  if (listed.stated && listed.isLink)
    error = host::StatBeneath(walk.Root(), Join(walk.relative, std::string(listed.name)), info);
  ListedFacts facts;
  switch (walk.Judge(error, info)) {
    case detail::FolderWalk::Found::Blocked:
      facts.kind = ListedFacts::kBlocked;
      return facts;
    case detail::FolderWalk::Found::Missing:
      facts.kind = ListedFacts::kGone;
      return facts;
    case detail::FolderWalk::Found::Yes:
      break;
  }
  const std::string name(listed.name);
  return FactsOf(EntryOf({}, {}, info, AttributesOf(listed.dosAttrib, name, info)), listed.isLink);
}

// A listing's files and folders, one at a time.
class ListedEntries : public EntryStream {
 public:
  explicit ListedEntries(std::shared_ptr<const FolderListing> listing) : listing_(std::move(listing)) {}
  bool Next(DirEntry& entry) override {
    while (next_ < listing_->Size()) {
      const std::size_t i = next_++;
      const ListedFacts facts = listing_->Facts(i);
      if (!facts.Listed()) continue;
      entry = EntryOf(listing_->DosName(i), std::string(listing_->HostName(i)), facts);
      return true;
    }
    return false;
  }

 private:
  std::shared_ptr<const FolderListing> listing_;
  std::size_t next_ = 0;
};

int OpenFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read:
      return host::kRead;
    case OpenMode::Write:
      return host::kWrite;
    case OpenMode::ReadWrite:
      break;
  }
  return host::kRead | host::kWrite;
}

// The folder of a file written through the layer lists anew within KeepListings; a file
// may outlive the scope it was opened in, so the write asks for the source of its moment.
void Written(const FolderId& folder) { detail::Listings().Written(folder); }

class HostFile : public DriveFile {
 public:
  // opened: what the file was when it was opened.
  HostFile(host::FileHandle handle, FolderId folder, const host::Info& opened)
      : handle_(std::move(handle)),
        id_(EntryId{opened.device, opened.inode}),
        folder_(folder),
        openedTime_(opened.mtimeSeconds),
        left_(opened.size) {}
  // A file just made: empty, and its id is asked of the host only when wanted.
  HostFile(host::FileHandle handle, FolderId folder) : handle_(std::move(handle)), folder_(folder), left_(0) {}

  ErrorCode Read(void* buffer, std::size_t size, std::size_t& done) override {
    const host::Error error = host::ReadFile(handle_, buffer, size, done);
    Took(done);
    return error == host::Error::BadHandle ? kAccessDenied : host::DosCode(error, kReadFault);
  }
  ErrorCode Write(const void* buffer, std::size_t size, std::size_t& done) override {
    WrittenHere();
    const host::Error error = host::WriteFile(handle_, buffer, size, done);
    return error == host::Error::BadHandle ? kAccessDenied : host::DosCode(error, kWriteFault);
  }
  ErrorCode GetStamp(std::uint32_t& stamp) override {
    if (openedTime_) {
      stamp = host::StampOfHostTime(*openedTime_);
      return kOk;
    }
    host::Info info;
    if (const host::Error error = host::HandleInfo(handle_, info); error != host::Error::None) {
      return host::DosCode(error, kGeneralFailure);
    }
    stamp = host::StampOfHostTime(info.mtimeSeconds);
    return kOk;
  }
  ErrorCode SetStamp(std::uint32_t stamp) override {
    WrittenHere();
    return host::DosCode(host::SetHandleMtime(handle_, host::HostTimeOfStamp(stamp)), kGeneralFailure);
  }
  ErrorCode Close() override { return host::DosCode(host::CloseFile(handle_), kGeneralFailure); }
  EntryId Id() const override {
    if (!id_) {
      host::Info info;
      if (host::HandleInfo(handle_, info) != host::Error::None) return {};
      id_ = EntryId{info.device, info.inode};
    }
    return *id_;
  }
  ErrorCode CopyFrom(DriveFile& source, std::size_t size, std::size_t& done) override {
    done = 0;
    auto* from = dynamic_cast<HostFile*>(&source);
    if (from == nullptr) return CopyFromKernelSource(source, size, done);
    WrittenHere();
    // What the source is known to hold needs no call that finds its end.
    if (from->left_) size = std::min<std::size_t>(size, static_cast<std::size_t>(*from->left_));
    const host::Error error = host::CopyFileData(from->handle_, handle_, size, done);
    from->Took(done);
    return error == host::Error::BadHandle ? kAccessDenied : host::DosCode(error, kWriteFault);
  }

 private:
  // A file of an image gives its bytes from the image file.
  ErrorCode CopyFromKernelSource(DriveFile& source, std::size_t size, std::size_t& done) {
    auto* from = dynamic_cast<host::KernelSource*>(&source);
    if (from == nullptr) return kInvalidFunction;
    WrittenHere();
    return from->CopyInto(handle_, size, done);
  }
  void WrittenHere() {
    openedTime_.reset();
    left_.reset();
    Written(folder_);
  }
  void Took(std::size_t bytes) {
    if (left_) left_ = std::max<std::int64_t>(0, *left_ - static_cast<std::int64_t>(bytes));
  }

  host::FileHandle handle_;
  mutable std::optional<EntryId> id_;
  FolderId folder_;
  std::optional<std::int64_t> openedTime_;  // until the first write
  std::optional<std::int64_t> left_;        // the bytes after the position, until the first write
};

}  // namespace

// The names of the latest folder listed outside KeepListings, and its change time then.
struct HostFolderDrive::Listing {
  FolderId folder;
  std::int64_t changeNanos = 0;
  std::shared_ptr<const FolderListing> names;
};

std::shared_ptr<const FolderListing> HostFolderDrive::NamesOf(detail::ListingSource& listings,
                                                              const Walk& walk) const {
  const bool direct = !listings.Keeps();
  if (direct && listing_ && listing_->folder == IdOf(walk.info) &&
      listing_->changeNanos == walk.info.ctimeNanos) {
    return listing_->names;
  }
  const std::int64_t listedAt = host::NowNanos();
  FolderListing::Builder names(false);
  host::Info folder;
  if (host::ListBeneath(
          walk.Root(), walk.relative, false, [&names](const host::FolderEntry& entry) { names.Add(entry.name); },
          &folder) != host::Error::None) {
    return nullptr;
  }
  std::shared_ptr<FolderListing> listing = names.Finish();
  listings.Keep(IdOf(folder), folder.ctimeNanos, listedAt, listing);
  if (direct && listedAt - folder.ctimeNanos > detail::kStillNanos) {
    listing_ = std::make_shared<Listing>(Listing{IdOf(folder), folder.ctimeNanos, listing});
  }
  return listing;
}

ErrorCode HostFolderDrive::ListWithFacts(detail::ListingSource& listings, const Walk& walk,
                                         std::shared_ptr<const FolderListing>& listing) const {
  const std::int64_t listedAt = host::NowNanos();
  FolderListing::Builder entries(true);
  host::Info folder;
  const host::Error error = host::ListBeneath(
      walk.Root(), walk.relative, true,
      [&](const host::FolderEntry& entry) { entries.Add(entry.name, FactsOf(entry, walk)); }, &folder);
  if (error != host::Error::None) return error == host::Error::NoEntry ? kPathNotFound : kAccessDenied;
  std::shared_ptr<FolderListing> listed = entries.Finish();
  listings.Keep(IdOf(folder), folder.ctimeNanos, listedAt, listed);
  listing = std::move(listed);
  return kOk;
}

// The upper-case form sorts first among twins that differ in case, so a hit on it is the
// entry that owns the DOS name; a hit on any other form might belong to a later twin, so
// the folder's DOS names answer for those. A kept listing's facts spare the look-up,
// except for a find, which asks the host what the entry is now.
HostFolderDrive::Found HostFolderDrive::ChildOf(detail::ListingSource& listings, Walk& walk,
                                                const std::string& dosName, bool find, Child& child) const {
  std::string owner;
  std::optional<ListedFacts> facts;
  if (listings.Owner(IdOf(walk.info), dosName, owner, facts)) {
    if (owner.empty()) return Found::Missing;
    child.name = std::move(owner);
    if (facts && !find) {
      child.info = InfoOf(*facts);
      child.link = (facts->kind & ListedFacts::kLink) != 0;
      child.facts = facts;
      return walk.Judge(*facts);
    }
    const Found found = walk.Stat(child.name, child.info, child.link);
    // A folder the layer made is walked through again and again: once is enough to ask.
    if (found == Found::Yes && child.info.isDirectory && !facts) {
      const std::string path = HostPathOf(Join(walk.relative, child.name));
      listings.Learned(IdOf(walk.info), child.name, FactsOf(EntryOf({}, {}, path, child.info), child.link));
    }
    return found;
  }
  child.name = dosName;
  if (const Found direct = walk.Stat(child.name, child.info, child.link); direct != Found::Missing) return direct;
  const std::shared_ptr<const FolderListing> listing = NamesOf(listings, walk);
  if (!listing) return Found::Missing;
  const std::size_t owned = listing->Find(dosName);
  if (owned == FolderListing::kNone) return Found::Missing;
  child.name = listing->HostName(owned);
  return walk.Stat(child.name, child.info, child.link);
}

// A find looks at the folder the walk stands on as it is now: its kept listing stays only
// while the folder's change time has not moved.
void HostFolderDrive::Recheck(detail::ListingSource& listings, Walk& walk) const {
  if (!listings.Keeps()) return;  // a walk without kept listings saw the folder itself
  host::Info now;
  bool link = walk.isLink;
  // The folder is judged on the way to it, which it is not on itself.
  const FolderId was = walk.way.back();
  bool found = true;
  if (walk.relative.empty()) {
    found = host::HandleInfo(walk.Root(), now) == host::Error::None;
  } else {
    walk.way.pop_back();
    found = walk.Stat(walk.hostName, now, link) == Found::Yes;
    walk.way.push_back(was);
  }
  if (!found || !now.isDirectory) {
    listings.Checked(was, std::numeric_limits<std::int64_t>::min());
    return;
  }
  if (IdOf(now) != was) listings.Checked(was, std::numeric_limits<std::int64_t>::min());
  walk.info = now;
  walk.isLink = link;
  walk.way.back() = IdOf(now);
  listings.Checked(IdOf(now), now.ctimeNanos);
}

HostFolderDrive::HostFolderDrive(std::string hostRoot, bool readOnly)
    : root_(std::move(hostRoot)), readOnly_(readOnly) {}

std::string HostFolderDrive::HostPathOf(const std::string& relative) const {
  if (relative.empty()) return root_;
  // Avoids a doubled slash: "/" and "a" give "/a", "/srv" and "a" give "/srv/a".
  return root_.ends_with('/') ? root_ + relative : root_ + "/" + relative;
}

// Within KeepListings the call that follows a look-up of the same path goes on from
// where the look-up's walk ended.
ErrorCode HostFolderDrive::WalkAgain(detail::ListingSource& listings, const DosNames& path, Walk& walk) const {
  if (listings.TakeWalk(this, path, walk)) return kOk;
  return WalkTo(listings, path, walk, false);
}

// Within KeepListings the folders on the way stay open from one walk to the next, and
// their kept listings answer for them.
ErrorCode HostFolderDrive::WalkTo(detail::ListingSource& listings, const DosNames& path, Walk& walk,
                                  bool find) const {
  walk = Walk();
  std::size_t first = 0;
  if (path.size() > 1 && listings.FolderWalkOf(this, path, walk)) {
    first = path.size() - 1;
  } else {
    if (!listings.StartWalk(root_, walk) || !walk.info.isDirectory) return kInvalidDrive;
    walk.way.push_back(IdOf(walk.info));
    walk.lookup.exists = true;
  }
  for (std::size_t i = first; i < path.size(); ++i) {
    if (!walk.info.isDirectory) return kPathNotFound;
    const bool last = i + 1 == path.size();
    if (last && i > first) listings.RememberFolderWalk(this, path, walk);
    if (find && last) Recheck(listings, walk);
    if (!Enter(listings, walk, i > 0)) return kPathNotFound;
    if (const ErrorCode code = Step(listings, walk, path[i], last, find && last); code != kOk) return code;
  }
  return kOk;
}

bool HostFolderDrive::Enter(detail::ListingSource& listings, Walk& walk, bool belowRoot) const {
  walk.parent = walk.info;
  if (!belowRoot) return true;
  const auto open = [&walk](host::FileHandle& next) {
    return walk.isLink ? host::OpenFolder(walk.Root(), walk.relative, next)
                       : host::OpenChildFolder(walk.Holder(), walk.hostName, next);
  };
  std::shared_ptr<const host::FileHandle> next = listings.Folder(IdOf(walk.info), open);
  if (!next) return false;
  walk.folder = std::move(next);
  return true;
}

ErrorCode HostFolderDrive::Step(detail::ListingSource& listings, Walk& walk, const std::string& name, bool last,
                                bool find) const {
  std::string dosName = UpperCase(name);
  Child child;
  const Found found = IsValidShortName(dosName) ? ChildOf(listings, walk, dosName, find, child) : Found::Missing;
  if (found == Found::Yes) {
    walk.relative = Join(walk.relative, child.name);
    walk.hostName = std::move(child.name);
    walk.info = child.info;
    walk.isLink = child.link;
    walk.facts = child.facts;
    if (child.info.isDirectory) walk.way.push_back(IdOf(child.info));
    walk.lookup.dosNames.push_back(std::move(dosName));
    return kOk;
  }
  if (!last) return kPathNotFound;
  walk.lookup.exists = false;
  walk.lookup.blocked = found == Found::Blocked;
  walk.hostName = walk.lookup.blocked ? child.name : name;
  walk.relative = Join(walk.relative, walk.hostName);
  walk.info = host::Info();
  walk.facts.reset();
  return kOk;
}

void HostFolderDrive::Describe(Walk& walk) const {
  if (!walk.lookup.exists) return;
  const std::string dosName = walk.lookup.dosNames.empty() ? std::string() : walk.lookup.dosNames.back();
  walk.lookup.entry = walk.facts ? EntryOf(dosName, walk.hostName, *walk.facts)
                                 : EntryOf(dosName, walk.hostName, HostPathOf(walk.relative), walk.info);
}

ErrorCode HostFolderDrive::LookUp(const DosNames& path, bool find, Lookup& out) {
  detail::ListingSource& listings = detail::Listings();
  Walk walk;
  const ErrorCode code = WalkTo(listings, path, walk, find);
  if (code == kOk) Describe(walk);
  if (code != kOk) {
    out = std::move(walk.lookup);
    return code;
  }
  listings.Answer(this, path, std::move(walk), out);
  return code;
}

ErrorCode HostFolderDrive::Resolve(const DosNames& path, Lookup& out) { return LookUp(path, false, out); }

ErrorCode HostFolderDrive::ResolveForFind(const DosNames& path, Lookup& out) { return LookUp(path, true, out); }

ErrorCode HostFolderDrive::Stream(const DosNames& folder, std::unique_ptr<EntryStream>& entries) {
  detail::ListingSource& listings = detail::Listings();
  Walk walk;
  if (const ErrorCode code = WalkTo(listings, folder, walk, false); code != kOk) return code;
  if (!walk.lookup.exists || !walk.info.isDirectory) return kPathNotFound;
  Recheck(listings, walk);
  std::shared_ptr<const FolderListing> listing = listings.Listing(IdOf(walk.info));
  if (!listing) {
    if (const ErrorCode code = ListWithFacts(listings, walk, listing); code != kOk) return code;
  }
  entries = std::make_unique<ListedEntries>(std::move(listing));
  return kOk;
}

ErrorCode HostFolderDrive::List(const DosNames& folder, std::vector<DirEntry>& entries) {
  entries.clear();
  std::unique_ptr<EntryStream> stream;
  if (const ErrorCode code = Stream(folder, stream); code != kOk) return code;
  for (DirEntry entry; stream->Next(entry);) entries.push_back(std::move(entry));
  return kOk;
}

ErrorCode HostFolderDrive::Open(const DosNames& path, OpenMode mode, std::unique_ptr<DriveFile>& file) {
  detail::ListingSource& listings = detail::Listings();
  Walk walk;
  if (const ErrorCode code = WalkAgain(listings, path, walk); code != kOk) return code;
  return OpenWalked(walk, mode, file);
}

ErrorCode HostFolderDrive::Create(const DosNames& path, std::unique_ptr<DriveFile>& file) {
  detail::ListingSource& listings = detail::Listings();
  Walk walk;
  if (const ErrorCode code = WalkAgain(listings, path, walk); code != kOk) return code;
  if (path.empty()) return kAccessDenied;
  return CreateWalked(listings, walk, file);
}

namespace {

// An entry that the walk found no link opens from the folder that holds it; one that
// is a link, or became one since, is looked up from the root, where its target may lie.
host::Error OpenEntry(const detail::FolderWalk& walk, int flags, host::FileHandle& handle, host::Info* info) {
  if (!walk.isLink) {
    const host::Error error = host::OpenBeneath(walk.Holder(), walk.hostName, flags, handle, info);
    if (error != host::Error::Escapes) return error;
  }
  return host::OpenBeneath(walk.Root(), walk.relative, flags, handle, info);
}

}  // namespace

ErrorCode HostFolderDrive::OpenWalked(const Walk& walk, OpenMode mode, std::unique_ptr<DriveFile>& file) const {
  if (!walk.lookup.exists) return walk.lookup.blocked ? kAccessDenied : kFileNotFound;
  if (!walk.info.isRegular) return kAccessDenied;
  host::FileHandle handle;
  host::Info info;
  if (const host::Error error = OpenEntry(walk, OpenFlags(mode), handle, &info); error != host::Error::None) {
    return host::DosCode(error, kGeneralFailure);
  }
  file = std::make_unique<HostFile>(std::move(handle), IdOf(walk.parent), info);
  return kOk;
}

ErrorCode HostFolderDrive::CreateWalked(detail::ListingSource& listings, const Walk& walk,
                                        std::unique_ptr<DriveFile>& file) const {
  if (walk.lookup.blocked || (walk.lookup.exists && !walk.info.isRegular)) return kAccessDenied;
  listing_.reset();
  host::FileHandle handle;
  host::Info info;
  const int flags = host::kRead | host::kWrite;
  // A file made by another program since the walk is cut as any existing one.
  host::Error error =
      walk.lookup.exists ? host::Error::Exists : OpenEntry(walk, flags | host::kCreateNew, handle, nullptr);
  if (error == host::Error::None) {
    listings.Changed(walk, true);
    file = std::make_unique<HostFile>(std::move(handle), IdOf(walk.parent));
    return kOk;
  }
  if (error == host::Error::Exists) {
    error = host::OpenBeneath(walk.Root(), walk.relative, flags | host::kCreateTruncate, handle, &info);
  }
  if (error != host::Error::None) return host::DosCode(error, kGeneralFailure, true);
  // A file made anew is a plain file, whatever the one it replaced was.
  (void)host::ClearDosAttrib(handle);
  listings.Written(IdOf(walk.parent));
  file = std::make_unique<HostFile>(std::move(handle), IdOf(walk.parent), info);
  return kOk;
}

// A folder held by the walk that stands in it. The walk of the name that Resolve made
// serves the Open or Create of that name that follows it.
class HostFolderDrive::Held : public DriveFolder {
 public:
  Held(const HostFolderDrive& drive, Walk inside) : drive_(drive), inside_(std::move(inside)) {}

  ErrorCode Resolve(const std::string& name, Lookup& out) override {
    WalkOn(detail::Listings(), name);
    drive_.Describe(entry_);
    out = std::move(entry_.lookup);
    // What the open or create that takes the walk asks of its look-up.
    entry_.lookup.exists = out.exists;
    entry_.lookup.blocked = out.blocked;
    walked_ = name;
    return kOk;
  }
  ErrorCode Open(const std::string& name, OpenMode mode, std::unique_ptr<DriveFile>& file) override {
    Take(detail::Listings(), name);
    return drive_.OpenWalked(entry_, mode, file);
  }
  ErrorCode Create(const std::string& name, std::unique_ptr<DriveFile>& file) override {
    detail::ListingSource& listings = detail::Listings();
    Take(listings, name);
    return drive_.CreateWalked(listings, entry_, file);
  }

 private:
  // The last step of a walk of the folder's path and the name: it cannot fail.
  void WalkOn(detail::ListingSource& listings, const std::string& name) {
    walked_.reset();
    entry_ = inside_;
    (void)drive_.Step(listings, entry_, name, true, false);
  }
  void Take(detail::ListingSource& listings, const std::string& name) {
    if (walked_ == name) {
      walked_.reset();
      return;
    }
    WalkOn(listings, name);
  }

  const HostFolderDrive& drive_;
  Walk inside_;
  Walk entry_;
  std::optional<std::string> walked_;  // the name entry_ is the walk of, until an Open or Create takes it
};

ErrorCode HostFolderDrive::HoldFolder(const DosNames& folder, std::unique_ptr<DriveFolder>& held) {
  detail::ListingSource& listings = detail::Listings();
  Walk walk;
  if (const ErrorCode code = WalkTo(listings, folder, walk, false); code != kOk) return code;
  if (!walk.lookup.exists || !walk.info.isDirectory || !Enter(listings, walk, !folder.empty())) {
    return kPathNotFound;
  }
  held = std::make_unique<Held>(*this, std::move(walk));
  return kOk;
}

ErrorCode HostFolderDrive::MakeDir(const DosNames& path) {
  detail::ListingSource& listings = detail::Listings();
  Walk walk;
  if (const ErrorCode code = WalkTo(listings, path, walk, false); code != kOk) return code;
  if (walk.lookup.exists) return walk.info.isDirectory ? kAlreadyExists : kAccessDenied;
  if (walk.lookup.blocked) return kAccessDenied;
  listing_.reset();
  const ErrorCode code =
      host::DosCode(host::MakeFolderBeneath(walk.Root(), walk.relative), kGeneralFailure, true);
  if (code == kOk) listings.Changed(walk, true);
  return code;
}

ErrorCode HostFolderDrive::RemoveDir(const DosNames& path) {
  detail::ListingSource& listings = detail::Listings();
  Walk walk;
  if (const ErrorCode code = WalkTo(listings, path, walk, false); code != kOk) return code;
  if (!walk.lookup.exists || !walk.info.isDirectory) return kPathNotFound;
  if (path.empty()) return kAccessDenied;
  listing_.reset();
  const ErrorCode code =
      host::DosCode(host::RemoveFolderBeneath(walk.Root(), walk.relative), kGeneralFailure, true);
  if (code == kOk) listings.Changed(walk, false);
  return code;
}

ErrorCode HostFolderDrive::Erase(const DosNames& path) {
  detail::ListingSource& listings = detail::Listings();
  Walk walk;
  if (const ErrorCode code = WalkTo(listings, path, walk, false); code != kOk) return code;
  if (!walk.lookup.exists) return kFileNotFound;
  if (walk.info.isDirectory) return kAccessDenied;
  listing_.reset();
  const ErrorCode code = host::DosCode(host::RemoveFileBeneath(walk.Root(), walk.relative), kGeneralFailure);
  if (code == kOk) listings.Changed(walk, false);
  return code;
}

// Named after the folder; the find keeps what a label can hold.
std::string HostFolderDrive::VolumeLabel() { return host::LastName(root_); }

std::string HostFolderDrive::HostPath(const DosNames& path) {
  Walk walk;
  return WalkTo(detail::Listings(), path, walk, false) == kOk && walk.lookup.exists ? HostPathOf(walk.relative)
                                                                                    : std::string();
}

}  // namespace dos
