#include "shell/cd_search.h"

#include <memory>
#include <optional>
#include <utility>

#include "fileutil/fileutil.h"
#include "platform/dos/command_line.h"
#include "platform/dos/drive_factory.h"
#include "platform/dos/drives.h"
#include "platform/dos/host.h"
#include "platform/ui/path_dialog.h"
#include "shell/products.h"

namespace cdsearch {

bool CdNamedByOption = false;

namespace {

// A folder or an image file as the CD drive; empty when it is neither.
std::string MapAsCd(const std::string& hostPath) {
  std::string why;
  std::shared_ptr<dos::Drive> drive = dos::OpenDrive(hostPath, true, why);
  if (!drive) return {};
  const char letter = dos::MapCd(dos::Drives(), std::move(drive), hostPath);
  if (letter == 0) return {};
  return std::string(1, letter) + ":";
}

std::string MountedCd() {
  for (const dos::host::Mount& mount : dos::host::MountedFileSystems()) {
    if (!IsMountedMedium(mount)) continue;
    std::string root = MapAsCd(mount.point);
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
