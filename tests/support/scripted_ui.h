#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/message_box.h"

namespace test {

// Replaces the real message boxes and the beep while it lives. Every box and beep is
// recorded in order; boxes are answered from the queued answers, then with IDOK. A
// reaction runs while a box "shows", as a user would act then.
class ScriptedUi {
 public:
  ScriptedUi();
  ~ScriptedUi();
  ScriptedUi(const ScriptedUi&) = delete;
  ScriptedUi& operator=(const ScriptedUi&) = delete;

  void Answer(int result) { answers_.push_back(result); }
  void OnBox(std::function<void(const ui::MessageBoxCall&)> reaction) { reaction_ = std::move(reaction); }

  const std::vector<ui::MessageBoxCall>& Boxes() const { return boxes_; }
  int Beeps() const { return beeps_; }
  // "beep", or "box <caption>|<text>|0x<flags>" for each event, in order.
  const std::vector<std::string>& Log() const { return log_; }

 private:
  int Show(const ui::MessageBoxCall& call);

  std::deque<int> answers_;
  std::function<void(const ui::MessageBoxCall&)> reaction_;
  std::vector<ui::MessageBoxCall> boxes_;
  std::vector<std::string> log_;
  int beeps_ = 0;
  ui::MessageBoxAnswerer savedAnswerer_;
  ui::Beeper savedBeeper_;
};

std::string Describe(const ui::MessageBoxCall& call);

}  // namespace test
