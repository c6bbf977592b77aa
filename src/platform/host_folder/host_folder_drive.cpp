#include "platform/host_folder/host_folder_drive.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/dos/short_names.h"
#include "platform/host/files.h"
#include "platform/host/local_time.h"
#include "platform/host/paths.h"

namespace dos {
namespace {

using detail::FolderId;
using detail::IdOf;
using detail::Join;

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

// The sorted host names of one folder and the entry that owns each DOS name.
struct HostFolderDrive::Listing {
  FolderId folder;
  std::int64_t mtimeNanos = 0;
  std::vector<std::string> names;
  std::unordered_map<std::string, std::size_t> owners;
};

namespace {

// A change within one tick of a file system's clock leaves a folder's time as it was (FAT
// counts in 2 seconds), so only a folder that was already still that long is kept.
constexpr std::int64_t kStillNanos = 3'000'000'000;

}  // namespace

std::shared_ptr<const HostFolderDrive::Listing> HostFolderDrive::ListingOf(detail::ListingSource& listings,
                                                                           const Walk& walk) const {
  const FolderId folder = IdOf(walk.info);
  if (listing_ && listing_->folder == folder && listing_->mtimeNanos == walk.info.mtimeNanos) return listing_;
  const std::int64_t listedAt = host::NowNanos();
  auto listing = std::make_shared<Listing>();
  if (host::ListBeneath(walk.Root(), walk.relative, listing->names) != host::Error::None) return nullptr;
  std::sort(listing->names.begin(), listing->names.end());
  const std::vector<std::string> shortNames = ShortNames(listing->names);
  for (std::size_t i = 0; i < shortNames.size(); ++i) listing->owners.emplace(shortNames[i], i);
  listing->folder = folder;
  listing->mtimeNanos = walk.info.mtimeNanos;
  listings.Listed(folder, walk.info.mtimeNanos, listing->names);
  if (listedAt - walk.info.mtimeNanos > kStillNanos) listing_ = listing;
  return listing;
}

// The upper-case form sorts first among twins that differ in case, so a hit on it is the
// entry that owns the DOS name; a hit on any other form might belong to a later twin, so
// the folder's DOS names answer for those.
HostFolderDrive::Found HostFolderDrive::ChildOf(detail::ListingSource& listings, const Walk& walk,
                                                const std::string& dosName, std::string& name, host::Info& child,
                                                bool& link) const {
  if (const FolderNames* names = listings.Names(IdOf(walk.info), walk.info.mtimeNanos)) {
    const std::string* owner = names->Owner(dosName);
    if (owner == nullptr) return Found::Missing;
    name = *owner;
    return walk.Stat(name, child, link);
  }
  name = dosName;
  if (const Found direct = walk.Stat(name, child, link); direct != Found::Missing) return direct;
  const std::shared_ptr<const Listing> listing = ListingOf(listings, walk);
  if (!listing) return Found::Missing;
  const auto owner = listing->owners.find(dosName);
  if (owner == listing->owners.end()) return Found::Missing;
  name = listing->names[owner->second];
  return walk.Stat(name, child, link);
}

HostFolderDrive::HostFolderDrive(std::string hostRoot, bool readOnly)
    : root_(std::move(hostRoot)), readOnly_(readOnly) {}

std::string HostFolderDrive::HostPathOf(const std::string& relative) const {
  if (relative.empty()) return root_;
  return root_.ends_with('/') ? root_ + relative : root_ + "/" + relative;
}

// Within KeepListings the call that follows a look-up of the same path goes on from
// where the look-up's walk ended.
ErrorCode HostFolderDrive::WalkAgain(detail::ListingSource& listings, const DosNames& path, Walk& walk) const {
  if (listings.TakeWalk(this, path, walk)) return kOk;
  return WalkTo(listings, path, walk);
}

// Within KeepListings the folders on the way stay open from one walk to the next.
ErrorCode HostFolderDrive::WalkTo(detail::ListingSource& listings, const DosNames& path, Walk& walk) const {
  walk = Walk();
  if (!listings.StartWalk(root_, path.size() > 1, walk) || !walk.info.isDirectory) return kInvalidDrive;
  walk.way.push_back(IdOf(walk.info));
  walk.lookup.exists = true;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (!walk.info.isDirectory) return kPathNotFound;
    walk.parent = walk.info;
    // The next look-ups are made in the folder the walk has reached.
    if (i > 0) {
      const auto open = [&walk](host::FileHandle& next) {
        return walk.isLink ? host::OpenFolder(walk.Root(), walk.relative, next)
                           : host::OpenChildFolder(walk.Holder(), walk.hostName, next);
      };
      std::shared_ptr<const host::FileHandle> next = listings.Folder(IdOf(walk.info), open);
      if (!next) return kPathNotFound;
      walk.folder = std::move(next);
    }
    const std::string dosName = UpperCase(path[i]);
    std::string name;
    host::Info child;
    bool link = false;
    const Found found =
        IsValidShortName(dosName) ? ChildOf(listings, walk, dosName, name, child, link) : Found::Missing;
    if (found == Found::Yes) {
      walk.relative = Join(walk.relative, name);
      walk.hostName = std::move(name);
      walk.info = child;
      walk.isLink = link;
      if (child.isDirectory) walk.way.push_back(IdOf(child));
      walk.lookup.dosNames.push_back(dosName);
      continue;
    }
    if (i + 1 < path.size()) return kPathNotFound;
    walk.lookup.exists = false;
    walk.lookup.blocked = found == Found::Blocked;
    walk.hostName = walk.lookup.blocked ? name : path[i];
    walk.relative = Join(walk.relative, walk.hostName);
    walk.info = host::Info();
  }
  return kOk;
}

ErrorCode HostFolderDrive::Resolve(const DosNames& path, Lookup& out) {
  detail::ListingSource& listings = detail::Listings();
  Walk walk;
  const ErrorCode code = WalkTo(listings, path, walk);
  if (code == kOk && walk.lookup.exists) {
    const std::string dosName = path.empty() ? std::string() : walk.lookup.dosNames.back();
    const DirEntry* listed =
        path.empty() ? nullptr : listings.Entry(IdOf(walk.parent), walk.parent.mtimeNanos, dosName);
    if (listed != nullptr && listed->id == EntryId{walk.info.device, walk.info.inode}) {
      // The listing read the attributes a moment ago; size and time are the walk's own.
      walk.lookup.entry = EntryOf(dosName, walk.hostName, walk.info, listed->attr);
    } else {
      walk.lookup.entry = EntryOf(dosName, walk.hostName, HostPathOf(walk.relative), walk.info);
    }
  }
  if (code != kOk) {
    out = std::move(walk.lookup);
    return code;
  }
  listings.Answer(this, path, std::move(walk), out);
  return code;
}

ErrorCode HostFolderDrive::List(const DosNames& folder, std::vector<DirEntry>& entries) {
  entries.clear();
  detail::ListingSource& listings = detail::Listings();
  Walk walk;
  if (const ErrorCode code = WalkTo(listings, folder, walk); code != kOk) return code;
  if (!walk.lookup.exists || !walk.info.isDirectory) return kPathNotFound;
  if (const std::vector<DirEntry>* listedBefore = listings.Entries(IdOf(walk.info), walk.info.mtimeNanos)) {
    entries = *listedBefore;
    return kOk;
  }
  std::vector<host::FolderEntry> listed;
  if (const host::Error error = host::ListBeneath(walk.Root(), walk.relative, listed);
      error != host::Error::None) {
    return error == host::Error::NoEntry ? kPathNotFound : kAccessDenied;
  }
  std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  std::vector<std::string> names;
  names.reserve(listed.size());
  for (const host::FolderEntry& entry : listed) names.push_back(entry.name);
  const std::vector<std::string> shortNames = ShortNames(names);
  listings.Listed(IdOf(walk.info), walk.info.mtimeNanos, names);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    host::Info info = listed[i].info;
    const host::Error error = listed[i].isLink
                                  ? host::StatBeneath(walk.Root(), Join(walk.relative, names[i]), info)
                                  : host::Error::None;
    if (walk.Judge(error, info) != Found::Yes) continue;
    if (!info.isDirectory && !info.isRegular) continue;
    const std::uint8_t attr = AttributesOf(listed[i].dosAttrib, names[i], info);
    entries.push_back(EntryOf(shortNames[i], names[i], info, attr));
  }
  listings.KeepEntries(IdOf(walk.info), entries);
  return kOk;
}

