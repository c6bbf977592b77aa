#include "platform/ui/message_box.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>

#include "platform/ui/ansi_text.h"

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

QMessageBox::Icon IconOf(int flags) {
  switch (flags & 0x70) {
    case MB_ICONSTOP:
      return QMessageBox::Critical;
    case 0x20:
      return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case MB_ICONINFORMATION:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

int ResultOf(const QMessageBox& box) {
  return box.standardButton(box.clickedButton()) == QMessageBox::Cancel ? IDCANCEL : IDOK;
}

int RealMessageBox(const MessageBoxCall& call) {
  QMessageBox box(IconOf(call.flags), FromAnsi(call.caption), FromAnsi(call.text));
  if ((call.flags & 0x0F) == MB_OKCANCEL) {
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
  }
  box.setDefaultButton(QMessageBox::Ok);
  if (call.owned) {
    box.exec();
    return ResultOf(box);
  }
  // No owner window: a modeless box with its own loop, so no other window is disabled.
  box.setWindowModality(Qt::NonModal);
  QEventLoop loop;
  QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
  box.show();
  loop.exec();
  return ResultOf(box);
}

}  // namespace

MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer answerer) {
  return std::exchange(InstalledAnswerer(), std::move(answerer));
}

Beeper SetBeeper(Beeper beeper) { return std::exchange(InstalledBeeper(), std::move(beeper)); }

int ShowMessageBox(const MessageBoxCall& call) {
  if (const MessageBoxAnswerer& answerer = InstalledAnswerer()) return answerer(call);
  return RealMessageBox(call);
}

int MessageBox(const std::string& text, const std::string& caption, int flags) {
  return ShowMessageBox({text, caption, flags, false});
}

void MessageBeep(unsigned type) {
  if (const Beeper& beeper = InstalledBeeper()) return beeper(type);
  QApplication::beep();
}

}  // namespace ui
