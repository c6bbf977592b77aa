/*
 * Translates DOS paths to host paths through the mapped drives, asking the drive first and
 * resolving the path entry by entry only to find the reason for a failure.
 */
#include "platform/mapping/host_paths.h"

#include "platform/dos/path_lookup.h"
#include "platform/host/files.h"

namespace dos {

ErrorCode HostPath(const std::string& dosPath, std::string& hostPath) {
  DosPath absolute;
  if (const ErrorCode code = MakeAbsolute(dosPath, absolute); code != kOk) return code;
  if (std::string path = Drives().Find(absolute.drive)->drive->HostPath(absolute.components); !path.empty()) {
    hostPath = std::move(path);
    return kOk;
  }
  // Only a failure needs the walk that tells why.
  detail::Resolved entry;
  if (const ErrorCode code = detail::Resolve(absolute, entry); code != kOk) return code;
  // The entry resolved, yet its drive gave no host path: an existing one must lie in an image, so
  // it yields kAccessDenied, which callers use to tell that case from a missing file.
  return entry.Exists() ? kAccessDenied : kFileNotFound;
}

bool IsHostExecutable(const std::string& dosPath) {
  detail::Resolved entry;
  return detail::Resolve(dosPath, entry) == kOk && entry.Exists() && !entry.IsDirectory() &&
         entry.lookup.entry.hostExecutable;
}

ErrorCode MakeHostExecutable(const std::string& dosPath) {
  std::string hostPath;
  if (const ErrorCode code = HostPath(dosPath, hostPath); code != kOk) return code;
  return host::AddOwnerExecute(hostPath) == host::Error::None ? kOk : kAccessDenied;
}

}  // namespace dos
