// Shows each argument as the text of a real message box and prints, per box, whether Qt
// broke any of its lines and the family of the font it drew the text in.
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "platform/ui/message_box.h"

namespace {

// A word-wrapping label broke a line when it needs more height at its width than at any.
bool Wraps(const QLabel& label) {
  if (!label.wordWrap()) return false;
  return label.heightForWidth(label.contentsRect().width()) > label.heightForWidth(100000);
}

void ReportAndClose() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box == nullptr || !box->isVisible()) continue;
    const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    if (label == nullptr) continue;
    std::printf("%d %s\n", Wraps(*label) ? 1 : 0, QFontInfo(label->font()).family().toUtf8().constData());
    box->button(QMessageBox::Ok)->click();
    return;
  }
  std::printf("no box\n");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  for (int i = 1; i < argc; ++i) {
    // Late enough for the box to have laid itself out for its screen.
    QTimer::singleShot(100, ReportAndClose);
    ui::MessageBox(argv[i], "Probe", ui::MB_ICONSTOP | ui::MB_OK);
  }
  return 0;
}
