#include "platform/mapping/medium_kind.h"

#include "platform/fat12_image/fat12_drive.h"
#include "platform/host_folder/host_folder_drive.h"
#include "platform/iso_image/iso_drive.h"

namespace dos {

MediumKind KindOf(const DriveMapping& mapping) {
  Drive* drive = mapping.drive.get();
  if (dynamic_cast<HostFolderDrive*>(drive) != nullptr) return MediumKind::Folder;
  if (dynamic_cast<IsoDrive*>(drive) != nullptr) return MediumKind::CdImage;
  if (dynamic_cast<Fat12Drive*>(drive) != nullptr) return MediumKind::FloppyImage;
  return MediumKind::Other;
}

}  // namespace dos
