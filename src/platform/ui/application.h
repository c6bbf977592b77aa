#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QEventLoop;
class QObject;
class QWidget;

namespace ui {

// The application object: title, the forms it owns, the event loop, the termination
// request, message boxes and the guard that keeps exceptions out of Qt's event loop.
// Needs a QApplication; there is one at a time, reached through App().
class Application {
 public:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  void SetTitle(std::string title) { title_ = std::move(title); }

  // Creates a form owned by the application; the first one becomes the main form.
  template <class Form, class... Args>
  Form* CreateForm(Args&&... args) {
    auto form = std::make_unique<Form>(std::forward<Args>(args)...);
    Form* raw = form.get();
    Adopt(std::move(form));
    return raw;
  }
  QWidget* MainForm() const { return mainForm_; }
  // Frees an owned form at once.
  void FreeForm(QWidget* form);

  // Shows the main form and dispatches events until a termination request is reached;
  // returns the request's exit code. A request made before returns at once: the main
  // form is never shown.
  int Run();
  void ProcessMessages();
  // For the copy loops, which ask after every block: a real pass only when the interval
  // has passed since the last one (a steady-clock read costs far less than an idle
  // pass). 4 ms keeps a click or a key within one frame; 0 makes every call a pass.
  void ProcessMessagesOnClock();
  void SetMessagePassInterval(std::chrono::nanoseconds interval) { passInterval_ = interval; }
  // Posted: the handler that asks runs to its end; the loop ends when it reaches it.
  // The exit code of the first request is the one Run returns.
  void Terminate(int exitCode = 0);
  // Ends the program from wherever it is, as the end of a session asks: Terminate, and
  // the boxes and modal dialogs that are up are closed (a box as by Escape, a dialog as
  // by Cancel), while those asked for from then on are answered with Cancel unseen.
  void Quit();
  bool Terminated() const { return terminated_; }

  // A box owned by the active window: the program's other windows are disabled while
  // it shows, and the window that was active is activated again afterwards.
  int MessageBox(const std::string& text, const std::string& caption, int flags);

  // Runs an event handler. An exception that escapes it is reported in the default
  // error box (its text and a full stop, the title as caption, the stop icon) and the
  // handler simply ends; nothing reaches Qt's event loop.
  void Guard(const std::function<void()>& handler);
  void ShowException(const std::exception& error);

 private:
  void Adopt(std::unique_ptr<QWidget> form);

  std::unique_ptr<QObject> receiver_;  // target of the posted termination request
  QEventLoop* loop_ = nullptr;
  std::string title_;
  std::vector<std::unique_ptr<QWidget>> forms_;
  QWidget* mainForm_ = nullptr;
  bool terminated_ = false;
  int exitCode_ = 0;
  bool quitting_ = false;
  std::chrono::nanoseconds passInterval_ = std::chrono::milliseconds(4);
  std::chrono::steady_clock::time_point lastPass_ = std::chrono::steady_clock::now();
};

// The process's application object.
Application& App();

// A form of the application object that one command owns: it is freed when the command
// ends, however it ends.
struct FormFreer {
  void operator()(QWidget* form) const { App().FreeForm(form); }
};
template <class Form>
using OwnedForm = std::unique_ptr<Form, FormFreer>;

template <class Form>
OwnedForm<Form> CreateOwnedForm() {
  return OwnedForm<Form>(App().CreateForm<Form>());
}

}  // namespace ui
