/*
 * Turns a DOS path into the drive and entry it leads to: text goes through MakeAbsolute first,
 * then either form finds its letter's mapping and asks that drive.
 */
#include "platform/dos/path_lookup.h"

#include <utility>

namespace dos::detail {

namespace {

// The caller fills out.path first, since the drive resolves those components.
ErrorCode ResolveIn(const DriveMapping& mapping, Resolved& out) {
  out.letter = mapping.letter;
  out.drive = mapping.drive;
  out.readOnlyDrive = mapping.readOnly;
  return out.drive->Resolve(out.path, out.lookup);
}

}  // namespace

ErrorCode Resolve(const DosPath& path, Resolved& out) {
  out = Resolved();
  const DriveMapping* mapping = Drives().Find(path.drive);
  if (mapping == nullptr) return kInvalidDrive;
  out.path = path.components;
  return ResolveIn(*mapping, out);
}

ErrorCode Resolve(const std::string& path, Resolved& out) {
  out = Resolved();
  DosPath absolute;
  if (const ErrorCode code = MakeAbsolute(path, absolute); code != kOk) return code;
  const DriveMapping* mapping = Drives().Find(absolute.drive);
  if (mapping == nullptr) return kInvalidDrive;
  out.path = std::move(absolute.components);
  return ResolveIn(*mapping, out);
}

// Success leaves an earlier pending result as it was.
ErrorCode Fail(ErrorCode code) {
  if (code != kOk) SetPendingIoResult(code);
  return code;
}

}  // namespace dos::detail
