#pragma once

#include <string>
#include <vector>

// What the host has mounted that may hold the CD, and where the user's own files lie.
namespace mapping {

// A disc or a medium the desktop mounted: of type iso9660 or udf, or mounted below
// /media or /run/media.
bool IsMountedMedium(const std::string& point, const std::string& type);

// The mount points of such media, in the order of the mount table.
std::vector<std::string> MountedMedia();

std::string HomeFolder();

}  // namespace mapping
