#pragma once

#include <string>

#include "copy/copy_session.h"

namespace copy {

// Writes the installation disks of ORV Bramble onto floppies in drive A:, one CD
// directory per disk: version 2.24 (5 disks) when the menu key contains "2.2", else
// version 3.1 (7 disks). Asks for each disk, shows the progress window while it is
// written, and stops at Cancel. A disk whose folder is not on the CD ends the command
// with the run-time I/O error 3 when its copy would begin.
void CreateInstallDisks(CopySession& session, const std::string& MenuKey);

}  // namespace copy
