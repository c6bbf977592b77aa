#pragma once

#include <memory>
#include <string>

#include "platform/dos/drive.h"
#include "platform/fat12_image/fat12_volume.h"
#include "platform/host/image_file.h"

// A FAT12 floppy image as a drive.
namespace dos {

class Fat12Drive : public Drive {
 public:
  // readOnly refuses every change, whatever the volume allows.
  Fat12Drive(std::shared_ptr<Fat12Volume> volume, bool readOnly = false);

  ErrorCode Resolve(const DosNames& path, Lookup& out) override;
  ErrorCode List(const DosNames& folder, std::vector<DirEntry>& entries) override;
  ErrorCode Open(const DosNames& path, OpenMode mode, std::unique_ptr<DriveFile>& file) override;
  ErrorCode Create(const DosNames& path, std::unique_ptr<DriveFile>& file) override;
  ErrorCode MakeDir(const DosNames& path) override;
  ErrorCode RemoveDir(const DosNames& path) override;
  ErrorCode Erase(const DosNames& path) override;
  std::string VolumeLabel() override;
  bool ReadOnly() const override;
  void CommandEnded() override;
  // What was written is on the image; kOk, or the first write the image file did not
  // take since the last call, which the image then lacks (it stays sound).
  ErrorCode FinishMedium() override;
  std::vector<EntryId> MediumFiles() override;

 private:
  // Where a path leads: its folder's slots and, when the last component exists, its own.
  struct Found {
    bool exists = false;
    Fat12Volume::Folder parent;
    std::vector<Fat12Volume::Slot> folderSlots;  // of the parent; not "slots", which Qt defines as a macro
    std::size_t index = 0;                       // of the entry in folderSlots
    DosNames dosNames;
  };
  ErrorCode Find(const DosNames& path, Found& found);
  // A folder path that exists and is a folder.
  ErrorCode FindFolder(const DosNames& path, Fat12Volume::Folder& folder);
  DirEntry ToDirEntry(const Fat12Volume::Slot& slot) const;
  // Marks the entry, and the long-name parts of other tools before it, unused; the
  // chain is freed only once that is durable.
  ErrorCode Remove(Found& found);

  std::shared_ptr<Fat12Volume> volume_;
  bool readOnly_;
};

// A file whose boot sector describes a FAT12 volume, whatever its name; the volume may
// still be damaged.
bool IsFat12Image(const std::string& hostFile);
// The image as a drive; read-only when asked, or when the file lacks its owner's write
// permission or refuses writing. Every drive of one image file shares its volume.
// kReadBeyondEof when the file is shorter than its boot sector says. kFileNotFound when it is
// missing, kGeneralFailure when it holds no FAT12 volume, kReadFault when its table cannot be read.
std::shared_ptr<Drive> OpenFat12Drive(const std::string& hostFile, ErrorCode& error, bool readOnly = false,
                                      Fat12Durability durability = Fat12Durability::Always);
// The drive of a work image: an image file open for writing that has no name the user
// knows yet, in folder, whose writes need to be durable only at the end of the command.
std::shared_ptr<Drive> OpenFat12Image(host::ImageFile image, const std::string& folder, ErrorCode& error);
// Writes a blank formatted 1.44 MB floppy with this volume label (none when empty) into
// an empty image file: with Always durable and taking its whole size on the host, as a
// work image (AtEnd) neither. kHostDiskFull where the host's disk cannot take it.
ErrorCode WriteBlankFloppy(host::ImageFile& image, const std::string& label, Fat12Durability durability);
// A new blank floppy image file (Always); kAlreadyExists when the file exists.
ErrorCode CreateBlankFloppy(const std::string& hostFile, const std::string& label);

}  // namespace dos
