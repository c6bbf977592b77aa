#pragma once

#include <string>

#include "platform/host/error.h"

// What the host says of the programs installed on it.
namespace host {

enum class ElfClass { None, Bits32, Bits64 };

// The first folder of PATH that holds a regular file of this name with an execute
// permission, joined with the name; NoEntry when none does.
Error FindOnSearchPath(const std::string& name, std::string& path);

// The class of an ELF file; None for a file that is not one. Only regular files are
// opened.
Error ReadElfClass(const std::string& path, ElfClass& elfClass);

// The absolute, link-free path of an existing entry.
Error RealPath(const std::string& path, std::string& real);

}  // namespace host
