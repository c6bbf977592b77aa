#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class Form;

// The application object: title, the forms it owns, the event loop, the termination
// request, message boxes and the guard that keeps exceptions out of the event loop.
// Needs the display open (OpenDisplay); there is one at a time, reached through App().
class Application {
 public:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  void SetTitle(std::string title) { title_ = std::move(title); }
  // The icon of every window, read from a file (a resource path of the program's too)
  // in the format named ("png").
  void SetWindowIcon(const std::string& file, const std::string& format);
  // The name of the desktop file that describes the program, for the desktop to match
  // its windows with it.
  void SetDesktopFileName(const std::string& name);

  // Creates a form owned by the application; the first one becomes the main form.
  template <class Form, class... Args>
  Form* CreateForm(Args&&... args) {
    auto form = std::make_unique<Form>(std::forward<Args>(args)...);
    Form* raw = form.get();
    Adopt(std::move(form));
    return raw;
  }
  Form* MainForm() const { return mainForm_; }
  // Frees an owned form at once.
  void FreeForm(Form* form);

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
  // handler simply ends; nothing reaches the event loop.
  void Guard(const std::function<void()>& handler);
  void ShowException(const std::exception& error);

 private:
  struct Loop;  // the running event loop and the target of the posted termination request

  void Adopt(std::unique_ptr<Form> form);

  std::unique_ptr<Loop> loop_;
  std::string title_;
  std::vector<std::unique_ptr<Form>> forms_;
  Form* mainForm_ = nullptr;
  bool terminated_ = false;
  int exitCode_ = 0;
  bool quitting_ = false;
  std::chrono::nanoseconds passInterval_ = std::chrono::milliseconds(4);
  std::chrono::steady_clock::time_point lastPass_ = std::chrono::steady_clock::now();

  friend Application& App();
  static Application* current_;  // set by the backend's constructor
};

// The process's application object.
Application& App();

// A form of the application object that one command owns: it is freed when the command
// ends, however it ends.
struct FormFreer {
  void operator()(Form* form) const { App().FreeForm(form); }
};
template <class Form>
using OwnedForm = std::unique_ptr<Form, FormFreer>;

template <class Form>
OwnedForm<Form> CreateOwnedForm() {
  return OwnedForm<Form>(App().CreateForm<Form>());
}

}  // namespace ui
