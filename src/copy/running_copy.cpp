#include "copy/running_copy.h"

#include <cassert>

#include "copy/file_copy_form.h"
#include "platform/dos/drive_table.h"
#include "platform/ui/button.h"

namespace copy {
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

}  // namespace copy
