#include <windows.h>

#include "support/held.h"
#include "windowless_ui/native.h"

namespace test {

// Every handle the process holds: its files among them.
int OpenFileCount() {
  DWORD handles = 0;
  GetProcessHandleCount(GetCurrentProcess(), &handles);
  return static_cast<int>(handles);
}

int TopLevelWindows() { return ui::native::FormCount(); }

}  // namespace test
