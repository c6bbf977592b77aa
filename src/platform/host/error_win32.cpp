/*
 * Turns Win32 codes, NT status values and the thread's last error into the host error kinds, all
 * through the one switch; a code without a case becomes Other.
 */
#include <windows.h>
#include <winternl.h>

#include "platform/host/win32_error.h"

namespace host {
namespace {

// Newer than mingw-w64's headers.
constexpr unsigned long kStoppedOnSymlink = 681;
constexpr unsigned long kDiskQuotaExceeded = 1295;

}  // namespace

Error FromWin32(unsigned long error) {
  switch (error) {
    case ERROR_SUCCESS:
      return Error::None;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return Error::NoEntry;
    // Windows gives this code for a missing folder on the way, so that lands here, where POSIX has
    // ENOENT and thus NoEntry.
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:  // a file where a folder was asked for
    case ERROR_INVALID_DRIVE:
      return Error::NotADirectory;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return Error::Exists;
    case ERROR_DIR_NOT_EMPTY:
      return Error::NotEmpty;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_DELETE_PENDING:
      return Error::AccessDenied;
    case ERROR_NOT_SAME_DEVICE:
    case ERROR_CANT_RESOLVE_FILENAME:
    case kStoppedOnSymlink:
      return Error::Escapes;
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_NO_SYSTEM_RESOURCES:
      return Error::TooManyFiles;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kDiskQuotaExceeded:
    case ERROR_FILE_TOO_LARGE:
      return Error::NoSpace;
    case ERROR_INVALID_HANDLE:
      return Error::BadHandle;
    default:
      return Error::Other;
  }
}

// A status that has no Win32 code becomes ERROR_MR_MID_NOT_FOUND, which the switch turns into
// Other.
Error FromNtStatus(long status) { return FromWin32(RtlNtStatusToDosError(status)); }

// Must come right after the failed call, since a later one may overwrite the code.
Error LastWin32Error() { return FromWin32(GetLastError()); }

}  // namespace host
