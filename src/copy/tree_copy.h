#pragma once

#include <string>

#include "copy/copy_session.h"

namespace copy {

// Copies every file (hidden and system ones too) and subdirectory of Source into Dest,
// depth first, in blocks of 2048 bytes, keeping each file's date and time. Needs the
// session's progress window: its gauge moves 2048 per read, messages are processed as
// CopyFile says, and CopyCancelled stops the walk. A file that cannot be opened,
// created, read, written whole or closed, a folder that cannot be read, and a file whose
// path passes 255 characters raise the run-time I/O error. A file that is its own source,
// and a host file that holds a medium of Dest's drive (the disk being written, or one
// written before), are passed over; a Dest that is Source or lies below it gets nothing.
void CopyTree(CopySession& session, const std::string& Source, const std::string& Dest);

}  // namespace copy
