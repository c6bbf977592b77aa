#include "platform/mapping/cd_cache.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <optional>

#include "platform/dos/drive_table.h"
#include "platform/host/environment.h"
#include "platform/host/files.h"

namespace dos {
namespace {

std::string CacheBase() {
  const std::optional<std::string> xdg = host::Environment("XDG_CACHE_HOME");
  const std::string base = xdg && xdg->starts_with('/') ? *xdg : host::HomeFolder() + "/.cache";
  return base + "/orvcd";
}

// The label as a host name: letters, digits, "-" and "_", the rest as "_".
std::string LabelPart(Drive& drive) {
  std::string label = drive.VolumeLabel();
  for (char& c : label) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
  }
  return label.empty() ? "CD" : label;
}

}  // namespace

std::string CdCacheFolder(char letter) {
  const DriveMapping* drive = Drives().Find(letter);
  if (drive == nullptr) return {};
  host::Info info;
  if (host::StatPath(drive->hostRoot, info) != host::Error::None) return {};
  char key[17];
  std::snprintf(key, sizeof key, "%016zx",
                std::hash<std::string>{}(std::to_string(info.size) + ":" + std::to_string(info.mtimeSeconds)));
  const std::string folder = CacheBase() + "/" + LabelPart(*drive->drive) + "-" + key;
  return host::MakeFolders(folder) == host::Error::None ? folder : std::string();
}

}  // namespace dos
