#pragma once

#include <optional>
#include <string>

// The process's environment, read through the host seam like every other host fact.
namespace host {

// The variable's value; empty when it is not set.
std::optional<std::string> Environment(const char* name);

// A name part that no other run, and no other call of this run, gives: the process id
// and a random number, "<pid>-<16 hex digits>". Work files carry it, made exclusively.
std::string UniqueTag();

}  // namespace host
