#pragma once

#include <string>

// The root of the CD, such as "D:" or "E:\SETUPCD": upper case, no trailing backslash.
// Written once by the main window's start-up; the copy commands read it.
extern std::string CdRoot;
