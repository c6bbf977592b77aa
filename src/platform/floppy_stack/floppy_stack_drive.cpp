#include "platform/floppy_stack/floppy_stack_drive.h"

#include "platform/dos/short_names.h"
#include "platform/host/environment.h"
#include "platform/host/image_file.h"

namespace dos {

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
  auto drive = std::make_shared<FloppyStackDrive>(folder, disks);
  error = drive->Insert({});
  return error == kOk ? drive : nullptr;
}

FloppyStackDrive::FloppyStackDrive(std::string folder, FloppyDisks disks)
    : folder_(std::move(folder)), disks_(disks) {}

FloppyStackDrive::~FloppyStackDrive() { Eject(); }

// The disk is made under a name of this run's own, so that another launcher on the same
// folder neither meets it nor has its own disk removed; what other runs left there, live
// or dead, is theirs and stays.
ErrorCode FloppyStackDrive::Insert(const std::string& label) {
  label_ = label;
  written_ = false;
  finalPath_ = folder_ + "/" + FloppyImageName(label);
  ErrorCode error = kAlreadyExists;
  for (int attempt = 0; attempt < 4 && error == kAlreadyExists; ++attempt) {
    partPath_ = finalPath_ + "." + host::UniqueTag() + ".part";
    error = disks_.createBlank(partPath_, label);
  }
  if (error != kOk) {
    partPath_.clear();
    return error;
  }
  disk_ = disks_.open(partPath_, DiskName::Work, error);
  if (disk_) return kOk;
  host::RemoveImage(partPath_);
  partPath_.clear();
  return error;
}

ErrorCode FloppyStackDrive::Eject() {
  if (!disk_) return kOk;
  const ErrorCode error = FinishMedium();
  if (!partPath_.empty() && label_.empty() && !written_) host::RemoveImage(partPath_);
  partPath_.clear();
  disk_.reset();
  return error;
}

// A disk whose name cannot be taken stays under its work name, whole.
ErrorCode FloppyStackDrive::FinishMedium() {
  if (!disk_) return kOk;
  disk_->CommandEnded();
  if (partPath_.empty() || (label_.empty() && !written_)) return kOk;
  const host::Error error = host::RenameImage(partPath_, finalPath_);
  if (error != host::Error::None) return host::DosCode(error, kWriteFault);
  partPath_.clear();
  // What a later command writes onto the named disk keeps it sound.
  ErrorCode reopened = kOk;
  std::shared_ptr<Drive> named = disks_.open(finalPath_, DiskName::Final, reopened);
  if (!named) return reopened;
  disk_ = std::move(named);
  return kOk;
}

// What ends the command after it has its error box has nobody to tell: the disk keeps
// its work name.
void FloppyStackDrive::CommandEnded() { (void)FinishMedium(); }

// A disk that cannot take its name is not followed by a new one, whose blank image would
// then pass for the written disk.
ErrorCode FloppyStackDrive::MediumChanged(const std::string& label) {
  if (const ErrorCode error = Eject(); error != kOk) return error;
  return Insert(label);
}

Drive* FloppyStackDrive::Written() {
  written_ = true;
  return disk_.get();
}

ErrorCode FloppyStackDrive::Resolve(const DosNames& path, Lookup& out) {
  return disk_ ? disk_->Resolve(path, out) : kReadFault;
}

ErrorCode FloppyStackDrive::List(const DosNames& folder, std::vector<DirEntry>& entries) {
  return disk_ ? disk_->List(folder, entries) : kReadFault;
}

ErrorCode FloppyStackDrive::Open(const DosNames& path, OpenMode mode, std::unique_ptr<DriveFile>& file) {
  if (!disk_) return mode == OpenMode::Read ? kReadFault : kWriteFault;
  return (mode == OpenMode::Read ? disk_.get() : Written())->Open(path, mode, file);
}

ErrorCode FloppyStackDrive::Create(const DosNames& path, std::unique_ptr<DriveFile>& file) {
  return disk_ ? Written()->Create(path, file) : kWriteFault;
}

ErrorCode FloppyStackDrive::MakeDir(const DosNames& path) {
  return disk_ ? Written()->MakeDir(path) : kWriteFault;
}

ErrorCode FloppyStackDrive::RemoveDir(const DosNames& path) {
  return disk_ ? Written()->RemoveDir(path) : kWriteFault;
}

ErrorCode FloppyStackDrive::Erase(const DosNames& path) { return disk_ ? Written()->Erase(path) : kWriteFault; }

std::string FloppyStackDrive::VolumeLabel() { return disk_ ? disk_->VolumeLabel() : std::string(); }

}  // namespace dos
