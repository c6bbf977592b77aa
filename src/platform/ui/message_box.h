#pragma once

#include <functional>
#include <string>

namespace ui {

// Windows message box flags and results.
enum : int {
  MB_OK = 0x00,
  MB_OKCANCEL = 0x01,
  MB_ICONHAND = 0x10,
  MB_ICONSTOP = 0x10,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2 };

struct MessageBoxCall {
  std::string text;
  std::string caption;
  int flags = MB_OK;
  bool owned = false;  // true: the other windows are disabled while it shows
};

using MessageBoxAnswerer = std::function<int(const MessageBoxCall&)>;
using Beeper = std::function<void(unsigned)>;

// Tests replace the real boxes and the beep; each returns what was installed before.
// An empty function puts the real one back.
MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer answerer);
Beeper SetBeeper(Beeper beeper);

// Shows a box (the real one, or the replacement) and returns the button's result.
int ShowMessageBox(const MessageBoxCall& call);

// MessageBox with no owner window: no other window is disabled while it shows.
int MessageBox(const std::string& text, const std::string& caption, int flags);

// MessageBeep: the default system beep.
void MessageBeep(unsigned type);

}  // namespace ui
