#pragma once

#include "platform/host/error.h"

// For the *_posix.cpp files only: the error that an errno value stands for.
namespace host {

Error FromErrno(int error);

}  // namespace host
