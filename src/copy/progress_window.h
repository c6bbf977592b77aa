#pragma once

#include <cstdint>

#include "copy/copy_session.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace ui {
class Button;
class Gauge;
class Label;
}  // namespace ui

namespace copy {

// The copy progress window of a session: a status line, the gauge and Cancel. The copy
// runs in the caller; the window answers only while the copy loops let messages be
// processed.
class TFileCopyForm : public ui::Form {
 public:
  // Lays the window out, hidden, and runs FormCreate.
  explicit TFileCopyForm(CopySession& session);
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

 private:
  CopySession& session_;
};

// The progress window of one copy run, created through the application object into the
// session's FileCopyForm. When the run ends, also by an error, it is closed and then freed.
class ProgressWindow {
 public:
  explicit ProgressWindow(CopySession& session);
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  TFileCopyForm* operator->() const { return form_.get(); }

 private:
  ui::OwnedForm<TFileCopyForm> form_;
};

}  // namespace copy
