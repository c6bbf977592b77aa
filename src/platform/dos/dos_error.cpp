/*
 * Turns DOS codes into texts and exceptions and keeps the single pending I/O code.
 * SetPendingIoResult overwrites that code, and either IOResult or a throwing Check empties it, so
 * a caller meets a failure by one route and not again by the other. The pending code and the noted
 * host folder are shared by the whole process.
 */
#include "platform/dos/dos_error.h"

#include <utility>

namespace dos {
namespace {
ErrorCode pending = kOk;

std::string& HostFolderFull() {
  static std::string folder;
  return folder;
}
}  // namespace

void NoteHostDiskFull(std::string folder) { HostFolderFull() = std::move(folder); }

std::string IoErrorText(int code) {
  switch (code) {
    case kFileNotFound:
      return "File not found";
    case kPathNotFound:
      return "Invalid filename";
    case kTooManyOpenFiles:
      return "Too many open files";
    case kAccessDenied:
      return "File access denied";
    case kInvalidDrive:
      return "Invalid drive";
    case kReadBeyondEof:
      return "Read beyond end of file";
    case kDiskFull:
      return "Disk full";
    case kHostDiskFull:
      return "The disk that holds " + (HostFolderFull().empty() ? std::string("the image") : HostFolderFull()) +
             " is full";
    case kInvalidNumericInput:
      return "Invalid numeric input";
    default:
      return "I/O error " + std::to_string(code);
  }
}

IoError::IoError(int code) : std::runtime_error(IoErrorText(code)), code_(code) {}

void Check(int code) {
  // Success returns here without touching a code that is still pending.
  if (code == 0) return;
  // The error travels as the exception from here on.
  pending = kOk;
  throw IoError(code);
}

// After a failure with code 5 the first call gives 5 and the next gives 0.
ErrorCode IOResult() { return std::exchange(pending, kOk); }

void SetPendingIoResult(ErrorCode code) { pending = code; }

}  // namespace dos
