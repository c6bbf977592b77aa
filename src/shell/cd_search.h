#pragma once

#include <string>

// Finding the CD when start-up was given none: a disc the desktop mounted, else the
// user's answer to a dialog.
namespace cdsearch {

// True when the command line mapped the CD with --cd; a named CD is never searched for.
// Process-wide: the program entry sets it before the main window exists, and the
// window's FormCreate, which the application object calls without arguments, reads it.
extern bool CdNamedByOption;

// True when one of the products' setup programs lies below root (such as "D:").
bool HoldsProduct(const std::string& root);

// The first mounted medium that holds a product, in the order of the mount table;
// failing that, the folder or image that the user names in the dialog "Where is the ORV
// CD?" (opened in the home folder). What is found is mapped read-only as the CD (D:, or
// the first free letter after it) and made the current drive. Returns its root ("D:"), or
// empty when nothing was found and the dialog was cancelled or its answer does not map.
std::string FindCd();

}  // namespace cdsearch
