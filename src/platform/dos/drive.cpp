/*
 * Supplies what a drive does when its medium has nothing special to offer. Stream and HoldFolder
 * are built from the drive's own List, Resolve, Open and Create, so a new drive works without
 * overriding them. The other defaults pass a call on, report success, or return an empty answer.
 */
#include "platform/dos/drive.h"

#include <utility>

namespace dos {
namespace {

class ListedEntries : public EntryStream {
 public:
  explicit ListedEntries(std::vector<DirEntry> entries) : entries_(std::move(entries)) {}
  bool Next(DirEntry& entry) override {
    if (next_ == entries_.size()) return false;
    // Moved out, not copied: each entry is handed out once and the stream cannot be rewound.
    entry = std::move(entries_[next_++]);
    return true;
  }

 private:
  std::vector<DirEntry> entries_;
  std::size_t next_ = 0;
};

// A folder held by its path: every call names the entry from the drive's root.
class PathFolder : public DriveFolder {
 public:
  // The empty component added at the end is a slot for the entry's name. Folder {"A", "B"} is held
  // as {"A", "B", ""}, and PathOf("C.TXT") makes it {"A", "B", "C.TXT"}.
  PathFolder(Drive& drive, const DosNames& folder) : drive_(drive), path_(folder) { path_.emplace_back(); }
  ErrorCode Resolve(const std::string& name, Lookup& out) override { return drive_.Resolve(PathOf(name), out); }
  ErrorCode Open(const std::string& name, OpenMode mode, std::unique_ptr<DriveFile>& file) override {
    return drive_.Open(PathOf(name), mode, file);
  }
  ErrorCode Create(const std::string& name, std::unique_ptr<DriveFile>& file) override {
    return drive_.Create(PathOf(name), file);
  }

 private:
  // The result refers to the shared path_, so the next name asked for overwrites it.
  const DosNames& PathOf(const std::string& name) {
    path_.back() = name;
    return path_;
  }

  Drive& drive_;
  DosNames path_;  // the folder's, and the last name asked for
};

}  // namespace

ErrorCode Drive::HoldFolder(const DosNames& folder, std::unique_ptr<DriveFolder>& held) {
  // Nothing is looked up here; a missing folder shows only when an entry is asked for.
  held = std::make_unique<PathFolder>(*this, folder);
  return kOk;
}

ErrorCode Drive::Stream(const DosNames& folder, std::unique_ptr<EntryStream>& entries) {
  std::vector<DirEntry> listed;
  const ErrorCode code = List(folder, listed);
  if (code == kOk) entries = std::make_unique<ListedEntries>(std::move(listed));
  return code;
}

ErrorCode Drive::ResolveForFind(const DosNames& path, Lookup& out) { return Resolve(path, out); }

ErrorCode DriveFile::CopyFrom(DriveFile&, std::size_t, std::size_t& done) {
  // With nothing moved, the caller can still copy the same bytes through Read and Write.
  done = 0;
  return kInvalidFunction;
}

std::string Drive::HostPath(const DosNames&) { return {}; }

ErrorCode Drive::MediumChanged(const std::string&) { return kOk; }

ErrorCode Drive::FinishMedium() {
  // A virtual call, so a drive that overrides just CommandEnded has its work done here as well.
  CommandEnded();
  return kOk;
}

void Drive::CommandEnded() {}

std::vector<EntryId> Drive::MediumFiles() { return {}; }

}  // namespace dos
