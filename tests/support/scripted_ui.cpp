/*
 * Plugs three callbacks into the ui hooks and puts the former ones back on destruction. Message
 * boxes land in Show and path questions in Ask, which log the call before taking the next queued
 * answer.
 */
#include "support/scripted_ui.h"

#include <cstdio>

namespace test {

// The saved hooks are declared last, so the log and queues exist before a callback can run.
ScriptedUi::ScriptedUi()
    : savedAnswerer_(ui::SetMessageBoxAnswerer([this](const ui::MessageBoxCall& call) { return Show(call); })),
      savedBeeper_(ui::SetBeeper([this](unsigned) {
        ++beeps_;
        log_.push_back("beep");
      })),
      savedPathAnswerer_(
          ui::SetPathAnswerer([this](const ui::PathQuestion& question) { return Ask(question); })) {}

ScriptedUi::~ScriptedUi() {
  ui::SetMessageBoxAnswerer(std::move(savedAnswerer_));
  ui::SetBeeper(std::move(savedBeeper_));
  ui::SetPathAnswerer(std::move(savedPathAnswerer_));
}

std::optional<std::string> ScriptedUi::Ask(const ui::PathQuestion& question) {
  log_.push_back("ask " + question.caption + "|" + question.startFolder);
  if (paths_.empty()) return std::nullopt;
  std::optional<std::string> path = std::move(paths_.front());
  paths_.pop_front();
  return path;
}

int ScriptedUi::Show(const ui::MessageBoxCall& call) {
  boxes_.push_back(call);
  log_.push_back("box " + Describe(call));
  // Runs before the queue is read, so a reaction can still queue the answer for this box.
  if (reaction_) reaction_(call);
  if (answers_.empty()) return ui::IDOK;
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

std::string Describe(const ui::MessageBoxCall& call) {
  char flags[16];
  std::snprintf(flags, sizeof flags, "0x%02x", call.flags);
  return call.caption + "|" + call.text + "|" + flags;
}

}  // namespace test
