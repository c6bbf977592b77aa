/*
 * Picks from the host's mount table the places where a CD may be found, and passes on the home
 * folder.
 */
#include "platform/mapping/mounted_media.h"

#include "platform/host/files.h"
#include "platform/host/mounts.h"

namespace mapping {

bool IsMountedMedium(const std::string& point, const std::string& type) {
  // The closing slash keeps out /media itself and names like /media2.
  return type == "iso9660" || type == "udf" || point.starts_with("/media/") || point.starts_with("/run/media/");
}

std::vector<std::string> MountedMedia() {
  std::vector<std::string> points;
  for (const host::Mount& mount : host::MountedFileSystems()) {
    if (IsMountedMedium(mount.point, mount.type)) points.push_back(mount.point);
  }
  return points;
}

std::string HomeFolder() { return host::HomeFolder(); }

}  // namespace mapping
