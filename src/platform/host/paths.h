#pragma once

#include <string>

// How the host spells its paths.
namespace host {

// The last name of a host path: what follows its last separator ("/", and "\" on Windows).
std::string LastName(const std::string& path);

}  // namespace host
