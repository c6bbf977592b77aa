// The Qt backend of the message boxes: the real box and the beep.
#include "platform/ui/native_boxes.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

#include "platform/ui/font.h"
#include "platform/ui/qt/ansi_text.h"
#include "platform/ui/qt/widget.h"

namespace ui {
namespace {

using native::FromAnsi;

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

// Qt breaks a box's lines at half the screen's width, which a larger scale factor makes
// fewer pixels: the text keeps its own lines unless the screen itself is too narrow.
void KeepLinesWhole(QMessageBox& box) {
  auto* label = box.findChild<QLabel*>("qt_msgbox_label");
  if (label == nullptr) return;
  const int whole = QFontMetrics(label->font()).boundingRect(QRect(), 0, label->text()).width() + 1;
  const int room = box.screen()->availableGeometry().width() - 160;
  label->setMinimumWidth(std::max(0, std::min(whole, room)));
}

int RealMessageBox(const MessageBoxCall& call) {
  QMessageBox box(IconOf(call.flags), FromAnsi(call.caption), FromAnsi(call.text));
  box.setFont(native::ToQFont(DialogFont()));
  KeepLinesWhole(box);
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

int native::ShowBox(const MessageBoxCall& call) { return RealMessageBox(call); }

void native::Beep(unsigned) { QApplication::beep(); }

}  // namespace ui
