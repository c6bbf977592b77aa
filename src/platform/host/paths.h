#pragma once

#include <string>

// How the host spells its paths.
namespace host {

// The last name of a host path: what follows its last separator ("/", and "\" on Windows).
std::string LastName(const std::string& path);
// The folder that holds a host path's last name: "." when the path has no separator, the
// root itself for a name in the root ("/", or "C:\" on Windows).
std::string FolderOf(const std::string& path);

}  // namespace host
