#pragma once

#include <string>

// The root of the CD, such as "D:" or "E:\SETUPCD": upper case, no trailing backslash.
// Written once by the main window's start-up; the commands read it. Process-wide: it
// belongs to the program's run, not to one command.
extern std::string CdRoot;
