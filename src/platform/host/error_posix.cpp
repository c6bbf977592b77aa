/*
 * Sorts errno values into the host error kinds, with Other for a value that has no case.
 */
#include <cerrno>

#include "platform/host/errno_error.h"

namespace host {

Error FromErrno(int error) {
  switch (error) {
    case 0:
      return Error::None;
    case ENOENT:
      return Error::NoEntry;
    case ENOTDIR:
      return Error::NotADirectory;
    case EEXIST:
      return Error::Exists;
    case ENOTEMPTY:
      return Error::NotEmpty;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case ENXIO:
      return Error::AccessDenied;
    case EXDEV:
    case ELOOP:
      return Error::Escapes;
    case EMFILE:
    case ENFILE:
      return Error::TooManyFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Error::NoSpace;
    case EBADF:
      return Error::BadHandle;
    default:
      return Error::Other;
  }
}

// EXDEV counts here too, though FromErrno calls it Escapes. The comparisons are chained because
// EOPNOTSUPP and ENOTSUP are one number on Linux, and equal case labels would not compile.
bool UnsupportedCall(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

}  // namespace host
