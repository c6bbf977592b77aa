#pragma once

#include <string>

// The root of the CD, such as "D:" or "E:\SETUPCD": upper case, no trailing backslash.
// Fixed by the main window at start-up, which defines it; the copy commands read it.
extern std::string CdRoot;
