#include <string>

// The main window's module owns CdRoot in the program; the tests set it themselves.
std::string CdRoot;
