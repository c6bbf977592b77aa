/*
 * Runs the application object without a window system or event loop. Calls handed to native::Post
 * wait in a queue until ProcessMessages runs them, and ForgetPosted withdraws those of one
 * receiver.
 */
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

// The receiver serves only as a key to compare, and is not dereferenced here.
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
  assert(current_ == nullptr && "one application object at a time");
  current_ = this;
}

Application::~Application() {
  // Forms go while current_ is still set; calls left in the queue after that are dropped unrun.
  forms_.clear();
  posted.clear();
  current_ = nullptr;
}

void Application::ProcessMessages() {
  // Takes the whole queue, so calls posted during this pass wait for the next and a call that
  // reposts itself cannot keep the pass going.
  std::deque<PostedCall> due = std::exchange(posted, {});
  passes.push_back(&due);
  while (!due.empty()) {
    const PostedCall next = std::move(due.front());
    // Removed before it runs, because the call may itself change this queue through ForgetPosted.
    due.pop_front();
    next.call();
  }
  passes.pop_back();
  lastPass_ = std::chrono::steady_clock::now();
}

void Application::Terminate(int exitCode) {
  // The first exit code wins: Terminate(3) followed by Terminate(0) keeps 3.
  if (!terminated_) exitCode_ = exitCode;
  terminated_ = true;
}

int Application::MessageBox(const std::string& text, const std::string& caption, int flags) {
  if (quitting_) return IDCANCEL;
  return ShowMessageBox({text, caption, flags, true});
}

namespace native {

void Post(const void* receiver, std::function<void()> call) { posted.push_back({receiver, std::move(call)}); }

void ForgetPosted(const void* receiver) {
  const auto of = [receiver](const PostedCall& call) { return call.receiver == receiver; };
  std::erase_if(posted, of);
  // Passes under way are searched too, nested ones included, so a receiver that goes away in
  // mid-pass is not called afterwards.
  for (std::deque<PostedCall>* due : passes) std::erase_if(*due, of);
}

}  // namespace native
}  // namespace ui
