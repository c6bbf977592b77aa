/*
 * Resolves the path and asks its drive to hold that folder, filling the members only once both
 * succeed, so a failure leaves Held() false.
 */
#include "platform/dos/folder.h"

#include <utility>

#include "platform/dos/path_lookup.h"

namespace dos {

Folder::Folder(std::string path) : path_(std::move(path)) {
  detail::Resolved folder;
  if (detail::Resolve(path_, folder) != kOk || !folder.IsDirectory()) return;
  std::unique_ptr<DriveFolder> held;
  if (folder.drive->HoldFolder(folder.path, held) != kOk) return;
  drive_ = std::move(folder.drive);
  readOnlyDrive_ = folder.readOnlyDrive;
  held_ = std::move(held);
}

Folder::~Folder() = default;

}  // namespace dos
