#pragma once

#include <cstdint>
#include <string>

namespace ui {
class Form;
}  // namespace ui

namespace copy {

class TFileCopyForm;

// The state of one running copy command, which the command hands to its copy loops. A
// command makes one for as long as it runs, and one at a time (the main window's click on
// a second copy command does nothing meanwhile); when it goes, what the command wrote is
// on the media, however the command ended.
class CopySession {
 public:
  CopySession();
  ~CopySession();
  CopySession(const CopySession&) = delete;
  CopySession& operator=(const CopySession&) = delete;

  // The progress window in use; nullptr once it is freed.
  TFileCopyForm* FileCopyForm = nullptr;
  // Set by Cancel, cleared by each new window, polled by every copy loop and the size count.
  bool CopyCancelled = false;
  // The destination of the outermost CopyTree; only that level fills the gauge at its end.
  std::string TargetRoot;
  // The result of the copy loops' latest find: 0, or the DOS code negated.
  std::int16_t DosResult = 0;
  // The manual copy's directory chooser while it exists; nullptr otherwise.
  ui::Form* InpDirectory = nullptr;
};

// The session of the copy command that runs; nullptr when none does. Process-wide: the
// main window's Exit, Close and launches cancel the running copy from inside its message
// passes, where only the session's owner holds it.
CopySession* RunningSession();

bool CopyRunning();

// Stops the running copy as its Cancel button would. Nothing happens when no progress
// window is up: the command is then inside a modal box of its own.
void CancelCopy();

// Sets the session's TargetRoot for one tree copy and gives it back its earlier value
// afterwards.
class TargetRootScope {
 public:
  TargetRootScope(CopySession& session, std::string root);
  ~TargetRootScope();
  TargetRootScope(const TargetRootScope&) = delete;
  TargetRootScope& operator=(const TargetRootScope&) = delete;

 private:
  CopySession& session_;
  std::string saved_;
};

}  // namespace copy
