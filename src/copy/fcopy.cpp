/*
 * Builds the progress dialog and ties it to two globals: ProgressWindow publishes the form in
 * FileCopyForm, and Cancel only raises CopyCancelled, which the copying code has to poll.
 */
#include "copy/fcopy.h"

#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/gauge.h"
#include "platform/ui/label.h"

namespace fcopy {

TFileCopyForm* FileCopyForm = nullptr;
bool CopyCancelled = false;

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
  // Clears the pointer only while it still names this form, so a window published later stays
  // reachable.
  if (FileCopyForm == this) FileCopyForm = nullptr;
}

void TFileCopyForm::CancelClick() { CopyCancelled = true; }

void TFileCopyForm::FormCreate() { CopyCancelled = false; }

ProgressWindow::ProgressWindow() : form_(ui::CreateOwnedForm<TFileCopyForm>()) { FileCopyForm = form_.get(); }

// This body runs before form_ is destroyed, so the form still exists when it is closed.
ProgressWindow::~ProgressWindow() { form_->Close(); }

}  // namespace fcopy
