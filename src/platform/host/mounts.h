#pragma once

#include <string>
#include <vector>

// The host's mounted file systems, as the kernel lists them for this process.
namespace host {

struct Mount {
  std::string point;  // absolute host folder
  std::string type;   // "iso9660", "udf", "ext4" ...
};

// In the order of the mount table: /proc/self/mountinfo, or the file that a test named.
// A table that cannot be read lists nothing. On Windows, the drive letters of type
// CD-ROM that hold a disc ("D:\", "iso9660" or "udf"), unless a test named a table.
std::vector<Mount> MountedFileSystems();

// Reads the mount table from another file; an empty path goes back to the process's
// own. Returns the path named before.
std::string SetMountTable(std::string path);

// One line of the mount table; false for a line that is not one.
bool ParseMountLine(const std::string& line, Mount& mount);

}  // namespace host
