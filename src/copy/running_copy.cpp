#include "copy/running_copy.h"

#include <cassert>

#include "copy/fcopy.h"
#include "platform/dos/drives.h"
#include "platform/ui/button.h"

namespace fcopy {
namespace {
bool running = false;
}

RunningCopy::RunningCopy() {
  assert(!running && "one copy command at a time");
  running = true;
}

// However the command ends, what it wrote is on the media once it has ended.
RunningCopy::~RunningCopy() {
  running = false;
  dos::CommandEnded();
}

bool CopyRunning() { return running; }

void CancelCopy() {
  if (FileCopyForm != nullptr) FileCopyForm->Cancel->click();
}

}  // namespace fcopy
