#include "platform/ui/application.h"

#include <algorithm>
#include <cassert>
#include <deque>
#include <vector>

#include "platform/ui/form.h"
#include "platform/ui/message_box.h"
#include "windowless_ui/native.h"

namespace ui {
namespace {

Application* current = nullptr;

struct PostedCall {
  const void* receiver;
  std::function<void()> call;
};
std::deque<PostedCall> posted;
// The calls still due in each message pass that runs, the innermost last.
std::vector<std::deque<PostedCall>*> passes;

}  // namespace

// Nothing runs a loop: the posted calls wait in `posted` for the message passes.
struct Application::Loop {};

Application::Application() : loop_(std::make_unique<Loop>()) {
  assert(current == nullptr && "one application object at a time");
  current = this;
}

Application::~Application() {
  forms_.clear();
  posted.clear();
  current = nullptr;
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

void Application::ProcessMessages() {
  std::deque<PostedCall> due = std::exchange(posted, {});
  passes.push_back(&due);
  while (!due.empty()) {
    const PostedCall next = std::move(due.front());
    due.pop_front();
    next.call();
  }
  passes.pop_back();
  lastPass_ = std::chrono::steady_clock::now();
}

void Application::ProcessMessagesOnClock() {
  if (std::chrono::steady_clock::now() - lastPass_ >= passInterval_) ProcessMessages();
}

void Application::Terminate(int exitCode) {
  if (!terminated_) exitCode_ = exitCode;
  terminated_ = true;
}

int Application::MessageBox(const std::string& text, const std::string& caption, int flags) {
  if (quitting_) return IDCANCEL;
  return ShowMessageBox({text, caption, flags, true});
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

namespace native {

void Post(const void* receiver, std::function<void()> call) { posted.push_back({receiver, std::move(call)}); }

void ForgetPosted(const void* receiver) {
  const auto of = [receiver](const PostedCall& call) { return call.receiver == receiver; };
  std::erase_if(posted, of);
  for (std::deque<PostedCall>* due : passes) std::erase_if(*due, of);
}

}  // namespace native
}  // namespace ui
