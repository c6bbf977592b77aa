/*
 * Leads from DOS paths to the host files behind them, to find their host path and to read or set
 * their execute permission. HostPath asks the drive first, and MakeHostExecutable builds on it.
 */
#include "platform/mapping/host_paths.h"

#include "platform/dos/path_lookup.h"
#include "platform/host/files.h"

namespace mapping {

dos::ErrorCode HostPath(const std::string& dosPath, std::string& hostPath) {
  dos::DosPath absolute;
  if (const dos::ErrorCode code = dos::MakeAbsolute(dosPath, absolute); code != dos::kOk) return code;
  if (std::string path = dos::Drives().Find(absolute.drive)->drive->HostPath(absolute.components);
      !path.empty()) {
    hostPath = std::move(path);
    return dos::kOk;
  }
  // Only a failure needs the walk that tells why.
  dos::detail::Resolved entry;
  if (const dos::ErrorCode code = dos::detail::Resolve(absolute, entry); code != dos::kOk) return code;
  // The entry was found but its drive gave no host path, which is access denied and not a missing
  // file.
  return entry.Exists() ? dos::kAccessDenied : dos::kFileNotFound;
}

bool IsHostExecutable(const std::string& dosPath) {
  dos::detail::Resolved entry;
  return dos::detail::Resolve(dosPath, entry) == dos::kOk && entry.Exists() && !entry.IsDirectory() &&
         entry.lookup.entry.hostExecutable;
}

dos::ErrorCode MakeHostExecutable(const std::string& dosPath) {
  std::string hostPath;
  if (const dos::ErrorCode code = HostPath(dosPath, hostPath); code != dos::kOk) return code;
  // Whatever the host's reason for failing, the caller gets access denied.
  return host::AddOwnerExecute(hostPath) == host::Error::None ? dos::kOk : dos::kAccessDenied;
}

}  // namespace mapping
