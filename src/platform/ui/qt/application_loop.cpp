// The Qt backend of the application object: its event loop, the termination request
// posted to it, and the windows it ends or activates again.
#include "platform/ui/application.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <cassert>

#include "platform/ui/form.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/image_widget.h"
#include "platform/ui/qt/widget.h"

namespace ui {

// What Terminate needs to reach the loop: receiver takes the posted call, and running is null
// except while Run is executing its loop.
struct Application::Loop {
  QObject receiver;
  QEventLoop* running = nullptr;
};

Application::Application() : loop_(std::make_unique<Loop>()) {
  assert(current_ == nullptr && "one application object at a time");
  current_ = this;
  // The main form's own close handler asks for termination.
  QApplication::setQuitOnLastWindowClosed(false);
}

Application::~Application() {
  // The forms go while current_ still points here, so their destructors can still find the
  // application.
  forms_.clear();
  current_ = nullptr;
}

void Application::SetWindowIcon(const std::string& file, const std::string& format) {
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(native::ReadPicture(file, format))));
}

void Application::SetDesktopFileName(const std::string& name) {
  QGuiApplication::setDesktopFileName(QString::fromStdString(name));
}

int Application::Run() {
  // Termination may be requested before the loop starts; without this check the loop would run
  // with its exit request possibly already spent.
  if (terminated_) return exitCode_;
  if (mainForm_ != nullptr) native::WidgetOf(mainForm_)->show();
  QEventLoop loop;
  loop_->running = &loop;
  loop.exec();
  loop_->running = nullptr;
  return exitCode_;
}

void Application::ProcessMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  lastPass_ = std::chrono::steady_clock::now();
}

void Application::Terminate(int exitCode) {
  // The first request decides the exit code: Terminate(2) followed by Terminate(0) still ends with
  // 2.
  if (!terminated_) exitCode_ = exitCode;
  terminated_ = true;
  QMetaObject::invokeMethod(
      &loop_->receiver,
      [this] {
        // Checked on delivery, since the call may arrive when no loop is running. If a modal
        // window's nested loop delivers it, Run returns only after that loop has ended too.
        if (loop_->running != nullptr) loop_->running->exit(0);
      },
      Qt::QueuedConnection);
}

void Application::Quit() {
  // Set before any window closes, so code resumed by a closing box gets IDCANCEL from MessageBox
  // instead of opening another.
  quitting_ = true;
  Terminate();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == native::WidgetOf(mainForm_) || !window->isVisible()) continue;
    // A box without an owner is not modal, so it is recognised by its type.
    if (window->isModal() || qobject_cast<QMessageBox*>(window) != nullptr) window->close();
  }
}

int Application::MessageBox(const std::string& text, const std::string& caption, int flags) {
  if (quitting_) return IDCANCEL;
  // The window may be destroyed while the box is open; QPointer then becomes null.
  QPointer<QWidget> active = QApplication::activeWindow();
  const int result = ShowMessageBox({text, caption, flags, true});
  if (active) active->activateWindow();
  return result;
}

}  // namespace ui
