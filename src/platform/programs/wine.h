#pragma once

#include <QString>
#include <optional>

namespace programs {

// The wine on the host's search path.
struct Wine {
  QString program;
  // False only where the installation shows a 64-bit loader and no 32-bit one: a wine64
  // alone cannot run 16-bit or 32-bit programs. A 32-bit loader is the wine program
  // itself as a 32-bit ELF, a 32-bit "wine-preloader" beside it, a 32-bit "wine" in
  // ../lib/wine or ../lib32/wine (Debian's wine32 puts it in /usr/lib/wine), or the
  // 32-bit Windows libraries of a WoW64 build (an i386-windows folder in ../lib/wine or
  // ../lib/<multiarch triplet>/wine). A 64-bit loader is the program as a 64-bit ELF or a
  // "wine64" beside it or in those folders. A wrapper script with neither is trusted.
  bool runs32Bit = true;
};

std::optional<Wine> FindWine();

}  // namespace programs
