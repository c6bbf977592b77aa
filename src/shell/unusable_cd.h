#pragma once

#include <string>

#include "platform/dos/dos_error.h"

// A CD or drive that cannot be used, as the user is told of it.
namespace startup {

// The box that names the file and the reason ("/x/orv.img is a damaged floppy image (I/O
// error 30)"): started from a file manager, nobody reads stderr, and no option was typed.
void ShowUnusableCd(const std::string& problem);

// The CD that CdRoot names is damaged where the products are looked for: its file and
// the damage on stderr and in the box, then the program ends with exit code 2. False,
// with nothing said, when CdRoot's drive is not mapped.
bool RefuseDamagedCd(dos::ErrorCode code);

}  // namespace startup
