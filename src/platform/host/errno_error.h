#pragma once

#include "platform/host/error.h"

// For the *_posix.cpp files only: the error that an errno value stands for.
namespace host {

Error FromErrno(int error);
// A call that a pair of files or a kernel may lack (copy_file_range across file systems,
// sendfile to some files): the next way of copying is tried then.
bool UnsupportedCall(int error);

}  // namespace host
