/*
 * Looks for the CD by mapping a candidate to a drive letter first and probing it through DOS paths
 * afterwards. Mounted media are tried before the user is asked, and the root that results becomes
 * the current drive.
 */
#include "shell/cd_search.h"

#include <memory>
#include <optional>
#include <utility>

#include "fileutil/fileutil.h"
#include "platform/dos/drive_table.h"
#include "platform/mapping/command_line.h"
#include "platform/mapping/mounted_media.h"
#include "platform/mapping/open_drive.h"
#include "platform/ui/path_dialog.h"
#include "shell/products.h"

namespace cdsearch {

bool CdNamedByOption = false;

namespace {

// A folder or an image file as the CD drive; empty when it is neither.
std::string MapAsCd(const std::string& hostPath) {
  std::string why;
  std::shared_ptr<dos::Drive> drive = mapping::OpenDrive(hostPath, true, why);
  if (!drive) return {};
  const char letter = mapping::MapCd(dos::Drives(), std::move(drive), hostPath);
  if (letter == 0) return {};
  return std::string(1, letter) + ":";
}

std::string MountedCd() {
  for (const std::string& point : mapping::MountedMedia()) {
    std::string root = MapAsCd(point);
    if (root.empty()) continue;
    if (HoldsProduct(root)) return root;
    // Gives the letter back before the next medium is tried, so that rejected media do not use up
    // letters.
    dos::Drives().Unmap(root.front());
  }
  return {};
}

std::string AskedCd() {
  const std::optional<std::string> answer =
      ui::AskForFolderOrFile({"Where is the ORV CD?", mapping::HomeFolder()});
  return answer ? MapAsCd(*answer) : std::string();
}

}  // namespace

bool HoldsProduct(const std::string& root) {
  for (const ProductProbe& probe : kProductProbes) {
    // Only 0 counts as present; any other result, damage included, moves on to the next probe.
    if (fileutil::FileCheck(fileutil::ShortString(root + probe.path)) == 0) return true;
  }
  return false;
}

std::string FindCd() {
  std::string root = MountedCd();
  // The user's answer is mapped without a product check; the caller has to probe the root it gets.
  if (root.empty()) root = AskedCd();
  if (!root.empty()) dos::Drives().SetCurrentDrive(root.front());
  return root;
}

}  // namespace cdsearch
