#pragma once

#include <string>

namespace programs {

// Show states of a started program's window.
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1 };

struct ExecResult {
  bool Started = false;
  std::string Program;  // the program's DOS path, made absolute
  std::string Reason;   // why it did not start, as a sentence without its full stop
  // When the host lacks what runs the program: what the file is and what runs it, as
  // whole sentences that say it all (Reason then holds the first of them).
  std::string Explanation;
  // Once started: the host command line and the host folder it runs in.
  std::string HostCommand;
  std::string HostFolder;
};

// WinExec: starts the program that the command text names, with the rest of the text
// (split at blanks and control characters) as its arguments, and does not wait for it.
// A name without a path is looked for in the current DOS directory only, never on the
// host's search path. Native host programs (ELF, or "#!" scripts) need their execute
// bit; DOS and Windows programs ("MZ") run through wine from the search path, and a
// 16-bit or 32-bit Windows program only through a wine that can run 32-bit programs.
// The program starts in the host folder of the current DOS directory (in its own folder
// when that directory lies on an image), without a shell, with the desktop's start-up
// notice that the launcher kept.
// The host hands a new program no show state: its windows open as SW_SHOWNORMAL
// would show them.
ExecResult WinExec(const std::string& CmdLine, int CmdShow);

}  // namespace programs
