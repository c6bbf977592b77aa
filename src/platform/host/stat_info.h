#pragma once

#include <sys/stat.h>

#include "platform/host/files.h"

// For the *_posix.cpp files only: what a stat says of an entry, as the seam's Info.
namespace host {

Info InfoOf(const struct stat& st);

}  // namespace host
