#pragma once

#include <string>

namespace ui {

// Show states of a started program's window.
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1 };

struct ExecResult {
  bool Started = false;
  std::string Program;  // the program's DOS path, made absolute
  std::string Reason;   // why it did not start, as a sentence without its full stop
};

// WinExec: starts the program that the command text names, with the rest of the text
// (split at blanks and control characters) as its arguments, and does not wait for it.
// A name without a path is looked for in the current DOS directory only, never on the
// host's search path. Native host programs (ELF, or "#!" scripts) need their execute
// bit; DOS and Windows programs ("MZ") run through wine from the search path. The
// program starts in the host folder of the current DOS directory, without a shell.
// The host hands a new program no show state: its windows open as SW_SHOWNORMAL
// would show them.
ExecResult WinExec(const std::string& CmdLine, int CmdShow);

}  // namespace ui
