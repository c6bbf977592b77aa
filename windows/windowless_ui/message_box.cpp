#include "platform/ui/message_box.h"

#include <stdexcept>
#include <utility>

namespace ui {
namespace {

MessageBoxAnswerer& InstalledAnswerer() {
  static MessageBoxAnswerer answerer;
  return answerer;
}

Beeper& InstalledBeeper() {
  static Beeper beeper;
  return beeper;
}

}  // namespace

MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer answerer) {
  return std::exchange(InstalledAnswerer(), std::move(answerer));
}

Beeper SetBeeper(Beeper beeper) { return std::exchange(InstalledBeeper(), std::move(beeper)); }

// No box can show: one that nobody answers is a fault of the test that made it.
int ShowMessageBox(const MessageBoxCall& call) {
  if (const MessageBoxAnswerer& answerer = InstalledAnswerer()) return answerer(call);
  throw std::logic_error("a message box with no answerer installed: " + call.caption + "|" + call.text);
}

int MessageBox(const std::string& text, const std::string& caption, int flags) {
  return ShowMessageBox({text, caption, flags, false});
}

// Without a beeper nothing is heard.
void MessageBeep(unsigned type) {
  if (const Beeper& beeper = InstalledBeeper()) beeper(type);
}

}  // namespace ui
