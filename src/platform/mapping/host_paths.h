#pragma once

#include <string>

#include "platform/dos/dos_error.h"

namespace mapping {

// The host path of an existing entry named by a DOS path: 0, or 2 (missing entry),
// 3 (missing folder on the way), 15 (drive not mapped), 5 (the entry lies in an image,
// which has no host path).
[[nodiscard]] dos::ErrorCode HostPath(const std::string& dosPath, std::string& hostPath);

// True when the entry exists and the host would let its owner execute it (on an image:
// when its Rock Ridge mode would).
bool IsHostExecutable(const std::string& dosPath);

// Lets the owner execute a host file, as a copy of an executable file from an image needs.
[[nodiscard]] dos::ErrorCode MakeHostExecutable(const std::string& dosPath);

}  // namespace mapping
