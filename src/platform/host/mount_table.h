#pragma once

#include <string>
#include <vector>

#include "platform/host/mounts.h"

// For the mounts_*.cpp files only: the table that a test named, and how a table file
// in the kernel's format reads.
namespace host {

// Empty while no test named one.
const std::string& NamedMountTable();
// The mounts of a table file; nothing when it cannot be read.
std::vector<Mount> ReadMountTable(const std::string& path);

}  // namespace host
