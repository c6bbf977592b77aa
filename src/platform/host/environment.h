#pragma once

#include <optional>
#include <string>

// The process's environment, read through the host seam like every other host fact.
namespace host {

// The variable's value; empty when it is not set.
std::optional<std::string> Environment(const char* name);

}  // namespace host
