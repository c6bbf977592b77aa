#include "platform/host/mount_table.h"
#include "platform/host/mounts.h"

namespace host {

std::vector<Mount> MountedFileSystems() {
  const std::string& named = NamedMountTable();
  return ReadMountTable(named.empty() ? "/proc/self/mountinfo" : named);
}

}  // namespace host
