#include "platform/ui/label.h"
#include "shell/layout.h"
#include "shell/main_form.h"

using layout::kLime;
using layout::kWhite;

// Every other item turns white before the sender turns lime, so two items are never
// lime at once. Only a real change of colour repaints a label.
void TMainForm::LabelMouseMove(ui::Label* Sender) {
  for (ui::Label* item : items_) {
    if (item != Sender) item->SetFontColor(kWhite);
  }
  if (Sender != nullptr) Sender->SetFontColor(kLime);
}

void TMainForm::MouseMove() {
  for (ui::Label* item : items_) item->SetFontColor(kWhite);
}
