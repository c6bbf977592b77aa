#pragma once

#include <QString>
#include <optional>

namespace programs {

// The architecture of a Wine prefix: Unknown leaves it to Wine's first start in it.
enum class WineArch { Unknown, Win32, Win64 };

// The wine on the host's search path.
struct Wine {
  QString program;
  // False only where the installation shows a 64-bit core and no 32-bit one: a 64-bit
  // wine alone cannot run 16-bit or 32-bit programs. A 32-bit core is a 32-bit loader
  // (the wine program itself as a 32-bit ELF, or a 32-bit "wine" or "wine-preloader"
  // beside it or in ../lib/wine, ../lib32/wine, ../lib64/wine or ../lib/<triplet>/wine,
  // where Debian's wine32 puts it), the i386-unix/ntdll.so of those folders, or the
  // i386-windows/ntdll.dll of a WoW64 build. A 64-bit core is the program as a 64-bit
  // ELF, a "wine64" or an x86_64-unix/ntdll.so there. A wrapper script with neither is
  // trusted.
  bool runs32Bit = true;
  // What Wine makes a new prefix for: WINEARCH where it names one, else 64-bit where the
  // installation shows a 64-bit core, 32-bit where it shows only a 32-bit one.
  WineArch newPrefixArch = WineArch::Unknown;
};

std::optional<Wine> FindWine();

}  // namespace programs
