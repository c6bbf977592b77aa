#include "platform/dos/drive_factory.h"

#include <array>

#include "platform/dos/host.h"
#include "platform/dos/host_folder_drive.h"

namespace dos {
namespace {

// A kind of image drive: the drive of a file of its kind, which it knows by content.
// Empty with why left empty when the file is not of its kind; empty with why set when it
// is, but cannot be used (a damaged image, say).
using ImageKind = std::shared_ptr<Drive> (*)(const std::string& hostPath, bool readOnly, std::string& why);

// Every kind of image drive, tried in this order.
constexpr std::array<ImageKind, 0> kImageKinds = {};

}  // namespace

std::shared_ptr<Drive> OpenDrive(const std::string& hostPath, bool readOnly, std::string& why) {
  why.clear();
  host::Info info;
  const host::Error error = host::StatPath(hostPath, info);
  if (error == host::Error::NoEntry || error == host::Error::NotADirectory) {
    why = "does not exist";
    return nullptr;
  }
  if (error != host::Error::None) {
    why = "cannot be read";
    return nullptr;
  }
  if (info.isDirectory) return std::make_shared<HostFolderDrive>(hostPath, readOnly);
  for (ImageKind kind : kImageKinds) {
    if (std::shared_ptr<Drive> drive = kind(hostPath, readOnly, why); drive || !why.empty()) return drive;
  }
  why = "is neither a folder nor a CD or floppy image";
  return nullptr;
}

}  // namespace dos
