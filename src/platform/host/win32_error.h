#pragma once

#include "platform/host/error.h"

// For the *_win32.cpp files only: the error that a Win32 error code or an NT status
// stands for.
namespace host {

Error FromWin32(unsigned long error);
Error FromNtStatus(long status);
// The error of the calling thread's last failed Win32 call.
Error LastWin32Error();

}  // namespace host
