#include "platform/dos/directories.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/drives.h"
#include "platform/dos/names.h"
#include "platform/dos/resolver.h"

namespace dos {
namespace {

constexpr int kCurrentDirectory = 16;

bool IsCurrentDir(const detail::Resolved& folder) {
  std::string dir;
  for (const std::string& name : folder.dosNames) dir += "\\" + name;
  return Drives().CurrentDir(folder.drive->letter) == dir;
}

}  // namespace

int MkDir(const std::string& path) {
  detail::Resolved entry;
  if (const int code = detail::Resolve(path, entry); code != kOk) return detail::Fail(code);
  if (entry.exists) return detail::Fail(entry.info.isDirectory ? kAlreadyExists : kAccessDenied);
  if (entry.drive->readOnly) return detail::Fail(kAccessDenied);
  if (!IsValidShortName(UpperCase(entry.lastName))) return detail::Fail(kPathNotFound);
  return detail::Fail(detail::DosCode(host::MakeFolder(entry.hostPath), kGeneralFailure, true));
}

int RmDir(const std::string& path) {
  detail::Resolved entry;
  if (const int code = detail::Resolve(path, entry); code != kOk) return detail::Fail(code);
  if (!entry.exists || !entry.info.isDirectory) return detail::Fail(kPathNotFound);
  if (entry.IsRoot() || entry.drive->readOnly) return detail::Fail(kAccessDenied);
  // Removing what a drive stands in would leave its current directory nowhere.
  if (IsCurrentDir(entry)) return detail::Fail(kCurrentDirectory);
  return detail::Fail(detail::DosCode(host::RemoveFolder(entry.hostPath), kGeneralFailure, true));
}

int Erase(const std::string& path) {
  detail::Resolved entry;
  if (const int code = detail::Resolve(path, entry); code != kOk) return detail::Fail(code);
  if (!entry.exists) return detail::Fail(kFileNotFound);
  if (entry.info.isDirectory || entry.drive->readOnly || detail::IsReadOnly(entry)) return detail::Fail(kAccessDenied);
  return detail::Fail(detail::DosCode(host::RemoveFile(entry.hostPath), kGeneralFailure));
}

}  // namespace dos
