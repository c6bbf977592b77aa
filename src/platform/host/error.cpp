/*
 * Maps host errors to DOS codes, several of them sharing kAccessDenied; missingIsPath decides
 * whether a missing entry is reported as a path or a file, and Error::Other gives the caller's
 * fallback.
 */
#include "platform/host/error.h"

namespace host {

dos::ErrorCode DosCode(Error error, dos::ErrorCode fallback, bool missingIsPath) {
  switch (error) {
    case Error::None:
      return dos::kOk;
    case Error::NoEntry:
      return missingIsPath ? dos::kPathNotFound : dos::kFileNotFound;
    case Error::NotADirectory:
      return dos::kPathNotFound;
    case Error::Exists:
    case Error::NotEmpty:
    case Error::AccessDenied:
    case Error::Escapes:
      return dos::kAccessDenied;
    case Error::TooManyFiles:
      return dos::kTooManyOpenFiles;
    case Error::NoSpace:
      return dos::kDiskFull;
    case Error::BadHandle:
      return dos::kInvalidHandle;
    case Error::Other:
      break;
  }
  return fallback;
}

}  // namespace host
