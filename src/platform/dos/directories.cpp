/*
 * Creates and removes directories and erases files on the drive that a DOS path resolves to. Each
 * call resolves the path, refuses what the DOS rules forbid and leaves the rest to the drive; the
 * order of the tests decides which code the caller sees.
 */
#include "platform/dos/directories.h"

#include "platform/dos/path_lookup.h"
#include "platform/dos/short_names.h"

namespace dos {
namespace {

bool IsCurrentDir(const detail::Resolved& folder) {
  std::string dir;
  // Components "A" and "B" give "\A\B"; a root gives an empty text.
  for (const std::string& name : folder.lookup.dosNames) dir += "\\" + name;
  return Drives().CurrentDir(folder.letter) == dir;
}

}  // namespace

ErrorCode MkDir(const std::string& path) {
  detail::Resolved entry;
  if (const ErrorCode code = detail::Resolve(path, entry); code != kOk) return detail::Fail(code);
  // Comes before the read-only test, so an existing folder on a read-only drive gives 183, which
  // ForceDir counts as success, and not 5.
  if (entry.Exists()) return detail::Fail(entry.IsDirectory() ? kAlreadyExists : kAccessDenied);
  if (entry.readOnlyDrive || entry.lookup.blocked) return detail::Fail(kAccessDenied);
  if (!IsValidShortName(UpperCase(entry.LastName()))) return detail::Fail(kPathNotFound);
  return detail::Fail(entry.drive->MakeDir(entry.path));
}

ErrorCode RmDir(const std::string& path) {
  detail::Resolved entry;
  if (const ErrorCode code = detail::Resolve(path, entry); code != kOk) return detail::Fail(code);
  if (!entry.IsDirectory()) return detail::Fail(kPathNotFound);
  if (entry.IsRoot() || entry.readOnlyDrive) return detail::Fail(kAccessDenied);
  // Removing what a drive stands in would leave its current directory nowhere.
  if (IsCurrentDir(entry)) return detail::Fail(kCurrentDirectory);
  return detail::Fail(entry.drive->RemoveDir(entry.path));
}

ErrorCode Erase(const std::string& path) {
  detail::Resolved entry;
  if (const ErrorCode code = detail::Resolve(path, entry); code != kOk) return detail::Fail(code);
  if (!entry.Exists()) return detail::Fail(kFileNotFound);
  if (entry.IsDirectory() || entry.readOnlyDrive || entry.IsReadOnly()) return detail::Fail(kAccessDenied);
  return detail::Fail(entry.drive->Erase(entry.path));
}

}  // namespace dos
