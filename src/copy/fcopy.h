#pragma once

#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace ui {
class Button;
class Gauge;
class Label;
}  // namespace ui

namespace fcopy {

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
};

// The progress window in use; nullptr once it is freed.
extern TFileCopyForm* FileCopyForm;
// Set by Cancel, cleared by each new window, polled by every copy loop.
extern bool CopyCancelled;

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

}  // namespace fcopy
