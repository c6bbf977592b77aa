/*
 * Keeps a process-wide pointer to the one live session, set and cleared by its constructor and
 * destructor, through which callers without the session can cancel it.
 */
#include "copy/copy_session.h"

#include <cassert>
#include <utility>

#include "copy/progress_window.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/stamp.h"
#include "platform/ui/button.h"

namespace copy {
namespace {
CopySession* running = nullptr;
}

CopySession::CopySession() {
  assert(running == nullptr && "one copy command at a time");
  running = this;
  dos::ReadTimeZone();
}

CopySession::~CopySession() {
  // Cleared first, so CopyRunning already answers false while CommandEnded runs.
  running = nullptr;
  dos::CommandEnded();
}

CopySession* RunningSession() { return running; }

bool CopyRunning() { return running != nullptr; }

void CancelCopy() {
  if (running != nullptr && running->FileCopyForm != nullptr) running->FileCopyForm->Cancel->Click();
}

// The session must outlive the scope, since the destructor writes through session_.
TargetRootScope::TargetRootScope(CopySession& session, std::string root)
    : session_(session), saved_(std::exchange(session.TargetRoot, std::move(root))) {}

TargetRootScope::~TargetRootScope() { session_.TargetRoot = std::move(saved_); }

}  // namespace copy
