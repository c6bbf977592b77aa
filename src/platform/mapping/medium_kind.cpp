/*
 * Tells what a mapped letter stands on by the class of its drive object, without touching the
 * medium.
 */
#include "platform/mapping/medium_kind.h"

#include "platform/fat12_image/fat12_drive.h"
#include "platform/host_folder/host_folder_drive.h"
#include "platform/iso_image/iso_drive.h"

namespace mapping {

MediumKind KindOf(const dos::DriveMapping& mapping) {
  dos::Drive* drive = mapping.drive.get();
  if (dynamic_cast<dos::HostFolderDrive*>(drive) != nullptr) return MediumKind::Folder;
  if (dynamic_cast<dos::IsoDrive*>(drive) != nullptr) return MediumKind::CdImage;
  if (dynamic_cast<dos::Fat12Drive*>(drive) != nullptr) return MediumKind::FloppyImage;
  // A mapping without a drive ends here too, since dynamic_cast of a null pointer gives null.
  return MediumKind::Other;
}

}  // namespace mapping