ErrorCode HostFolderDrive::Open(const DosNames& path, OpenMode mode, std::unique_ptr<DriveFile>& file) {
  detail::ListingSource& listings = detail::Listings();
  Walk walk;
  if (const ErrorCode code = WalkAgain(listings, path, walk); code != kOk) return code;
  if (!walk.lookup.exists) return walk.lookup.blocked ? kAccessDenied : kFileNotFound;
  if (!walk.info.isRegular) return kAccessDenied;
  host::FileHandle handle;
  host::Info info;
  if (const host::Error error = host::OpenBeneath(walk.Root(), walk.relative, OpenFlags(mode), handle, &info);
      error != host::Error::None) {
    return host::DosCode(error, kGeneralFailure);
  }
  file = std::make_unique<HostFile>(std::move(handle), IdOf(walk.parent), info);
  return kOk;
}

ErrorCode HostFolderDrive::Create(const DosNames& path, std::unique_ptr<DriveFile>& file) {
  detail::ListingSource& listings = detail::Listings();
  Walk walk;
  if (const ErrorCode code = WalkAgain(listings, path, walk); code != kOk) return code;
  if (path.empty() || walk.lookup.blocked || (walk.lookup.exists && !walk.info.isRegular)) return kAccessDenied;
  listing_.reset();
  host::FileHandle handle;
  host::Info info;
  const int flags = host::kRead | host::kWrite;
  // A file made by another program since the walk is cut as any existing one.
  host::Error error = walk.lookup.exists
                          ? host::Error::Exists
                          : host::OpenBeneath(walk.Root(), walk.relative, flags | host::kCreateNew, handle);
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

ErrorCode HostFolderDrive::MakeDir(const DosNames& path) {
  detail::ListingSource& listings = detail::Listings();
  Walk walk;
  if (const ErrorCode code = WalkTo(listings, path, walk); code != kOk) return code;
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
  if (const ErrorCode code = WalkTo(listings, path, walk); code != kOk) return code;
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
  if (const ErrorCode code = WalkTo(listings, path, walk); code != kOk) return code;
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
  return WalkTo(detail::Listings(), path, walk) == kOk && walk.lookup.exists ? HostPathOf(walk.relative)
                                                                             : std::string();
}

}  // namespace dos
