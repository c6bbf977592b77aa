/*
 * Resolves DOS paths to entries and answers two host questions on top of that. Text paths are made
 * absolute, the drive table gives the mapping, and the drive itself walks the components. HostPath
 * asks the drive directly and resolves the entry only to explain an empty answer, while
 * IsHostExecutable always resolves.
 */
#include "platform/dos/resolve.h"

#include "platform/dos/resolver.h"

namespace dos::detail {

ErrorCode Resolve(const DosPath& path, Resolved& out) {
  out = Resolved();
  const DriveMapping* mapping = Drives().Find(path.drive);
  if (mapping == nullptr) return kInvalidDrive;
  out.letter = mapping->letter;
  out.drive = mapping->drive;
  out.readOnlyDrive = mapping->readOnly;
  out.path = path.components;
  return out.drive->Resolve(out.path, out.lookup);
}

ErrorCode Resolve(const std::string& path, Resolved& out) {
  DosPath absolute;
  if (const ErrorCode code = MakeAbsolute(path, absolute); code != kOk) return code;
  return Resolve(absolute, out);
}

ErrorCode Fail(ErrorCode code) {
  if (code != kOk) SetPendingIoResult(code);
  return code;
}

}  // namespace dos::detail

namespace dos {

// Writes hostPath only on success; on failure the caller's text stays as it was.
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
  // The walk succeeded although the drive gave no host path: an existing entry is reported as
  // inaccessible, a missing one as not found.
  return entry.Exists() ? kAccessDenied : kFileNotFound;
}

bool IsHostExecutable(const std::string& dosPath) {
  detail::Resolved entry;
  return detail::Resolve(dosPath, entry) == kOk && entry.Exists() && !entry.IsDirectory() &&
         entry.lookup.entry.hostExecutable;
}

}  // namespace dos
