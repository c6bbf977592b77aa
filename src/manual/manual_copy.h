#pragma once

#include <string>

#include "copy/copy_session.h"

namespace manual {

// The copy-manual commands. "COPY2.24MANUAL" copies the PDF files of the 2.24 manual,
// "COPY3.1MANUAL" and "COPYMANUAL" those of the 3.1 manual, from the CD into a folder
// that the user picks, with the progress window, and reports the outcome. A file
// system error ends the command with the run-time I/O error, every window, file and
// search of it released.
void CopyManual(copy::CopySession& session, const std::string& MenuKey);

}  // namespace manual
