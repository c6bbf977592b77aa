#pragma once

#include <string>

#include "platform/programs/wine.h"

namespace programs {

// The user's Wine prefix, where Wine keeps its drives and its registry and where the
// programs it runs install themselves: WINEPREFIX, else ~/.wine.
std::string WinePrefix();

// A host folder shown in a prefix as a drive.
struct WineDrive {
  char letter = 0;  // upper case; 0 when it could not be shown
  std::string why;  // then, a sentence without its full stop
};

// Shows a host folder in a prefix as a CD-ROM drive: a link in its dosdevices folder, at
// the wanted letter or, where the prefix holds that letter for another place, at the
// first free one from D: on, and that letter marked "cdrom" in its system.reg. An entry
// that holds a letter (a link to another place, the device link "x::" of a drive) is
// never changed; one that already shows the folder is used as it is. A link into the
// launcher's own setup cache (a copy made before, gone or not) is the launcher's: it is
// pointed at the folder. The entry stays for
// later starts. A prefix that Wine has not made yet is begun as Wine begins one (its
// folder, dosdevices with c: and z:, drive_c) with a system.reg of the architecture
// Wine would give it, so that Wine's first start keeps the drive.
//
// The wineserver reads system.reg when it starts and writes it back when it ends: a
// letter added while one runs for the prefix is seen by Wine's programs at once, and
// listed as a CD-ROM drive once that server has ended.
WineDrive ShowCdInPrefix(const std::string& prefix, char wanted, const std::string& hostFolder, WineArch arch);

}  // namespace programs
