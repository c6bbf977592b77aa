#include "shell/cd_search.h"

#include <optional>

#include "fileutil/fileutil.h"
#include "platform/dos/command_line.h"
#include "platform/dos/drives.h"
#include "platform/dos/host.h"
#include "platform/ui/path_dialog.h"
#include "shell/products.h"

namespace cdsearch {

bool CdNamedByOption = false;

namespace {

// The one place where a host path becomes the CD drive. Image files join folders here
// once the drive table opens them.
std::string MapAsCd(const std::string& hostPath) {
  dos::host::Info info;
  if (dos::host::StatPath(hostPath, info) != dos::host::Error::None || !info.isDirectory) return {};
  const char letter = dos::MapCd(dos::Drives(), hostPath);
  if (letter == 0) return {};
  return std::string(1, letter) + ":";
}

std::string MountedCd() {
  for (const dos::host::Mount& mount : dos::host::MountedFileSystems()) {
    if (!IsMountedMedium(mount)) continue;
    const std::string root = MapAsCd(mount.point);
    if (root.empty()) continue;
    if (HoldsProduct(root)) return root;
    dos::Drives().Unmap(root.front());
  }
  return {};
}

std::string AskedCd() {
  const std::optional<std::string> answer =
      ui::AskForFolderOrFile({"Where is the ORV CD?", dos::host::HomeFolder()});
  return answer ? MapAsCd(*answer) : std::string();
}

}  // namespace

bool IsMountedMedium(const dos::host::Mount& mount) {
  return mount.type == "iso9660" || mount.type == "udf" || mount.point.starts_with("/media/") ||
         mount.point.starts_with("/run/media/");
}

bool HoldsProduct(const std::string& root) {
  for (const ProductProbe& probe : kProductProbes) {
    if (fileutil::FileCheck(fileutil::ShortString(root + probe.path)) == 0) return true;
  }
  return false;
}

std::string FindCd() {
  std::string root = MountedCd();
  if (root.empty()) root = AskedCd();
  if (!root.empty()) dos::Drives().SetCurrentDrive(root.front());
  return root;
}

}  // namespace cdsearch
