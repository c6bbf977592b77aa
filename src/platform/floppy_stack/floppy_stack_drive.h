#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dos/drive.h"
#include "platform/host/image_file.h"
#include "platform/host/work_files.h"

// A floppy drive with a stack of blank 1.44 MB disks in a host folder: each change of
// medium ejects the disk in the drive and inserts a new blank one, which becomes the
// image <label>.IMG of that folder. A disk is written as a work file of this run's own
// (host/work_files.h: unnamed where the file system allows) and takes its name when the
// command is done with it, it is ejected or a command that wrote to it ends, so an image
// of that name is replaced only by a disk that was written to its end or its cancelling,
// and only by this run's own. A disk whose image file the host could not take whole
// never takes its name.
namespace dos {

// How the stack makes its disks.
struct FloppyDisks {
  // The drive of a new blank floppy with this label, written into an empty work image
  // that lies in folder; its writes need to be durable only before it takes its name.
  std::shared_ptr<Drive> (*blank)(host::ImageFile image, const std::string& folder, const std::string& label,
                                  ErrorCode& error);
  // The drive of a disk's image under its own name, which stays sound at every moment.
  std::shared_ptr<Drive> (*named)(const std::string& hostFile, ErrorCode& error);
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
  // folder has the name), or of a write the image file did not take (kHostDiskFull where
  // the host's disk is full), after which the disk is gone.
  ErrorCode FinishMedium() override;
  void CommandEnded() override;
  std::vector<EntryId> MediumFiles() override;

 private:
  ErrorCode Insert(const std::string& label);
  // Puts what the disk holds on its image and gives the image its name; an unlabelled
  // disk that was never written to leaves nothing behind.
  ErrorCode Eject();
  // The disk goes, and its work file with it.
  void Discard();
  // There is a disk in the drive: until the first change of medium a blank unlabelled
  // one, made when it is first used.
  ErrorCode Ready();
  // The disk in the drive, for a call that writes to it.
  Drive* Written();
  void Forget(const host::WorkFile& work);

  std::string folder_;
  FloppyDisks disks_;
  std::shared_ptr<Drive> disk_;
  host::WorkFile work_;  // the disk's image file
  // Disks whose names could not be taken: under their work names while the run lives.
  std::vector<host::WorkFile> kept_;
  std::vector<EntryId> made_;  // the image files of this run's disks that are there
  std::string label_;
  bool written_ = false;
};

// The drive of a folder's stack, which removes the work files of runs that are gone.
// kPathNotFound when the folder is missing.
std::shared_ptr<Drive> OpenFloppyStack(const std::string& folder, FloppyDisks disks, ErrorCode& error);

// The image file's name for a disk label: "ORV3 DISK1" gives "ORV3_DISK1.IMG". Only
// A-Z, 0-9, "-" and "_" are kept, so no label leads out of the folder; blanks become "_".
std::string FloppyImageName(const std::string& label);

}  // namespace dos
