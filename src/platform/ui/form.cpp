#include "platform/ui/form.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "platform/ui/ansi_text.h"
#include "platform/ui/button.h"

namespace ui {

Form::Form(Border border) : QDialog(nullptr) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint;
  // Qt::Dialog already holds the Window bit, so the type has to be replaced, not added to.
  if (border == Border::Single)
    flags = (flags & ~Qt::WindowType_Mask) | Qt::Window | Qt::WindowMinimizeButtonHint;
  setWindowFlags(flags);
  setFont(DialogFont());
  setModal(false);
}

void Form::SetCaption(const std::string& caption) { setWindowTitle(FromAnsi(caption)); }

std::string Form::Caption() const { return ToAnsi(windowTitle()); }

void Form::SetClientSize(int width, int height) { setFixedSize(width, height); }

void Form::Show() {
  show();
  raise();
  activateWindow();
}

void Form::Close() {
  if (inModalRun_) {
    done(modalResult_);
  } else {
    hide();
  }
}

int Form::ShowModal() {
  modalResult_ = mrNone;
  inModalRun_ = true;
  exec();
  inModalRun_ = false;
  return modalResult_;
}

bool Form::PressCancel() {
  if (cancelButton_ == nullptr || !cancelButton_->isEnabled()) return false;
  cancelButton_->click();
  return true;
}

void Form::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    PressCancel();
    event->accept();
    return;
  }
  // The system menu's accelerator, for a window system that leaves the key to the window.
  if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
    close();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void Form::showEvent(QShowEvent* event) {
  if (!centred_) {
    centred_ = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }
  QDialog::showEvent(event);
}

void Form::closeEvent(QCloseEvent* event) {
  if (PressCancel() && !inModalRun_) {
    // A modeless form stays up: its command closes it once the work has stopped.
    event->ignore();
    return;
  }
  if (inModalRun_ && modalResult_ == mrNone) modalResult_ = mrCancel;
  QDialog::closeEvent(event);
}

QStringList FontFamilies() { return {"Liberation Sans", "Arial", "Helvetica", "sans-serif"}; }

QFont DialogFont() {
  QFont font;
  font.setFamilies(FontFamilies());
  font.setPixelSize(11);
  return font;
}

}  // namespace ui
