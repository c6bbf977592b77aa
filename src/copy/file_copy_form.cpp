/*
 * Holds the copy state as namespace globals, with the dialog that shows and cancels a copy.
 * ProgressWindow builds the form, which resets CopyCancelled, and then publishes it in
 * FileCopyForm. The gauge goes from StartGauge through one StepGauge per block to FillGauge, while
 * TargetRootScope swaps TargetRoot in and out around a tree copy.
 */
#include "copy/file_copy_form.h"

#include <cstdint>
#include <utility>

#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/gauge.h"
#include "platform/ui/label.h"

namespace copy {

TFileCopyForm* FileCopyForm = nullptr;
bool CopyCancelled = false;
std::string TargetRoot;

namespace {
constexpr std::uint32_t kBlock = 2048;
}

TFileCopyForm::TFileCopyForm() : ui::Form(Border::Dialog) {
  SetCaption("Copying Files");
  SetClientSize(255, 88);

  Label1 = new ui::Label(this);
  Label1->move(10, 10);
  Label1->SetCellHeight(13);

  Gauge1 = new ui::Gauge(this);
  Gauge1->setGeometry(8, 30, 239, 22);
  Gauge1->SetForeColor(Qt::red);
  Gauge1->SetProgress(0);

  Cancel = new ui::Button(this, "&Cancel");
  Cancel->setGeometry(89, 61, 77, 22);
  Cancel->SetCancel(true);
  Cancel->SetModalResult(ui::mrCancel);
  Cancel->OnClick = [this] { CancelClick(); };

  FormCreate();
}

TFileCopyForm::~TFileCopyForm() {
  if (FileCopyForm == this) FileCopyForm = nullptr;
}

// The flag is not reset when the window goes, so it can still be read afterwards.
void TFileCopyForm::CancelClick() { CopyCancelled = true; }

void TFileCopyForm::FormCreate() { CopyCancelled = false; }

void TFileCopyForm::StartGauge(std::int32_t maxValue) {
  Gauge1->SetMaxValue(maxValue);
  Gauge1->SetProgress(0);
}

// The sum is made unsigned because signed overflow is undefined: 2147481600 + 2048 becomes
// -2147483648 after the cast back.
void TFileCopyForm::StepGauge() {
  Gauge1->SetProgress(static_cast<std::int32_t>(static_cast<std::uint32_t>(Gauge1->Progress()) + kBlock));
}

void TFileCopyForm::FillGauge() { Gauge1->SetProgress(Gauge1->MaxValue()); }

TargetRootScope::TargetRootScope(std::string root) : saved_(std::exchange(TargetRoot, std::move(root))) {}

TargetRootScope::~TargetRootScope() { TargetRoot = std::move(saved_); }

ProgressWindow::ProgressWindow() : form_(ui::CreateOwnedForm<TFileCopyForm>()) { FileCopyForm = form_.get(); }

ProgressWindow::~ProgressWindow() { form_->Close(); }

}  // namespace copy
