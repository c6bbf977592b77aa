#pragma once

#include <string>

#include "platform/programs/wine.h"

namespace programs {

// The text of a prefix's system.reg, the machine's half of the registry that the
// wineserver loads at its start and writes back when it ends. Wine takes each drive
// letter's type from HKLM\Software\Wine\Drives.

// Marks a letter as a CD-ROM drive ("d:"="cdrom"), replacing any other type the letter
// had; false when it was marked already and the text is unchanged.
bool MarkCdromDrive(std::string& systemReg, char letter);

// The start of a system.reg for a prefix that Wine has not made yet: its first start
// adds everything else and keeps what is there.
std::string NewSystemReg(WineArch arch);

}  // namespace programs
