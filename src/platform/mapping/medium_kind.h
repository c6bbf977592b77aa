#pragma once

#include "platform/dos/drive_table.h"

namespace mapping {

// What a mapped letter stands on, for a program that takes the host's media itself.
enum class MediumKind {
  Folder,       // a host folder: the mapping's host path
  CdImage,      // an ISO 9660 image file
  FloppyImage,  // a FAT12 image file
  Other,        // no host file holds it as it is (a floppy stack between disks, say)
};

MediumKind KindOf(const dos::DriveMapping& mapping);

}  // namespace mapping
