#include "platform/floppy_stack/floppy_stack_drive.h"

#include "platform/dos/short_names.h"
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

ErrorCode FloppyStackDrive::Insert(const std::string& label) {
  label_ = label;
  written_ = false;
  finalPath_ = folder_ + "/" + FloppyImageName(label);
  partPath_ = finalPath_ + ".part";
  ErrorCode error = disks_.createBlank(partPath_, label);
  // What a crash left behind is no disk of this run.
  if (error == kAlreadyExists && host::RemoveImage(partPath_) == host::Error::None)
    error = disks_.createBlank(partPath_, label);
  if (error == kOk) disk_ = disks_.open(partPath_, error);
  return error;
}

void FloppyStackDrive::Eject() {
  if (!disk_) return;
  CommandEnded();
  if (!partPath_.empty() && label_.empty() && !written_) host::RemoveImage(partPath_);
  partPath_.clear();
  disk_.reset();
}

void FloppyStackDrive::CommandEnded() {
  if (!disk_) return;
  disk_->CommandEnded();
  if (partPath_.empty() || (label_.empty() && !written_)) return;
  if (host::RenameImage(partPath_, finalPath_) == host::Error::None) partPath_.clear();
}

void FloppyStackDrive::MediumChanged(const std::string& label) {
  Eject();
  Insert(label);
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
