/*
 * Defines the shared CD root string, empty until start-up assigns it.
 */
#include "fileutil/cd_root.h"

std::string CdRoot;
