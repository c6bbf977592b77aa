/*
 * Finds and guards a per-user cache folder for the CD in a drive, and handles the folders that are
 * prepared inside it. CdCacheFolder derives the path from the medium, creates what is missing and
 * refuses a level that is not private; its result can serve as the cacheFolder of the later calls,
 * which open it anew each time. New content is built under a temporary name from
 * NewPreparationFolder, then PlacePreparedFolder renames it to its final name. A WorkFolder
 * carries the lock on such a temporary folder, so it must live as long as the folder is in use.
 */
#include "platform/mapping/cd_cache.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

#include "platform/dos/drive_table.h"
#include "platform/host/environment.h"
#include "platform/host/files.h"
#include "platform/host/programs.h"
#include "platform/host/work_files.h"
#include "platform/iso_image/iso_drive.h"

namespace mapping {
namespace {

std::string CacheBase() {
  // A relative or empty XDG_CACHE_HOME is ignored: a relative one would move the cache with the
  // working directory.
  const std::optional<std::string> xdg = host::Environment("XDG_CACHE_HOME");
  return xdg && xdg->starts_with('/') ? *xdg : host::HomeFolder() + "/.cache";
}

// The label as a host name: letters, digits, "-" and "_", the rest as "_".
std::string LabelPart(dos::Drive& drive) {
  std::string label = drive.VolumeLabel();
  for (char& c : label) {
    // The cast is needed because isalnum is undefined for negative char values. "/" and "." become
    // "_" too, so a label cannot add a path level: "MY DISC.1" gives "MY_DISC_1".
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
  }
  return label.empty() ? "CD" : label;
}

// Size and modification time alone make the key, so a copy that keeps both gets the same one. The
// colon keeps sizes and times apart: 1 and 23 hash as "1:23", 12 and 3 as "12:3". The buffer holds
// 16 hex digits and the NUL.
std::string MediumKey(const host::Info& info) {
  char key[17];
  std::snprintf(key, sizeof key, "%016zx",
                std::hash<std::string>{}(std::to_string(info.size) + ":" + std::to_string(info.mtimeSeconds)));
  return key;
}

// Enter takes an empty text for success, so each privacy value other than Private needs a message
// here; one without it would let the folder pass.
std::string Refusal(const std::string& folder, host::Privacy privacy) {
  switch (privacy) {
    case host::Privacy::NotAFolder:
      return "The setup cache " + folder + " is not a folder";
    case host::Privacy::OtherOwner:
      return "The setup cache " + folder + " belongs to another user";
    case host::Privacy::OthersWrite:
      return "The setup cache " + folder + " can be written by other users";
    case host::Privacy::Private:
      break;
  }
  return {};
}

std::string Failure(const std::string& folder, host::Error error) {
  return "The setup cache " + folder + " cannot be made (" +
         dos::IoErrorText(host::DosCode(error, dos::kWriteFault, true)) + ")";
}

// Holds a folder, the next level down, once it is found private.
bool Enter(host::Error error, host::Privacy privacy, const std::string& folder, std::string& why) {
  if (error != host::Error::None) {
    why = Failure(folder, error);
  } else if (privacy != host::Privacy::Private) {
    why = Refusal(folder, privacy);
  }
  // why is written only on failure, so it must be empty before the first call; CdCacheFolder
  // clears it for that reason.
  return why.empty();
}

}  // namespace

// Every level is held as it is checked, so that nothing can be swapped in between.
std::string CdCacheFolder(char letter, std::string& why) {
  why.clear();
  const dos::DriveMapping* drive = dos::Drives().Find(letter);
  host::Info info;
  if (drive == nullptr || host::StatPath(drive->hostRoot, info) != host::Error::None) {
    why = "The CD cannot be found";
    return {};
  }
  const std::string base = CacheBase();
  host::Privacy privacy = host::Privacy::Private;
  host::FileHandle held;
  host::Error error = host::MakeFolders(base);
  if (error == host::Error::None) error = host::OpenOwnFolder(base, held, privacy, false);
  if (!Enter(error, privacy, base, why)) return {};
  std::string folder = base;
  // Two levels below the base: for the label "MY DISC", "orvcd" and then "MY_DISC-" with the 16
  // digits of the key. The growing path only serves the messages and the result; each child is
  // opened through the handle of its parent.
  for (const std::string& name : {std::string("orvcd"), LabelPart(*drive->drive) + "-" + MediumKey(info)}) {
    folder += "/" + name;
    host::FileHandle child;
    error = host::OpenPrivateChild(held, name, child, privacy);
    if (!Enter(error, privacy, folder, why)) return {};
    // The parent's handle is given up only now that the child is open and checked.
    held = std::move(child);
  }
  return folder;
}

// Creates and checks nothing. While the folder does not exist, or cannot be resolved, the path
// comes back with its links unresolved.
std::string CacheRoot() {
  const std::string root = CacheBase() + "/orvcd";
  std::string real;
  return host::RealPath(root, real) == host::Error::None ? real : root;
}

struct WorkFolder::Lock {
  host::WorkLock held;
};

// Defaulted here and not in the class, because the unique_ptr to Lock can be destroyed only where
// Lock is a complete type.
WorkFolder::WorkFolder() = default;
WorkFolder::~WorkFolder() = default;
WorkFolder::WorkFolder(WorkFolder&& other) noexcept = default;
WorkFolder& WorkFolder::operator=(WorkFolder&& other) noexcept = default;

namespace {

constexpr char kPreparing[] = ".tmp";
constexpr char kSetAside[] = ".old";
constexpr int kAttempts = 4;

// Takes the lock on a work folder just named; Exists when a later run's sweep took the
// folder before the lock.
host::Error Hold(const host::FileHandle& folder, const std::string& name,
                 std::unique_ptr<WorkFolder::Lock>& lock) {
  // The caller's lock is set only on success, so a null lock always means that the folder is not
  // held.
  auto held = std::make_unique<WorkFolder::Lock>();
  const host::Error error = host::WorkLock::Take(folder, name, held->held);
  if (error == host::Error::None) lock = std::move(held);
  return error;
}

}  // namespace

WorkFolder NewPreparationFolder(const std::string& cacheFolder, const std::string& finalName,
                                dos::ErrorCode& error) {
  host::FileHandle folder;
  WorkFolder work;
  host::Error made = host::OpenRoot(cacheFolder, folder);
  // Ends at the first folder held, at a real error or after four attempts. Exists is turned back
  // into None below, so that it leads to another attempt.
  for (int attempt = 0; made == host::Error::None && !work.lock_ && attempt < kAttempts; ++attempt) {
    std::string name;
    made = host::MakeUniqueChild(folder, "." + finalName + ".", name);
    if (made == host::Error::None) made = Hold(folder, name, work.lock_);
    if (made == host::Error::None) work.name_ = name;
    // Swept before it was held: another name.
    if (made == host::Error::Exists) made = host::Error::None;
  }
  // Each attempt lost its folder: without this line the call would report success with no folder.
  if (made == host::Error::None && !work.lock_) made = host::Error::Exists;
  error = host::DosCode(made, dos::kWriteFault, true);
  return error == dos::kOk ? std::move(work) : WorkFolder();
}

bool HasPreparedFolder(const std::string& cacheFolder, const std::string& finalName) {
  host::FileHandle folder;
  host::Info info;
  bool isLink = false;
  return host::OpenRoot(cacheFolder, folder) == host::Error::None &&
         host::StatChild(folder, finalName, info, isLink) == host::Error::None && info.isDirectory && !isLink;
}

dos::ErrorCode PlacePreparedFolder(const std::string& cacheFolder, const std::string& prepared,
                                   const std::string& finalName) {
  host::FileHandle folder;
  host::Error error = host::OpenRoot(cacheFolder, folder);
  // When two runs prepare the same folder, the first rename wins; the second gets kAlreadyExists
  // and its prepared folder stays under its temporary name.
  if (error == host::Error::None) error = host::RenameChildNoReplace(folder, prepared, finalName);
  return error == host::Error::Exists ? dos::kAlreadyExists : host::DosCode(error, dos::kWriteFault, true);
}

WorkFolder SetAsidePreparedFolder(const std::string& cacheFolder, const std::string& name,
                                  dos::ErrorCode& error) {
  host::FileHandle folder;
  WorkFolder work;
  const std::string aside = host::WorkName("." + name, kSetAside);
  host::Error moved = host::OpenRoot(cacheFolder, folder);
  if (moved == host::Error::None) moved = host::RenameChildNoReplace(folder, name, aside);
  // The error tells of the rename alone. With kOk the result may still have no name, when the lock
  // was not obtained, and then there is nothing for the caller to remove.
  error = host::DosCode(moved, dos::kWriteFault, true);
  // A sweep that came first removes the folder itself.
  if (error == dos::kOk && Hold(folder, aside, work.lock_) == host::Error::None) work.name_ = aside;
  return work;
}

void RemovePreparationFolder(const std::string& cacheFolder, const std::string& prepared) {
  host::FileHandle folder;
  if (host::OpenRoot(cacheFolder, folder) == host::Error::None) host::RemoveChildFolder(folder, prepared);
}

void SweepWorkFolders(const std::string& cacheFolder) {
  host::FileHandle folder;
  if (host::OpenRoot(cacheFolder, folder) != host::Error::None) return;
  host::SweepWorkEntries(folder, kPreparing);
  host::SweepWorkEntries(folder, kSetAside);
}

dos::ErrorCode WriteCopyNote(const std::string& cacheFolder, const std::string& folder, const std::string& name,
                             const std::string& text) {
  host::FileHandle root;
  host::FileHandle file;
  std::size_t done = 0;
  host::Error error = host::OpenRoot(cacheFolder, root);
  if (error == host::Error::None)
    error = host::OpenBeneath(root, folder + "/" + name, host::kWrite | host::kCreateTruncate, file);
  if (error == host::Error::None) error = host::WriteFile(file, text.data(), text.size(), done);
  // Closing is part of the write, since some file systems report a failed write only then.
  if (error == host::Error::None) error = host::CloseFile(file);
  return host::DosCode(error, dos::kWriteFault, true);
}

std::string ReadCopyNote(const std::string& cacheFolder, const std::string& folder, const std::string& name) {
  constexpr std::size_t kLongest = 256;
  host::FileHandle root;
  host::FileHandle file;
  std::string text(kLongest, '\0');
  std::size_t done = 0;
  if (host::OpenRoot(cacheFolder, root) != host::Error::None ||
      host::OpenBeneath(root, folder + "/" + name, host::kRead, file) != host::Error::None ||
      host::ReadFile(file, text.data(), text.size(), done) != host::Error::None)
    return {};
  // Cuts off the unused zero bytes. A note longer than 256 bytes comes back shortened, and an
  // empty one looks the same as one that cannot be read.
  text.resize(done);
  return text;
}

// An ISO image is told by the file the drive reads, whatever its name leads to now.
std::string MediumIdentity(char letter) {
  const dos::DriveMapping* drive = dos::Drives().Find(letter);
  if (drive == nullptr) return {};
  host::Info info;
  host::Error error = host::Error::None;
  if (const auto* iso = dynamic_cast<const dos::IsoDrive*>(drive->drive.get())) {
    error = iso->Image().Describe(info);
  } else {
    error = host::StatPath(drive->hostRoot, info);
    // Other drives have an identity only when their root is a regular file; a folder gives the
    // empty text.
    if (!info.isRegular) return {};
  }
  if (error != host::Error::None) return {};
  // The change time also moves when a file is rewritten in place and its modification time set
  // back, which MediumKey would not notice if the size stayed the same.
  return std::to_string(info.device) + " " + std::to_string(info.inode) + " " + std::to_string(info.size) + " " +
         std::to_string(info.ctimeNanos) + "\n";
}

}  // namespace mapping
