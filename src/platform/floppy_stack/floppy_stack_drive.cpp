/*
 * Passes a drive's calls on to a disk that is made when first needed: each forwarding call asks
 * Ready() for one, and those that may change it go through Written(), whose flag later decides
 * whether an unlabelled disk is worth a name. Insert() makes a work file and the drive over it,
 * FinishMedium() gives the file its name and swaps in the drive of the named image, and Eject()
 * settles what becomes of both. disk_ and work_ describe the same disk, so they are set together
 * and let go drive first.
 */
#include "platform/floppy_stack/floppy_stack_drive.h"

#include <algorithm>

#include "platform/dos/short_names.h"
#include "platform/host/files.h"

namespace dos {
namespace {

EntryId IdOf(const host::WorkFile& work) { return {work.Device(), work.Inode()}; }

}  // namespace

// A label with no character to keep, such as "***" or an empty one, gives DISK.IMG.
std::string FloppyImageName(const std::string& label) {
  std::string name;
  for (const char c : UpperCase(label)) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
      name += c;
    } else if (c == ' ') {
      name += '_';
    }
  }
  return (name.empty() ? std::string("DISK") : name) + ".IMG";
}

std::shared_ptr<Drive> OpenFloppyStack(const std::string& folder, FloppyDisks disks, ErrorCode& error) {
  host::FileHandle held;
  if (const host::Error opened = host::OpenRoot(folder, held); opened != host::Error::None) {
    error = host::DosCode(opened, kPathNotFound, true);
    return nullptr;
  }
  // The first disk waits for Ready() or a change of medium, so this drive has no work file of its
  // own yet when the sweep runs.
  host::SweepWorkEntries(held, host::WorkFile::kSuffix);
  error = kOk;
  return std::make_shared<FloppyStackDrive>(folder, disks);
}

FloppyStackDrive::FloppyStackDrive(std::string folder, FloppyDisks disks)
    : folder_(std::move(folder)), disks_(disks) {}

FloppyStackDrive::~FloppyStackDrive() { Eject(); }

ErrorCode FloppyStackDrive::Insert(const std::string& label) {
  label_ = label;
  written_ = false;
  host::WorkFile work;
  host::ImageFile image;
  host::Error made = host::WorkFile::Create(folder_, FloppyImageName(label), work);
  if (made == host::Error::None) made = work.OpenImage(image);
  // A full host disk is singled out because DosCode would turn it into kDiskFull, the code for a
  // full floppy.
  ErrorCode error = made == host::Error::NoSpace ? kHostDiskFull : host::DosCode(made, kWriteFault, true);
  std::shared_ptr<Drive> disk;
  if (error == kOk) disk = disks_.blank(std::move(image), folder_, label, error);
  if (!disk) {
    if (error == kHostDiskFull) NoteHostDiskFull(folder_);
    return error;
  }
  // The identity is read before work is moved from, and the members change only now that nothing
  // can fail, so a failed insert leaves the drive empty.
  made_.push_back(IdOf(work));
  disk_ = std::move(disk);
  work_ = std::move(work);
  return kOk;
}

void FloppyStackDrive::Forget(const host::WorkFile& work) { std::erase(made_, IdOf(work)); }

void FloppyStackDrive::Discard() {
  disk_.reset();
  // Forget() reads the identity from work_, so it comes before work_ is replaced.
  Forget(work_);
  work_ = host::WorkFile();
}

ErrorCode FloppyStackDrive::Eject() {
  if (!disk_) return kOk;
  const ErrorCode error = FinishMedium();
  // A failed write has made FinishMedium() discard the disk already, so nothing is left to settle.
  if (!disk_) return error;
  disk_.reset();
  // A published image stays under its name and only the work file object is let go. An unpublished
  // one that has a label or was written to could not take its name and moves to kept_; a blank
  // unlabelled one is discarded.
  if (work_.Published()) {
    work_ = host::WorkFile();
  } else if (!work_.WorkPath().empty() && (written_ || !label_.empty())) {
    kept_.push_back(std::move(work_));
  } else {
    Discard();
  }
  return error;
}

ErrorCode FloppyStackDrive::FinishMedium() {
  if (!disk_) return kOk;
  const ErrorCode written = disk_->FinishMedium();
  // The name is taken once; after that a call only finishes the writes. A blank unlabelled disk
  // stays a work file here.
  if (work_.Published() || (label_.empty() && !written_)) return written;
  // A disk that lacks what was written to it would pass for a whole one.
  if (written != kOk) {
    Discard();
    return written;
  }
  // When this fails, disk_ and work_ stay as they are, so the next call tries the name again.
  if (const host::Error error = work_.Publish(); error != host::Error::None)
    return host::DosCode(error, kWriteFault);
  // What a later command writes onto the named disk keeps it sound.
  ErrorCode reopened = kOk;
  std::shared_ptr<Drive> named = disks_.named(work_.FinalPath(), reopened);
  if (!named) return reopened;
  disk_ = std::move(named);
  return kOk;
}

// What ends the command after it has its error box has nobody to tell.
void FloppyStackDrive::CommandEnded() { (void)FinishMedium(); }

// A disk that cannot take its name is not followed by a new one, whose blank image would
// then pass for the written disk.
ErrorCode FloppyStackDrive::MediumChanged(const std::string& label) {
  if (const ErrorCode error = Eject(); error != kOk) return error;
  return Insert(label);
}

std::vector<EntryId> FloppyStackDrive::MediumFiles() { return made_; }

ErrorCode FloppyStackDrive::Ready() { return disk_ ? kOk : Insert({}); }

// Needs a disk in the drive, so callers run Ready() first. The flag is set before the forwarded
// call and stays set even if that call fails.
Drive* FloppyStackDrive::Written() {
  written_ = true;
  return disk_.get();
}

ErrorCode FloppyStackDrive::Resolve(const DosNames& path, Lookup& out) {
  if (const ErrorCode error = Ready()) return error;
  return disk_->Resolve(path, out);
}

ErrorCode FloppyStackDrive::List(const DosNames& folder, std::vector<DirEntry>& entries) {
  if (const ErrorCode error = Ready()) return error;
  return disk_->List(folder, entries);
}

ErrorCode FloppyStackDrive::Open(const DosNames& path, OpenMode mode, std::unique_ptr<DriveFile>& file) {
  if (const ErrorCode error = Ready()) return error;
  return (mode == OpenMode::Read ? disk_.get() : Written())->Open(path, mode, file);
}

ErrorCode FloppyStackDrive::Create(const DosNames& path, std::unique_ptr<DriveFile>& file) {
  if (const ErrorCode error = Ready()) return error;
  return Written()->Create(path, file);
}

ErrorCode FloppyStackDrive::MakeDir(const DosNames& path) {
  if (const ErrorCode error = Ready()) return error;
  return Written()->MakeDir(path);
}

ErrorCode FloppyStackDrive::RemoveDir(const DosNames& path) {
  if (const ErrorCode error = Ready()) return error;
  return Written()->RemoveDir(path);
}

ErrorCode FloppyStackDrive::Erase(const DosNames& path) {
  if (const ErrorCode error = Ready()) return error;
  return Written()->Erase(path);
}

std::string FloppyStackDrive::VolumeLabel() { return Ready() == kOk ? disk_->VolumeLabel() : std::string(); }

}  // namespace dos
