#pragma once

#include <string>

#include "copy/copy_session.h"
#include "platform/dos/folder.h"

namespace copy {

// Copies one file in blocks of 2048 bytes and gives the copy the source's date and time.
// Needs the session's progress window: its gauge moves 2048 per read, the last read of
// nothing too; after every read and write messages are processed on the application's
// clock, and always once the end is written. Cancel stops the copy before the block just read
// is written, and a copy cut short is removed (one whose end was read before the cancel
// is complete and stays). A source that cannot be opened, a copy that cannot be
// created, and a failed read, write (also one the medium cannot take whole) or close
// raise the run-time I/O error; a copy cut short by a failed read or write is removed
// first.
void CopyFile(CopySession& session, const std::string& Source, const std::string& Dest);
// The same for the file Name of From, copied to Name in To.
void CopyFile(CopySession& session, const dos::Folder& From, const dos::Folder& To, const std::string& Name);

}  // namespace copy
