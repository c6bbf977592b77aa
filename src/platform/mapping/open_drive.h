#pragma once

#include <memory>
#include <string>

#include "platform/dos/drive.h"
#include "platform/dos/drive_table.h"
#include "platform/floppy_stack/floppy_stack_drive.h"

namespace mapping {

// What a mapping does with a path that does not exist.
enum class WhenMissing {
  Refuse,
  NewFloppy,  // a new blank 1.44 MB floppy image, where the folder it would lie in exists
};

// The drive for a host path, by what the path holds: a folder gives a host-folder drive,
// an image file the drive of its kind. Empty, with the reason in why, when the path is
// missing or holds nothing a drive can stand on. readOnly makes the drive refuse every
// change whatever its medium allows.
std::shared_ptr<dos::Drive> OpenDrive(const std::string& hostPath, bool readOnly, std::string& why,
                                      WhenMissing missing = WhenMissing::Refuse);

// What is said of a medium found damaged, after its host path: "is a damaged CD image
// (I/O error 30)" for an image of a kind a drive reads, "cannot be read (...)" for a
// folder.
std::string DamageText(const std::string& hostPath, dos::ErrorCode code);

// The floppy drive of a folder's stack of blank disks; the folder is made when its
// parent exists.
std::shared_ptr<dos::Drive> OpenFloppyFolder(const std::string& hostFolder, std::string& why);

// The disks of a floppy stack: FAT12 images.
dos::FloppyDisks Fat12FloppyDisks();

// Maps (or re-maps) a letter to a host folder.
void MapFolder(dos::DriveTable& table, char letter, const std::string& hostFolder, bool readOnly = false);

}  // namespace mapping
