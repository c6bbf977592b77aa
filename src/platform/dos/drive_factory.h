#pragma once

#include <memory>
#include <string>

#include "platform/dos/drive.h"

namespace dos {

// The drive for a host path, by what the path holds: a folder gives a host-folder drive,
// an image file the drive of its kind. Empty, with the reason in why, when the path is
// missing or holds nothing a drive can stand on. readOnly makes the drive refuse every
// change whatever its medium allows.
std::shared_ptr<Drive> OpenDrive(const std::string& hostPath, bool readOnly, std::string& why);

}  // namespace dos
