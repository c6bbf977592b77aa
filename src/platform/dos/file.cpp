#include "platform/dos/file.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/names.h"
#include "platform/dos/resolver.h"
#include "platform/dos/stamp.h"

namespace dos {
namespace {

constexpr int kFileNotOpen = 103;

int OpenFlags(FileMode mode) {
  switch (mode) {
    case FileMode::ReadOnly:
      return host::kRead;
    case FileMode::WriteOnly:
      return host::kWrite;
    case FileMode::ReadWrite:
      break;
  }
  return host::kRead | host::kWrite;
}

}  // namespace

File::~File() {
  if (IsOpen()) (void)host::CloseFile(handle_);
}

int File::Reset(FileMode mode, unsigned recSize) {
  if (IsOpen()) (void)host::CloseFile(handle_);
  detail::Resolved entry;
  if (const int code = detail::Resolve(name_, entry); code != kOk) return detail::Fail(code);
  if (!entry.exists) return detail::Fail(kFileNotFound);
  const bool writing = mode != FileMode::ReadOnly;
  if (entry.info.isDirectory || (writing && (entry.drive->readOnly || detail::IsReadOnly(entry)))) {
    return detail::Fail(kAccessDenied);
  }
  if (const host::Error error = host::OpenFile(entry.hostPath, OpenFlags(mode), handle_); error != host::Error::None) {
    return detail::Fail(detail::DosCode(error, kGeneralFailure));
  }
  recSize_ = recSize == 0 ? 128 : recSize;
  readOnlyDrive_ = entry.drive->readOnly;
  return kOk;
}

int File::Rewrite(unsigned recSize) {
  if (IsOpen()) (void)host::CloseFile(handle_);
  detail::Resolved entry;
  if (const int code = detail::Resolve(name_, entry); code != kOk) return detail::Fail(code);
  if (entry.IsRoot() || entry.drive->readOnly) return detail::Fail(kAccessDenied);
  if (entry.exists && (entry.info.isDirectory || detail::IsReadOnly(entry))) return detail::Fail(kAccessDenied);
  if (!entry.exists && !IsValidShortName(UpperCase(entry.lastName))) return detail::Fail(kPathNotFound);
  const host::Error error = host::OpenFile(entry.hostPath, host::kRead | host::kWrite | host::kCreateTruncate, handle_);
  if (error != host::Error::None) return detail::Fail(detail::DosCode(error, kGeneralFailure, true));
  // A file made anew is a plain file, whatever the one it replaced was.
  if (entry.exists) (void)host::ClearDosAttrib(entry.hostPath);
  recSize_ = recSize == 0 ? 128 : recSize;
  readOnlyDrive_ = false;
  return kOk;
}

int File::BlockRead(void* buffer, unsigned count, unsigned& result) {
  result = 0;
  if (!IsOpen()) return detail::Fail(kFileNotOpen);
  std::size_t done = 0;
  const host::Error error = host::ReadFile(handle_, buffer, std::size_t{count} * recSize_, done);
  result = static_cast<unsigned>(done / recSize_);
  if (error == host::Error::BadHandle) return detail::Fail(kAccessDenied);
  return detail::Fail(detail::DosCode(error, kReadFault));
}

int File::BlockWrite(const void* buffer, unsigned count, unsigned& result) {
  result = 0;
  if (!IsOpen()) return detail::Fail(kFileNotOpen);
  std::size_t done = 0;
  const host::Error error = host::WriteFile(handle_, buffer, std::size_t{count} * recSize_, done);
  result = static_cast<unsigned>(done / recSize_);
  if (error == host::Error::BadHandle) return detail::Fail(kAccessDenied);
  return detail::Fail(detail::DosCode(error, kWriteFault));
}

int File::Close() {
  if (!IsOpen()) return detail::Fail(kFileNotOpen);
  return detail::Fail(detail::DosCode(host::CloseFile(handle_), kGeneralFailure));
}

int GetFTime(const File& file, std::uint32_t& time) {
  host::Info info;
  if (!file.IsOpen() || host::HandleInfo(file.handle_, info) != host::Error::None) return kInvalidHandle;
  time = StampFromUnixTime(info.mtimeSeconds);
  return kOk;
}

int SetFTime(File& file, std::uint32_t time) {
  if (!file.IsOpen()) return kInvalidHandle;
  if (file.readOnlyDrive_) return kAccessDenied;
  return detail::DosCode(host::SetHandleMtime(file.handle_, UnixTimeFromStamp(time)), kGeneralFailure);
}

bool SameFile(const std::string& a, const std::string& b) {
  detail::Resolved first;
  detail::Resolved second;
  return detail::Resolve(a, first) == kOk && first.exists && detail::Resolve(b, second) == kOk && second.exists &&
         first.info.device == second.info.device && first.info.inode == second.info.inode;
}

}  // namespace dos
