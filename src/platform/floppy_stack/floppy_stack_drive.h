#pragma once

#include <memory>
#include <string>

#include "platform/dos/drive.h"

// A floppy drive with a stack of blank 1.44 MB disks in a host folder: each change of
// medium ejects the disk in the drive and inserts a new blank one, which becomes the
// image <label>.IMG of that folder. A disk is written as <name>.IMG.<pid>-<random>.part,
// a name of this run's own, and takes its name when the command is done with it, it is
// ejected or a command that wrote to it ends, so an image of that name is replaced only
// by a disk that was written to its end or its cancelling, and only by this run's own.
namespace dos {

// Which name a disk's image has. Under its work name nobody trusts it, so its writes need
// to be durable only before it takes its name; under its own name it stays sound at every
// moment.
enum class DiskName { Work, Final };

// How the stack makes its disks: a blank floppy image with a label at a host path, under
// its work name, and the drive of such an image.
struct FloppyDisks {
  ErrorCode (*createBlank)(const std::string& hostFile, const std::string& label);
  std::shared_ptr<Drive> (*open)(const std::string& hostFile, DiskName name, ErrorCode& error);
};

class FloppyStackDrive : public Drive {
 public:
  FloppyStackDrive(std::string folder, FloppyDisks disks);
  ~FloppyStackDrive() override;  // ejects the disk
  FloppyStackDrive(const FloppyStackDrive&) = delete;
  FloppyStackDrive& operator=(const FloppyStackDrive&) = delete;

  ErrorCode Resolve(const DosNames& path, Lookup& out) override;
  ErrorCode List(const DosNames& folder, std::vector<DirEntry>& entries) override;
  ErrorCode Open(const DosNames& path, OpenMode mode, std::unique_ptr<DriveFile>& file) override;
  ErrorCode Create(const DosNames& path, std::unique_ptr<DriveFile>& file) override;
  ErrorCode MakeDir(const DosNames& path) override;
  ErrorCode RemoveDir(const DosNames& path) override;
  ErrorCode Erase(const DosNames& path) override;
  std::string VolumeLabel() override;
  bool ReadOnly() const override { return false; }
  // kOk, or why the disk in the drive could not take its name or no new one could be made.
  ErrorCode MediumChanged(const std::string& label) override;
  // Gives the disk its name; the code of a rename that fails (kAccessDenied where a
  // folder has the name).
  ErrorCode FinishMedium() override;
  void CommandEnded() override;

 private:
  friend std::shared_ptr<Drive> OpenFloppyStack(const std::string& folder, FloppyDisks disks, ErrorCode& error);
  ErrorCode Insert(const std::string& label);
  // Puts what the disk holds on its image and gives the image its name; an unlabelled
  // disk that was never written to leaves nothing behind.
  ErrorCode Eject();
  // The disk in the drive, for a call that writes to it.
  Drive* Written();

  std::string folder_;
  FloppyDisks disks_;
  std::shared_ptr<Drive> disk_;
  std::string label_;
  std::string partPath_;  // this run's work name; empty once the image has its name
  std::string finalPath_;
  bool written_ = false;
};

// The drive of a folder's stack; it holds a blank unlabelled disk until the first change
// of medium. kPathNotFound when the folder is missing.
std::shared_ptr<Drive> OpenFloppyStack(const std::string& folder, FloppyDisks disks, ErrorCode& error);

// The image file's name for a disk label: "ORV3 DISK1" gives "ORV3_DISK1.IMG". Only
// A-Z, 0-9, "-" and "_" are kept, so no label leads out of the folder; blanks become "_".
std::string FloppyImageName(const std::string& label);

}  // namespace dos
