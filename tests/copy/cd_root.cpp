#include "shell/cd_root.h"

// The main window defines CdRoot in the program; the copy tests set it themselves.
std::string CdRoot;
