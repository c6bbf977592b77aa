// The boxes and the beep behind every backend: the answerer and beeper a test installs,
// else the backend's own.
#include "platform/ui/message_box.h"

#include <utility>

#include "platform/ui/native_boxes.h"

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
  // Hands back the previous function, so a caller can restore it later.
  return std::exchange(InstalledAnswerer(), std::move(answerer));
}

Beeper SetBeeper(Beeper beeper) { return std::exchange(InstalledBeeper(), std::move(beeper)); }

int ShowMessageBox(const MessageBoxCall& call) {
  if (const MessageBoxAnswerer& answerer = InstalledAnswerer()) return answerer(call);
  return native::ShowBox(call);
}

int MessageBox(const std::string& text, const std::string& caption, int flags) {
  return ShowMessageBox({text, caption, flags, false});
}

void MessageBeep(unsigned type) {
  if (const Beeper& beeper = InstalledBeeper()) return beeper(type);
  native::Beep(type);
}

}  // namespace ui
