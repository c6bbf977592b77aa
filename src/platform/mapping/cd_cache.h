#pragma once

#include <string>

namespace dos {

// The host folder that keeps copies of one CD's folders for programs that need real
// files: $XDG_CACHE_HOME/orvcd/<label>-<key>/ (~/.cache/orvcd/ when the variable is unset
// or not absolute), named from the drive's volume label and a key of the size and
// modification time of what the drive was mapped from, so that another image, or the
// same one changed, gets a folder of its own. Made when missing; empty when the drive is
// not mapped or the folder cannot be made.
std::string CdCacheFolder(char letter);

}  // namespace dos
