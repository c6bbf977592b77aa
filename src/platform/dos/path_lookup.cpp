/*
 * Finds the drive and entry behind a DOS path: text is first made absolute, the drive table then
 * supplies the mapping, and the drive's own Resolve walks the components and fills the lookup.
 */
#include "platform/dos/path_lookup.h"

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
