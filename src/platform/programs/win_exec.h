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

// The CD that a started program is to see: its programs find it at its letter.
struct CdView {
  char letter = 0;  // the CD's letter; 0 for no CD
  // The letter whose root holds the CD's files as host files: the CD's own where it is a
  // folder, else that of its prepared copy; 0 for none.
  char files = 0;
};

// WinExec: starts the program that the command text names, with the rest of the text
// (split at blanks and control characters) as its arguments, and does not wait for it.
// A name without a path is looked for in the current DOS directory only, never on the
// host's search path. Native host programs (ELF, or "#!" scripts) need their execute
// bit and start in the host folder of the current DOS directory (on an image: in the
// CD's host files, else in their own folder). Windows programs ("MZ" with a newer
// header) run through wine from the search path, a 16-bit or 32-bit one only through a
// wine that can run 32-bit programs; DOS programs ("MZ" alone) run in dosbox from the
// search path. A program on the CD sees the CD at its letter: under Wine as a CD-ROM
// drive of the user's prefix (ShowCdInPrefix) that links to the CD's host files, started
// by its DOS path with its DOS folder current; in DOSBox with the launcher's drives
// mounted alike (DosboxArguments). Any other Windows program runs by its host path. The
// program gets the desktop's start-up notice that the launcher kept; nothing runs through
// a shell.
// The host hands a new program no show state: its windows open as SW_SHOWNORMAL
// would show them.
ExecResult WinExec(const std::string& CmdLine, int CmdShow, const CdView& cd = {});

// Whether the program at a DOS path would start from host files: a native program, or a
// Windows one that the host's wine runs. False where it cannot be read or nothing runs
// it, which its start reports without the CD's files.
bool StartsFromHostFiles(const std::string& dosPath);

}  // namespace programs
