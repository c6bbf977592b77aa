#pragma once

#include <string>

#include "platform/dos/dos_error.h"

namespace dos {

// 0 or the DOS code: 183 for an existing directory, 3 for a missing folder on the way,
// 5 for an existing file of that name or a read-only drive.
[[nodiscard]] ErrorCode MkDir(const std::string& path);
// 0 or the DOS code: 3 missing, 5 not empty, a root or read-only, 16 the current
// directory of its drive.
[[nodiscard]] ErrorCode RmDir(const std::string& path);
// 0 or the DOS code: 2 missing, 3 missing folder, 5 read-only attribute or drive, or a
// directory.
[[nodiscard]] ErrorCode Erase(const std::string& path);

}  // namespace dos
