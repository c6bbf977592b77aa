#pragma once

#include "platform/dos/dos_error.h"

// What went wrong in a host call, and the one map from that to the DOS codes.
namespace host {

enum class Error {
  None,
  NoEntry,        // the name does not exist
  NotADirectory,  // a folder on the way is not one
  Exists,
  NotEmpty,
  AccessDenied,  // EACCES, EPERM, EROFS, EISDIR, ETXTBSY, ENXIO, not a regular file
  Escapes,       // a link leads out of the folder a look-up stays beneath, or loops (EXDEV, ELOOP)
  TooManyFiles,  // EMFILE, ENFILE
  NoSpace,       // ENOSPC, EDQUOT, EFBIG
  BadHandle,
  Other,
};

// The DOS code of a host error: a missing entry gives 2 (3 with missingIsPath), an
// error DOS has a code for gives that code, any other the fallback (29 for a write, 30
// for a read, 31 else).
dos::ErrorCode DosCode(Error error, dos::ErrorCode fallback, bool missingIsPath = false);

}  // namespace host
