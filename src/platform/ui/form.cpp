/*
 * Wraps a Qt dialog as a window that runs modeless or modal. Key, mouse, focus and close events go
 * to the form's own handler where one is set, and otherwise to the default behaviour here or in
 * Qt. ShowModal prepares inModalRun_ and modalResult_ before it enters Qt's event loop; Close and
 * CloseQuery use them to tell ending a modal run from hiding a window.
 */
#include "platform/ui/form.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/qt/ansi_text.h"
#include "platform/ui/qt/form_widget.h"

namespace ui {

Form::Form(Border border) : Control(nullptr, new native::FormWidget(*this, border)) {}

void Form::SetCaption(const std::string& caption) {
  native::WidgetOf(this)->setWindowTitle(native::FromAnsi(caption));
}

std::string Form::Caption() const { return native::ToAnsi(native::WidgetOf(this)->windowTitle()); }

void Form::SetClientSize(int width, int height) { native::WidgetOf(this)->setFixedSize(width, height); }

void Form::SetColor(Color color) {
  QWidget* widget = native::WidgetOf(this);
  QPalette colours = widget->palette();
  colours.setColor(QPalette::Window, native::ToQColor(color));
  widget->setPalette(colours);
  widget->setAutoFillBackground(true);
}

void Form::Show() {
  QWidget* widget = native::WidgetOf(this);
  widget->show();
  widget->raise();
  widget->activateWindow();
}

void Form::Close() {
  if (inModalRun_) {
    // Ends the exec call in which ShowModal is waiting.
    native::WidgetOf(this)->done(modalResult_);
  } else {
    native::WidgetOf(this)->hide();
  }
}

// What exec returns is ignored, as modalResult_ holds the answer. It is cleared first because a
// result left from an earlier run would keep CloseQuery from setting mrCancel.
int Form::ShowModal() {
  modalResult_ = mrNone;
  inModalRun_ = true;
  native::WidgetOf(this)->exec();
  inModalRun_ = false;
  return modalResult_;
}

Control* Form::FocusedControl() const { return native::ControlOf(native::WidgetOf(this)->focusWidget()); }

void Form::SetTabOrder(Control* first, Control* second) {
  QWidget::setTabOrder(native::WidgetOf(first), native::WidgetOf(second));
}

// A disabled cancel button counts as none. The return value tells CloseQuery whether a click took
// place.
bool Form::PressCancel() {
  if (cancelButton_ == nullptr || !cancelButton_->Enabled()) return false;
  cancelButton_->Click();
  return true;
}

bool Form::CloseQuery() {
  // A modeless form stays up: its command closes it once the work has stopped.
  if (PressCancel() && !inModalRun_) return false;
  // A result set by the cancel button's click is kept; mrCancel is filled in only where there is
  // still none.
  if (inModalRun_ && modalResult_ == mrNone) modalResult_ = mrCancel;
  return true;
}

namespace native {
namespace {

Key KeyOf(int key) {
  switch (key) {
    case Qt::Key_Up:
      return Key::Up;
    case Qt::Key_Down:
      return Key::Down;
    case Qt::Key_Left:
      return Key::Left;
    case Qt::Key_Right:
      return Key::Right;
    case Qt::Key_Return:
      return Key::Return;
    case Qt::Key_Enter:
      return Key::Enter;
    case Qt::Key_Space:
      return Key::Space;
    default:
      return Key::Other;
  }
}

KeyEvent KeyEventOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  return {KeyOf(event.key()),
          modifiers.testFlag(Qt::ShiftModifier),
          modifiers.testFlag(Qt::ControlModifier),
          modifiers.testFlag(Qt::AltModifier),
          modifiers.testFlag(Qt::MetaModifier),
          event.isAutoRepeat()};
}

}  // namespace

FormWidget::FormWidget(Form& form, Form::Border border) : QDialog(nullptr), Widget(form, *this), form_(form) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint;
  // Qt::Dialog already holds the Window bit, so the type has to be replaced, not added to.
  if (border == Form::Border::Single)
    flags = (flags & ~Qt::WindowType_Mask) | Qt::Window | Qt::WindowMinimizeButtonHint;
  setWindowFlags(flags);
  setFont(ToQFont(DialogFont()));
  setModal(false);
  // Without tracking, Qt reports movements only while a mouse button is held down.
  setMouseTracking(true);
}

void FormWidget::keyPressEvent(QKeyEvent* event) {
  if (form_.OnKeyDown && form_.OnKeyDown(KeyEventOf(*event))) {
    event->accept();
    return;
  }
  // Escape is taken even when no button was pressed, because QDialog's own handling would reject
  // the dialog and so close the form.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    form_.PressCancel();
    event->accept();
    return;
  }
  // The system menu's accelerator, for a window system that leaves the key to the window.
  if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
    // Goes through closeEvent, so the key acts just as the title bar's close button does.
    close();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void FormWidget::showEvent(QShowEvent* event) {
  // Centred on the first showing only; a window shown again stays where the user has moved it.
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

void FormWidget::closeEvent(QCloseEvent* event) {
  if (form_.OnClose) {
    event->setAccepted(form_.OnClose());
    return;
  }
  if (!form_.CloseQuery()) {
    event->ignore();
    return;
  }
  // QDialog rejects a dialog that is still visible, which hides it and ends exec in a modal run.
  QDialog::closeEvent(event);
}

void FormWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!form_.OnMouseMove) {
    QDialog::mouseMoveEvent(event);
    return;
  }
  // Accepted so that Qt does not pass the movement on.
  event->accept();
  App().Guard(form_.OnMouseMove);
}

bool FormWidget::focusNextPrevChild(bool next) {
  if (form_.OnFocusMove) return form_.OnFocusMove(next);
  return QDialog::focusNextPrevChild(next);
}

}  // namespace native
}  // namespace ui
