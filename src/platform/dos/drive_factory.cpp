#include "platform/dos/drive_factory.h"

#include "platform/dos/host.h"
#include "platform/dos/host_folder_drive.h"

namespace dos {
namespace {

// The drive of an image file, each kind one branch that knows its image by content;
// empty when no kind takes the file.
std::shared_ptr<Drive> OpenImage(const std::string&, bool, std::string& why) {
  why = "is neither a folder nor a CD or floppy image";
  return nullptr;
}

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
  return OpenImage(hostPath, readOnly, why);
}

}  // namespace dos
