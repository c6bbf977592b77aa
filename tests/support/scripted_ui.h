#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/message_box.h"
#include "platform/ui/path_dialog.h"

namespace test {

// Replaces the real message boxes, the folder-or-file dialog and the beep while it
// lives. Every box, dialog and beep is recorded in order; boxes are answered from the
// queued answers, then with IDOK; dialogs from the queued paths, then with Cancel. A
// reaction runs while a box "shows", as a user would act then.
class ScriptedUi {
 public:
  ScriptedUi();
  ~ScriptedUi();
  ScriptedUi(const ScriptedUi&) = delete;
  ScriptedUi& operator=(const ScriptedUi&) = delete;

  void Answer(int result) { answers_.push_back(result); }
  void AnswerPath(std::optional<std::string> path) { paths_.push_back(std::move(path)); }
  void OnBox(std::function<void(const ui::MessageBoxCall&)> reaction) { reaction_ = std::move(reaction); }

  const std::vector<ui::MessageBoxCall>& Boxes() const { return boxes_; }
  int Beeps() const { return beeps_; }
  // "beep", "box <caption>|<text>|0x<flags>" or "ask <caption>|<start folder>" for each
  // event, in order.
  const std::vector<std::string>& Log() const { return log_; }

 private:
  int Show(const ui::MessageBoxCall& call);
  std::optional<std::string> Ask(const ui::PathQuestion& question);

  std::deque<int> answers_;
  std::deque<std::optional<std::string>> paths_;
  std::function<void(const ui::MessageBoxCall&)> reaction_;
  std::vector<ui::MessageBoxCall> boxes_;
  std::vector<std::string> log_;
  int beeps_ = 0;
  ui::MessageBoxAnswerer savedAnswerer_;
  ui::Beeper savedBeeper_;
  ui::PathAnswerer savedPathAnswerer_;
};

std::string Describe(const ui::MessageBoxCall& call);

}  // namespace test
