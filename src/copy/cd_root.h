#pragma once

#include <string>

// The root of the CD, such as "D:": fixed by the main window at start-up, which
// defines it.
extern std::string CdRoot;
