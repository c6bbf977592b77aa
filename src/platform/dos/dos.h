#pragma once

// The DOS file services over the host file system.
#include "command_line.h"
#include "directories.h"
#include "dos_error.h"
#include "drives.h"
#include "file.h"
#include "find.h"
#include "names.h"
#include "resolve.h"
#include "stamp.h"
