/*
 * Ties a window to one copy session through a shared flag and pointer: Cancel sets CopyCancelled,
 * which the copy loops poll, and the session's FileCopyForm leads those loops to the gauge.
 */
#include "copy/progress_window.h"

#include <cstdint>

#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/gauge.h"
#include "platform/ui/label.h"

namespace copy {

namespace {
constexpr std::uint32_t kBlock = 2048;
}

TFileCopyForm::TFileCopyForm(CopySession& session) : ui::Form(Border::Dialog), session_(session) {
  SetCaption("Copying Files");
  SetClientSize(255, 88);

  Label1 = new ui::Label(this);
  Label1->Move(10, 10);
  Label1->SetCellHeight(13);

  Gauge1 = new ui::Gauge(this);
  Gauge1->SetBounds(8, 30, 239, 22);
  Gauge1->SetForeColor(ui::clRed);
  Gauge1->SetProgress(0);

  Cancel = new ui::Button(this, "&Cancel");
  Cancel->SetBounds(89, 61, 77, 22);
  Cancel->SetCancel(true);
  Cancel->SetModalResult(ui::mrCancel);
  Cancel->OnClick = [this] { CancelClick(); };

  FormCreate();
}

TFileCopyForm::~TFileCopyForm() {
  // Another window may have taken the pointer meanwhile; only its current holder clears it.
  if (session_.FileCopyForm == this) session_.FileCopyForm = nullptr;
}

void TFileCopyForm::CancelClick() { session_.CopyCancelled = true; }

void TFileCopyForm::FormCreate() { session_.CopyCancelled = false; }

void TFileCopyForm::StartGauge(std::int32_t maxValue) {
  Gauge1->SetMaxValue(maxValue);
  Gauge1->SetProgress(0);
}

void TFileCopyForm::StepGauge() {
  // Added unsigned, since signed overflow is undefined: 2147481600 plus 2048 becomes -2147483648.
  Gauge1->SetProgress(static_cast<std::int32_t>(static_cast<std::uint32_t>(Gauge1->Progress()) + kBlock));
}

void TFileCopyForm::FillGauge() { Gauge1->SetProgress(Gauge1->MaxValue()); }

ProgressWindow::ProgressWindow(CopySession& session) : form_(ui::App().CreateForm<TFileCopyForm>(session)) {
  session.FileCopyForm = form_.get();
}

// The form is still alive here; form_ frees it after this body, and its destructor then clears the
// session's pointer.
ProgressWindow::~ProgressWindow() { form_->Close(); }

}  // namespace copy
