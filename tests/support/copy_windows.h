#pragma once

#include <QApplication>
#include <QWidget>

#include "copy/progress_window.h"
#include "platform/ui/qt/widget.h"

// The windows of copy commands as a user, or a check after the command, finds them.
namespace test {

// The progress window of the copy command that runs, for a user who acts inside its
// message passes; nullptr when no command runs or it shows no window.
inline copy::TFileCopyForm* RunningProgress() {
  copy::CopySession* session = copy::RunningSession();
  return session == nullptr ? nullptr : session->FileCopyForm;
}

// No window of this class is left: each one made was freed.
template <class Window>
bool NoWindowLeft() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (dynamic_cast<Window*>(ui::native::ControlOf(widget)) != nullptr) return false;
  }
  return true;
}

}  // namespace test
