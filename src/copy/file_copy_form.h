#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace ui {
class Button;
class Gauge;
class Label;
}  // namespace ui

namespace copy {

// The copy progress window: a status line, the gauge and Cancel. The copy runs in the
// caller; the window answers only while the copy loops let messages be processed.
class TFileCopyForm : public ui::Form {
 public:
  // Lays the window out, hidden, and runs FormCreate.
  TFileCopyForm();
  ~TFileCopyForm() override;

  ui::Button* Cancel = nullptr;
  ui::Gauge* Gauge1 = nullptr;
  ui::Label* Label1 = nullptr;

  void CancelClick();
  void FormCreate();

  // The copy loops move the gauge only through these: a maximum with the bar at 0, one
  // step of 2048 for each block read (a 32-bit sum that wraps, as the gauge's own type
  // does; the gauge refuses a sum beyond its maximum), and the full bar.
  void StartGauge(std::int32_t maxValue);
  void StepGauge();
  void FillGauge();
};

// The copy session's state. Only this module writes it; the copy loops read it.
// The progress window in use; nullptr once it is freed.
extern TFileCopyForm* FileCopyForm;
// Set by Cancel, cleared by each new window, polled by every copy loop.
extern bool CopyCancelled;
// The destination of the outermost CopyTree; only that level fills the gauge at its end.
extern std::string TargetRoot;

// Sets TargetRoot for one tree copy and gives it back its earlier value afterwards.
class TargetRootScope {
 public:
  explicit TargetRootScope(std::string root);
  ~TargetRootScope();
  TargetRootScope(const TargetRootScope&) = delete;
  TargetRootScope& operator=(const TargetRootScope&) = delete;

 private:
  std::string saved_;
};

// The progress window of one copy run, created through the application object into
// FileCopyForm. When the run ends, also by an error, it is closed and then freed.
class ProgressWindow {
 public:
  ProgressWindow();
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  TFileCopyForm* operator->() const { return form_.get(); }

 private:
  ui::OwnedForm<TFileCopyForm> form_;
};

}  // namespace copy
