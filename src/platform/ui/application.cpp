#include "platform/ui/application.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cassert>

#include "platform/ui/form.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/image_widget.h"
#include "platform/ui/qt/widget.h"

namespace ui {
namespace {
Application* current = nullptr;
}

struct Application::Loop {
  QObject receiver;
  QEventLoop* running = nullptr;
};

Application::Application() : loop_(std::make_unique<Loop>()) {
  assert(current == nullptr && "one application object at a time");
  current = this;
  // The main form's own close handler asks for termination.
  QApplication::setQuitOnLastWindowClosed(false);
}

Application::~Application() {
  forms_.clear();
  current = nullptr;
}

void Application::SetWindowIcon(const std::string& file, const std::string& format) {
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(native::ReadPicture(file, format))));
}

void Application::SetDesktopFileName(const std::string& name) {
  QGuiApplication::setDesktopFileName(QString::fromStdString(name));
}

Application& App() {
  assert(current != nullptr);
  return *current;
}

void Application::Adopt(std::unique_ptr<Form> form) {
  if (mainForm_ == nullptr) mainForm_ = form.get();
  forms_.push_back(std::move(form));
}

void Application::FreeForm(Form* form) {
  if (form == mainForm_) mainForm_ = nullptr;
  std::erase_if(forms_, [form](const std::unique_ptr<Form>& owned) { return owned.get() == form; });
}

int Application::Run() {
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

void Application::ProcessMessagesOnClock() {
  if (std::chrono::steady_clock::now() - lastPass_ >= passInterval_) ProcessMessages();
}

void Application::Terminate(int exitCode) {
  if (!terminated_) exitCode_ = exitCode;
  terminated_ = true;
  QMetaObject::invokeMethod(
      &loop_->receiver,
      [this] {
        if (loop_->running != nullptr) loop_->running->exit(0);
      },
      Qt::QueuedConnection);
}

void Application::Quit() {
  quitting_ = true;
  Terminate();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == native::WidgetOf(mainForm_) || !window->isVisible()) continue;
    if (window->isModal() || qobject_cast<QMessageBox*>(window) != nullptr) window->close();
  }
}

int Application::MessageBox(const std::string& text, const std::string& caption, int flags) {
  if (quitting_) return IDCANCEL;
  QPointer<QWidget> active = QApplication::activeWindow();
  const int result = ShowMessageBox({text, caption, flags, true});
  if (active) active->activateWindow();
  return result;
}

void Application::Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowException(error);
  }
}

void Application::ShowException(const std::exception& error) {
  std::string text = error.what();
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  MessageBox(text, title_, MB_ICONSTOP | MB_OK);
}

}  // namespace ui
