#include "copy/running_copy.h"

#include <cassert>

#include "copy/fcopy.h"
#include "platform/ui/button.h"

namespace fcopy {
namespace {
bool running = false;
}

RunningCopy::RunningCopy() {
  assert(!running && "one copy command at a time");
  running = true;
}

RunningCopy::~RunningCopy() { running = false; }

bool CopyRunning() { return running; }

void CancelCopy() {
  if (FileCopyForm != nullptr) FileCopyForm->Cancel->click();
}

}  // namespace fcopy
