// What the application object does alike behind every backend: the forms it owns, the
// message passes on the clock and the guard of the handlers.
#include "platform/ui/application.h"

#include <algorithm>
#include <cassert>

#include "platform/ui/form.h"
#include "platform/ui/message_box.h"

namespace ui {

Application* Application::current_ = nullptr;

Application& App() {
  assert(Application::current_ != nullptr);
  return *Application::current_;
}

void Application::Adopt(std::unique_ptr<Form> form) {
  if (mainForm_ == nullptr) mainForm_ = form.get();
  forms_.push_back(std::move(form));
}

void Application::FreeForm(Form* form) {
  if (form == mainForm_) mainForm_ = nullptr;
  std::erase_if(forms_, [form](const std::unique_ptr<Form>& owned) { return owned.get() == form; });
}

void Application::ProcessMessagesOnClock() {
  if (std::chrono::steady_clock::now() - lastPass_ >= passInterval_) ProcessMessages();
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
  // Only a last character above '.' in code order gets a full stop: "Disk full" becomes "Disk
  // full.", but text ending in "!" or "." stays. The unsigned cast lets accented letters count as
  // above it.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  MessageBox(text, title_, MB_ICONSTOP | MB_OK);
}

}  // namespace ui
